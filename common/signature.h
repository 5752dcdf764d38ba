#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Detached Ed25519 signatures of downloaded files (service packs): the file
// "X" is signed by "X.sig", which holds the 64 signature bytes as
// `openssl pkeyutl -sign -rawin` writes them, made with the publisher's key.
// The public key is the publisher's, installed with the program
// (PublisherKeyFile), unless the per-user setting "General"/"ServicePackKey"
// names another PEM file.

// The outcome of a check.
enum class SignatureCheck {
    Valid,     // the signature is the key's signature of these bytes
    NoFile,    // the signed file cannot be read
    NoSignature, // the ".sig" file is missing or unreadable
    NoKey,     // the public key cannot be read or is no Ed25519 key
    Invalid,   // any other signature: damaged, other bytes, other key
};

// True when `signature` (64 bytes) is the Ed25519 signature of `data` by the
// public key `publicKeyPem` (PEM text). False on any fault.
bool VerifyEd25519(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyPem);

// The PEM file of the public key that service packs are checked against.
QString PublisherKeyFile();

// Reads the file `path` whole and checks it against `path` + ".sig" with the
// key of PublisherKeyFile(). The bytes that were checked are returned in
// `checkedBytes` (when given and the check is Valid), so that a caller can go
// on with exactly those bytes and not with a file that may have changed since.
SignatureCheck CheckFileSignature(const QString &path, QByteArray *checkedBytes = nullptr);

// A line of English on the outcome, naming the file ("The signature of … is not valid.").
QString SignatureCheckText(SignatureCheck check, const QString &path);

// The downloaded service pack: its cabinet in the download folder is
// "Patchrun<n>.cab", n being this program's service-pack number, or, when
// that is missing, the fallback number.
constexpr qint32 FallbackCabinetNumber = 37;
// `folder`/Patchrun<number>.cab
QString CabinetName(const QString &folder, qint32 number);
// The cabinet of the service pack in `downloadFolder`: this program's
// number, else the fallback's, else the newest "Patchrun<n>.cab" with n above
// this program's number (the update check names a newer pack's cabinet by
// that pack's number); the fallback's path when none exists.
QString ServicePackCabinet(const QString &downloadFolder);
// True when that cabinet carries the publisher's valid signature.
bool ServicePackIsSigned(const QString &downloadFolder);
