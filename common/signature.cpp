#include "common/signature.h"

#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/usersettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr qsizetype kSignatureSize = 64;
// A service pack is a few megabytes; a file above this is refused unread.
constexpr qint64 kLargestSignedFile = qint64(1) << 30;

std::optional<QByteArray> readFile(const QString &path, qint64 largest)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largest)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};

std::unique_ptr<EVP_PKEY, KeyFree> readPublicKey(const QByteArray &pem)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

} // namespace

bool VerifyEd25519(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyPem)
{
    if (signature.size() != kSignatureSize)
        return false;
    const auto key = readPublicKey(publicKeyPem);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
           == 1;
}

QString PublisherKeyFile()
{
    const QString chosen = UserSettings::Instance().Get(UserKey::ServicePackKeyFile);
    if (!chosen.isEmpty())
        return chosen;
    return DefaultsFolder() + QStringLiteral("/.ServicePackKey.pem");
}

SignatureCheck CheckFileSignature(const QString &path, QByteArray *checkedBytes)
{
    const auto pem = readFile(PublisherKeyFile(), 64 * 1024);
    if (!pem || !readPublicKey(*pem))
        return SignatureCheck::NoKey;
    const auto signature = readFile(path + QStringLiteral(".sig"), 4096);
    if (!signature)
        return SignatureCheck::NoSignature;
    const auto data = readFile(path, kLargestSignedFile);
    if (!data)
        return SignatureCheck::NoFile;
    if (!VerifyEd25519(*data, *signature, *pem))
        return SignatureCheck::Invalid;
    if (checkedBytes != nullptr)
        *checkedBytes = *data;
    return SignatureCheck::Valid;
}

QString SignatureCheckText(SignatureCheck check, const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    switch (check) {
    case SignatureCheck::Valid:
        return QStringLiteral("The signature of %1 is valid.").arg(name);
    case SignatureCheck::NoFile:
        return QStringLiteral("The file %1 cannot be read.").arg(name);
    case SignatureCheck::NoSignature:
        return QStringLiteral("The file %1 is not signed (%2 is missing).").arg(name, name + QStringLiteral(".sig"));
    case SignatureCheck::NoKey:
        return QStringLiteral("The publisher's key %1 cannot be read.").arg(QDir::toNativeSeparators(PublisherKeyFile()));
    case SignatureCheck::Invalid:
        break;
    }
    return QStringLiteral("The signature of %1 is not valid.").arg(name);
}

QString CabinetName(const QString &folder, qint32 number)
{
    return QDir(folder).filePath(QStringLiteral("Patchrun%1.cab").arg(number));
}

QString ServicePackCabinet(const QString &downloadFolder)
{
    const QString own = CabinetName(downloadFolder, ServicePackNumber);
    if (QFileInfo(own).isFile())
        return own;
    // The update check stores the cabinet of a newer service pack under that
    // pack's number: the newest one above this program's serves.
    qint32 newest = 0;
    const QStringList names = QDir(downloadFolder).entryList({QStringLiteral("Patchrun*.cab")}, QDir::Files);
    for (const QString &name : names) {
        const QStringView digits = QStringView(name).mid(8, name.size() - 12);
        bool ok = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
        const qint32 number = ok ? digits.toInt(&ok) : 0;
        if (ok && number > ServicePackNumber && number > newest && number != FallbackCabinetNumber)
            newest = number;
    }
    if (newest > 0 && !QFileInfo(CabinetName(downloadFolder, FallbackCabinetNumber)).isFile())
        return CabinetName(downloadFolder, newest);
    return CabinetName(downloadFolder, FallbackCabinetNumber);
}

bool ServicePackIsSigned(const QString &downloadFolder)
{
    return CheckFileSignature(ServicePackCabinet(downloadFolder)) == SignatureCheck::Valid;
}
