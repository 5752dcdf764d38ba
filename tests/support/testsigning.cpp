/*
 * Generates an Ed25519 key pair with OpenSSL, exports the public half as PEM and writes detached
 * signatures beside files. The constructor makes the key once, and the PEM and the signatures all
 * come from it, so they match only within one object. The key stays null if generation fails.
 */
#include "testsigning.h"

#include "common/usersettings.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// The header holds the key as void *, which keeps OpenSSL's types out of it.
EVP_PKEY *key(void *k)
{
    return static_cast<EVP_PKEY *>(k);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

TestSigningKey::TestSigningKey()
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY *made = nullptr;
    if (context != nullptr && EVP_PKEY_keygen_init(context) == 1 && EVP_PKEY_keygen(context, &made) == 1)
        m_key = made;
    EVP_PKEY_CTX_free(context);
}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(key(m_key));
}

QByteArray TestSigningKey::PublicPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (bio != nullptr && PEM_write_bio_PUBKEY(bio, key(m_key)) == 1) {
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // The BIO owns these bytes, so they are copied before it is freed.
        pem = QByteArray(data, size);
    }
    BIO_free(bio);
    return pem;
}

QByteArray TestSigningKey::Sign(const QByteArray &data) const
{
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named and the data goes through in one call.
    // size enters as the buffer's 64 and returns as the length written.
    const bool ok = context != nullptr && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key(m_key)) == 1
                    && EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                                      reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
                           == 1;
    EVP_MD_CTX_free(context);
    return ok ? signature.left(qsizetype(size)) : QByteArray();
}

bool TestSigningKey::Install(const QString &path) const
{
    if (!writeFile(path, PublicPem()))
        return false;
    // Set only after the write succeeded, so a failure leaves the setting as it was.
    UserSettings::Instance().Set(UserKey::ServicePackKeyFile, path);
    return true;
}

bool TestSigningKey::SignFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return writeFile(path + QStringLiteral(".sig"), Sign(file.readAll()));
}
