/*
 * Signs bytes and files with freshly made Ed25519 keys and checks which combinations are accepted.
 * The first test calls VerifyEd25519 on bytes in memory; the second goes through
 * CheckFileSignature, which takes the key from PublisherKeyFile and so depends on the
 * ServicePackKeyFile setting. The steps of the second test build on each other: the cabinet, its
 * signature and the setting carry over from one check to the next.
 */
#include "common/signature.h"
#include "common/programfolder.h"
#include "common/usersettings.h"

#include "testfolder.h"
#include "testsigning.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Replaces the whole file and reports false for a short write as well as for a failed open.
bool signatureWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

TEST(Signature, OnlyTheKeysSignatureOfTheseBytesIsValid)
{
    const TestSigningKey key;
    const TestSigningKey other;
    const QByteArray data("service pack bytes");
    const QByteArray signature = key.Sign(data);
    ASSERT_EQ(signature.size(), 64);
    EXPECT_TRUE(VerifyEd25519(data, signature, key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519(data + 'x', signature, key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519(data, other.Sign(data), key.PublicPem()));
    QByteArray flipped = signature;
    // One changed bit in one of the 64 bytes must be enough to make the signature fail.
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(VerifyEd25519(data, flipped, key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519(data, signature.left(63), key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519(data, QByteArray(), key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519(data, signature, QByteArray("-----BEGIN PUBLIC KEY-----\nnonsense\n")));
}

TEST(Signature, FilesAreCheckedAgainstTheirSigAndTheChosenKey)
{
    const QString folder = TestScratchFolder(QStringLiteral("signed"));
    const QString cab = folder + QStringLiteral("/Patchrun17.cab");
    ASSERT_TRUE(signatureWriteFile(cab, "MSCF cabinet"));

    // The publisher's key installed with the program is used until a setting names another.
    EXPECT_EQ(PublisherKeyFile(), DefaultsFolder() + QStringLiteral("/.ServicePackKey.pem"));
    EXPECT_TRUE(QFile::exists(PublisherKeyFile()));

    const TestSigningKey key;
    ASSERT_TRUE(key.Install(folder + QStringLiteral("/key.pem")));
    // Install does more than write the key file: it also makes the setting point to it, so the
    // checks that follow use this key.
    EXPECT_EQ(PublisherKeyFile(), folder + QStringLiteral("/key.pem"));
    EXPECT_EQ(CheckFileSignature(cab), SignatureCheck::NoSignature);
    ASSERT_TRUE(key.SignFile(cab));
    QByteArray checked;
    EXPECT_EQ(CheckFileSignature(cab, &checked), SignatureCheck::Valid);
    EXPECT_EQ(checked, QByteArray("MSCF cabinet"));

    // Changed after signing, or signed by another key: refused.
    ASSERT_TRUE(signatureWriteFile(cab, "MSCF cabinet, changed"));
    // Cleared first, so that the check below shows that a refused file hands out no bytes.
    checked.clear();
    EXPECT_EQ(CheckFileSignature(cab, &checked), SignatureCheck::Invalid);
    EXPECT_TRUE(checked.isEmpty());
    const TestSigningKey other;
    // The signature now fits the changed bytes, but the key in the setting is still the first one,
    // so only the key is wrong.
    ASSERT_TRUE(other.SignFile(cab));
    EXPECT_EQ(CheckFileSignature(cab), SignatureCheck::Invalid);
    EXPECT_EQ(SignatureCheckText(SignatureCheck::Invalid, cab),
              QStringLiteral("The signature of %1 is not valid.").arg(cab));

    // The same file under the installed publisher key (whose private half we do not have) is refused too.
    UserSettings::Instance().Set(UserKey::ServicePackKeyFile, QString());
    EXPECT_EQ(CheckFileSignature(cab), SignatureCheck::Invalid);
    // A key file that is missing or no Ed25519 key signs nothing.
    UserSettings::Instance().Set(UserKey::ServicePackKeyFile, folder + QStringLiteral("/missing.pem"));
    EXPECT_EQ(CheckFileSignature(cab), SignatureCheck::NoKey);
    ASSERT_TRUE(signatureWriteFile(folder + QStringLiteral("/bad.pem"), "not a key"));
    UserSettings::Instance().Set(UserKey::ServicePackKeyFile, folder + QStringLiteral("/bad.pem"));
    EXPECT_EQ(CheckFileSignature(cab), SignatureCheck::NoKey);
    // A usable key has to be in place again. With bad.pem still set, the answer could be NoKey and
    // would say nothing about the absent signature.
    ASSERT_TRUE(key.Install(folder + QStringLiteral("/key.pem")));
    EXPECT_EQ(CheckFileSignature(folder + QStringLiteral("/none.cab")), SignatureCheck::NoSignature);
}

} // namespace
