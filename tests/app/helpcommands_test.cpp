// The Help menu: the program's help pages from the program folder in the
// browser, every page they link to installed, and "Help online" only with an
// address.

#include "app/commandbarstate.h"
#include "app/helpcommands.h"
#include "app/ui/commandbar.h"
#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/programfolder.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/windowopener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMainWindow>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class HelpcommandsOpener : public DesktopOpener
{
public:
    bool OpenFile(const QString &path) override
    {
        opened << path;
        return takes;
    }
    bool OpenAddress(const QString &address) override
    {
        opened << address;
        return true;
    }
    QStringList opened;
    bool takes = true; // false: no program of the desktop opens the file
};

class HelpCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SeedProgramFolder());
        ProvideService<DesktopOpener>(&opener);
        RegisterHelpCommands();
    }
    void TearDown() override
    {
        UserSettings::Instance().Set(UserKey::OnlineManualAddress, QString());
        WithdrawService<DesktopOpener>(&opener);
        ResetCommandRegistry();
    }
    HelpcommandsOpener opener;
};

} // namespace

TEST_F(HelpCommands, ContentsAndIndexOpenTheirPagesAndEveryLinkedPageIsInstalled)
{
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowHelpContents")));
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowHelpIndex")));
    EXPECT_EQ(opener.opened, (QStringList{HelpPagePath(false), HelpPagePath(true)}));
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
    for (bool index : {false, true}) {
        QFile page(HelpPagePath(index));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        const QString text = QString::fromUtf8(page.readAll());
        int links = 0;
        for (auto it = link.globalMatch(text); it.hasNext(); ++links) {
            const QString target = QFileInfo(page).dir().filePath(it.next().captured(1));
            EXPECT_TRUE(QFileInfo::exists(target)) << target.toStdString();
        }
        EXPECT_GE(links, 8);
    }
}

// Each installed page leads back to Contents, and the pages send the user
// where the commands are: a plot window's report in its pop-up menu, the
// machine plots through their chooser.
TEST_F(HelpCommands, EveryPageLeadsBackToContentsAndNamesWhereItsCommandsAre)
{
    const QDir folder = QFileInfo(HelpPagePath(false)).dir();
    const QStringList pages = folder.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_GE(pages.size(), 8);
    QMap<QString, QString> texts;
    for (const QString &name : pages) {
        QFile page(folder.filePath(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name.toStdString();
        texts[name] = QString::fromUtf8(page.readAll());
        if (name != QLatin1String("Contents.html"))
            EXPECT_TRUE(texts[name].contains(QStringLiteral("href=\"Contents.html\""))) << name.toStdString();
    }
    const struct
    {
        const char *page;
        const char *says;
        bool present;
    } cases[] = {
        {"Reports.html", "from their pop-up menu", true},
        {"Reports.html", "to print preview", true}, // the pop-up's Report entry, message 4206
        {"Reports.html", "from their tool bar", false},
        {"TrendsAndSpectra.html", "Trend and Spectrum View", true}, // the chooser's caption, message 366
        {"TrendsAndSpectra.html", "press <em>Show</em>", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts.value(QLatin1String(c.page)).contains(QLatin1String(c.says)), c.present)
            << c.page << ": " << c.says;
}

TEST_F(HelpCommands, HelpOnlineIsOfferedOnlyWithAWebAddress)
{
    QMainWindow host;
    auto *bar = new CommandBar(&host);
    CommandBarInputs in;
    in.databaseOpen = true;
    ApplyCommandBarState(*bar, in);
    EXPECT_FALSE(bar->IsEnabled(QStringLiteral("popHelp"), QStringLiteral("butHOnLine")));
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popHelp"), QStringLiteral("butHContents")));
    in.onlineManualSet = true;
    ApplyCommandBarState(*bar, in);
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popHelp"), QStringLiteral("butHOnLine")));

    RunCommand(QStringLiteral("HelpOnLine"));
    EXPECT_TRUE(opener.opened.isEmpty());
    const struct
    {
        const char *address;
        bool opens;
    } cases[] = {{"https://manual.example.org/orvanta/index.htm", true},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"not an address", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        opener.opened.clear();
        UserSettings::Instance().Set(UserKey::OnlineManualAddress, QString::fromLatin1(c.address));
        RunCommand(QStringLiteral("HelpOnLine"));
        EXPECT_EQ(opener.opened.size(), c.opens ? 1 : 0);
    }
}

// A desktop without a program for the help pages: Contents and Search say so
// and name the page's file.
TEST_F(HelpCommands, ContentsAndSearchNameThePageWhenNoProgramOpensIt)
{
    opener.takes = false;
    QStringList warnings;
    SetWarningHook([&warnings](const QString &text) { warnings << text; });
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowHelpContents")));
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowHelpIndex")));
    SetWarningHook({});
    ASSERT_EQ(warnings.size(), 2);
    for (bool index : {false, true}) {
        const QString &text = warnings[index ? 1 : 0];
        EXPECT_TRUE(text.startsWith(QLatin1String("No program of this desktop opens the help pages."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(HelpPagePath(index)))) << text.toStdString();
    }
}
