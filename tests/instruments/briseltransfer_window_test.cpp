/*
 * Runs the BRISEL transfer window against an SQLite database file and a simulated meter that
 * answers on its own device path. The fixture stores one route, gives the meter a matching route
 * header with one measured record, and swaps the window's dialogs for lambdas that keep their
 * texts in lists. A test that talks to the meter calls Load first, which connects, and then starts
 * a download or an upload by a button or by TransferROUTE2JX. Results are read back from the kept
 * texts, the status panels, the progress bar's pixels, the meter's request log and the Data table.
 * The meter's listing, header and silence must be set before the connection that should see them.
 */
#include "common/bytecodec.h"
#include "database/currentdatabase.h"
#include "database/routestore.h"
#include "common/usersettings.h"
#include "instruments/brisel/ui/frmBRISELTRansfer.h"
#include "focuswalk.h"
#include "instruments/serial/ui/serialportbox.h"
#include "routes/ui/routelist.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "windowbox.h"
#include "shippedmessages.h"
#include "simulatedbrisel.h"
#include "tests/database/measurement_fixture.h"

#include "common/drawing.h"
#include "common/programicons.h"
#include "common/types.h"
#include "common/ui/picturebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The window on the fixture's database with a route of its machine, and the
// simulated meter holding a route of that database with one measured record.
class BriselWindow : public MeasurementDb
{
protected:
    // The base fixture goes first, because path, db, machine, plant and direction are used right
    // below. A failed ASSERT in here makes GoogleTest skip the test body, so no test runs on half
    // a setup.
    void SetUp() override
    {
        MeasurementDb::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        // Must equal the number RouteHeader writes at the front of the header. With 7 on both
        // sides the meter's route counts as one of this database; with 8 here the upload asks
        // before it goes on.
        CurrentDatabase.RegisterID = 7;
        CurrentDatabase.OrvantaName = QStringLiteral("Test database");
        ASSERT_TRUE(InsertRoute(db, QStringLiteral("Weekly"), RouteKind::Route, &route));
        qint32 rfid = 0;
        ASSERT_EQ(AddMachineToRoute(db, route, machine, plant, rfid), RouteAddition::Added);

        meter.SetRouteHeader(RouteHeader(1));
        // Built once and captured by value below, because the responder is still called long after
        // SetUp has returned. 114 bytes is the length of a record that carries its peak table.
        const QByteArray record = SimulatedBrisel::VibrationRecord(direction, 1482042615, 114);
        // Three answers are possible: a frame is sent as it stands, Unhandled leaves the request
        // to the simulator's own handling, and an empty array, used by later tests, keeps the
        // meter silent.
        meter.SetResponder([record](const SimulatedBrisel::Request &r) {
            if (r.Command == 21)
                return SimulatedBrisel::Frame(21, 0, r.Address, record);
            return SimulatedBrisel::Unhandled();
        });
        // Without a device path no test could reach the meter, so this stops at once instead of
        // failing later in a row of time-outs.
        ASSERT_FALSE(meter.DevicePath().isEmpty());
        meter.ListAsMeter();
        meter.Start();

        // Created after the connection, the route and the meter, and its services are replaced
        // before Load runs, since Load already reports connection errors through ShowError.
        window = std::make_unique<frmBRISELTRansfer>();
        window->Services.ShowError = [this](const QString &text) { errors << text; };
        window->Services.AskYesNo = [this](const QString &text) {
            questions << text;
            return true;
        };
        // Both kinds of question share one list and one answer. A test that cares which of the two
        // is used replaces the one it wants to watch.
        window->Services.AskYesByDefault = window->Services.AskYesNo;
        window->ShowReport = [this](const QString &report, const QString &, bool) {
            reports << report;
            return QStringLiteral("OK");
        };
        window->Services.PrintTransferReport = {};
        // Emptied first, so that MarkAlarmStatusStale is the one closing step that is set; stale
        // counts its calls.
        window->Services.Closing = {};
        window->Services.Closing.MarkAlarmStatusStale = [this] { ++stale; };
    }
    // Undoes SetUp backwards: the window goes while the connection it works on is still open, then
    // the connection closes, then the base fixture cleans up.
    void TearDown() override
    {
        window.reset();
        CurrentDatabase.Connection->Close();
        MeasurementDb::TearDown();
    }

    // The route header of database 7 with `records` records, each measured.
    static QByteArray RouteHeader(qint16 records)
    {
        // Eight bytes hold one 32-bit and two 16-bit numbers, and the name follows without a
        // terminator. RouteHeader(1) gives 7, 1, 1 and "Weekly", 14 bytes in all.
        QByteArray header(8, '\0');
        // The Put functions write at this shared global position and move it on. Left where an
        // earlier writer stopped, the fields would not land at the start of the header.
        BufferCursor = 0;
        PutInt32(7, header);
        // The number of records and the number of measured ones, equal here. The panel shows the
        // pair as "1 / 1", and the upload takes its range of record addresses from the header.
        PutInt16(records, header);
        PutInt16(records, header);
        return header + "Weekly";
    }
    // The display is painted, so its text is read from the "lines" property of the picture box
    // instead of from pixels.
    QStringList Panel() const { return window->picJX_LCD->property("lines").toStringList(); }

    // Filled by InsertRoute in SetUp; the downloads name the route by this key.
    qint32 route = 0;
    SimulatedBrisel meter;
    std::unique_ptr<frmBRISELTRansfer> window;
    QStringList errors, questions, reports;
    int stale = 0;
};

// The plain good case: the listed port is found, the meter answers and its route header is read.
// The other tests start from the state checked here.
TEST_F(BriselWindow, ConnectsShowsTheMeterAndItsRoute)
{
    window->Load();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // The serial number 123 comes with the listed port. The same meter reached through a path
    // typed by hand shows 0 in its place, as a later test expects.
    EXPECT_EQ(Panel(), (QStringList{QStringLiteral("Serial no.: 123"), QStringLiteral("Version: 1.23"),
                                    QStringLiteral("Route: Weekly"), QStringLiteral("1 / 1")}));
    EXPECT_EQ(window->StatusText(), QStringLiteral("Ready to transfer"));
    // Opening is offered just while there is no connection; the transfer buttons behave the other
    // way round.
    EXPECT_FALSE(window->cmdOpen->isEnabled());
    EXPECT_TRUE(window->CmdLoad->isEnabled());
    EXPECT_TRUE(window->cmdUnLoad->isEnabled());
    EXPECT_TRUE(window->CmdSincroClock->isEnabled());
    EXPECT_TRUE(window->cmdShowBalancing->isEnabled());
    EXPECT_FALSE(window->Check1->isChecked());
    EXPECT_EQ(window->lvListRoute->topLevelItemCount(), 1);
    // The fixture's machine has two directions, direction and other, so the route asks for two
    // measurements although the meter holds one record.
    EXPECT_EQ(window->MeasurementItems, 2);
}

// Two failures with different messages: no port at all gives the USB error, while a port whose
// meter stays quiet gives the request to start the instrument.
TEST_F(BriselWindow, NoMeterOrASilentOne)
{
    // Replaces the listing made in SetUp, and has to come before Load, which reads the list to
    // find a port.
    SetSerialPortLister([] { return QList<SerialPortChoice>{}; });
    window->Load();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("USB CONECTION ERROR!")));
    EXPECT_EQ(window->StatusText(), QStringLiteral("USB connetion fail"));
    EXPECT_TRUE(window->cmdOpen->isEnabled());
    EXPECT_FALSE(window->CmdLoad->isEnabled());
    EXPECT_FALSE(window->cmdShowBalancing->isEnabled());

    // The port is back in the list but nobody answers on it, so the search now succeeds and the
    // first exchange fails.
    meter.ListAsMeter();
    meter.SetSilent(true);
    errors.clear();
    // Connects again without a second Load. The errors were cleared before, so the one counted
    // below belongs to this attempt.
    window->USBConnection();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("Start BRISEL Instrument.")));
    EXPECT_EQ(window->StatusText(), QStringLiteral("Instrument not respond"));
    EXPECT_TRUE(window->cmdTryAgain->isEnabled());
    EXPECT_FALSE(window->cmdUnLoad->isEnabled());
    EXPECT_FALSE(window->cmdShowBalancing->isEnabled());
}

// One round trip in the order a user takes it: the route goes to the meter, the measurements come
// back, and the window closes.
TEST_F(BriselWindow, DownloadUploadAndClosing)
{
    window->Load();
    // The meter holds measurements of this database: the download asks first.
    window->TransferROUTE2JX(route, QStringLiteral("Weekly"));
    // One question, because the header carries this database's number and a measured record that
    // the download would wipe.
    ASSERT_EQ(questions.size(), 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral("Route successfully loaded!"))) << reports.at(0).toStdString();
    // One record for each of the machine's two directions.
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral("Total record no. 2")));
    EXPECT_FALSE(window->Busy);

    window->cmdUnLoad->click();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports.at(1).contains(QStringLiteral("Route successfully unloaded!"))) << reports.at(1).toStdString();
    EXPECT_EQ(window->TransferredMeasurements, 1);
    // The value reached the database, not just the window's counter: the simulated record names
    // this direction.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 1);

    // Closing is refused while busy; afterwards the stored values mark the alarm states stale.
    window->Busy = true;
    window->reject();
    // A refused close is no abort either. The flag stays clear, so a running transfer would go on
    // undisturbed.
    EXPECT_FALSE(window->AbortRequested);
    EXPECT_EQ(stale, 0);
    window->Busy = false;
    window->reject();
    EXPECT_EQ(stale, 1);
}

// The window's two questions are its own boxes over it, with the question
// icon and Yes and No: before a download over the meter's measured route
// Enter takes Yes, before an upload of another database's route No. No
// leaves the meter and the database as they were.
TEST_F(BriselWindow, ItsQuestionsTakeTheirOwnDefaultAnswer)
{
    window->Load();
    // The window's own services, with real message boxes. Just the two questions are taken from
    // them, so errors and reports still go to the lists and cannot block.
    const BriselWindowServices own = DefaultBriselWindowServices(window.get());
    window->Services.AskYesNo = own.AskYesNo;
    window->Services.AskYesByDefault = own.AskYesByDefault;
    struct Case
    {
        const char *what;
        std::function<void()> act;
        // What the box must look like: its text, icon, buttons and the button Enter takes.
        WindowBox box;
    };
    const Case cases[] = {
        {"a download over the measured route",
         [this] { window->TransferROUTE2JX(route, QStringLiteral("Weekly")); },
         {"Old Brisel route measurements will be deleted!", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
          QMessageBox::Yes}},
        {"an upload of another database's route",
         [this] {
             // The header still says 7, so 8 makes the meter's route a stranger to this database.
             // The number is put back at once, so the change stays within this case.
             CurrentDatabase.RegisterID = 8;
             window->cmdUnLoad->click();
             CurrentDatabase.RegisterID = 7;
         },
         {"This route seems not to be for this database.", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
          QMessageBox::No}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Has to exist before the transfer starts, because the box opens inside the call below. It
        // answers No even where Yes is the default, so the default button and the answer given are
        // checked apart from each other.
        AnsweredMessageBoxes boxes(QMessageBox::No);
        c.act();
        ASSERT_EQ(boxes.shown.size(), 1u);
        ExpectWindowBox(boxes.shown[0], c.box, window.get());
    }
    // No report means that neither transfer ran on after the No, and the count shows that no row
    // was stored.
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u'|').toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 0);
}

// Message 359 reads "Value" in the manual-entry lists; the busy transfer keeps
// its own text with the shipped table in English.
TEST_F(BriselWindow, TheBusyStatusSaysHowToAbort)
{
    // The English table stays loaded until the end of the test. Without it the check could not
    // tell the window's own text from message 359.
    ShippedMessagesInEnglish messages;
    ASSERT_TRUE(messages.Loaded());
    window->Load();
    QString busy, hint;
    // The busy texts stand just while the transfer runs, so they are read from inside its
    // question. Answering false then ends the download.
    window->Services.AskYesByDefault = [&](const QString &) {
        busy = window->StatusText();
        hint = window->StatusPanel2->text();
        return false;
    };
    window->TransferROUTE2JX(route, QStringLiteral("Weekly"));
    EXPECT_EQ(busy, QStringLiteral("Busy to transfer..."));
    EXPECT_EQ(hint, QStringLiteral("Abort with ESC key"));
}

// Both transfers: panel 1 tells the state with the ready picture, panel 2
// how to stop while one runs (the report comes before the window is ready).
TEST_F(BriselWindow, TheStatusPanelsShowTheTransferStateWithItsPicture)
{
    window->Load();
    struct Panels
    {
        QString One, Two;
        QImage Picture;
    };
    // Takes both texts and the picture at one moment, so the busy state and the ready state are
    // compared by the same means.
    auto panels = [this] {
        return Panels{window->StatusPanel1->text(), window->StatusPanel2->text(),
                      window->StatusPicture->pixmap().toImage()};
    };
    const QImage picture = TransferStatusIcon(1).pixmap(16, 16).toImage();
    // Two null images compare equal. Without this check a missing icon would let the picture
    // comparisons below pass.
    ASSERT_FALSE(picture.isNull());
    std::vector<Panels> shown;
    // The report is shown while the window is still busy, which makes it the place to catch the
    // panels. The text is still kept for the checks after the loop.
    window->ShowReport = [&](const QString &report, const QString &, bool) {
        reports << report;
        shown.push_back(panels());
        return QStringLiteral("OK");
    };
    // The order counts: the last two checks expect the download's report at 0 and the upload's at
    // 1.
    for (QPushButton *button : {window->CmdLoad, window->cmdUnLoad}) {
        SCOPED_TRACE(button->text().toStdString());
        shown.clear();
        // A click on a disabled button does nothing, so this also shows that the download left the
        // window ready for the upload.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].One, QStringLiteral("Busy to transfer..."));
        EXPECT_EQ(shown[0].Two, QStringLiteral("Abort with ESC key"));
        EXPECT_EQ(shown[0].Picture, picture);
        // The click returns after the transfer has ended, so these are the texts the user is left
        // with.
        const Panels ready = panels();
        EXPECT_EQ(ready.One, QStringLiteral("Ready to transfer"));
        EXPECT_EQ(ready.Two, QString());
        EXPECT_EQ(ready.Picture, picture);
    }
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral("Route successfully loaded!"))) << reports.at(0).toStdString();
    EXPECT_TRUE(reports.at(1).contains(QStringLiteral("Route successfully unloaded!"))) << reports.at(1).toStdString();
}

// The meter takes the begin command before the route is read from the
// database: a route that cannot be read gets the end command with Status 1.
TEST_F(BriselWindow, TheRouteIsReadAfterTheBeginAndAnUnreadableOneIsEnded)
{
    window->Load();
    // Takes away a table the route reading needs while the meter stays healthy. The failure can
    // then come from the database alone.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE EnvelopeData RENAME TO EnvelopeDataAway")));
    // Marks the end of the request log, so the requests made by Load are not counted as part of
    // the download.
    const qsizetype from = meter.Requests().size();
    QTest::mouseClick(window->CmdLoad, Qt::LeftButton);
    const QList<SimulatedBrisel::Request> sent = meter.Requests().mid(from);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).Command, 26);
    // The number of items to come, 2, as a 16-bit value with its low byte first.
    EXPECT_EQ(sent.at(0).Payload.toHex(), QByteArray("0200"));
    EXPECT_EQ(sent.at(1).Command, 27);
    // Status 1 tells the meter that the route did not arrive. The end command goes out even so, to
    // close what command 26 began.
    EXPECT_EQ(sent.at(1).Status, 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).startsWith(QStringLiteral("Error durring reading route definiton from database\r\n\r\n"
                                                        "Route not transferred!")))
        << reports.at(0).toStdString();
    // The failure leaves the window usable: not busy, ready, and open for another download.
    EXPECT_FALSE(window->Busy);
    EXPECT_EQ(window->StatusText(), QStringLiteral("Ready to transfer"));
    EXPECT_TRUE(window->CmdLoad->isEnabled());
}

// Escape pressed once the download has begun is noticed while the route is
// read: no record goes out, the end command says the route did not arrive.
// Meanwhile the first half of the bar tells of the reading, item by item.
TEST_F(BriselWindow, EscapeIsNoticedWhileTheRouteIsReadAndTheBarShowsTheReading)
{
    window->Load();
    std::vector<QImage> bars;
    // An interval of 0 fires whenever events are processed. The window does that during a
    // transfer, so the timer sees the bar between its steps.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Stores a picture just when it differs from the last one. The copy keeps its pixels when
        // the picture box is painted again.
        if (bars.empty() || bars.back() != window->picProg1->image())
            bars.push_back(window->picProg1->image().copy());
    });
    watch.start(0);
    // Draws the expected bar with the same function on a box of the same size, so pictures can be
    // compared whole. The canvas ends with the if, before the image is taken.
    auto bar = [this](double fraction, const QString &text) {
        PictureBox expected;
        expected.resize(window->picProg1->size());
        if (auto canvas = expected.canvas())
            DrawProgressBar(*canvas, float(fraction), text, RGB(0, 0, 192), 0);
        return expected.image();
    };
    auto drawn = [&](const QImage &image) { return std::find(bars.begin(), bars.end(), image) != bars.end(); };

    // A whole download first: both items are read, the bar at 0 and at 1/4.
    QTest::mouseClick(window->CmdLoad, Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1);
    ASSERT_TRUE(reports.at(0).contains(QStringLiteral("Route successfully loaded!"))) << reports.at(0).toStdString();
    EXPECT_TRUE(drawn(bar(0, QStringLiteral("Preparing route definition"))));
    // Reading fills the first half of the bar. With two items the second one starts at 1/2 of that
    // half, which is 0.25, and sending takes over at 0.5.
    EXPECT_TRUE(drawn(bar(0.25, QStringLiteral("Preparing route definition"))));
    EXPECT_TRUE(drawn(bar(0.5, QStringLiteral("Sending route definition to BRISEL"))));

    // The key comes when the question before the download has been answered.
    window->Services.AskYesByDefault = [this](const QString &) {
        // Posted, not sent: the key waits in the queue until the window processes events, which is
        // after the question has returned and the download has begun. Qt deletes a posted event,
        // hence the new.
        QCoreApplication::postEvent(window->lvListRoute, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return true;
    };
    const qsizetype from = meter.Requests().size();
    QTest::mouseClick(window->CmdLoad, Qt::LeftButton);
    watch.stop();
    QList<quint8> commands;
    for (const SimulatedBrisel::Request &r : meter.Requests().mid(from))
        commands << r.Command;
    // The begin and the end command with nothing in between, so no record of the route was sent.
    EXPECT_EQ(commands, (QList<quint8>{26, 27}));
    EXPECT_EQ(meter.Requests().last().Status, 1);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports.at(1).contains(QStringLiteral("STOP Communication aborted by the user")))
        << reports.at(1).toStdString();
    EXPECT_FALSE(window->Busy);
}

// Covers both ends of a time-out: a reply that comes too late must not be taken for the answer to
// the next request, and a reply that never comes must be reported.
TEST_F(BriselWindow, ALateReplyShiftsNothingAndAnUnansweredRecordIsNamed)
{
    window->Load();
    // Record 1 is answered only after the window gave up on it and asked again.
    meter.DelayReply(21, 1);
    // The first request for record 1 times out and the second is answered, which makes one retry.
    // The late reply to the first is read and dropped, and the record is stored once.
    window->cmdUnLoad->click();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral("Route successfully unloaded!"))) << reports.at(0).toStdString();
    EXPECT_TRUE(reports.at(0).contains(QStringLiteral("Number of retries counting: 1"))) << reports.at(0).toStdString();
    EXPECT_GE(window->Device.DiscardedReplies, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 1);

    // A record the meter never answers: the dialog names it and counts it.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
    // An empty array keeps the meter silent for the record, while the other commands still get the
    // simulator's usual answers. That way the record fails and not the connection as a whole.
    meter.SetResponder([](const SimulatedBrisel::Request &r) {
        return r.Command == 21 ? QByteArray() : SimulatedBrisel::Unhandled();
    });
    window->cmdUnLoad->click();
    ASSERT_EQ(reports.size(), 2);
    const QString text = reports.at(1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Communication error [TIMEOUT ERROR] with Brisel!"))) << text.toStdString();
    // The report must not speak of success once a record is lost. It counts one measured record
    // less none stored.
    EXPECT_FALSE(text.contains(QStringLiteral("successfully")));
    EXPECT_TRUE(text.contains(QStringLiteral("Not transfered measurements: 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Record 1: no good reply after 3 requests"))) << text.toStdString();
    // Three unanswered requests count as a lost meter, so the window also lets the user choose a
    // port again.
    EXPECT_EQ(window->StatusText(), QStringLiteral("Instrument not respond"));
    EXPECT_TRUE(window->cmbPort->isEnabled());
}

// Escape pressed while a record fails its three requests, or right after
// the second failed request of a spectrum: the meter gets the end command and
// the window gives the communication error and the no-meter state, not the
// abort report. Escape after the first failed spectrum request is an abort.
TEST_F(BriselWindow, EscapeWhileARecordFailsEndsInTheCommunicationError)
{
    // With two records the log shows where the upload stops: when record 1 is never answered,
    // record 2 is not asked for.
    meter.SetRouteHeader(RouteHeader(2));
    window->Load();
    // Both records send this same payload, with one direction and one time, so reading both still
    // leaves a single row in Data.
    const QByteArray record = SimulatedBrisel::VibrationRecord(direction, 1482042615, 114);
    const struct
    {
        const char *name;
        quint8 silentCommand; // the meter never answers it for record 1
        int escapeAt;         // Escape comes with this request of it (1: the first)
        // Expected log without command 23. Measurements are read before spectra, so 21 appears
        // twice before the first 37.
        QList<quint8> commands;
        bool communicationError;
    } cases[] = {
        {"record 1 never answered", 21, 1, {24, 21, 21, 21, 25}, true},
        {"spectrum 1, Escape at its second request", 37, 2, {24, 21, 21, 37, 37, 25}, true},
        {"spectrum 1, Escape at its first request", 37, 1, {24, 21, 21, 37, 25}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        reports.clear();
        int seen = 0;
        meter.SetResponder([&, record](const SimulatedBrisel::Request &r) {
            // Just record 1 is silent; record 2 gets a good measurement.
            if (r.Command == c.silentCommand && r.Address == 1) {
                // Counts the requests for the silent record, starting at 1. With escapeAt 2 the
                // key comes with the second request for the spectrum, which is also the last one
                // the window makes.
                if (++seen == c.escapeAt)
                    QCoreApplication::postEvent(window->lvListRoute,
                                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                return QByteArray();
            }
            if (r.Command == 21)
                return SimulatedBrisel::Frame(21, 0, r.Address, record);
            if (r.Command == 37)
                return SimulatedBrisel::Frame(37, 0, r.Address, QByteArray());
            return SimulatedBrisel::Unhandled();
        });
        const qsizetype from = meter.Requests().size();
        window->cmdUnLoad->click();
        QList<quint8> commands;
        for (const SimulatedBrisel::Request &r : meter.Requests().mid(from))
            if (r.Command != 23) // the route header read first
                commands << r.Command;
        EXPECT_EQ(commands, c.commands);
        ASSERT_EQ(reports.size(), 1);
        const QString text = reports.at(0);
        // Compared with the flag and not just expected, so the third case also fails if the
        // communication error shows up where an abort belongs.
        EXPECT_EQ(text.startsWith(QStringLiteral("Communication error [TIMEOUT ERROR] with Brisel!\r\n\r\n"
                                                 "Route not transferred!\r\nTry again!")),
                  c.communicationError)
            << text.toStdString();
        // The abort text must be there exactly when the communication error is not; a report with
        // both or neither fails.
        EXPECT_NE(text.contains(QStringLiteral("Route transferring aborted by the user!")), c.communicationError)
            << text.toStdString();
        EXPECT_EQ(window->StatusText() == QStringLiteral("Instrument not respond"), c.communicationError)
            << window->StatusText().toStdString();
        EXPECT_FALSE(window->Busy);
        // What came before stays stored.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}),
                  c.silentCommand == 21 ? 0 : 1);
        EXPECT_EQ(window->cmdTryAgain->isEnabled(), c.communicationError);
        // Unloading and trying again exclude each other: the first needs a meter, the second is
        // offered after losing one.
        EXPECT_NE(window->cmdUnLoad->isEnabled(), c.communicationError);
        if (c.communicationError) // the user finds the meter again
            window->cmdTryAgain->click();
        // The next case clicks this button, and a click on a disabled one would leave its log
        // empty.
        ASSERT_TRUE(window->cmdUnLoad->isEnabled());
    }
    // The last responder holds references to locals of this test, while the meter lives as long as
    // the fixture. It is replaced before they go out of scope.
    meter.SetResponder([](const SimulatedBrisel::Request &) { return SimulatedBrisel::Unhandled(); });
}

// While a record is stored the bar names its direction; an empty slot shows a blank.
TEST_F(BriselWindow, TheBarNamesTheDirectionOfTheRecordBeingStored)
{
    window->Load();
    struct Case
    {
        const char *Name;
        bool Empty;
        QString Text;
    };
    // The bar shows plant, machine, point and direction joined by backslashes. An empty slot has
    // no direction to name, so a single blank is drawn.
    const Case cases[] = {
        {"a measurement", false, QStringLiteral("Plant A\\Pump 1\\Motor DE\\H")},
        {"an empty slot", true, QStringLiteral(" ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Empty) {
            // 114 zero bytes have the full length of a record but hold no measurement. The first
            // case keeps the responder from SetUp.
            meter.SetResponder([](const SimulatedBrisel::Request &r) {
                return r.Command == 21 ? SimulatedBrisel::Frame(21, 0, r.Address, QByteArray(114, '\0'))
                                       : SimulatedBrisel::Unhandled();
            });
        }
        // A fresh list for each case, so a bar drawn for the measurement cannot satisfy the check
        // for the empty slot.
        std::vector<QImage> bars;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (bars.empty() || bars.back() != window->picProg1->image())
                bars.push_back(window->picProg1->image().copy());
        });
        watch.start(0);
        window->cmdUnLoad->click();
        watch.stop();
        PictureBox expected;
        expected.resize(window->picProg1->size());
        if (auto canvas = expected.canvas())
            DrawProgressBar(*canvas, 0.5f, c.Text, RGB(0, 0, 192), 0);
        // A null picture would make the search below meaningless, so the expected bar must really
        // have been drawn.
        ASSERT_FALSE(expected.image().isNull());
        EXPECT_NE(std::find(bars.begin(), bars.end(), expected.image()), bars.end());
    }
    ASSERT_EQ(reports.size(), 2);
    // An empty slot is not an error: the second upload ends with the success text as well.
    EXPECT_TRUE(reports.at(1).contains(QStringLiteral("Route successfully unloaded!"))) << reports.at(1).toStdString();
}

// A meter may sit on a port the system does not describe. The user then gives its path once, and
// the next window must find it without asking.
TEST_F(BriselWindow, AMeterTheSystemDoesNotNameIsChosenThroughOtherDeviceAndTriedFirstNextTime)
{
    // The system lists no adapter with the meter's serial number.
    SetSerialPortLister({});
    // Both settings are emptied, so that no port kept by an earlier test is tried here.
    UserSettings::Instance().Set(UserKey::SerialDevices, QString());
    UserSettings::Instance().Set(UserKey::BriselPort, QString());
    window->Load();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("USB CONECTION ERROR!")));
    // The error tells the user the way out by naming the entry for another device.
    EXPECT_TRUE(errors.at(0).contains(SerialPortBox::OtherDeviceText())) << errors.at(0).toStdString();
    EXPECT_EQ(window->StatusText(), QStringLiteral("USB connetion fail"));
    ASSERT_TRUE(window->cmbPort->isEnabled());
    EXPECT_EQ(window->cmbPort->itemText(window->cmbPort->count() - 1), SerialPortBox::OtherDeviceText());

    // Stands in for the question for a path and answers with the simulated meter's.
    window->cmbPort->AskDevicePath = [this](const QString &) { return meter.DevicePath(); };
    window->cmbPort->setCurrentIndex(window->cmbPort->OtherDeviceIndex());
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
    // it itself to set off the connection.
    emit window->cmbPort->activated(window->cmbPort->OtherDeviceIndex());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(window->StatusText(), QStringLiteral("Ready to transfer"));
    EXPECT_EQ(Panel(), (QStringList{QStringLiteral("Serial no.: 0"), QStringLiteral("Version: 1.23"),
                                    QStringLiteral("Route: Weekly"), QStringLiteral("1 / 1")}));
    ASSERT_NE(window->cmbPort->ChosenPort(), nullptr);
    EXPECT_EQ(window->cmbPort->ChosenPort()->Location, meter.DevicePath());
    // The path is kept under both keys. The second window below is built from nothing else and
    // still reaches the meter.
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::BriselPort), meter.DevicePath());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::SerialDevices), meter.DevicePath());
    // Closes the first window before a second one opens the same device.
    window->reject();

    // Next time a silent adapter with a meter's serial number is listed too:
    // the chosen port is tried first, and the meter on it answers.
    SimulatedBrisel decoy;
    decoy.SetSilent(true);
    decoy.Start();
    SerialPortChoice found, chosen;
    found.Name = found.Location = decoy.DevicePath();
    // Vendor and serial number make the silent adapter look like a meter, so it is a real
    // candidate for the second window.
    found.UsbVendorId = kFtdiVendorId;
    found.UsbSerialNumber = QStringLiteral("JX000999");
    chosen.Name = chosen.Location = meter.DevicePath();
    // The decoy stands first, so taking the ports in list order would ask it before the meter.
    SetSerialPortLister([found, chosen] { return QList<SerialPortChoice>{found, chosen}; });
    const qsizetype asked = meter.Requests().size();
    frmBRISELTRansfer again;
    again.Services.ShowError = [this](const QString &text) { errors << text; };
    again.Load();
    // The list is global and would otherwise stay in force for whatever runs next.
    SetSerialPortLister({});
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(again.StatusText(), QStringLiteral("Ready to transfer"));
    EXPECT_GT(meter.Requests().size(), asked);
    // Success alone would not prove the order, since a window could try the decoy, time out and go
    // on. No request at the decoy shows that the kept port came first.
    EXPECT_TRUE(decoy.Requests().isEmpty());
    ASSERT_NE(again.cmbPort->ChosenPort(), nullptr);
    EXPECT_EQ(again.cmbPort->ChosenPort()->Location, meter.DevicePath());
}

TEST_F(BriselWindow, EscapeSetsTheAbortRequestAndOtherKeysClearIt)
{
    // sendEvent delivers at once and leaves the event with the caller, so one on the stack will
    // do, unlike the posted keys above.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &escape);
    EXPECT_TRUE(window->AbortRequested);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &other);
    // A key other than Escape takes the request back, so an abort holds until the next key press.
    EXPECT_FALSE(window->AbortRequested);
}

TEST_F(BriselWindow, DetailsWidenTheWindowAndNarrowItAgain)
{
    const QString first = window->Command1->text();
    EXPECT_EQ(first, QStringLiteral("Show details >>"));
    window->Command1->click();
    EXPECT_EQ(window->Command1->text(), QStringLiteral("Hide details <<"));
    // isHidden tells whether the tree itself was hidden, whether or not the window is on the
    // screen; isVisible would depend on both.
    EXPECT_FALSE(window->tvRoute->isHidden());
    window->Command1->click();
    EXPECT_EQ(window->Command1->text(), first);
    EXPECT_TRUE(window->tvRoute->isHidden());
}

TEST_F(BriselWindow, RouteStatisticsCountWhatTheRouteMeasures)
{
    // A second route without machines, inserted before Load so that it appears in the list.
    qint32 empty = 0;
    ASSERT_TRUE(InsertRoute(db, QStringLiteral("Annual"), RouteKind::Route, &empty));
    window->Load();
    // Builds the whole expected text, so a change in a heading or in the zero counts fails as
    // well.
    const auto statistics = [](qint32 machines, qint32 vibration) {
        return QStringLiteral("Machines to measure :%1\n\nVibration measurements :%2\n"
                              "Temperature measurement :0\nSpeed measurement :0")
            .arg(machines)
            .arg(vibration);
    };
    EXPECT_EQ(window->picInfo->text(), statistics(1, 2));
    EXPECT_EQ(window->MeasurementItems, 2);

    // An excluded direction is not measured; its machine still counts.
    ASSERT_TRUE(SetDirectionIncludedInRoutes(db, direction, true));
    // Passing true takes the direction out of the count, whatever the name suggests: with both
    // set, the vibration count falls from 2 to 0.
    ASSERT_TRUE(SetDirectionIncludedInRoutes(db, other, true));
    // The figures are not refreshed by the change in the database; they are computed again when
    // the list is clicked.
    window->RouteListClicked();
    EXPECT_EQ(window->picInfo->text(), statistics(1, 0));
    EXPECT_EQ(window->MeasurementItems, 0);

    // A route without machines.
    QTreeWidgetItem *annual = FindRouteListItem(window->lvListRoute, QStringLiteral("R%1").arg(empty));
    // The list finds a route by the letter R and its key. A missing item would become a null
    // current item, hence the ASSERT.
    ASSERT_NE(annual, nullptr);
    window->lvListRoute->setCurrentItem(annual);
    window->RouteListClicked();
    EXPECT_EQ(window->picInfo->text(), statistics(0, 0));
    EXPECT_EQ(window->MeasurementItems, 0);
}

TEST_F(BriselWindow, RouteListSortsByTheClickedColumnInTurns)
{
    qint32 annual = 0;
    ASSERT_TRUE(InsertRoute(db, QStringLiteral("Annual"), RouteKind::Route, &annual));
    window->Load();
    const auto names = [this] {
        QStringList n;
        for (int i = 0; i < window->lvListRoute->topLevelItemCount(); ++i)
            n << window->lvListRoute->topLevelItem(i)->text(0);
        return n;
    };
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Weekly"), QStringLiteral("Annual")})); // key order
    // The first click sorts downwards. Weekly before Annual is also the key order, so the second
    // click is the first one whose effect can be seen.
    window->SortRouteList(0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Weekly"), QStringLiteral("Annual")}));
    window->SortRouteList(0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Annual"), QStringLiteral("Weekly")}));
    window->SortRouteList(0);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Weekly"), QStringLiteral("Annual")}));
}

// The measurement database lies on a disk that is full when the meter is
// unloaded.
class BriselWindowOnAFullDisk : public BriselWindow
{
protected:
    void SetUp() override
    {
        // SQLite binds a connection to its file layer when it opens it, so the layer that can
        // refuse writes has to be in place before the base SetUp opens the database.
        InstallFullDiskVfs();
        BriselWindow::SetUp();
    }
};

// The unload stores nothing of what the meter sent and names the full disk.
TEST_F(BriselWindowOnAFullDisk, AnUnloadOntoAFullDiskStoresNothing)
{
    window->Load();
    const QString before = DatabaseContent(db);
    // With 0 bytes the first write that needs room is refused. With 6000 some writes may still get
    // through, so the unload must also take back what it had begun.
    for (qint64 freeBytes : {qint64(0), qint64(6000)}) {
        SCOPED_TRACE(freeBytes);
        errors.clear();
        reports.clear();
        // Lives for one round, so the limit ends with it and the next round sets its own.
        DiskFull disk(freeBytes);
        window->cmdUnLoad->click();
        // If no write had been refused, the unchanged content below would prove nothing.
        EXPECT_GT(disk.Refused(), 0);
        // The message may reach the user as an error or as the report, so both lists are searched
        // together.
        const QString told = errors.join(QLatin1Char('\n')) + reports.join(QLatin1Char('\n'));
        EXPECT_TRUE(told.contains(QStringLiteral("full"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("successfully unloaded"))) << told.toStdString();
        EXPECT_EQ(DatabaseContent(db), before);
    }
}

} // namespace

// The earlier key test sends its keys straight to the window. Here they start at the focused
// control, which could use up a letter or an arrow before the window sees it.
TEST_F(BriselWindow, TheAbortKeysActWhicheverControlHasTheFocus)
{
    // Also a key the control uses itself (a letter or an arrow in the route lists).
    ExpectFlagSetAndClearedByKeys(window.get(), window->AbortRequested, Qt::Key_Escape, {Qt::Key_A, Qt::Key_Down}, 3u);
    EXPECT_TRUE(window->isVisible()); // Escape never closes it
}
