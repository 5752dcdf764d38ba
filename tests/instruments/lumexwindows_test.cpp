#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "instruments/lumex/ui/frmRouteTransfer.h"
#include "instruments/lumex/ui/frmRouteTransferFile.h"
#include "lumexroutefixture.h"
#include "windowbox.h"
#include "shippedmessages.h"
#include "windowfakes.h"
#include "focuswalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// What a window's closing did.
struct LumexClosingLog
{
    QStringList steps;
    AlarmClosingProtocol Protocol(bool complete)
    {
        AlarmClosingProtocol p;
        p.UpdateAlarmsStatus = [this, complete] {
            steps << QStringLiteral("update");
            return complete;
        };
        p.StoreAlarmStatus = [this] { steps << QStringLiteral("store"); };
        p.MarkAlarmStatusStale = [this] { steps << QStringLiteral("stale"); };
        p.RefreshAlarmStatusBand = [this] { steps << QStringLiteral("band"); };
        return p;
    }
};

// The transfer window over the route database, the simulated Lumex as the
// stored port.
class LumexTransferWindow : public LumexRouteDb
{
protected:
    void SetUp() override
    {
        LumexRouteDb::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.RegisterID = 1;
        lumex.SetDirectory("TL", "Line_1_weekly 1 2 1\r\nOld_route 7 3 0\r\n");
        // The collector's clock agrees with the computer's.
        lumex.SetInformation(SimulatedLumex::InformationOfNow());
        lumex.Start();
        UserSettings::Instance().Set(UserKey::SerialDevices, lumex.DevicePath());
        UserSettings::Instance().Set(UserKey::PXSerialPort, lumex.DevicePath());
        SetWarningHook([this](const QString &text) { messages << text; });
    }
    void TearDown() override
    {
        SetWarningHook({});
        window.reset();
        lumex.Stop();
        CurrentDatabase.Connection->Close();
        CurrentDatabase.RegisterID = 0;
        MeasurementDb::TearDown();
    }

    frmRouteTransfer &Open()
    {
        window = std::make_unique<frmRouteTransfer>();
        window->ConnectWhenShown = false;
        window->ShowReport = [this](const QString &report, const QString &question, bool) {
            reports << report;
            return question.isEmpty() ? QStringLiteral("OK") : answer;
        };
        window->ShowMessage = [this](const QString &text) { messages << text; };
        window->AskYesNo = [this](const QString &text) {
            questions << text;
            return yes;
        };
        window->PrintTransferReport = [this](quint8, double, qint32) { closing.steps << QStringLiteral("report"); };
        window->Closing = closing.Protocol(true);
        return *window;
    }
    // The window with its own questions and messages.
    frmRouteTransfer &OpenWithItsBoxes()
    {
        window = std::make_unique<frmRouteTransfer>();
        window->ConnectWhenShown = false;
        window->ShowReport = [this](const QString &report, const QString &, bool) {
            reports << report;
            return QStringLiteral("OK");
        };
        window->PrintTransferReport = [](quint8, double, qint32) {};
        window->Closing = closing.Protocol(true);
        return *window;
    }
    frmRouteTransfer &Connected()
    {
        frmRouteTransfer &w = Open();
        w.ConectPX();
        EXPECT_TRUE(w.Connected);
        return w;
    }

    std::unique_ptr<frmRouteTransfer> window;
    QStringList reports, messages, questions;
    QString answer = QStringLiteral("OK");
    bool yes = false;
    LumexClosingLog closing;
};

} // namespace

TEST_F(LumexTransferWindow, ConnectingListsTheCollectorsRoutesBesideTheDatabasesAndMarksBoth)
{
    frmRouteTransfer &w = Connected();
    EXPECT_EQ(w.StatusText->text(), QStringLiteral("Ready to transfer"));
    EXPECT_EQ(w.lblInfo->text(), QStringLiteral("VER. LX "));
    EXPECT_TRUE(w.cmdInfo->isEnabled());
    EXPECT_TRUE(w.Shape1->isHidden());
    EXPECT_FALSE(w.Combo1->isEnabled());
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 2);
    EXPECT_EQ(frmRouteTransfer::RowTag(w.lvListLX->topLevelItem(0)), QString());
    EXPECT_EQ(frmRouteTransfer::RowTag(w.lvListLX->topLevelItem(1)), QStringLiteral("X")) << "another database";
    EXPECT_EQ(w.MeasuredTotal, 1);
    ASSERT_EQ(w.lvListRoute->topLevelItemCount(), 1);
    EXPECT_EQ(frmRouteTransfer::RowTag(w.lvListRoute->topLevelItem(0)), QStringLiteral("X")) << "in the collector";
    w.lvListRoute->setCurrentItem(w.lvListRoute->topLevelItem(0));
    w.ActivateROUTE2LX_Transfer();
    EXPECT_FALSE(w.CmdLoad->isEnabled());
    EXPECT_TRUE(w.cmdUnLoad->isEnabled());
    EXPECT_TRUE(w.cmdDeleteRoute->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << "the clocks agree within four hours";

    // A route with measurements is erased only after Yes.
    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(0));
    w.cmdDeleteRoute_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith(QStringLiteral("This route contains measured spectra")));
    EXPECT_TRUE(lumex.Erased().isEmpty());
    yes = true;
    lumex.SetDirectory("TL", "Old_route 7 3 0\r\n");
    w.cmdDeleteRoute_Click();
    EXPECT_EQ(lumex.Erased(), QList<QByteArray>{"Line_1_weekly"});
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 1);
    EXPECT_EQ(frmRouteTransfer::RowTag(w.lvListRoute->topLevelItem(0)), QString());

    // Now the database route can be loaded; the collector's list is read again.
    w.lvListRoute->setCurrentItem(w.lvListRoute->topLevelItem(0));
    w.ActivateROUTE2LX_Transfer();
    ASSERT_TRUE(w.CmdLoad->isEnabled());
    lumex.SetDirectory("TL", "Old_route 7 3 0\r\nLine_1_weekly 1 2 0\r\n");
    w.CmdLoad_Click();
    ASSERT_EQ(lumex.Definitions().size(), 1);
    EXPECT_TRUE(lumex.Definitions().first().startsWith("P Line_1_weekly\r\n[1 2 "));
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.last().startsWith(QStringLiteral("Route successfully loaded!")));
    EXPECT_EQ(w.lvListLX->topLevelItemCount(), 2);
    EXPECT_FALSE(w.CmdLoad->isEnabled());
    EXPECT_FALSE(w.TransferBusy);
    EXPECT_TRUE(w.StopRequested);
}

TEST_F(LumexTransferWindow, UnloadStoresTheRouteAndClosingRunsTheAlarmStep)
{
    AddRouteFiles();
    frmRouteTransfer &w = Connected();
    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(0));
    w.ckAutoReport->setChecked(true);
    w.cmdUnLoad_Click();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(QStringLiteral("1 spectra measurements transfered"))) << reports.first().toStdString();
    EXPECT_EQ(w.StoredCount, 3);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("% Route transfer progress")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE DirectionID = 101")), 1);

    // Escape while idle does not close it; Terminate does, with the report and the roll-up.
    QTest::keyClick(w.lvListLX, Qt::Key_Escape);
    EXPECT_TRUE(closing.steps.isEmpty());
    w.cmdTerminare->click();
    EXPECT_EQ(closing.steps,
              (QStringList{QStringLiteral("report"), QStringLiteral("update"), QStringLiteral("store"),
                           QStringLiteral("band")}));
    // The closing command is sent without an answer to wait for: the collector
    // reads it on its own thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lumex.Commands().contains("Q"); }, 5000));
}

// Message 359 reads "Value" in the manual-entry lists; the busy transfer keeps
// its own text with the shipped table in English.
TEST_F(LumexTransferWindow, TheBusyStatusSaysHowToAbort)
{
    ShippedMessagesInEnglish shipped;
    ASSERT_TRUE(shipped.Loaded());
    AddRouteFiles();
    frmRouteTransfer &w = Connected();
    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(0));
    QString busy, hint;
    w.ShowReport = [&](const QString &, const QString &, bool) {
        busy = w.StatusText->text();
        hint = w.StatusHint->text();
        return QStringLiteral("OK");
    };
    w.cmdUnLoad_Click();
    EXPECT_EQ(busy, QStringLiteral("Busy to transfer..."));
    EXPECT_EQ(hint, QStringLiteral("Abort with ESC key"));
    EXPECT_EQ(w.StatusHint->text(), QString());
}

// The pointer on the information picture shows the safe-mode note and the
// note moves nothing, so it stays up while the pointer rests there; the
// pointer on the port frame's background or the computer picture hides it.
TEST_F(LumexTransferWindow, TheSafeModeNoteStaysWhileThePointerIsOnItsPicture)
{
    frmRouteTransfer &w = Open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto at = [&w](QWidget *widget, QPoint p) { return widget->mapTo(&w, p); };
    const QRect picture(at(w.imgSfaeMode, QPoint(0, 0)), w.imgSfaeMode->size());
    // The frame's own background: its top left corner, below the frame's title.
    const QPoint background = at(w.Frame2, QPoint(3, w.Frame2->height() - 3));
    ASSERT_EQ(w.childAt(background), w.Frame2);

    QTest::mouseMove(&w, background);
    QTest::mouseMove(&w, picture.center());
    EXPECT_TRUE(w.lblSafeMode->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(QRect(at(w.imgSfaeMode, QPoint(0, 0)), w.imgSfaeMode->size()), picture);
    EXPECT_EQ(w.childAt(picture.center()), w.imgSfaeMode);
    QTest::mouseMove(&w, picture.center() + QPoint(1, 1));
    EXPECT_TRUE(w.lblSafeMode->isVisible());

    QTest::mouseMove(&w, background);
    EXPECT_FALSE(w.lblSafeMode->isVisible());
    QTest::mouseMove(&w, picture.center());
    EXPECT_TRUE(w.lblSafeMode->isVisible());
    QTest::mouseMove(&w, at(w.Image1, w.Image1->rect().center()));
    EXPECT_FALSE(w.lblSafeMode->isVisible());
}

namespace {

// The main window as the transfer window's computer picture reaches it.
class LumexAboutOpener : public QuietWindowOpener
{
public:
    void ShowAbout() override { ++aboutShown; }
    int aboutShown = 0;
};

} // namespace

TEST_F(LumexTransferWindow, TheComputerPictureShowsTheAboutWindow)
{
    LumexAboutOpener opener;
    SetWindowOpener(&opener);
    frmRouteTransfer &w = Connected();
    QTest::mouseClick(w.Image1, Qt::LeftButton);
    EXPECT_EQ(opener.aboutShown, 1);
    QTest::mouseClick(w.Image1, Qt::RightButton);
    EXPECT_EQ(opener.aboutShown, 1);
    SetWindowOpener(nullptr);
}

TEST_F(LumexTransferWindow, ARouteOfAnotherDatabaseIsUnloadedOnlyAfterYes)
{
    frmRouteTransfer &w = Connected();
    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(1));
    w.cmdUnLoad_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith(QStringLiteral("This route seems not to be for this database.")));
    EXPECT_TRUE(reports.isEmpty());
    for (const QByteArray &c : lumex.Commands())
        EXPECT_FALSE(c.startsWith("NR") || c == "TR") << c.toStdString();

    // Closing with nothing stored runs no alarm step; while busy it is refused.
    w.TransferBusy = true;
    w.reject();
    EXPECT_FALSE(closing.steps.contains(QStringLiteral("report")));
    w.TransferBusy = false;
    w.Check1->setChecked(false);
    w.reject();
    EXPECT_TRUE(closing.steps.isEmpty());
}

TEST_F(LumexTransferWindow, ACollectorClockADayOffIsToldAndTheConnectionStays)
{
    QList<QByteArray> transducers;
    for (int i = 0; i < 10; ++i)
        transducers << QByteArray::number(i) + " 9 100 VOLT " + QByteArray::number(i);
    lumex.SetInformation(SimulatedLumex::InformationReply(
        "LX 2.10 ***", 2048,
        QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toLatin1(),
        transducers));
    frmRouteTransfer &w = Connected();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Lumex has a different time than the computer\r\n")));
    EXPECT_FALSE(w.Shape1->isHidden()) << "the collector lists by route name";
    EXPECT_EQ(w.InstrumentInfo.Memory, 2048 * 1024);

    // Every slot a voltage input: the route is refused, nothing is sent.
    lumex.SetDirectory("TL", "Old_route 7 3 0\r\n");
    w.ShowLXList();
    w.lvListRoute->setCurrentItem(w.lvListRoute->topLevelItem(0));
    w.CmdLoad_Click();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().startsWith(QStringLiteral("This Route not have any valid directions to load !")));
    EXPECT_TRUE(lumex.Definitions().isEmpty());
    EXPECT_TRUE(w.Connected);
}

TEST_F(LumexTransferWindow, ABalancerOrASilentPortIsNoConnection)
{
    // A collector whose information reply is too short counts as silent; a
    // port choice ends the wait.
    lumex.SetInformation("LX 2.10\r\n");
    frmRouteTransfer &w = Open();
    w.ConectPX();
    EXPECT_FALSE(w.Connected);
    EXPECT_EQ(w.StatusText->text(), QStringLiteral("Communication error"));
    EXPECT_FALSE(w.cmdInfo->isEnabled());
    EXPECT_TRUE(w.Combo1->isEnabled());
    EXPECT_EQ(w.lvListLX->topLevelItemCount(), 0);

    lumex.SetSilent(true);
    QTimer::singleShot(300, &w, [&w] {
        EXPECT_EQ(w.StatusText->text(), QStringLiteral("Awaiting connection with Lumex"));
        QTest::keyClick(w.lvListLX, Qt::Key_Escape); // ignored while not connected
        EXPECT_FALSE(w.StopRequested);
        w.reject(); // closing ends the wait, then closes
    });
    w.ConectPX();
    EXPECT_FALSE(w.Connected);
    QTest::qWait(50);
    EXPECT_TRUE(w.isHidden());
    EXPECT_TRUE(closing.steps.isEmpty());
}

namespace {

// Runs `act` once, from inside whatever wait the window runs, as soon as
// `ready` holds (the test's own checks cannot run while the window waits).
void WhenReady(QObject *context, std::function<bool()> ready, std::function<void()> act)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready = std::move(ready), act = std::move(act)] {
        if (!ready())
            return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start(20);
}

} // namespace

TEST_F(LumexTransferWindow, ASilentCollectorIsAwaitedUntilItAnswers)
{
    // Opened by its command on the stored port, with the collector switched off.
    ShippedMessagesInEnglish shipped;
    ASSERT_TRUE(shipped.Loaded());
    lumex.SetSilent(true);
    RegisterLumexSerialCommands();
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowLumexRouteTransfer")));
    QPointer<frmRouteTransfer> w;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *transfer = qobject_cast<frmRouteTransfer *>(top))
            w = transfer;
    }
    ASSERT_NE(w, nullptr);
    // More attention than three bursts of 4 s can carry: the window still
    // waits, says so, ignores Escape and keeps the port list open; then the
    // collector is switched on.
    QString status;
    bool stopped = true;
    bool portsOpen = false;
    WhenReady(
        w, [this] { return lumex.ReceivedBytes().count('@') > 3 * 8 * 42; },
        [&] {
            status = w->StatusText->text();
            portsOpen = w->Combo1->isEnabled();
            QTest::keyClick(w->lvListLX, Qt::Key_Escape);
            stopped = w->StopRequested;
            lumex.SetSilent(false);
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return w != nullptr && w->Connected; }, 60000));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(status, QStringLiteral("Awaiting connection with Lumex"));
    EXPECT_FALSE(stopped) << "Escape does nothing while the first connection is awaited";
    EXPECT_TRUE(portsOpen);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(w->StatusText->text(), QStringLiteral("Ready to transfer"));
    EXPECT_EQ(w->lvListLX->topLevelItemCount(), 2);
    EXPECT_FALSE(w->Combo1->isEnabled());

    w->close();
    QTest::qWait(50);
    EXPECT_EQ(w, nullptr);
    ResetCommandRegistry();
}

TEST_F(LumexTransferWindow, ChoosingAnotherPortWhileAwaitingConnectsThere)
{
    // The stored port is silent; the collector answers on a device the user
    // types in through "Other device…".
    lumex.SetSilent(true);
    SimulatedLumex other;
    other.SetInformation(SimulatedLumex::InformationOfNow());
    other.SetDirectory("TL", "Other_route 1 4 0\r\n");
    other.Start();
    frmRouteTransfer &w = Open();
    w.Combo1->AskDevicePath = [&other](const QString &) { return other.DevicePath(); };
    WhenReady(
        &w, [this] { return lumex.ReceivedBytes().contains('@'); },
        [&w] { emit w.Combo1->activated(w.Combo1->OtherDeviceIndex()); });
    w.ConectPX();
    EXPECT_TRUE(w.Connected);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::PXSerialPort), other.DevicePath());
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 1);
    EXPECT_EQ(w.lvListLX->topLevelItem(0)->text(0), QStringLiteral("Other_route"));
    EXPECT_TRUE(messages.isEmpty());
    window.reset();
    other.Stop();
}

// The stored port has gone (its adapter unplugged): the status says so in
// the message's own words, the port list's entry says why.
TEST_F(LumexTransferWindow, APortThatCannotBeOpenedIsAWrongSerialPort)
{
    ShippedMessagesInEnglish shipped;
    ASSERT_TRUE(shipped.Loaded());
    const QString gone = QStringLiteral("/dev/orvanta-lumex-unplugged");
    UserSettings::Instance().Set(UserKey::SerialDevices, gone);
    UserSettings::Instance().Set(UserKey::PXSerialPort, gone);
    frmRouteTransfer &w = Open();
    const SerialPortChoice *chosen = w.Combo1->ChosenPort();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Location, gone);
    w.ConectPX();
    EXPECT_FALSE(w.Connected);
    EXPECT_EQ(w.StatusText->text(), QStringLiteral("Wrong serial port"));
    EXPECT_TRUE(w.Combo1->isEnabled());
    EXPECT_FALSE(w.cmdDeleteRoute->isEnabled());
    EXPECT_EQ(w.lvListLX->topLevelItemCount(), 0);
    EXPECT_NE(w.Combo1->currentText(), chosen->Name) << "the entry carries the reason after the name";
    EXPECT_TRUE(w.Combo1->currentText().startsWith(chosen->Name));
}

// The directory is taken whole once a ">" came: a route whose name holds
// one is listed with the routes after it.
TEST_F(LumexTransferWindow, TheDirectoryIsReadWholePastAPromptInARouteName)
{
    lumex.SetDirectory("TL", "Pump>Fan 1 4 0\r\nLine_1_weekly 1 2 1\r\n");
    frmRouteTransfer &w = Connected();
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 2);
    EXPECT_EQ(w.lvListLX->topLevelItem(0)->text(0), QStringLiteral("Pump>Fan"));
    EXPECT_EQ(w.lvListLX->topLevelItem(1)->text(0), QStringLiteral("Line_1_weekly"));
    EXPECT_EQ(w.MeasuredTotal, 1);
    EXPECT_EQ(frmRouteTransfer::RowTag(w.lvListRoute->topLevelItem(0)), QStringLiteral("X"));
}

// The route definition is loaded only when the collector answers with its
// prompt; "?>", or silence until the user stops the wait with Escape, is no
// load and said so.
TEST_F(LumexTransferWindow, ARouteDefinitionIsLoadedOnlyWhenTheCollectorConfirmsIt)
{
    ShippedMessagesInEnglish shipped;
    ASSERT_TRUE(shipped.Loaded());
    struct Case
    {
        SimulatedLumex::DefinitionAnswer answer;
        bool escape;
        const char *report;
    };
    const Case cases[] = {
        {SimulatedLumex::DefinitionAnswer::Accept, false, "Route successfully loaded!"},
        {SimulatedLumex::DefinitionAnswer::Silent, true, "Communication error with Lumex!"},
        {SimulatedLumex::DefinitionAnswer::Refuse, false, "Communication error with Lumex!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        lumex.SetDirectory("TL", "Old_route 7 3 0\r\n");
        lumex.SetDefinitionAnswer(c.answer);
        reports.clear();
        frmRouteTransfer &w = Connected();
        const qsizetype sent = lumex.Definitions().size();
        w.lvListRoute->setCurrentItem(w.lvListRoute->topLevelItem(0));
        w.ActivateROUTE2LX_Transfer();
        ASSERT_TRUE(w.CmdLoad->isEnabled());
        if (c.escape)
            WhenReady(
                &w, [&] { return lumex.Definitions().size() > sent; },
                [&w] { QTest::keyClick(w.lvListRoute, Qt::Key_Escape); });
        lumex.SetDirectory("TL", "Old_route 7 3 0\r\nLine_1_weekly 1 2 0\r\n");
        w.CmdLoad->click();
        EXPECT_EQ(lumex.Definitions().size(), sent + 1);
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_TRUE(reports.first().startsWith(QString::fromLatin1(c.report))) << reports.first().toStdString();
        if (c.escape)
            EXPECT_TRUE(reports.first().endsWith(
                QStringLiteral("The wait for the collector's answer to the route definition was stopped.")))
                << reports.first().toStdString();
        EXPECT_TRUE(w.Connected);
        EXPECT_FALSE(w.TransferBusy);
        window.reset();
    }
}

// A spectrum the database refuses for its values is tried at every pass and
// then listed as lost; nothing of it is stored.
TEST_F(LumexTransferWindow, ASpectrumTheDatabaseRefusesIsTriedAtEveryPassAndListedAsLost)
{
    ShippedMessagesInEnglish shipped;
    ASSERT_TRUE(shipped.Loaded());
    const QByteArray zero =
        SimulatedLumex::SpectrumFile(20261217, 101500, 2, 16000, 24.5f, 6400, 0, "", Lines(6400, 0.0f));
    lumex.AddFile("TR", "Line_1_weekly 102", zero);
    lumex.SetDirectory("TR", "Line_1_weekly 102 " + QByteArray::number(zero.size()) + "\r\n");
    frmRouteTransfer &w = Connected();
    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(0));
    w.cmdUnLoad->click();
    ASSERT_EQ(reports.size(), 1);
    const QString &report = reports.first();
    EXPECT_EQ(report.count(QStringLiteral("Can't save the spectrum to this destination Mill\\Pump 3\\Motor DE\\Vertical")),
              3)
        << report.toStdString();
    EXPECT_EQ(report.count(QStringLiteral("(one) spectrum not transferred!")), 3);
    EXPECT_TRUE(report.contains(
        QStringLiteral("Communication error when transferring spectra to the following destination: \r\n"
                       "Mill\\Pump 3\\Motor DE\\Vertical\r\n\r\n1  spectra measurements not transferred!")));
    EXPECT_TRUE(report.contains(QStringLiteral("0 spectra measurements transfered")));
    EXPECT_EQ(lumex.Commands().count("GLine_1_weekly 102"), 6) << "the header and the whole file at each pass";
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = 102")), 0);
    EXPECT_EQ(w.StoredCount, 0);
}

TEST_F(LumexTransferWindow, ABalancerOnThePortIsNamedAndChangesNothingStored)
{
    // A balancer answers "?>" to the information command and its version to
    // "V"; the collector's stored version (the named-list rule) is kept.
    UserSettings::Instance().Set(UserKey::LumexLastVersion, QStringLiteral("LX 3.00 ***"));
    lumex.SetInformation("?");
    struct Case
    {
        const char *reply; // to "V", before ">"; empty: "?>"
        const char *message; // nullptr: none
        const char *version; // kept as the instrument's version
    };
    const Case cases[] = {
        // Nine characters from the one before the first dot, as they came:
        // a prompt among them stays.
        {"1.02.03", "Pendix (1.02.03>)\r\nCan't be used for route measurements", "1.02.03>"},
        {"1.02.03\r\n", "Pendix (1.02.03)\r\nCan't be used for route measurements", "1.02.03"},
        {"V 2.14.07 rev B\r\n", "Pendix (2.14.07 r)\r\nCan't be used for route measurements", "2.14.07 r"},
        {" 1.02\r\n", nullptr, ""}, // one dot: no balancer
        {"", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        lumex.SetVersion(c.reply);
        messages.clear();
        frmRouteTransfer &w = Open();
        w.ConectPX();
        EXPECT_FALSE(w.Connected);
        EXPECT_EQ(w.StatusText->text(), QStringLiteral("Communication error"));
        EXPECT_TRUE(w.Combo1->isEnabled());
        EXPECT_FALSE(w.cmdInfo->isEnabled());
        EXPECT_EQ(w.lvListLX->topLevelItemCount(), 0);
        if (c.message)
            EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        else
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(w.InstrumentInfo.Version, QString::fromLatin1(c.version));
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::LumexLastVersion), QStringLiteral("LX 3.00 ***"));
        EXPECT_TRUE(NamedListSupported());
    }
}

// What the window tells on connecting, in its own boxes over it: a clock a
// day off in an information box under the title "Warning", a balancer on
// the port in a plain box with OK alone.
TEST_F(LumexTransferWindow, ItsNoticesOnConnectingAreTheirOwnBoxes)
{
    SetWarningHook({});
    QList<QByteArray> transducers;
    for (int i = 0; i < 10; ++i)
        transducers << QByteArray::number(i) + " 9 100 VOLT " + QByteArray::number(i);
    const QByteArray dayOff = SimulatedLumex::InformationReply(
        "LX 2.10 ***", 2048,
        QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")).toLatin1(),
        transducers);
    struct Case
    {
        const char *what;
        QByteArray information; // the collector's answer to the information command
        const char *text; // how the box begins
        QMessageBox::Icon icon;
        const char *title;
    };
    const Case cases[] = {
        {"a clock a day off", dayOff, "Lumex has a different time than the computer\r\n", QMessageBox::Information,
         "Warning"},
        {"a balancer", "?", "Pendix (1.02.03)\r\n", QMessageBox::NoIcon, nullptr},
    };
    lumex.SetVersion("1.02.03\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lumex.SetInformation(c.information);
        OpenWithItsBoxes();
        AnsweredMessageBoxes boxes;
        window->ConectPX();
        ASSERT_EQ(boxes.shown.size(), 1u);
        const AnsweredMessageBoxes::Shown &box = boxes.shown[0];
        EXPECT_TRUE(box.Text.startsWith(QString::fromLatin1(c.text))) << box.Text.toStdString();
        EXPECT_EQ(box.Icon, c.icon);
        EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box.Owner, window.get());
        if (c.title) {
            EXPECT_EQ(box.Title, QString::fromLatin1(c.title));
        }
        window->TransferBusy = false;
        window->Check1->setChecked(false);
        window->reject();
    }
}

// The window's two questions in its own boxes over it: the question icon,
// Yes and No, Enter taking Yes; No leaves the collector and the database.
TEST_F(LumexTransferWindow, ItsQuestionsTakeYesWithEnter)
{
    frmRouteTransfer &w = OpenWithItsBoxes();
    w.ConectPX();
    ASSERT_TRUE(w.Connected);
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 2);
    struct Case
    {
        const char *what;
        int row;
        void (frmRouteTransfer::*click)();
        const char *text;
    };
    const Case cases[] = {
        {"deleting a measured route", 0, &frmRouteTransfer::cmdDeleteRoute_Click, "This route contains measured spectra"},
        {"unloading another database's route", 1, &frmRouteTransfer::cmdUnLoad_Click,
         "This route seems not to be for this database."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(c.row));
        AnsweredMessageBoxes boxes(QMessageBox::No);
        (w.*c.click)();
        ASSERT_EQ(boxes.shown.size(), 1u);
        ExpectWindowBox(boxes.shown[0],
                        {c.text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}, &w);
    }
    EXPECT_TRUE(lumex.Erased().isEmpty());
    EXPECT_TRUE(reports.isEmpty());
    w.TransferBusy = false;
    w.Check1->setChecked(false);
    w.reject();
}

// ---------------------------------------------------------------- the route transfer file

namespace {

class LumexFileWindow : public LumexRouteDb
{
protected:
    void SetUp() override
    {
        LumexRouteDb::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.RegisterID = 1;
        file = MakeLumexRouteFile(TestScratchFolder(QStringLiteral("tr4")));
    }
    void TearDown() override
    {
        CurrentDatabase.Connection->Close();
        CurrentDatabase.RegisterID = 0;
        MeasurementDb::TearDown();
    }
    QString file;
};

} // namespace

TEST_F(LumexFileWindow, RoutesOfTheFileAreListedAndOneIsUnloaded)
{
    {
        frmRouteTransferFile first;
        EXPECT_EQ(first.windowTitle(), QStringLiteral("Transfer route from external file: "));
        EXPECT_EQ(first.lvListLX->topLevelItemCount(), 0);
        EXPECT_FALSE(first.cmdTransfer->isEnabled());
        first.ChooseFile(file.left(file.size() - 4)); // ".tr4" is added
        EXPECT_EQ(first.RouteFilePath, file);
    }
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::RouteTransferFileName), file);

    frmRouteTransferFile w; // opens the file kept from the last time
    QStringList shown;
    QStringList asked;
    LumexClosingLog closing;
    w.ShowReport = [&shown](const QString &report) { shown << report; };
    w.AskYesNo = [&asked](const QString &text) {
        asked << text;
        return false;
    };
    w.Closing = closing.Protocol(true);
    w.Check1->setChecked(false);
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 3);
    QStringList rows;
    for (int i = 0; i < 3; ++i) {
        const QTreeWidgetItem *item = w.lvListLX->topLevelItem(i);
        rows << item->text(0) + u' ' + item->text(1) + u' ' + item->text(2) + u' ' + item->text(3) + u' '
                    + item->data(0, frmRouteTransferFile::RowTagRole).toString();
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Line_1_weekly 4 4 1 "), QStringLiteral("Line_1_weekly 4 1 2 X"),
                                 QStringLiteral("Other_route 4 1 1 ")}));
    EXPECT_TRUE(w.cmdTransfer->isEnabled());

    // Another register asks first; No leaves everything.
    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(1));
    w.cmdTransfer_Click();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(w.cmdTransfer->isEnabled());

    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(0));
    w.cmdTransfer_Click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("1 spectra measurements transfered")));
    EXPECT_EQ(w.SpectraStored, 1);
    EXPECT_FALSE(w.cmdTransfer->isEnabled());
    w.show();
    w.cmdExit->click();
    EXPECT_TRUE(w.isHidden());
    EXPECT_EQ(closing.steps, (QStringList{QStringLiteral("stale"), QStringLiteral("band")}));
}

// The database question in the window's own box over it: the question
// icon, Yes and No, Enter taking Yes; No transfers nothing.
TEST_F(LumexFileWindow, TheDatabaseQuestionTakesYesWithEnter)
{
    frmRouteTransferFile w;
    QStringList shown;
    LumexClosingLog closing;
    w.ShowReport = [&shown](const QString &report) { shown << report; };
    w.Closing = closing.Protocol(true);
    w.Check1->setChecked(false);
    w.ChooseFile(file);
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 3);
    w.lvListLX->setCurrentItem(w.lvListLX->topLevelItem(1)); // another register
    AnsweredMessageBoxes boxes(QMessageBox::No);
    w.cmdTransfer_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    ExpectWindowBox(boxes.shown[0],
                    {"This route seems not to be for this database.", QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
                    &w);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(w.SpectraStored, 0);
}

// A damaged file is named and not taken: the list, the caption and the path
// kept for the next opening stay those of the last file that could be read.
TEST_F(LumexFileWindow, ADamagedFileLeavesTheWindowOnTheLastGoodFile)
{
    // The route file cut off after its first page.
    const QString damaged = TestScratchFolder(QStringLiteral("bad")) + QStringLiteral("/damaged.tr4");
    ASSERT_TRUE(QFile::copy(file, damaged));
    ASSERT_TRUE(QFile::resize(damaged, 1024));
    QStringList messages;
    SetWarningHook([&messages](const QString &text) { messages << text; });
    {
        // With no good file yet: nothing listed, nothing to transfer.
        frmRouteTransferFile first;
        first.ChooseFile(damaged);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 2000));
        EXPECT_TRUE(messages.value(0).contains(QStringLiteral("damaged.tr4"))) << messages.value(0).toStdString();
        EXPECT_EQ(first.windowTitle(), QStringLiteral("Transfer route from external file: (No file selected)"));
        EXPECT_TRUE(first.RouteFilePath.isEmpty());
        EXPECT_FALSE(first.cmdTransfer->isEnabled());
        EXPECT_TRUE(UserSettings::Instance().Get(UserKey::RouteTransferFileName).isEmpty());
    }

    frmRouteTransferFile w;
    w.ChooseFile(file);
    ASSERT_EQ(w.lvListLX->topLevelItemCount(), 3);
    const QString title = w.windowTitle();
    messages.clear();
    w.ChooseFile(damaged);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 2000));
    EXPECT_EQ(w.lvListLX->topLevelItemCount(), 3);
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.RouteFilePath, file);
    EXPECT_TRUE(w.cmdTransfer->isEnabled());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::RouteTransferFileName), file);

    // A readable file without routes lists nothing and cannot be transferred.
    const QString empty = TestScratchFolder(QStringLiteral("empty")) + QStringLiteral("/noroutes.tr4");
    ASSERT_TRUE(QFile::copy(file, empty));
    {
        DbConnection out;
        ASSERT_TRUE(out.OpenSqlite(empty));
        ASSERT_TRUE(out.Execute(QStringLiteral("DELETE FROM Data")));
    }
    w.ChooseFile(empty);
    EXPECT_EQ(w.RouteFilePath, empty);
    EXPECT_EQ(w.lvListLX->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmdTransfer->isEnabled());
    SetWarningHook({});
}

// A port never chosen is the system's second; on a machine with one port, its
// first, also when the user has added a device path after it.
TEST_F(LumexFileWindow, APortNeverChosenIsTheSecondSystemPortOrTheFirst)
{
    auto port = [](const char *name) {
        SerialPortChoice c;
        c.Name = QString::fromLatin1(name);
        c.Location = QStringLiteral("/dev/") + c.Name;
        return c;
    };
    const struct
    {
        QList<SerialPortChoice> ports;
        const char *added;
        int chosen;
    } cases[] = {{{port("ttyS0"), port("ttyS1"), port("ttyUSB0")}, "", 1},
                 {{port("ttyS0")}, "", 0},
                 {{}, "", -1},
                 {{port("ttyS0"), port("pts/7")}, "/dev/pts/7", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ports.size());
        UserSettings::Instance().Set(UserKey::SerialDevices, QString::fromLatin1(c.added));
        const QList<SerialPortChoice> ports = c.ports;
        SetSerialPortLister([ports] { return ports; });
        frmRouteTransfer w;
        EXPECT_EQ(w.Combo1->currentIndex(), c.chosen);
        EXPECT_FALSE(UserSettings::Instance().IsStored(UserKey::PXSerialPort));
    }
    // A stored choice is taken as it stands.
    UserSettings::Instance().Set(UserKey::PXSerialPort, QStringLiteral("ttyS0"));
    SetSerialPortLister([&] { return QList<SerialPortChoice>{port("ttyS0"), port("ttyS1")}; });
    {
        frmRouteTransfer w;
        EXPECT_EQ(w.Combo1->currentIndex(), 0);
    }
    SetSerialPortLister({});
}

TEST(LumexOpeners, BothSerialWindowsAreRegistered)
{
    RegisterLumexSerialCommands();
    EXPECT_TRUE(IsCommandRegistered(QStringLiteral("ShowLumexRouteTransfer")));
    EXPECT_TRUE(IsCommandRegistered(QStringLiteral("ShowLumexRouteFileTransfer")));
    ResetCommandRegistry();
}

TEST_F(LumexTransferWindow, EscapeReachesTheWindowWhicheverControlHasTheFocus)
{
    frmRouteTransfer &w = Connected();
    const std::vector<QWidget *> visited = ExpectKeysActFromEveryControl(
        &w, [&] { w.StopRequested = false; }, [&] { return QString::number(w.StopRequested); }, {{Qt::Key_Escape}});
    EXPECT_NE(std::find(visited.begin(), visited.end(), w.lvListLX), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), w.lvListRoute), visited.end());
    EXPECT_TRUE(w.isVisible()); // Escape never closes it
}
