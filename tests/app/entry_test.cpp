#include "app/entry.h"
#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "common/swapjournal.h"
#include "common/usersettings.h"
#include "common/ui/frmSelectLanguage.h"
#include "plainframe.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// With an empty home: the program folder, the default INI file, the language
// question and the settings store come into being; a second start asks nothing.
TEST(Main, FirstStartInAnEmptyHomeAndTheStartAfter)
{
    // No overrides: the folders follow XDG_DATA_HOME and XDG_CONFIG_HOME, which
    // the test harness points at this test's empty folders.
    SetProgramFolderOverride(QString());
    SetSettingsStoreOverride(QString());
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(dataHome.isEmpty());
    const QString folder = dataHome + QStringLiteral("/Orvanta");
    const QString store = configHome + QStringLiteral("/Orvanta/Settings.ini");
    ASSERT_FALSE(QFileInfo::exists(folder));
    ASSERT_FALSE(QFileInfo::exists(store));

    int asked = 0;
    QStringList warnings;
    EntryHooks hooks;
    hooks.messageWarning = [&warnings](const QString &, const QString &text) { warnings.append(text); };
    hooks.askLanguage = [&asked](frmSelectLanguage &window) {
        ++asked;
        // The default file is already there when the window opens.
        EXPECT_EQ(ReadIni(QStringLiteral("General"), QStringLiteral("Language"), QString()), QStringLiteral("0"));
        EXPECT_EQ(window.Option1[0]->text(), QStringLiteral("English"));
        window.Command1->click();
        window.Command1->click();
    };
    hooks.startMainWindow = StartPlainFrame;
    ASSERT_TRUE(Main(hooks));

    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ProgramFolder(), folder);
    const QString ini = folder + QStringLiteral("/Orvanta.ini");
    QStringList lines = QString::fromUtf8(readFile(ini)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 49 + 4 + 1); // the 49 default lines, section "Version", the final break
    EXPECT_EQ(lines[0], QStringLiteral("[General]"));
    EXPECT_EQ(lines[1], QStringLiteral("Language=1")); // the language window's choice
    EXPECT_EQ(lines[2], QStringLiteral("MessageOrv=") + folder + QStringLiteral("/MessageOrv.mdb"));
    const QStringList defaults = DefaultIniLines();
    for (int i = 3; i < 49; ++i)
        EXPECT_EQ(lines[i], defaults[i]) << "line " << i + 1;
    EXPECT_EQ(lines.mid(49), (QStringList{QStringLiteral("[Version]"), QStringLiteral("Major=4"),
                                           QStringLiteral("Minor=17"), QStringLiteral("Revision=36"), QString()}));

    EXPECT_TRUE(QFileInfo::exists(store));
    EXPECT_EQ(GetSetting(QStringLiteral("General"), QStringLiteral("AppPath")), folder);
    EXPECT_EQ(GetSetting(QStringLiteral("General"), QStringLiteral("ServicePack")), QStringLiteral("17"));
    EXPECT_EQ(GetSetting(QStringLiteral("General"), QStringLiteral("Version")), QStringLiteral("4.17.36"));
    EXPECT_EQ(GetSetting(QStringLiteral("Options"), QStringLiteral("Show Beta at Startup")), QStringLiteral("1"));
    EXPECT_EQ(ReadIni(QStringLiteral("Version"), QStringLiteral("Revision"), QString()), QStringLiteral("36"));

    // The seeded message table is loaded in the chosen language.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/MessageOrv.mdb")));
    EXPECT_EQ(MessageTable().Language, 1);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(ProgramSettings.HierarchyNames.DirectionZ, QStringLiteral("NewDirectionZ"));
    ASSERT_NE(MainFrame(), nullptr);
    EXPECT_TRUE(MainFrame()->isVisible());
    EXPECT_EQ(MainFrame()->windowTitle(), QStringLiteral("Orvanta"));
    // The running program holds its lock in the program folder, until it ends.
    QLockFile lock(folder + QLatin1Char('/') + ProgramLockFileName());
    EXPECT_FALSE(lock.tryLock(0));
    EndProgram();
    EXPECT_EQ(MainFrame(), nullptr);
    EXPECT_FALSE(MessageTableIsOpen());
    EXPECT_TRUE(lock.tryLock(0));
    lock.unlock();

    // Second start: no question, the INI file as the user left it, and with
    // the version unchanged the release notes are not asked for again.
    ASSERT_TRUE(WriteIni(QStringLiteral("Trends"), QStringLiteral("OverallLineWidth"), QStringLiteral("5")));
    SaveSetting(QStringLiteral("Options"), QStringLiteral("Show Beta at Startup"), QStringLiteral("0"));
    const QByteArray before = readFile(ini);
    ASSERT_TRUE(Main(hooks));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(readFile(ini), before);
    EXPECT_EQ(GetSetting(QStringLiteral("Options"), QStringLiteral("Show Beta at Startup")), QStringLiteral("0"));
    EXPECT_EQ(ProgramSettings.OverallLineWidth, 5);
    EndProgram();
}

// A service pack's swap that a kill interrupted is undone before anything
// reads the program folder, and the store then names the running program's
// own pack, whatever number was recorded before.
TEST(Main, AnInterruptedServicePackSwapIsUndoneAtTheStart)
{
    const QString folder = TestProgramFolder();
    const QString tips = folder + QStringLiteral("/Tips.txt");
    QFile old(SwapOldPath(tips));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old tips");
    old.close();
    QFile fresh(tips);
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    fresh.write("new tips");
    fresh.close();
    ASSERT_TRUE(WriteSwapJournal(folder, {{tips, true}}, 18, false));
    ASSERT_TRUE(UserSettings::Instance().Set(UserKey::ServicePack, QStringLiteral("18")));

    EntryHooks hooks;
    hooks.messageWarning = [](const QString &, const QString &) {};
    hooks.askLanguage = [](frmSelectLanguage &window) { window.Command1->click(); };
    hooks.startMainWindow = [] { return new QMainWindow; };
    ASSERT_TRUE(Main(hooks));
    EXPECT_EQ(readFile(tips), QByteArray("old tips"));
    EXPECT_FALSE(QFileInfo::exists(SwapOldPath(tips)));
    EXPECT_FALSE(QFileInfo::exists(SwapJournalPath(folder)));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QString::number(ServicePackNumber));
    EndProgram();
}

TEST(Main, AnUnwritableIniFileEndsTheStartWithAMessage)
{
    // The program folder lies under a plain file: nothing can be written there.
    const QString blocker = TestScratchFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SetProgramFolderOverride(blocker + QStringLiteral("/Orvanta"));

    int asked = 0;
    QStringList fatal;
    EntryHooks hooks;
    hooks.askLanguage = [&asked](frmSelectLanguage &) { ++asked; };
    hooks.messageWarning = [](const QString &, const QString &) {};
    hooks.fatalMessage = [&fatal](const QString &text) { fatal.append(text); };
    EXPECT_FALSE(Main(hooks));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(fatal.size(), 1);
    EXPECT_TRUE(fatal[0].contains(QStringLiteral("Orvanta.ini")));
    // With the system's reason: a folder under a plain file is no directory.
    EXPECT_TRUE(fatal[0].contains(QStringLiteral("cannot be written: ") + QString::fromLocal8Bit(strerror(ENOTDIR))))
        << fatal[0].toStdString();
    EXPECT_EQ(MainFrame(), nullptr);
    EndProgram();
}
