#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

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
// A file longer than `largest` bytes is refused unread (NoFile).
SignatureCheck CheckFileSignature(const QString &path, QByteArray *checkedBytes = nullptr,
                                  qint64 largest = qint64(1) << 30);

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
// True when that cabinet passes CheckServicePack.
bool ServicePackIsSigned(const QString &downloadFolder);

// A service pack's manifest, "Patchrun<n>.manifest" beside its cabinet and
// signed by "Patchrun<n>.manifest.sig": the pack's number and version and the
// cabinet's name, length and SHA-256. The cabinet itself is checked against
// it, so a signed cabinet cannot be passed off under another number, and an
// older pack is known for one.
struct ServicePackManifest
{
    qint32 Number = 0;  // the service pack's number
    QString Version;    // the program version it brings ("4.18.40")
    QString Cabinet;    // the cabinet's file name ("Patchrun18.cab")
    qint64 Size = 0;    // the cabinet's length in bytes
    QByteArray Sha256;  // the cabinet's SHA-256 (32 bytes)
};

// The most a manifest may hold.
constexpr qint64 ManifestMaxBytes = 64 * 1024;

// The manifest's text ("[ServicePack]" with Number, Version, Cabinet, Size
// and SHA256 in hexadecimal), as the publisher signs it.
QByteArray ManifestText(const ServicePackManifest &manifest);
// The manifest of that text; nullopt when a value is missing or unusable.
std::optional<ServicePackManifest> ParseManifest(const QByteArray &text);
// The manifest beside a cabinet: its path with ".cab" replaced by ".manifest".
QString ManifestPath(const QString &cabinetPath);

// The outcome of checking a service pack.
struct ServicePackCheck
{
    bool Valid = false;
    ServicePackManifest Manifest; // read and signed (when Valid)
    QString Reason;               // why not valid, naming the file
};
// Checks the signed manifest beside `cabinetPath` (with the key of
// PublisherKeyFile()), that it names this cabinet, and the cabinet against
// it, reading the cabinet in blocks through SHA-256 (never whole into
// memory); when `copyTo` is given, the bytes that were checked are written
// there as they are read, so that a caller goes on with exactly those.
ServicePackCheck CheckServicePack(const QString &cabinetPath, const QString &copyTo = QString());
