#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/pendix/ui/frmTransPX.h"
#include "simulatedpendix.h"
#include "tests/database/measurement_fixture.h"
#include "focuswalk.h"
#include "messageboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString kRotor = QStringLiteral("ROTOR3 2009-11-30 23:59:59");
const QString kFan = QStringLiteral("FAN 2009-12-01 08:00:00");

// The window over a measurement database, with the simulated balancer as the
// one configured port.
class TransferWindow : public MeasurementDb
{
protected:
    void SetUp() override
    {
        MeasurementDb::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.OrvantaName = QStringLiteral("Test database");
        pendix.AddFile('F', kRotor, SimulatedPendix::SpectrumFile(2, 3200, 0, 2, 2, 1, 2, 25,
                                                                   [](int c, int i) { return float(c + 1 + i % 3); }));
        pendix.AddFile('F', kFan, SimulatedPendix::SpectrumFile(1, 6400, 1000, 2, 2, 1, 2, 25,
                                                                 [](int, int i) { return float(1 + i % 4); }));
        pendix.AddFile('B', kFan, QByteArray("Balancing report"));
        pendix.Start();
        UserSettings::Instance().Set(UserKey::SerialDevices, pendix.DevicePath());
        UserSettings::Instance().Set(UserKey::PXSerialPort, pendix.DevicePath());
        SetWarningHook([this](const QString &text) { warnings << text; });
    }
    void TearDown() override
    {
        SetWarningHook({});
        window.reset();
        pendix.Stop();
        CurrentDatabase.Connection->Close();
        MeasurementDb::TearDown();
    }

    frmTransPX &Open()
    {
        window = std::make_unique<frmTransPX>();
        window->ConnectWhenShown = false;
        return *window;
    }
    frmTransPX &Connected()
    {
        frmTransPX &w = Open();
        w.ConectPX();
        EXPECT_TRUE(w.PXConnected);
        return w;
    }
    // Opens the tree down to `key` ("D" + DirectionID, "M" + MachineID) and selects it.
    QTreeWidgetItem *Select(frmTransPX &w, const QString &key)
    {
        for (const QString &step : {QStringLiteral("I%1").arg(plant), QStringLiteral("M%1").arg(machine), key}) {
            QTreeWidgetItem *node = FindTreeNode(w.tvTreeView, step);
            if (node == nullptr)
                continue;
            w.tvTreeView->setCurrentItem(node);
            emit w.tvTreeView->itemClicked(node, 0);
            if (step == key)
                return node;
        }
        return FindTreeNode(w.tvTreeView, key);
    }

    SimulatedPendix pendix;
    std::unique_ptr<frmTransPX> window;
    QStringList warnings;
};

} // namespace

TEST_F(TransferWindow, PortAndKindAreRememberedByName)
{
    frmTransPX &w = Open();
    EXPECT_EQ(w.CollectorKind(), 0);
    EXPECT_EQ(w.Combo1->currentData().toString(), pendix.DevicePath());
    w.Combo2->setCurrentIndex(2);
    emit w.Combo2->activated(2);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::PXColector), 2);
    w.PXConnected = false;

    // A number stored by older versions is the list position.
    // ("Other device…" comes after the ports.)
    UserSettings::Instance().Set(UserKey::PXSerialPort, QString::number(w.Combo1->Ports().size() - 1));
    frmTransPX &again = Open();
    EXPECT_EQ(again.CollectorKind(), 2);
    EXPECT_EQ(again.Combo1->currentIndex(), again.Combo1->Ports().size() - 1);
    EXPECT_EQ(again.Combo1->currentData().toString(), pendix.DevicePath());
}

TEST_F(TransferWindow, ColumnsAreSizedFromTheLaidOutListBeforeShowing)
{
    // The window is built hidden; the name, date and channel columns share
    // the list's own width, not a default width of an unplaced widget.
    frmTransPX &w = Open();
    const int listWidth = w.ListView1->width();
    ASSERT_GT(listWidth, 200);
    EXPECT_NEAR(w.ListView1->columnWidth(0), 0.46 * listWidth, 2);
    EXPECT_NEAR(w.ListView1->columnWidth(1), 0.34 * listWidth, 2);
    // A share narrower than its heading grows to the heading's width.
    EXPECT_GE(w.ListView1->columnWidth(2), 0.14 * listWidth - 2);
    const QFontMetrics heading = w.ListView1->header()->fontMetrics();
    for (int c = 0; c < w.ListView1->columnCount(); ++c) {
        SCOPED_TRACE(c);
        if (!w.ListView1->isColumnHidden(c)) {
            EXPECT_GE(w.ListView1->columnWidth(c), heading.horizontalAdvance(w.ListView1->headerItem()->text(c)));
        }
    }
}

TEST_F(TransferWindow, TransferIsOfferedForAnUnstoredRowOnADirectionOnly)
{
    frmTransPX &w = Connected();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 3);
    QTreeWidgetItem *m1 = w.FindRow(QStringLiteral("M1") + kRotor);
    ASSERT_NE(m1, nullptr);
    w.ListView1->setCurrentItem(m1);
    struct Case
    {
        QString node;
        bool tagged;
        bool enabled;
    };
    const Case cases[] = {
        {QStringLiteral("D%1").arg(direction), false, true},
        {QStringLiteral("D%1").arg(direction), true, false},
        {QStringLiteral("M%1").arg(machine), false, false},
        {QStringLiteral("I%1").arg(plant), false, false},
        {QStringLiteral("R"), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.node.toStdString());
        m1->setData(0, frmTransPX::RowTagRole, c.tagged ? QString::number(direction) : QString());
        ASSERT_NE(Select(w, c.node), nullptr);
        w.CheckButtonTransfer();
        EXPECT_EQ(w.cmdTransfer->isEnabled(), c.enabled);
    }
}

TEST_F(TransferWindow, ADropOnADirectionStoresTheRowAndMarksIt)
{
    frmTransPX &w = Connected();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTreeWidgetItem *node = Select(w, QStringLiteral("D%1").arg(direction));
    ASSERT_NE(node, nullptr);
    w.tvTreeView->expandAll();
    QCoreApplication::processEvents();
    auto drop = [&](QTreeWidgetItem *target, const QString &key) {
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(PXDatabaseTree::kRowMimeType), key.toUtf8());
        EXPECT_TRUE(w.tvTreeView->HandleDrop(w.tvTreeView->visualItemRect(target).center(), mime));
        delete mime;
    };
    // A drop on a machine transfers nothing.
    drop(FindTreeNode(w.tvTreeView, QStringLiteral("M%1").arg(machine)), QStringLiteral("MU") + kFan);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.PXSpectraStored, 0);

    drop(node, QStringLiteral("MU") + kFan);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.PXSpectraStored == 1; }, 20000));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ?"), {direction})->toInt(), 1);
    EXPECT_EQ(frmTransPX::RowTag(w.FindRow(QStringLiteral("MU") + kFan)), QString::number(direction));
    EXPECT_FALSE(w.PXBusy);
}

TEST_F(TransferWindow, AutomaticDeleteErasesOnlyStoredFilesAndFindsThePartnerByKey)
{
    frmTransPX &w = Connected();
    w.ckAutoDelete->setChecked(true);
    ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
    // Sorted so that the two channels of ROTOR3 are no longer neighbours.
    w.ListView1->addTopLevelItem(w.ListView1->takeTopLevelItem(0));
    ASSERT_EQ(frmTransPX::RowKey(w.ListView1->topLevelItem(1)), QStringLiteral("MU") + kFan);

    w.TransferPX(QStringLiteral("M1") + kRotor);
    EXPECT_EQ(w.PXSpectraStored, 1);
    EXPECT_EQ(pendix.Lines('F').size(), 2); // its partner is not stored yet: the file stays
    w.TransferPX(QStringLiteral("M2") + kRotor);
    EXPECT_EQ(w.PXSpectraStored, 2);
    EXPECT_EQ(pendix.Lines('F'), QStringList{kFan}); // both channels stored: erased
    EXPECT_EQ(w.FindRow(QStringLiteral("M1") + kRotor), nullptr);
    EXPECT_EQ(w.FindRow(QStringLiteral("M2") + kRotor), nullptr);

    w.TransferPX(QStringLiteral("MU") + kFan);
    ASSERT_EQ(pendix.Lines('F').size(), 0);
    // A repeat is refused with the duplicate message and erases nothing.
    pendix.AddFile('F', kFan, SimulatedPendix::SpectrumFile(1, 6400, 1000, 2, 2, 1, 2, 25, [](int, int) { return 1.0f; }));
    w.ConectPX();
    w.TransferPX(QStringLiteral("MU") + kFan);
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.last().contains(QStringLiteral("Can't be added twice!")));
    EXPECT_EQ(pendix.Lines('F').size(), 1);
}

TEST_F(TransferWindow, ASpectrumNotStoredIsReportedByNameStaysOnTheInstrumentAndCanBeDeleted)
{
    // A spectrum the writer refuses (no values), and one whose file ends
    // before its last line (its word count announces the shorter file).
    pendix.AddFile('F', QStringLiteral("ZERO 2010-01-01 00:00:00"),
                   SimulatedPendix::SpectrumFile(1, 6400, 1000, 2, 2, 0, 0, 25, [](int, int) { return 0.0f; }));
    QByteArray cut = SimulatedPendix::SpectrumFile(1, 6400, 1000, 2, 2, 1, 2, 25, [](int, int) { return 1.0f; });
    cut.chop(400);
    SimulatedPendix::SetWordCount(cut, qint32(cut.size() / 4 - 3));
    pendix.AddFile('F', QStringLiteral("CUT 2010-01-02 00:00:00"), cut);
    // Each told in the window's own box over it, with OK alone: the spectrum
    // not stored under the exclamation mark, the wrong data without an icon.
    struct Case
    {
        const char *line;
        const char *message;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"ZERO 2010-01-01 00:00:00", "ZERO", QMessageBox::Warning},
        {"CUT 2010-01-02 00:00:00", "Wrong data coming from Pendix", QMessageBox::NoIcon},
    };
    SetWarningHook({});
    frmTransPX &w = Connected();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ckAutoDelete->setChecked(true);
    ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        AnsweredMessageBoxes boxes;
        const QString key = QStringLiteral("MU") + QString::fromLatin1(c.line);
        w.ListView1->setCurrentItem(w.FindRow(key));
        w.CheckButtonTransfer();
        ASSERT_TRUE(w.cmdTransfer->isEnabled());
        QTest::mouseClick(w.cmdTransfer, Qt::LeftButton);
        EXPECT_EQ(w.PXSpectraStored, 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const AnsweredMessageBoxes::Shown &box = boxes.shown[0];
        EXPECT_TRUE(box.Text.contains(QString::fromLatin1(c.message))) << box.Text.toStdString();
        EXPECT_EQ(box.Icon, c.icon);
        EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box.Owner, &w);
        EXPECT_TRUE(pendix.Lines('F').contains(QString::fromLatin1(c.line)));
        EXPECT_TRUE(frmTransPX::RowTag(w.FindRow(key)).isEmpty());
        // The file has arrived: Delete is offered for it again.
        EXPECT_TRUE(w.cmdPXDelete->isEnabled());
    }
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data"))->toInt(), 0);
}

TEST_F(TransferWindow, ClosingRunsTheReportAndTheAlarmProtocolAsStored)
{
    struct Case
    {
        const char *what;
        qint32 spectra, envelopes;
        bool report, update, updateEnds;
        const char *calls;
    };
    const Case cases[] = {
        {"nothing stored, report asked", 0, 0, true, true, true, "report "},
        {"spectra, roll-up", 1, 0, false, true, true, "update store refresh "},
        {"roll-up stopped", 1, 0, false, true, false, "update "},
        {"envelope, no roll-up", 0, 1, true, false, true, "report stale refresh "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        frmTransPX &w = Open();
        QString calls;
        double reportDate = 0;
        w.Closing.PrintTransferReport = [&](quint8 kind, double date, qint32 rows) {
            calls += QStringLiteral("report ");
            reportDate = date;
            EXPECT_EQ(kind, 0);
            EXPECT_EQ(rows, 5);
        };
        w.Closing.UpdateAlarmsStatus = [&] {
            calls += QStringLiteral("update ");
            return c.updateEnds;
        };
        w.Closing.StoreAlarmStatus = [&] { calls += QStringLiteral("store "); };
        w.Closing.MarkAlarmStatusStale = [&] { calls += QStringLiteral("stale "); };
        w.Closing.RefreshAlarmStatusBand = [&] { calls += QStringLiteral("refresh "); };
        w.PXSpectraStored = c.spectra;
        w.PXEnvelopesStored = c.envelopes;
        w.ckAutoReport->setChecked(c.report);
        w.Check1->setChecked(c.update);

        w.PXBusy = true;
        w.reject();
        EXPECT_TRUE(calls.isEmpty()); // a running transfer keeps the window open
        w.PXBusy = false;
        w.reject();
        EXPECT_EQ(calls, QString::fromLatin1(c.calls));
        if (c.report) {
            EXPECT_DOUBLE_EQ(reportDate, w.PXTransDate);
        }
    }
}

TEST_F(TransferWindow, EscapeStopsAWaitOnlyWhileConnected)
{
    frmTransPX &w = Open();
    w.StopRequested = false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &escape);
    EXPECT_FALSE(w.StopRequested);
    w.PXConnected = true;
    QCoreApplication::sendEvent(&w, &escape);
    EXPECT_TRUE(w.StopRequested);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(w.ListView1, &other);
    EXPECT_FALSE(w.StopRequested);
    w.PXConnected = false;
}

TEST_F(TransferWindow, ABalancerOnAPseudoTerminalIsReachedThroughOtherDevice)
{
    // A first start: no device kept, no port remembered.
    UserSettings::Instance().Set(UserKey::SerialDevices, QString());
    UserSettings::Instance().Set(UserKey::PXSerialPort, QStringLiteral("none"));
    frmTransPX &w = Open();
    EXPECT_EQ(w.Combo1->ChosenPort(), nullptr);
    EXPECT_EQ(w.Combo1->itemText(w.Combo1->count() - 1), SerialPortBox::OtherDeviceText());
    w.Combo1->AskDevicePath = [this](const QString &) { return pendix.DevicePath(); };
    w.Combo1->setCurrentIndex(w.Combo1->OtherDeviceIndex());
    emit w.Combo1->activated(w.Combo1->OtherDeviceIndex());
    EXPECT_TRUE(w.PXConnected);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::PXSerialPort), pendix.DevicePath());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::SerialDevices), pendix.DevicePath());
}

TEST_F(TransferWindow, ATimeSignalListedWithSeveralBlanksIsFetchedWithItsSpectrum)
{
    // The time-signal directory puts three blanks between name and date.
    const QString ttLine = QStringLiteral("FAN   2009-12-01 08:00:00");
    pendix.AddFile('T', ttLine, SimulatedPendix::TimeSignalFile(25, 2, 2, 1, 2, [](int i) { return float(i % 7); }));
    frmTransPX &w = Connected();
    w.ckAutoDelete->setChecked(true);
    QTreeWidgetItem *row = w.FindRow(QStringLiteral("MU") + kFan);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(8), QStringLiteral("Yes"));
    ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
    w.TransferPX(QStringLiteral("MU") + kFan);
    EXPECT_EQ(w.PXSpectraStored, 1);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM TimeSignalData WHERE DirectionID = ?"), {direction})
                  ->toInt(),
              1);
    // The time signal was asked for by its own directory line.
    bool asked = false;
    for (const QByteArray &command : pendix.FileCommands())
        asked = asked || command == "G" + ttLine.toLatin1();
    EXPECT_TRUE(asked);
    EXPECT_EQ(pendix.Lines('F'), QStringList{kRotor}); // erased only once both were stored
}

TEST_F(TransferWindow, DeleteAsksBeforeErasingWhatTheDatabaseDoesNotHold)
{
    frmTransPX &w = Connected();
    QStringList questions;
    bool answer = false;
    w.AskYesNo = [&](const QString &text) {
        questions << text;
        return answer;
    };
    ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
    // Channel 2 stored, channel 1 not: Delete on the stored one asks, naming channel 1.
    w.TransferPX(QStringLiteral("M2") + kRotor);
    ASSERT_FALSE(frmTransPX::RowTag(w.FindRow(QStringLiteral("M2") + kRotor)).isEmpty());
    w.ListView1->setCurrentItem(w.FindRow(QStringLiteral("M2") + kRotor));
    w.cmdPXDelete_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.last().contains(QStringLiteral("1/2")));
    EXPECT_FALSE(questions.last().contains(QStringLiteral("2/2")));
    EXPECT_EQ(pendix.Lines('F').size(), 2);
    EXPECT_NE(w.FindRow(QStringLiteral("M1") + kRotor), nullptr);

    // An unstored single file: asked, No keeps it, Yes erases it.
    w.ListView1->setCurrentItem(w.FindRow(QStringLiteral("MU") + kFan));
    w.cmdPXDelete_Click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions.last().contains(QStringLiteral("FAN")));
    EXPECT_EQ(pendix.Lines('F').size(), 2);
    bool erased = false;
    for (const QByteArray &command : pendix.FileCommands())
        erased = erased || command.startsWith('E');
    EXPECT_FALSE(erased); // nothing was even sent
    answer = true;
    w.cmdPXDelete_Click();
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(pendix.Lines('F'), QStringList{kRotor});
    EXPECT_EQ(w.FindRow(QStringLiteral("MU") + kFan), nullptr);

    // Both channels stored: erased without a question.
    w.TransferPX(QStringLiteral("M1") + kRotor);
    w.ListView1->setCurrentItem(w.FindRow(QStringLiteral("M1") + kRotor));
    w.cmdPXDelete_Click();
    EXPECT_EQ(questions.size(), 3);
    EXPECT_TRUE(pendix.Lines('F').isEmpty());
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
}

TEST_F(TransferWindow, ASilentBalancerIsAwaitedUntilTheUserChoosesAnotherPort)
{
    // The remembered port is one where nothing answers; the balancer is on the other one.
    SimulatedPendix silent;
    silent.SetSilent(true);
    silent.Start();
    UserSettings::Instance().Set(UserKey::SerialDevices, silent.DevicePath() + QLatin1Char(';') + pendix.DevicePath());
    UserSettings::Instance().Set(UserKey::PXSerialPort, silent.DevicePath());
    window = std::make_unique<frmTransPX>();
    frmTransPX &w = *window;
    // More attention characters than three whole attention waits send (8 a
    // pass, a pass every 0.1 s, about 41 passes in a wait's 4 s).
    const qsizetype beyondThreeWaits = 3 * 42 * 8 + 64;
    qsizetype atEscape = -1;
    QStringList seen;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        const qsizetype sent = silent.ReceivedBytes().count('@');
        if (atEscape < 0 && sent >= beyondThreeWaits) {
            seen << w.StatusText->text();
            // Escape while waiting for the balancer changes nothing.
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &w, Qt::Key_Escape);
            EXPECT_FALSE(w.StopRequested);
            atEscape = sent;
        } else if (atEscape >= 0 && sent > atEscape + 16) {
            watch.stop();
            seen << w.StatusText->text();
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(w.Combo1->isEnabled());
            EXPECT_FALSE(w.cmdTransfer->isEnabled());
            EXPECT_FALSE(w.cmdPXDelete->isEnabled());
            // The user picks the balancer's port from the list.
            int index = -1;
            for (int i = 0; i < w.Combo1->Ports().size(); ++i) {
                if (w.Combo1->Ports().at(i).Location == pendix.DevicePath())
                    index = i;
            }
            ASSERT_GE(index, 0);
            w.Combo1->setCurrentIndex(index);
            emit w.Combo1->activated(index);
        }
    });
    watch.start();
    w.show(); // the window connects once it is shown
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.PXConnected; }, 60000));
    EXPECT_EQ(seen, QStringList({QStringLiteral("Awaiting Connection"), QStringLiteral("Awaiting Connection")}));
    EXPECT_EQ(w.lblVersion->text(), QStringLiteral("1.02.03"));
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::PXSerialPort), pendix.DevicePath());
    // Nothing but attentions went to the silent port, and no message was shown.
    EXPECT_EQ(silent.Commands(), QList<QByteArray>{QByteArray("@")});
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(TransferWindow, TheVersionIsTheReplyRunningToItsPromptOnceTwoDotsAreIn)
{
    struct Case
    {
        const char *what;
        QByteArray reply;
        bool prompt; // the reply ends with ">"
        bool connected;
        const char *version;
        const char *status;
    };
    const Case cases[] = {
        {"version and prompt", "1.02.03\r\n", true, true, "1.02.03", "Ready to transfer data"},
        {"the prompt comes after the dots", "1.02.03\r\n", false, true, "", "Ready to transfer data"},
        {"the reply begins with the dot", ".02.03", true, true, "", "Ready to transfer data"},
        {"one dot only", "1.02", true, false, "", "Pendix connection error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pendix.SetVersion(c.reply, c.prompt);
        frmTransPX &w = Open();
        w.ConectPX();
        EXPECT_EQ(w.PXConnected, c.connected);
        EXPECT_EQ(w.lblVersion->text(), QString::fromLatin1(c.version));
        EXPECT_EQ(w.StatusText->text(), QString::fromLatin1(c.status));
        EXPECT_EQ(w.ListView1->topLevelItemCount(), c.connected ? 3 : 0);
        EXPECT_EQ(w.Combo1->isEnabled(), !c.connected);
    }
}

TEST_F(TransferWindow, EscapeDuringAFetchFailsItKeepsTheStoredSpectrumAndConnectsAgain)
{
    const QString ttLine = QStringLiteral("FAN   2009-12-01 08:00:00");
    pendix.AddFile('T', ttLine, SimulatedPendix::TimeSignalFile(25, 2, 2, 1, 2, [](int i) { return float(i % 7); }));
    struct Case
    {
        const char *what;
        char cut;    // the type of the file that stops coming
        QString get; // its get command
        int spectra; // spectra in the database when it is asked for, and after
    };
    const Case cases[] = {
        {"spectrum", 'F', QStringLiteral("G") + kFan, 0},
        {"time signal", 'T', QStringLiteral("G") + ttLine, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window.reset(); // the earlier window lets the port go
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        frmTransPX &w = Connected();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.ckAutoDelete->setChecked(true);
        ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
        w.ListView1->setCurrentItem(w.FindRow(QStringLiteral("MU") + kFan));
        w.CheckButtonTransfer();
        ASSERT_TRUE(w.cmdTransfer->isEnabled());
        pendix.SetSendLimit(100, c.cut);
        const QByteArray get = c.get.toLatin1();
        const qsizetype before = pendix.FileCommands().count(get);
        int spectraAtGet = -1;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, &w, [&] {
            if (pendix.FileCommands().count(get) == before)
                return;
            watch.stop();
            spectraAtGet = db.SelectValue(QStringLiteral("SELECT count(*) FROM Data"))->toInt();
            // The file has been asked for and does not come whole: the user presses Escape.
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &w,
                            Qt::Key_Escape);
        });
        watch.start();
        QTest::mouseClick(w.cmdTransfer, Qt::LeftButton);
        pendix.SetSendLimit(-1);
        EXPECT_FALSE(watch.isActive());
        EXPECT_EQ(spectraAtGet, c.spectra);
        EXPECT_EQ(w.TransfersFailed, 1);
        EXPECT_EQ(w.TransfersStored, 0);
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ?"), {direction})->toInt(),
                  c.spectra);
        EXPECT_EQ(w.PXSpectraStored, c.spectra);
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM TimeSignalData"))->toInt(), 0);
        EXPECT_TRUE(warnings.isEmpty());
        // Connected again, the list back and marked, and the file still on
        // the balancer although it is erased automatically after a transfer.
        // A spectrum without the time signal it came with is not marked: its
        // entry is still to be transferred.
        EXPECT_TRUE(w.PXConnected);
        EXPECT_EQ(w.ListView1->topLevelItemCount(), 3);
        EXPECT_TRUE(pendix.Lines('F').contains(kFan));
        EXPECT_EQ(frmTransPX::RowTag(w.FindRow(QStringLiteral("MU") + kFan)), QString());
    }
}

// A time signal that did not come (the user pressed Escape while it was
// fetched) leaves its spectrum stored and the row unmarked, so that Transfer
// is offered again; Transfer, or dropping the row onto the direction, brings
// the time signal alone, as an uninterrupted transfer would have stored it.
TEST_F(TransferWindow, ATimeSignalThatDidNotComeIsFetchedByTheNextTransfer)
{
    const QString ttLine = QStringLiteral("FAN   2009-12-01 08:00:00");
    pendix.AddFile('T', ttLine, SimulatedPendix::TimeSignalFile(25, 2, 2, 1, 2, [](int i) { return float(i % 7); }));
    const QString key = QStringLiteral("MU") + kFan;
    const QByteArray get = "G" + ttLine.toLatin1();
    const auto rows = [this](const char *table) {
        return db.SelectValue(QStringLiteral("SELECT count(*) FROM %1 WHERE DirectionID = ?").arg(QLatin1String(table)),
                              {direction})
            ->toInt();
    };
    enum class Again { Transfer, Drop };
    for (const Again again : {Again::Transfer, Again::Drop}) {
        SCOPED_TRACE(again == Again::Transfer ? "Transfer" : "drop");
        window.reset(); // the earlier window lets the port go
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TimeSignalData")));
        warnings.clear();
        frmTransPX &w = Connected();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTreeWidgetItem *node = Select(w, QStringLiteral("D%1").arg(direction));
        ASSERT_NE(node, nullptr);
        w.ListView1->setCurrentItem(w.FindRow(key));
        w.CheckButtonTransfer();
        ASSERT_TRUE(w.cmdTransfer->isEnabled());
        pendix.SetSendLimit(100, 'T');
        const qsizetype before = pendix.FileCommands().count(get);
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, &w, [&] {
            if (pendix.FileCommands().count(get) == before)
                return;
            watch.stop();
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        });
        watch.start();
        QTest::mouseClick(w.cmdTransfer, Qt::LeftButton);
        pendix.SetSendLimit(-1);
        ASSERT_EQ(w.PXSpectraStored, 1);
        ASSERT_EQ(rows("Data"), 1);
        ASSERT_EQ(rows("TimeSignalData"), 0);
        ASSERT_TRUE(w.PXConnected);
        EXPECT_EQ(w.TransfersFailed, 1);
        EXPECT_EQ(frmTransPX::RowTag(w.FindRow(key)), QString());

        const QVariant dataId = *db.SelectValue(QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ?"), {direction});
        const qsizetype timeGets = pendix.FileCommands().count(get);
        node = FindTreeNode(w.tvTreeView, QStringLiteral("D%1").arg(direction));
        ASSERT_NE(node, nullptr);
        w.tvTreeView->setCurrentItem(node);
        w.tvTreeView->scrollToItem(node);
        w.ListView1->setCurrentItem(w.FindRow(key));
        if (again == Again::Transfer) {
            w.CheckButtonTransfer();
            ASSERT_TRUE(w.cmdTransfer->isEnabled()) << "the entry is still to be transferred";
            QTest::mouseClick(w.cmdTransfer, Qt::LeftButton);
        } else {
            auto *mime = new QMimeData;
            mime->setData(QString::fromLatin1(PXDatabaseTree::kRowMimeType), key.toUtf8());
            EXPECT_TRUE(w.tvTreeView->HandleDrop(w.tvTreeView->visualItemRect(node).center(), mime));
            delete mime;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.TransfersStored == 1; }, 20000));
        EXPECT_EQ(pendix.FileCommands().count(get), timeGets + 1);
        EXPECT_EQ(rows("Data"), 1);
        EXPECT_EQ(*db.SelectValue(QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ?"), {direction}), dataId);
        EXPECT_EQ(w.PXSpectraStored, 1) << "no spectrum stored the second time";
        EXPECT_EQ(w.TransfersFailed, 1);
        EXPECT_EQ(w.TransfersRefused, 0);
        const auto ts = db.Select(QStringLiteral("SELECT t.MeasDate - d.MeasDate, t.NoLines, length(t.TimeSignalData) "
                                                 "FROM TimeSignalData t, Data d WHERE t.DirectionID = ? AND d.DirectionID = ?"),
                                  {direction, direction});
        ASSERT_TRUE(ts && ts->rows.size() == 1);
        EXPECT_EQ(ts->rows[0][0].toDouble(), 0.0);
        EXPECT_EQ(ts->rows[0][1].toInt(), 16384);
        EXPECT_EQ(ts->rows[0][2].toInt(), 65537);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
        // Both stored: the row is marked and Transfer is off.
        EXPECT_EQ(frmTransPX::RowTag(w.FindRow(key)), QString::number(direction));
        w.ListView1->setCurrentItem(w.FindRow(key));
        w.CheckButtonTransfer();
        EXPECT_FALSE(w.cmdTransfer->isEnabled());

        // A further drop is the duplicate and fetches nothing.
        const qsizetype gets = pendix.FileCommands().size();
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(PXDatabaseTree::kRowMimeType), key.toUtf8());
        EXPECT_TRUE(w.tvTreeView->HandleDrop(w.tvTreeView->visualItemRect(node).center(), mime));
        delete mime;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.isEmpty(); }, 20000));
        EXPECT_TRUE(warnings.last().contains(QStringLiteral("Can't be added twice!")));
        EXPECT_EQ(pendix.FileCommands().size(), gets);
        EXPECT_EQ(rows("TimeSignalData"), 1);
    }
}

TEST_F(TransferWindow, ACoastDownLargerThanTheReceiveBufferIsNotFetched)
{
    // 12 bytes a point after the 40-byte header: 2,663 points make 31,996
    // bytes, 2,664 make 32,008, more than the link receives in one piece.
    struct Case
    {
        const char *line;
        int points;
        bool stored;
    };
    const Case cases[] = {
        {"RUN 2011-05-06 07:08:09", 2663, true},
        {"LONGRUN 2011-05-06 07:09:09", 2664, false},
    };
    for (const Case &c : cases) {
        std::vector<std::vector<float>> points;
        for (int p = 0; p < c.points; ++p)
            points.push_back({float(10 + p % 50), 1.0f, 5.0f});
        pendix.AddFile('U', QString::fromLatin1(c.line), SimulatedPendix::CoastDownFile(1, 2, 2, points));
    }
    frmTransPX &w = Connected();
    w.Combo2->setCurrentIndex(PXCollector::CoastDown);
    emit w.Combo2->activated(PXCollector::CoastDown);
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const QString key = QStringLiteral("CU") + QString::fromLatin1(c.line);
        const QByteArray get = "G" + QByteArray(c.line);
        const qsizetype gets = pendix.FileCommands().count(get);
        const qint32 stored = w.TransfersStored;
        w.TransferPX(key);
        EXPECT_EQ(w.TransfersStored - stored, c.stored ? 1 : 0);
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ? AND FlagByte = 1 "
                                                "AND NoLines = ?"),
                                 {direction, c.points})
                      ->toInt(),
                  c.stored ? 1 : 0);
        if (!c.stored) {
            // Not even asked for; the window connected again and lists it still.
            EXPECT_EQ(w.TransfersFailed, 1);
            EXPECT_EQ(pendix.FileCommands().count(get), gets + 1); // the header of the new listing
            EXPECT_NE(w.FindRow(key), nullptr);
        }
    }
}

TEST_F(TransferWindow, TransfersMarkTheirRowsAndEndWithASummary)
{
    pendix.AddFile('F', QStringLiteral("ZERO 2010-01-01 00:00:00"),
                   SimulatedPendix::SpectrumFile(1, 6400, 1000, 2, 2, 0, 0, 25, [](int, int) { return 0.0f; }));
    frmTransPX &w = Connected();
    ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
    w.TransferPX(QStringLiteral("MU") + kFan);                      // stored
    w.TransferPX(QStringLiteral("M1") + kRotor);                    // stored
    QTreeWidgetItem *fan = w.FindRow(QStringLiteral("MU") + kFan);
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(frmTransPX::RowTag(fan), QString::number(direction));
    EXPECT_EQ(fan->data(0, TreePictureRole).toInt(), 11);
    EXPECT_EQ(w.FindRow(QStringLiteral("M1") + kRotor)->data(0, TreePictureRole).toInt(), 12);
    EXPECT_TRUE(frmTransPX::RowTag(w.FindRow(QStringLiteral("M2") + kRotor)).isEmpty());
    // Message 421 alone, as after any transfer.
    EXPECT_EQ(w.StatusText->text(), QStringLiteral("Ready to transfer data"));

    w.TransferPX(QStringLiteral("MU") + kFan);                      // refused: stored already
    w.TransferPX(QStringLiteral("MUZERO 2010-01-01 00:00:00"));     // refused: unreadable
    pendix.SetSendLimit(100);
    // failed: cut short, and the user pressed Escape rather than wait
    QTimer::singleShot(300, &w, [&w] { w.StopRequested = true; });
    w.TransferPX(QStringLiteral("M2") + kRotor);
    pendix.SetSendLimit(-1);
    EXPECT_EQ(w.TransfersStored, 2);
    EXPECT_EQ(w.TransfersRefused, 2);
    EXPECT_EQ(w.TransfersFailed, 1);
    EXPECT_EQ(w.StatusSummary->text(), QStringLiteral("Transfers: 2 stored, 2 refused, 1 failed"));
    // The failed fetch connected again: the list is back, marked.
    EXPECT_TRUE(w.PXConnected);
    ASSERT_NE(w.FindRow(QStringLiteral("MU") + kFan), nullptr);
    EXPECT_EQ(frmTransPX::RowTag(w.FindRow(QStringLiteral("MU") + kFan)), QString::number(direction));
}

TEST_F(TransferWindow, TheStopKeysActWhicheverControlHasTheFocus)
{
    frmTransPX &w = Open();
    w.PXConnected = true;
    // Escape sets the request and any other key takes it back, also one the
    // control uses itself: a letter (the lists search by it) from every control, ...
    ExpectFlagSetAndClearedByKeys(&w, w.StopRequested, Qt::Key_Escape, {Qt::Key_A}, 3u);
    // ... and Down from every control but the two boxes, where it would choose
    // another port or collector kind.
    int lists = 0;
    ForEachTabStop(&w, [&](QWidget *focused) {
        if (qobject_cast<QComboBox *>(focused) != nullptr)
            return;
        lists += qobject_cast<QAbstractItemView *>(focused) != nullptr;
        w.StopRequested = true;
        QTest::keyClick(focused, Qt::Key_Down);
        EXPECT_FALSE(w.StopRequested);
    });
    EXPECT_GE(lists, 2);
    EXPECT_TRUE(w.isVisible()); // Escape never closes it
    // While not connected, keys change nothing.
    w.PXConnected = false;
    w.StopRequested = true;
    ForEachTabStop(&w, [&](QWidget *) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        EXPECT_TRUE(w.StopRequested);
    });
}

// A new listing selects the row at the index the user selected before, both
// when the same kind is chosen again and when another kind is chosen: the
// Transfer and Delete buttons then act on that row without a new click.
TEST_F(TransferWindow, ANewListingKeepsTheRowAtTheSelectedIndexForTransferAndDelete)
{
    frmTransPX &w = Connected();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 3);
    auto clickRow = [&](int index) {
        QTreeWidgetItem *row = w.ListView1->topLevelItem(index);
        w.ListView1->scrollToItem(row);
        // On the name (the row is wider than the list).
        const QRect place = w.ListView1->visualItemRect(row);
        QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, QPoint(place.left() + 8, place.center().y()));
        ASSERT_EQ(w.ListView1->currentItem(), row);
    };
    const int fan = w.ListView1->indexOfTopLevelItem(w.FindRow(QStringLiteral("MU") + kFan));
    ASSERT_GE(fan, 0);
    clickRow(fan);

    // The same kind chosen again from the open list: the listing is made anew.
    QTest::mouseClick(w.Combo2, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Combo2->view()->isVisible(); }));
    QTest::keyClick(w.Combo2->view(), Qt::Key_Return);
    ASSERT_FALSE(w.PXBusy);
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(w.CollectorKind(), PXCollector::Spectra);
    ASSERT_NE(w.ListView1->currentItem(), nullptr);
    EXPECT_EQ(w.ListView1->indexOfTopLevelItem(w.ListView1->currentItem()), fan);
    // Transfer takes that row onto the chosen direction.
    ASSERT_NE(Select(w, QStringLiteral("D%1").arg(direction)), nullptr);
    ASSERT_TRUE(w.cmdTransfer->isEnabled());
    QTest::mouseClick(w.cmdTransfer, Qt::LeftButton);
    EXPECT_EQ(w.PXSpectraStored, 1);
    EXPECT_EQ(frmTransPX::RowTag(w.FindRow(QStringLiteral("MU") + kFan)), QString::number(direction));

    // Another kind (Down in the kind list: balancing reports, one row).
    clickRow(0);
    w.Combo2->setFocus();
    QTest::keyClick(w.Combo2, Qt::Key_Down);
    ASSERT_EQ(w.CollectorKind(), PXCollector::Balancing);
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w.ListView1->currentItem(), w.ListView1->topLevelItem(0));
    ASSERT_TRUE(w.cmdPXDelete->isEnabled());
    AnsweredMessageBoxes boxes(QMessageBox::Yes);
    QTest::mouseClick(w.cmdPXDelete, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u); // the balancing report is not in the database
    EXPECT_TRUE(boxes.shown[0].Text.contains(QStringLiteral("FAN"))) << boxes.shown[0].Text.toStdString();
    EXPECT_TRUE(pendix.Lines('B').isEmpty());
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
}
