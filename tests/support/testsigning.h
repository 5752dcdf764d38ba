#pragma once

#include <QByteArray>
#include <QString>

// A fresh Ed25519 key pair for signing test files; the tests' own, never the publisher's.
struct TestSigningKey
{
    TestSigningKey();
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey &) = delete;
    TestSigningKey &operator=(const TestSigningKey &) = delete;

    // The public key as PEM text.
    QByteArray PublicPem() const;
    // The 64-byte signature of `data`.
    QByteArray Sign(const QByteArray &data) const;
    // Writes PublicPem() to `path` and makes the per-user setting
    // "General"/"ServicePackKey" name it; false when it cannot be written.
    bool Install(const QString &path) const;
    // Writes `path` + ".sig" with the signature of the file's bytes.
    bool SignFile(const QString &path) const;

private:
    void *m_key = nullptr;
};
