// The tip of the day, the default instrument, the new-version notice, the
// about window and the commands that open them.
#include "app/commandregistration.h"
#include "app/modftp.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmabout.h"
#include "app/ui/frmbetarelease.h"
#include "app/ui/frmmain.h"
#include "app/ui/frmshowinstrument.h"
#include "app/ui/frmtip.h"
#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "pdfpages.h"
#include "windowfakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextOption>
#include <gtest/gtest.h>

namespace {

// Literals are read as UTF-8, which the accented letters in the expected tips need.
QString Text(const char *s)
{
    return QString::fromUtf8(s);
}

// A failed ASSERT marks the test as failed but leaves only this function, not the caller. The file
// is closed on return, so a window opened next reads the full content.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// ------------------------------------------------------------------ tips

class TipOfTheDay : public ::testing::Test
{
protected:
    // The flag is shared by the whole program; left set, it would put the service pack notice in
    // place of the tip in later tests.
    void TearDown() override { ProgramSettings.NewServicePackAvailable = false; }
    QString tips = frmTip::TipsFileName(); // "ORVANTA_TIP<language>.txt"
};

// With no tips file present the window writes one, stores its length and starts at tip 1. On later
// openings the length is unchanged and the tip is drawn.
TEST_F(TipOfTheDay, FirstStartWritesTheDefaultsAndShowsTipOne)
{
    ASSERT_FALSE(QFile::exists(tips));
    qint64 length = 0;
    {
        frmTip tip;
        ASSERT_EQ(tip.Tips().size(), 7);
        EXPECT_TRUE(tip.Tips().first().startsWith(Text("If a direct Internet connection is available")));
        EXPECT_EQ(tip.CurrentTip(), 1);
        EXPECT_EQ(tip.lblTipText->text(), tip.Tips().first());
        length = QFileInfo(tips).size();
        EXPECT_EQ(tip.TipsFileLength(), length);
        // The key must match the stored one letter for letter; another spelling would read a
        // different, empty setting.
        EXPECT_EQ(GetSetting(Text("Options"), Text("Show Tips file lenght")), QString::number(length));
        EXPECT_EQ(tip.windowTitle(), Text("Tip of the day"));
        EXPECT_TRUE(tip.chkLoadTipsAtStartup->isChecked());
    }
    // Read as raw bytes, without text mode, so that the CR LF at the end is really checked.
    QFile file(tips);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("will appear.\r\n"));
    // Later openings keep the length and draw a tip; some opening draws another than tip 1.
    bool otherThanFirst = false;
    // The draw may give tip 1 again, so up to 20 openings are tried and the loop ends at the first
    // other tip. With seven tips drawn evenly, 20 times tip 1 would come up once in 7 to the power
    // of 20.
    for (int i = 0; i < 20 && !otherThanFirst; ++i) {
        frmTip tip;
        EXPECT_EQ(GetSetting(Text("Options"), Text("Show Tips file lenght")), QString::number(length));
        otherThanFirst = tip.CurrentTip() != 1;
    }
    EXPECT_TRUE(otherThanFirst);
}

TEST_F(TipOfTheDay, LinesEncodingsAndTheServicePackNotice)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QStringList tips;
    };
    // A line break at the end adds no tip, but an empty line between two others is one: a, empty,
    // b makes three. The byte E9 before a space is not valid UTF-8, so that file is read as
    // Windows-1252, while C3 A9 is valid and is read as UTF-8.
    const Case cases[] = {
        {"one line", "Only tip\r\n", {Text("Only tip")}},
        {"empty line is a tip", "a\r\n\r\nb", {Text("a"), Text(""), Text("b")}},
        {"Windows-1252", "Caf\xe9 au lait\r\n", {Text("Café au lait")}},
        {"UTF-8", "Caf\xc3\xa9\n", {Text("Café")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(tips, c.bytes);
        frmTip tip;
        EXPECT_EQ(tip.Tips(), c.tips);
        tip.cmdNextTip->click();
        // The next tip is drawn, so only its membership in the list can be checked.
        EXPECT_TRUE(c.tips.contains(tip.lblTipText->text()));
    }

    // A newer service pack: the notice in dark red, the stored length untouched.
    WriteFile(tips, "First\r\nSecond\r\n");
    // The file is 15 bytes long, so the stored 3 marks it as changed. The notice takes precedence,
    // and the 3 must stay, not become 15.
    SaveSetting(Text("Options"), Text("Show Tips file lenght"), Text("3"));
    ProgramSettings.NewServicePackAvailable = true;
    frmTip tip;
    EXPECT_TRUE(tip.lblTipText->text().startsWith(Text("A new Service Pack for Orvanta is available now")));
    EXPECT_TRUE(tip.lblTipText->styleSheet().contains(Text("128, 0, 0")));
    EXPECT_EQ(GetSetting(Text("Options"), Text("Show Tips file lenght")), Text("3"));
    // Moving on leaves the notice for an ordinary tip, and the colour must go back to black with
    // it.
    tip.cmdNextTip->click();
    EXPECT_TRUE(tip.lblTipText->text() == Text("First") || tip.lblTipText->text() == Text("Second"));
    EXPECT_TRUE(tip.lblTipText->styleSheet().contains(Text("black")));

    // The box starts checked, so one click clears it and stores 0.
    tip.chkLoadTipsAtStartup->click();
    EXPECT_EQ(GetSetting(Text("Options"), Text("Show Tips at Startup")), Text("0"));
}

TEST_F(TipOfTheDay, ATipIsShownAsPlainTextAndAHugeFileIsReadOnlyToItsFirstMegabyte)
{
    // Markup in the file must appear letter for letter; read as rich text it would be formatted
    // and its image looked up.
    WriteFile(tips, "<img src=\"/etc/x.png\" width=9000><b>bold</b>\r\n");
    frmTip tip;
    ASSERT_EQ(tip.Tips().size(), 1);
    tip.cmdNextTip->click();
    EXPECT_EQ(tip.lblTipText->textFormat(), Qt::PlainText);
    EXPECT_EQ(tip.lblTipText->text(), Text("<img src=\"/etc/x.png\" width=9000><b>bold</b>"));

    // Builds a little over 3 MB of short lines, about 171000 tips if all were read.
    QByteArray huge;
    for (int i = 0; huge.size() < 3 * 1024 * 1024; ++i)
        huge += "tip number " + QByteArray::number(i) + "\r\n";
    WriteFile(tips, huge);
    frmTip big;
    EXPECT_LE(big.TipsFileLength(), 1024 * 1024);
    // The first 100000 lines take 1788890 bytes, more than the 1048576 that may be read, so a
    // count below 100000 shows that the list was cut along with the length.
    EXPECT_LT(big.Tips().size(), 100000);
}

TEST_F(TipOfTheDay, AFileThatCannotBeReadGivesNoTips)
{
    QFile::remove(tips);
    // Opening a folder as a file fails even though the path exists, so the window can neither read
    // the tips nor write its defaults there.
    QDir().mkpath(tips); // a folder where the file should be
    frmTip tip;
    EXPECT_TRUE(tip.Tips().isEmpty());
    EXPECT_TRUE(tip.lblTipText->text().isEmpty());
    // With an empty list there is nothing to draw from, and the click must pass without harm.
    tip.cmdNextTip->click();
    EXPECT_FALSE(tip.LoadTips(QString()));
    EXPECT_FALSE(tip.LoadTips(ProgramFile(Text("absent.txt"))));
    // No tips: the length 0 equals the missing setting's 0, so nothing is written.
    EXPECT_EQ(GetSetting(Text("Options"), Text("Show Tips file lenght"), Text("none")), Text("none"));
}

// ------------------------------------------------------------------ instrument

class DefaultInstrument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry is emptied before the main window is built, so that commands from an
        // earlier test do not reach it.
        ResetCommandRegistry();
        main = std::make_unique<frmMain>();
        main->ABar2();
        ProgramSettings.DefaultInstrument = 0;
    }
    void TearDown() override
    {
        // The window is destroyed here, before the setting is put back, not later with the
        // fixture.
        main.reset();
        ProgramSettings.DefaultInstrument = 0;
    }
    // Reads one tool of the instrument band, its tool tip or its caption. The button and the label
    // are separate tools, so the tests ask for each by name.
    QString Band(const char *tool, bool tip) const
    {
        const QString band = Text("BandInstrument");
        return tip ? main->ABar2()->ToolTip(band, Text(tool)) : main->ABar2()->Caption(band, Text(tool));
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(DefaultInstrument, OkShowsTheChoiceInTheBandAndStoresIt)
{
    struct Case
    {
        int option;
        int type;
        const char *toolTip;
        const char *caption;
    };
    // The position of an option is not the stored type: option 0 stands for type 1 and option 1
    // for type 0, while 2 and 3 agree. Taking the index for the type would swap Brisel and Lumex.
    const Case cases[] = {
        {3, 3, "TREMO K8 Analyzer", "TREMO K8"},
        {0, 1, "Brisel Vibrometer", "Brisel"},
        {2, 2, "TREMO K9 Analyzer", "TREMO K9"},
        {1, 0, "Lumex Analyzer", "Lumex"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        frmShowInstrument dialog(main.get());
        dialog.optInstrument[c.option]->setChecked(true);
        dialog.cmdOK->click();
        EXPECT_EQ(ProgramSettings.DefaultInstrument, c.type);
        // The choice must reach the ini file as well as the settings in memory, or it would be
        // gone at the next start.
        EXPECT_EQ(ReadIni(Text("Default Instrument"), Text("Type"), QString()), QString::number(c.type));
        EXPECT_EQ(Band("butInstrument", true), Text(c.toolTip));
        EXPECT_EQ(Band("lblInstrument", false), Text(c.caption));
    }
}

TEST_F(DefaultInstrument, OddTypeOpensOnLumexAndCancelChangesNothing)
{
    // No option stands for type 7, so the dialog falls back to option 1, the one for type 0.
    // Cancelling must keep the 7 and write no ini entry, even after another option was picked.
    ProgramSettings.DefaultInstrument = 7;
    {
        frmShowInstrument dialog(main.get());
        EXPECT_TRUE(dialog.optInstrument[1]->isChecked());
        dialog.optInstrument[3]->setChecked(true);
        dialog.cmdCancel->click();
    }
    EXPECT_EQ(ProgramSettings.DefaultInstrument, 7);
    EXPECT_EQ(ReadIni(Text("Default Instrument"), Text("Type"), Text("<missing>")), Text("<missing>"));
    frmShowInstrument dialog(main.get());
    // Confirming without picking stores the fallback, so the odd 7 becomes 0 in the ini file.
    dialog.cmdOK->click();
    EXPECT_EQ(ReadIni(Text("Default Instrument"), Text("Type"), QString()), Text("0"));
}

// ------------------------------------------------------------------ notice, about

class RecordingOpener : public DesktopOpener
{
public:
    // Notes the path and reports success without starting a program, so a test can tell what would
    // have been opened, and how often.
    bool OpenFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

// The update messages shown while it lives, in place of their boxes.
struct ShownUpdateMessages
{
    // The stored function holds this object's address, so the object must stay where it is while
    // installed. The destructor sets null, not an earlier function, so two of these should not be
    // nested.
    ShownUpdateMessages()
    {
        UpdateMessageBox() = [this](const UpdateMessage &m) {
            texts << m.Text;
            return true;
        };
    }
    ~ShownUpdateMessages() { UpdateMessageBox() = nullptr; }
    QStringList texts;
};

// The new-version notice on screen, null when none is.
frmBetaRelease *ShownNotice()
{
    // A notice that was closed may still exist as a widget, so only a visible one counts.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<frmBetaRelease *>(w); b != nullptr && b->isVisible())
            return b;
    return nullptr;
}

TEST(NewVersionNotice, DetailsOpenTheReleaseNotesOrSayTheyAreMissing)
{
    RecordingOpener opener;
    // Registers a pointer to a local object, so the service is withdrawn at the end, before the
    // object goes out of scope.
    ProvideService<DesktopOpener>(&opener);
    ShownUpdateMessages shown;
    QStringList &messages = shown.texts;
    const QString notes = ProgramFile(Text("Orvanta_SP_4_17_36.pdf"));
    EXPECT_EQ(frmBetaRelease::ReleaseNotesPath(), notes);
    {
        frmBetaRelease notice;
        notice.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
        EXPECT_TRUE(notice.Label1->text().startsWith(Text("This is a new version of the Orvanta: 4.17.36\n")));
        // Without the notes installed the hint and the path still show.
        EXPECT_TRUE(notice.Label3->isVisible());
        EXPECT_TRUE(notice.Label4->isVisible());
        EXPECT_TRUE(notice.Label4->text().endsWith(notes));
        // Esc leaves the notice open; "Exit" closes it.
        QTest::keyClick(&notice, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(notice.isVisible());
        notice.cmdDetails->click();
        EXPECT_EQ(messages, QStringList{Text("Sorry. File ") + notes + Text(" missing!")});
        EXPECT_TRUE(opener.opened.isEmpty());
        EXPECT_TRUE(notice.Check1->isChecked());
        // The box starts checked; the click stores 0, and the second notice below must open with
        // it cleared.
        notice.Check1->click();
        EXPECT_EQ(GetSetting(Text("Options"), Text("Show Beta at Startup")), Text("0"));
    }
    // A file with a bare PDF header will do, since the opener is a fake and nothing reads the
    // content.
    WriteFile(notes, "%PDF-1.4");
    messages.clear();
    frmBetaRelease notice;
    notice.show();
    EXPECT_TRUE(notice.Label4->isVisible());
    EXPECT_FALSE(notice.Check1->isChecked());
    // The button and a click on the path lead to the same file, hence two equal entries in the
    // opener's list, and neither closes the notice.
    notice.cmdDetails->click();
    QTest::mouseClick(notice.Label4, Qt::LeftButton);
    EXPECT_EQ(opener.opened, QStringList({notes, notes}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(notice.isVisible());
    notice.cmdOK->click();
    EXPECT_FALSE(notice.isVisible());
    WithdrawService<DesktopOpener>(&opener);
}

// The release notes the notice names are installed with the program: the
// program folder's copy of the defaults holds them, a PDF of this version's
// notes, and "Details" of the notice as its command opens it hands them to the
// desktop, the notice staying open.
TEST(NewVersionNotice, DetailsOpenTheInstalledReleaseNotesOfThisVersion)
{
    // Starts from an empty registry and no services, so the command found below is the one
    // registered here; both are emptied again at the end.
    ResetCommandRegistry();
    ResetServices();
    RegisterAllCommands();
    ASSERT_TRUE(SeedProgramFolder());
    const QString notes = ProgramFile(Text("Orvanta_SP_4_17_36.pdf"));
    ASSERT_EQ(frmBetaRelease::ReleaseNotesPath(), notes);
    // Seeding must have brought the file along. Without this check a missing file would only show
    // later, as an empty page list.
    ASSERT_TRUE(QFileInfo::exists(notes));
    const PdfPages pages = ReadPdfPages(notes);
    ASSERT_GE(pages.PageCount(), 1);
    QStringList lines;
    for (const PdfLine &line : pages.lines)
        lines << line.text;
    // The lines of all pages are joined, so a phrase is found on whichever page it stands, as long
    // as it is not broken over two lines.
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(Text("Release notes of Orvanta 4.17.36"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Text("What this version holds"))) << text.toStdString();

    RecordingOpener opener;
    ProvideService<DesktopOpener>(&opener);
    ShownUpdateMessages shown;
    const QStringList &messages = shown.texts;
    {
        // The inner scope destroys the main window and what it holds before the opener is
        // withdrawn.
        MdiWindowOpener main;
        ASSERT_TRUE(RunCommand(Text("ShowBetaRelease")));
        QApplication::processEvents();
        frmBetaRelease *notice = ShownNotice();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->Label4->text().endsWith(notes));
        QTest::mouseClick(notice->cmdDetails, Qt::LeftButton);
        EXPECT_EQ(opener.opened, QStringList{notes});
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(notice->isVisible());
        notice->cmdOK->click();
        QApplication::processEvents();
    }
    WithdrawService<DesktopOpener>(&opener);
    ResetCommandRegistry();
    ResetServices();
}

// The start-up's notices: the tip of the day over the main window, the
// new-version notice centred on the screen, so neither hides the other.
TEST(NewVersionNotice, OpensCentredOnTheScreenBesideTheTipOfTheDay)
{
    ResetCommandRegistry();
    ResetServices();
    RegisterAllCommands();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        MdiWindowOpener main;
        // Placed at the top left, the window has its centre 210 by 160 pixels from that corner. A
        // notice centred on the window instead of the screen would miss the check below.
        main.Main.setGeometry(screen.left(), screen.top(), 420, 320); // off the screen's centre
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.Main));
        StartupNotices *notices = TheService<StartupNotices>();
        ASSERT_NE(notices, nullptr);
        notices->ShowBetaRelease();
        QApplication::processEvents();
        frmBetaRelease *notice = ShownNotice();
        ASSERT_NE(notice, nullptr);
        const QRect frame = notice->frameGeometry();
        // One pixel of tolerance, because the integer centre of a frame depends on whether its
        // width and height are odd or even. The frame is measured with its title bar.
        EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.x() << "," << frame.y();
        EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << frame.x() << "," << frame.y();
        notice->cmdOK->click();
        QApplication::processEvents();
    }
    ResetCommandRegistry();
    ResetServices();
}

TEST(AboutWindow, VersionLineCarriesTheServicePack)
{
    struct Case
    {
        const char *servicePack; // null: missing
        const char *line;
    };
    // The order matters: the case without a service pack comes first, while the setting has not
    // been written yet. A stored 0 counts as none, and only another value adds the suffix, as 17
    // gives (SP17).
    const Case cases[] = {
        {nullptr, "Version: 4.17.36"},
        {"0", "Version: 4.17.36"},
        {"17", "Version: 4.17.36  (SP17)"},
    };
    for (const Case &c : cases) {
        if (c.servicePack != nullptr)
            UserSettings::Instance().Set(UserKey::ServicePack, Text(c.servicePack));
        frmAbout about;
        EXPECT_EQ(about.lblVersion->text(), Text(c.line));
        EXPECT_EQ(about.windowTitle(), Text("About ") + ProgramTitle());
    }
    frmAbout about;
    // The maker and web lines in Verdana, the legal notice centred.
    for (const QLabel *line : {about.lblMaker, about.lblWeb}) {
        EXPECT_EQ(line->font().family(), Text("Verdana"));
        EXPECT_DOUBLE_EQ(line->font().pointSizeF(), 8.25);
    }
    EXPECT_EQ(about.txtLegal->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    about.show();
    // Here Esc does close the window, unlike in the new-version notice, which stays open.
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST(OptionsCommands, RegisteredWithTheStartupNotices)
{
    ResetCommandRegistry();
    ResetServices();
    RegisterAllCommands();
    for (const char *name : {"ShowOptions", "ShowAbout", "CheckForUpdate", "CheckServicePackSilently",
                             "ShowTipOfTheDay", "ShowDefaultInstrument", "ShowBetaRelease"})
        EXPECT_TRUE(IsCommandRegistered(Text(name))) << name;
    // Registering the commands must also provide the service that shows the start-up notices; no
    // window is opened for this check.
    EXPECT_NE(TheService<StartupNotices>(), nullptr);
    ResetCommandRegistry();
    ResetServices();
}

} // namespace
