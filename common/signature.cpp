#include "common/signature.h"
#include "common/messages.h"

#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/ini.h"
#include "common/usersettings.h"

#include <QCryptographicHash>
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

SignatureCheck CheckFileSignature(const QString &path, QByteArray *checkedBytes, qint64 largest)
{
    const auto pem = readFile(PublisherKeyFile(), 64 * 1024);
    if (!pem || !readPublicKey(*pem))
        return SignatureCheck::NoKey;
    const auto signature = readFile(path + QStringLiteral(".sig"), 4096);
    if (!signature)
        return SignatureCheck::NoSignature;
    const auto data = readFile(path, std::min(largest, kLargestSignedFile));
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
        return GetMessageText(QStringLiteral("The signature of %1 is valid."), 14425).arg(name);
    case SignatureCheck::NoFile:
        return GetMessageText(QStringLiteral("The file %1 cannot be read."), 14368).arg(name);
    case SignatureCheck::NoSignature:
        return GetMessageText(QStringLiteral("The file %1 is not signed (%2 is missing)."), 14426).arg(name, name + QStringLiteral(".sig"));
    case SignatureCheck::NoKey:
        return GetMessageText(QStringLiteral("The publisher's key %1 cannot be read."), 14427).arg(QDir::toNativeSeparators(PublisherKeyFile()));
    case SignatureCheck::Invalid:
        break;
    }
    return GetMessageText(QStringLiteral("The signature of %1 is not valid."), 14428).arg(name);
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
    return CheckServicePack(ServicePackCabinet(downloadFolder)).Valid;
}

QByteArray ManifestText(const ServicePackManifest &manifest)
{
    return "[ServicePack]\r\nNumber=" + QByteArray::number(manifest.Number) + "\r\nVersion=" + manifest.Version.toUtf8()
           + "\r\nCabinet=" + manifest.Cabinet.toUtf8() + "\r\nSize=" + QByteArray::number(manifest.Size)
           + "\r\nSHA256=" + manifest.Sha256.toHex() + "\r\n";
}

std::optional<ServicePackManifest> ParseManifest(const QByteArray &text)
{
    const IniDocument ini = IniDocument::fromBytes(text);
    const QString section = QStringLiteral("ServicePack");
    auto value = [&](const char *key) { return ini.value(section, QString::fromLatin1(key)).value_or(QString()); };
    ServicePackManifest manifest;
    bool numberOk = false, sizeOk = false;
    manifest.Number = value("Number").toInt(&numberOk);
    manifest.Version = value("Version");
    manifest.Cabinet = value("Cabinet");
    manifest.Size = value("Size").toLongLong(&sizeOk);
    const QString hex = value("SHA256");
    manifest.Sha256 = QByteArray::fromHex(hex.toLatin1());
    if (!numberOk || manifest.Number <= 0 || !sizeOk || manifest.Size < 0 || manifest.Cabinet.isEmpty()
        || manifest.Cabinet.contains(QLatin1Char('/')) || manifest.Sha256.size() != 32 || hex.size() != 64)
        return std::nullopt;
    return manifest;
}

QString ManifestPath(const QString &cabinetPath)
{
    QString path = cabinetPath;
    if (path.endsWith(QStringLiteral(".cab"), Qt::CaseInsensitive))
        path.chop(4);
    return path + QStringLiteral(".manifest");
}

ServicePackCheck CheckServicePack(const QString &cabinetPath, const QString &copyTo)
{
    ServicePackCheck check;
    const QString manifestPath = ManifestPath(cabinetPath);
    const QString cabinetName = QDir::toNativeSeparators(cabinetPath);
    QByteArray text;
    const SignatureCheck signature = CheckFileSignature(manifestPath, &text, ManifestMaxBytes);
    if (signature != SignatureCheck::Valid) {
        check.Reason = SignatureCheckText(signature, manifestPath);
        return check;
    }
    const auto manifest = ParseManifest(text);
    if (!manifest) {
        check.Reason = GetMessageText(QStringLiteral("The list of contents %1 of the service pack is damaged."), 14303).arg(QDir::toNativeSeparators(manifestPath));
        return check;
    }
    if (manifest->Cabinet != QFileInfo(cabinetPath).fileName()) {
        check.Reason = GetMessageText(QStringLiteral("The list of contents %1 belongs to %2, not to %3."), 14304)
                           .arg(QDir::toNativeSeparators(manifestPath), manifest->Cabinet, cabinetName);
        return check;
    }
    QFile cabinet(cabinetPath);
    if (!cabinet.open(QIODevice::ReadOnly)) {
        check.Reason = SignatureCheckText(SignatureCheck::NoFile, cabinetPath);
        return check;
    }
    QFile copy(copyTo);
    if (!copyTo.isEmpty() && !copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        check.Reason = GetMessageText(QStringLiteral("The copy %1 cannot be written."), 14305).arg(QDir::toNativeSeparators(copyTo));
        return check;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 length = 0;
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = cabinet.read(block.data(), block.size());
        if (n < 0) {
            check.Reason = SignatureCheckText(SignatureCheck::NoFile, cabinetPath);
            return check;
        }
        if (n == 0)
            break;
        length += n;
        // More bytes than the manifest names: no need to read on.
        if (length > manifest->Size)
            break;
        hash.addData(QByteArrayView(block.constData(), n));
        if (!copyTo.isEmpty() && copy.write(block.constData(), n) != n) {
            check.Reason = GetMessageText(QStringLiteral("The copy %1 cannot be written."), 14305).arg(QDir::toNativeSeparators(copyTo));
            return check;
        }
    }
    if (length != manifest->Size || hash.result() != manifest->Sha256) {
        check.Reason = GetMessageText(QStringLiteral("The service pack file %1 is not the one its signed list of contents names."), 14306).arg(cabinetName);
        return check;
    }
    if (!copyTo.isEmpty() && !copy.flush()) {
        check.Reason = GetMessageText(QStringLiteral("The copy %1 cannot be written."), 14305).arg(QDir::toNativeSeparators(copyTo));
        return check;
    }
    check.Valid = true;
    check.Manifest = *manifest;
    return check;
}
