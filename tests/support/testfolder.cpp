#include "testfolder.h"

#include "standinopener.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/windowopener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_root;

struct CaseProfile
{
    std::function<void()> make, undo;
};
CaseProfile &caseProfile()
{
    static CaseProfile profile;
    return profile;
}

// Gives each test case its own program folder, settings store and XDG folders,
// so nothing a test writes reaches the user's home or another test; each test
// also starts with no registered command and no registered service, so the
// tests of one program pass run as one process.
class FolderPerTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        g_root = std::make_unique<QTemporaryDir>();
        const QString root = g_root->path();
        QDir(root).mkpath(QStringLiteral("program"));
        QDir(root).mkpath(QStringLiteral("config"));
        QDir(root).mkpath(QStringLiteral("data"));
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
        // The documents folder the exports go to, as the desktop names it
        // (user-dirs.dirs), is the case's own too, not the user's ~/Documents.
        QDir(root).mkpath(QStringLiteral("documents"));
        QFile dirs(root + QStringLiteral("/config/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(root + QStringLiteral("/documents")) + "\"\n");
        SetProgramFolderOverride(root + QStringLiteral("/program"));
        SetSettingsStoreOverride(root + QStringLiteral("/config/Settings.ini"));
        ResetCommandRegistry();
        ResetServices();
        ClearStandInOpener();
        if (caseProfile().make)
            caseProfile().make();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (caseProfile().undo)
            caseProfile().undo();
        // A hook a test installed may hold references to its locals: none
        // outlives the test, even one that stopped at a failed assertion.
        SetMessageWarningHook({});
        SetTranslationPromptHook({});
        SetProgramFolderOverride(QString());
        SetSettingsStoreOverride(QString());
        g_root.reset();
    }
};
} // namespace

void InstallFolderPerTest()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FolderPerTest);
}

void SetTestCaseProfile(std::function<void()> make, std::function<void()> undo)
{
    caseProfile() = {std::move(make), std::move(undo)};
}

QString TestProgramFolder()
{
    return g_root->path() + QStringLiteral("/program");
}

QString TestSettingsStore()
{
    return g_root->path() + QStringLiteral("/config/Settings.ini");
}

QString TestScratchFolder(const QString &name)
{
    const QString path = g_root->path() + QStringLiteral("/scratch/") + name;
    QDir().mkpath(path);
    return path;
}

QString SourceRoot()
{
    return QStringLiteral(ORVANTA_SOURCE_DIR);
}

QString FixturePath(const QString &relative)
{
    return QStringLiteral(ORVANTA_FIXTURES) + QLatin1Char('/') + relative;
}
