// The Help menu: the program's help pages from the program folder in the
// browser, every page they link to installed, and "Help online" only with an
// address.

#include "demoprogram.h"

#include "app/commandbarstate.h"
#include "app/helpcommands.h"
#include "app/ui/commandbar.h"
#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/programfolder.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "app/ui/frmtip.h"
#include "common/ui/helppage.h"
#include "database/connection.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/trendwindows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMainWindow>
#include <QRegularExpression>
#include <QApplication>
#include <QTest>
#include <QTimer>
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

// F1 through the windows of the program as it runs on the demonstration
// database: the page of the window holding the focus where it has one, else
// the contents page; the tip window's bulb as F1; a window that answers F1
// itself opens only its own page.
TEST(HelpKey, FOneOpensThePageOfTheWindowInFrontElseTheContents)
{
    ASSERT_TRUE(SeedProgramFolder());
    HelpcommandsOpener opener;
    DemoProgram program;
    ProvideService<DesktopOpener>(&opener);
    frmMain &main = program.Main();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QString contents = HelpPagePath(false);
    const auto pressF1 = [](QWidget *window) {
        QWidget *focus = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(focus, Qt::Key_F1);
        QApplication::processEvents();
    };

    pressF1(&main);
    EXPECT_EQ(opener.opened, QStringList{contents});

    DbConnection &db = *CurrentDatabase.Connection;
    const auto spectrum = db.SelectValue(QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 0 ORDER BY MeasDate DESC"));
    ASSERT_TRUE(spectrum.has_value());
    frmSpectru *plot = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrum->toInt());
    ASSERT_NE(plot, nullptr);
    frmTrend *trend = OpenTrendWindow(plot->DirectionID());
    ASSERT_NE(trend, nullptr);
    for (QWidget *window : {static_cast<QWidget *>(plot), static_cast<QWidget *>(trend)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        opener.opened.clear();
        pressF1(window);
        EXPECT_EQ(opener.opened, QStringList{contents});
    }

    // The tip of the day, by its menu tool: F1 in it, then a click on its bulb.
    main.ABar2_ToolClick(QStringLiteral("butHTip"));
    QApplication::processEvents();
    frmTip *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<frmTip *>(w); t != nullptr && t->isVisible())
            tip = t;
    ASSERT_NE(tip, nullptr);
    opener.opened.clear();
    pressF1(tip);
    QTest::mouseClick(tip->Image1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(opener.opened, (QStringList{contents, contents}));
    tip->close();

    // Modal windows opened by their menu tools: the route editor has its page,
    // the database wizard answers F1 itself.
    const struct
    {
        const char *tool;
        const char *page;
    } modal[] = {{"butDRouteEdit", "Routes.html"}, {"butDCreate", "CreateDatabase.html"}};
    for (const auto &m : modal) {
        SCOPED_TRACE(m.tool);
        opener.opened.clear();
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                pressed = true;
                pressF1(dialog);
                dialog->close();
            }
        });
        main.ABar2_ToolClick(QString::fromLatin1(m.tool));
        QApplication::processEvents();
        EXPECT_TRUE(pressed);
        EXPECT_EQ(opener.opened, QStringList{HelpPageFile(QString::fromLatin1(m.page))});
    }
    WithdrawService<DesktopOpener>(&opener);
}
