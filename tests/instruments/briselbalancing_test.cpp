/*
 * Follows balancing records from the meter's bytes to what the user gets. Payloads made by
 * SimulatedBrisel are decoded and filled into templates directly in the record tests. In the
 * window tests frmBRISELTRansfer reads them from the simulated meter into the list of
 * frmBRISELBalancing, whose current item is the report that is sent, printed or exported. That
 * fixture opens the database and starts the meter before the window loads, and the list exists
 * once a reading has been made.
 */
#include "common/bytecodec.h"
#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/programfolder.h"
#include "common/rtf.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/brisel/briselbalancing.h"
#include "instruments/brisel/briselmeter.h"
#include "instruments/brisel/ui/frmBRISELBalancing.h"
#include "instruments/brisel/ui/frmBRISELTRansfer.h"
#include "instruments/brisel/ui/frmBRISEL_DBTree.h"
#include "reports/wordexport.h"
#include "simulatedbrisel.h"
#include "tests/database/measurement_fixture.h"
#include "windowfakes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The balancing records of the Brisel meter: decoding, the filled reports,
// the templates, and the balancing list over the simulated meter with its
// outputs (a machine's day note, the word processor, the printer as PDF).

namespace {

const QDateTime kBalancedAt(QDate(2026, 5, 14), QTime(10, 30, 15));

// A single-plane record of the meter: runs 0 and 1 made, the final run as given.
QByteArray SinglePlanePayload(float initial, float final, quint8 speedUnit = 28, float speed = 24.5f,
                              QList<quint8> runDone = {1, 1, 1}, qint16 mark = 1947)
{
    // The values sit at the edges of rounding: 3.456 shows as 3.46, 359.6 degrees as 360 and 271.5
    // as 272. `final` is the amplitude of the third run, and with `initial` it decides the
    // improvement.
    SimulatedBrisel::BalancingRuns runs;
    runs.Seconds = BriselClockSeconds(kBalancedAt);
    runs.Mark = mark;
    runs.SpeedUnit = speedUnit;
    runs.Amplitude = {initial, 6.5f, final};
    runs.Phase = {12.4f, 359.6f, 90.0f};
    runs.Speed = {speed};
    runs.Mass = {3.456f, 10.0f, 0.5f};
    runs.Angle = {45.0f, 180.0f, 271.5f};
    runs.RunDone = runDone;
    return SimulatedBrisel::SinglePlaneRecord(runs);
}

QByteArray ThreePointPayload(float final, float correctionMass, float correctionAngle,
                             QList<quint8> runDone = {1, 1, 1, 1, 0})
{
    // Five runs, with `final` as the amplitude of the last. Its done flag is 0 by default, and the
    // record still counts as reported. The date is a day after that of the single-plane records.
    SimulatedBrisel::BalancingRuns runs;
    runs.Seconds = BriselClockSeconds(kBalancedAt.addDays(1));
    runs.VibUnit = 4;   // µm rms
    runs.SpeedUnit = 27; // RPM
    runs.Amplitude = {40.0f, 30.0f, 35.0f, 50.0f, final};
    runs.Speed = {24.5f, 24.5f, 24.5f, 24.5f, 24.5f};
    runs.Mass = {0.0f, 2.0f, 4.0f, 6.0f, 8.0f};
    runs.RunDone = runDone;
    runs.CorrectionAngle = correctionAngle;
    runs.CorrectionMass = correctionMass;
    return SimulatedBrisel::ThreePointRecord(runs);
}

const QByteArray kSingleTemplate = "<DataStamp>|<FreqUnit>|<VibUnit>|<Speed[0]>|<Amplitude[0]>|<PhaseA[1]>|"
                                   "<Mass[0]>|<PhaseM[2]>|<Improvement>|<Improvement>|<Amplitude[9]>";
const QByteArray kThreeTemplate = "<Speed[0]> <FreqUnit>|<Amplitude[0]>|<Amplitude[4]>|<Mass[0]>|<Mass[3]>|"
                                  "<CorrectionMass>|<Angle>|<Improvement>";

// Reports are Windows-1252 bytes. Decoded here, the degree sign, the single byte 0xB0, compares
// equal to the Unicode text of the expectations.
QString Filled(const QByteArray &bytes)
{
    return FromWindows1252(bytes);
}

TEST(BriselBalancingRecords, SinglePlaneFieldsAndTheirTexts)
{
    // The improvement is the drop relative to the first amplitude: (10 - 2.5) / 10 is 75%, and a
    // rise from 10 to 12 gives -20%. With a first amplitude of 0 there is no ratio and the text is
    // empty. A speed of 24.5 per second is shown as 24.5 * 60 = 1470 for the units per minute.
    const struct
    {
        float initial, final;
        quint8 speedUnit;
        const char *improvement, *speed, *freqUnit;
    } cases[] = {
        {10.0f, 2.5f, 28, "75.00%", "24.50", "Hz"},
        {10.0f, 0.0f, 27, "100.00%", "1470", "RPM"},
        {10.0f, 12.0f, 29, "-20.00%", "1470", "CPM"},
        {0.0f, 2.5f, 28, "", "24.50", "Hz"},
        {10.0f, 2.5f, 40, "75.00%", "1470", ""}, // a code the meter does not know: general number, no unit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.improvement);
        const SinglePlaneBalancingRecord r = DecodeSinglePlaneBalancing(SinglePlanePayload(c.initial, c.final, c.speedUnit));
        EXPECT_TRUE(IsReportedBalancing(r));
        EXPECT_EQ(r.SpeedUnitCode, c.speedUnit);
        const QStringList f = Filled(FillSinglePlaneReport(kSingleTemplate, r, QStringLiteral("14/05/2026 10:30:15")))
                                  .split(QLatin1Char('|'));
        ASSERT_EQ(f.size(), 11);
        EXPECT_EQ(f[0], QStringLiteral("14/05/2026 10:30:15"));
        EXPECT_EQ(f[1], QString::fromLatin1(c.freqUnit));
        EXPECT_EQ(f[2], QStringLiteral("mm/s rms"));
        EXPECT_EQ(f[3], QString::fromLatin1(c.speed));
        EXPECT_EQ(f[4], QString::number(c.initial, 'f', 2));
        EXPECT_EQ(f[5], QStringLiteral("360\u00b0")); // 359.6 degrees
        EXPECT_EQ(f[6], QStringLiteral("3.46"));
        EXPECT_EQ(f[7], QStringLiteral("272\u00b0")); // 271.5: halves away from zero
        EXPECT_EQ(f[8], QString::fromLatin1(c.improvement));
        EXPECT_EQ(f[9], f[8]) << "a placeholder that stands twice is filled twice";
        EXPECT_EQ(f[10], QStringLiteral("<Amplitude[9]>")) << "not a placeholder of the report";
    }
    // The degree sign goes in as one Windows-1252 byte, unescaped.
    const QByteArray bytes = FillSinglePlaneReport("<PhaseA[1]>", DecodeSinglePlaneBalancing(SinglePlanePayload(10, 2)), {});
    EXPECT_EQ(bytes, QByteArray("360\xb0"));
}

TEST(BriselBalancingRecords, ThreePointDashesAndImprovement)
{
    // A final amplitude of 0 counts as not measured: it shows dashes and leaves the improvement
    // empty. The correction is dashed when mass and angle are both 0; with an angle of 90 a mass
    // of 0 is a value and shows as 0.00. The other rows give (40 - 10) / 40 = 75%.
    const struct
    {
        float final, mass, angle;
        const char *expected;
    } cases[] = {
        {10.0f, 5.25f, 123.4f, "1470 RPM|40|10|0.00|6.00|5.25|123\u00b0|75.00%"},
        {0.0f, 5.25f, 0.0f, "1470 RPM|40|---|0.00|6.00|5.25|0\u00b0|"},
        {10.0f, 0.0f, 0.0f, "1470 RPM|40|10|0.00|6.00|---|---|75.00%"},
        {10.0f, 0.0f, 90.0f, "1470 RPM|40|10|0.00|6.00|0.00|90\u00b0|75.00%"},
    };
    for (const auto &c : cases) {
        const ThreePointBalancingRecord r = DecodeThreePointBalancing(ThreePointPayload(c.final, c.mass, c.angle));
        EXPECT_TRUE(IsReportedBalancing(r));
        EXPECT_EQ(Filled(FillThreePointReport(kThreeTemplate, r, {})), QString::fromUtf8(c.expected));
    }
}

TEST(BriselBalancingRecords, NumbersAndTimesFollowTheUsersLocale)
{
    // Holds the default locale in force now. The texts are made first and the locale is put back
    // before the checks, so the German one does not leak into them or into later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList f =
        Filled(FillSinglePlaneReport(kSingleTemplate, DecodeSinglePlaneBalancing(SinglePlanePayload(10, 2.5f)), {}))
            .split(QLatin1Char('|'));
    // The numbers are days since 1899-12-30: 46000 is 9 December 2025 at midnight, and the
    // fraction .75 is 18:00.
    const QString midnight = BriselBalancingTimeText(46000.0);
    const QString afternoon = BriselBalancingTimeText(46000.75);
    QLocale::setDefault(previous);
    EXPECT_EQ(f.value(3), QStringLiteral("24,50"));
    EXPECT_EQ(f.value(8), QStringLiteral("75,00%"));
    EXPECT_EQ(BriselBalancingNumber(2.5, QString()), QStringLiteral("2.5")) << "the locale is given back";
    // The date alone at midnight; otherwise the date and the time to the second.
    EXPECT_EQ(midnight, QLocale(QLocale::German, QLocale::Germany).toString(QDate(2025, 12, 9), QLocale::ShortFormat));
    EXPECT_TRUE(afternoon.startsWith(midnight + QLatin1Char(' '))) << afternoon.toStdString();
    EXPECT_TRUE(afternoon.endsWith(QStringLiteral("18:00:00"))) << afternoon.toStdString();
}

TEST(BriselBalancingRecords, WhichRecordsAreReported)
{
    // A single-plane record needs its first two runs done, and the third may be missing. Flags of
    // 200 and 100, whose sum of 300 does not fit a byte, are refused as well, and so are another
    // mark, an empty payload and one cut to 40 bytes.
    const struct
    {
        const char *name;
        QByteArray payload;
        bool reported;
    } single[] = {
        {"runs 1 1 0", SinglePlanePayload(10, 2, 28, 24.5f, {1, 1, 0}), true},
        {"runs 1 0 1", SinglePlanePayload(10, 2, 28, 24.5f, {1, 0, 1}), false},
        {"runs above the byte", SinglePlanePayload(10, 2, 28, 24.5f, {200, 100, 1}), false},
        {"other mark", SinglePlanePayload(10, 2, 28, 24.5f, {1, 1, 1}, 1948), false},
        {"empty slot", QByteArray(), false},
        {"short reply", SinglePlanePayload(10, 2).left(40), false},
    };
    for (const auto &c : single)
        EXPECT_EQ(IsReportedBalancing(DecodeSinglePlaneBalancing(c.payload)), c.reported) << c.name;

    EXPECT_TRUE(IsReportedBalancing(DecodeThreePointBalancing(ThreePointPayload(1, 1, 1, {1, 1, 1, 1, 0}))));
    // The first four runs are required and the fifth is not: a gap at the third is refused
    // although the fifth is done.
    EXPECT_FALSE(IsReportedBalancing(DecodeThreePointBalancing(ThreePointPayload(1, 1, 1, {1, 1, 0, 1, 1}))));
    QByteArray empty = ThreePointPayload(1, 1, 1);
    // The codec writes at this shared cursor, which stays where its last use left it. Set to 0,
    // the zero goes over the first four bytes of the record and turns it into an empty slot.
    BufferCursor = 0;
    PutInt32(0, empty);
    EXPECT_FALSE(IsReportedBalancing(DecodeThreePointBalancing(empty)));
}

TEST(BriselBalancingRecords, TemplatesAreWrittenOnceAndThenBelongToTheUser)
{
    const QString one = ProgramFile(QStringLiteral("Bal1_REPORT.rtf"));
    const QString three = ProgramFile(QStringLiteral("Bal3_REPORT.rtf"));
    // Templates may be left from an earlier test, and CreateReportsRTF leaves existing ones alone,
    // so the files must go first for the defaults to be written.
    QFile::remove(one);
    QFile::remove(three);
    CreateReportsRTF();
    QFile shipped(DefaultsFolder() + QStringLiteral("/Bal3_REPORT.rtf"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QFile written(three);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shipped.readAll());
    written.close();
    ASSERT_TRUE(QFile::exists(one));

    QFile edited(one);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("{\\rtf1 mine <Improvement>}");
    edited.close();
    // One template is edited and the other missing, so a single call shows both sides: the edited
    // file is kept and the missing one is written again.
    QFile::remove(three);
    CreateReportsRTF();
    QFile again(one);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("{\\rtf1 mine <Improvement>}"));
    EXPECT_TRUE(QFile::exists(three));

    // Every placeholder of the defaults stands unbroken in the file and reads
    // as text of the report.
    for (const QString &name : {one, three}) {
        QFile::remove(name);
    }
    CreateReportsRTF();
    QFile singleFile(one);
    ASSERT_TRUE(singleFile.open(QIODevice::ReadOnly));
    // Placeholders are replaced in the raw RTF bytes and the text is taken out afterwards. One
    // split by a formatting code would not be found and would leave its '<' in the text.
    const QString text = RtfToPlainText(
        FillSinglePlaneReport(singleFile.readAll(), DecodeSinglePlaneBalancing(SinglePlanePayload(10, 2.5f)), QStringLiteral("today")));
    EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Balancing improvement: 75.00%"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Trial weight:  10.00 grams at  180\u00b0"))) << text.toStdString();
}

// The window over the simulated meter and the fixture's database.
class BriselBalancingWindow : public MeasurementDb
{
protected:
    void SetUp() override
    {
        MeasurementDb::SetUp();
        // The windows use the global connection, so it is opened on the same file as the fixture's
        // `db`; what they store can then be read back through `db`.
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        // Command 35 stands for three-point and 34 for single-plane records; the second number is
        // the slot. Four records are stored, and slot 7 lacks its second run, so three belong in
        // the list.
        meter.SetBalancingRecord(35, 2, ThreePointPayload(10.0f, 5.25f, 123.4f));
        meter.SetBalancingRecord(34, 0, SinglePlanePayload(10.0f, 2.5f));
        meter.SetBalancingRecord(34, 5, SinglePlanePayload(8.0f, 4.0f, 27));
        meter.SetBalancingRecord(34, 7, SinglePlanePayload(8.0f, 4.0f, 27, 24.5f, {1, 0, 1})); // not reported
        meter.ListAsMeter();
        meter.Start();
        window = std::make_unique<frmBRISELTRansfer>();
        // Set before Load, so errors during connecting are collected in `errors` too.
        window->Services.ShowError = [this](const QString &text) { errors << text; };
        window->Load();
        ASSERT_TRUE(window->cmdShowBalancing->isEnabled());
    }
    void TearDown() override
    {
        // The window goes first, while the database is open. Its error handler also writes to
        // `errors`, a member that would be destroyed before `window` if this were left to the
        // destructor.
        window.reset();
        CurrentDatabase.Connection->Close();
        MeasurementDb::TearDown();
    }

    frmBRISELBalancing *List()
    {
        EXPECT_TRUE(window->Balancing);
        return window->Balancing.data();
    }
    // Gives an empty text when the note cannot be read, so a check that something is absent also
    // holds for a day without a note.
    QString NoteText(double day)
    {
        double date = day;
        const DbResult<QByteArray> note = ReadMachineNotes(db, machine, date);
        return note ? RtfToPlainText(*note) : QString();
    }
    // Chooses the fixture's machine in the picker as a user would.
    void PickMachine(frmBRISEL_DBTree &picker)
    {
        QTreeWidgetItem *plantNode = FindTreeNode(picker.tvTreeView, QStringLiteral("I%1").arg(plant));
        ASSERT_NE(plantNode, nullptr);
        picker.tvTreeView->setCurrentItem(plantNode);
        picker.NodeChosen();
        EXPECT_FALSE(picker.Command1->isEnabled());
        QTreeWidgetItem *machineNode = FindTreeNode(picker.tvTreeView, QStringLiteral("M%1").arg(machine));
        ASSERT_NE(machineNode, nullptr);
        picker.tvTreeView->setCurrentItem(machineNode);
        picker.NodeChosen();
        EXPECT_TRUE(picker.Command1->isEnabled());
    }

    SimulatedBrisel meter;
    std::unique_ptr<frmBRISELTRansfer> window;
    QStringList errors;
};

TEST_F(BriselBalancingWindow, EverySlotOfBothKindsIsReadIntoTheList)
{
    const qsizetype before = meter.Requests().size();
    // A click on the "Show balancing" link.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(window->cmdShowBalancing, &release);
    const QList<SimulatedBrisel::Request> requests = meter.Requests().mid(before);
    // Ten slots of each kind are asked for, empty or not, the three-point ones first: request 13
    // is command 34 for slot 3.
    ASSERT_EQ(requests.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(requests[i].Command, i < 10 ? 35 : 34);
        EXPECT_EQ(requests[i].Address, i % 10);
        EXPECT_EQ(requests[i].Length, 0);
        EXPECT_TRUE(requests[i].CheckOk);
    }
    frmBRISELBalancing *list = List();
    ASSERT_EQ(list->lvListView->topLevelItemCount(), 3);
    EXPECT_EQ(list->lvListView->headerItem()->text(0), QStringLiteral("Date & Time"));
    EXPECT_EQ(list->lvListView->headerItem()->text(1), QStringLiteral("File ID"));
    QStringList slotTexts;
    for (int i = 0; i < 3; ++i)
        slotTexts << list->lvListView->topLevelItem(i)->text(1);
    // The rows stand in the order of reading and not by date: the three-point record of slot 2
    // comes first although it is a day younger than the others.
    EXPECT_EQ(slotTexts, (QStringList{QStringLiteral("[2]"), QStringLiteral("[0]"), QStringLiteral("[5]")}));
    EXPECT_EQ(list->lvListView->topLevelItem(1)->text(0), BriselBalancingTimeText(DateTimeToSerial(kBalancedAt)));
    // The item keeps the exact time beside its text, which follows the locale. The tolerance of
    // 1e-9 days is less than a tenth of a millisecond.
    EXPECT_NEAR(list->lvListView->topLevelItem(1)->data(0, frmBRISELBalancing::DateRole).toDouble(),
                DateTimeToSerial(kBalancedAt), 1e-9);

    // The first report is shown; another item shows its own.
    EXPECT_TRUE(list->RichTextBox1->toPlainText().contains(QStringLiteral("(3-points balancing procedure)")));
    EXPECT_TRUE(list->RichTextBox1->toPlainText().contains(QStringLiteral("Residual unbalane:  5.25 grams at  123\u00b0")));
    // The third row is slot 5, with amplitudes 8 and 4 and speed unit 27, hence 50% and 1470 RPM.
    list->lvListView->setCurrentItem(list->lvListView->topLevelItem(2));
    const QString shown = list->RichTextBox1->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Balancing speed: 1470  RPM"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Balancing improvement: 50.00%"))) << shown.toStdString();
    EXPECT_TRUE(list->cmdSendDB->isEnabled());
    EXPECT_TRUE(list->CmdPrint->isEnabled());

    // A second reading gives the same list, not a doubled one.
    window->Proceed_ALL_BAL();
    EXPECT_EQ(List()->lvListView->topLevelItemCount(), 3);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(BriselBalancingWindow, AnEmptyOrSilentMeterListsNothing)
{
    meter.SetSilent(true);
    // Twenty slots go unanswered, and each one waits for this limit; at one try each that makes
    // 0.4 seconds.
    window->Device.ReadLimitSeconds = 0.02;
    window->Proceed_ALL_BAL();
    frmBRISELBalancing *list = List();
    EXPECT_EQ(list->lvListView->topLevelItemCount(), 0);
    EXPECT_FALSE(list->cmdSendDB->isEnabled());
    EXPECT_FALSE(list->cmdSendWord->isEnabled());
    EXPECT_FALSE(list->CmdPrint->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << "skipped slots say nothing";
    EXPECT_EQ(window->StatusText(), QStringLiteral("Ready to transfer")) << "the connection state stays";
}

TEST_F(BriselBalancingWindow, SentReportsGoToTheMachinesDayNote)
{
    window->Proceed_ALL_BAL();
    frmBRISELBalancing *list = List();
    // The day without its time is the key of a note. The handwritten text at day + 0.2, which is
    // 04:48, and the reports of 10:30:15 therefore end up in one note.
    const double day = NoteDay(DateTimeToSerial(kBalancedAt));
    QString handWritten = QStringLiteral("Belt changed");
    ASSERT_TRUE(AppendMachineNote(db, machine, day + 0.2, handWritten).IsWritten());

    // Cancel stores nothing.
    list->RunPicker = [this](frmBRISEL_DBTree &picker) {
        // A machine is chosen and Send enabled before Cancel is pressed, so nothing but the
        // cancelling keeps the report out of the note.
        PickMachine(picker);
        picker.Command2->click();
        return int(picker.result());
    };
    list->lvListView->setCurrentItem(list->lvListView->topLevelItem(1));
    list->cmdSendDB->click();
    EXPECT_FALSE(NoteText(day).contains(QStringLiteral("BALANCING REPORT")));
    EXPECT_FALSE(list->Picker) << "a cancelled picker is closed";

    // Counts how often the picker is run. The first time a machine has to be chosen; the second
    // time the earlier choice must still stand, and Send is pressed without picking again.
    int opened = 0;
    list->RunPicker = [this, &opened](frmBRISEL_DBTree &picker) {
        if (opened++ == 0) {
            EXPECT_FALSE(picker.Command1->isEnabled()) << "Send waits for a machine";
            PickMachine(picker);
        } else {
            EXPECT_EQ(picker.MachineID, machine) << "the picker keeps the machine chosen before";
        }
        picker.Command1->click();
        return int(picker.result());
    };
    list->cmdSendDB->click();
    list->lvListView->setCurrentItem(list->lvListView->topLevelItem(2)); // the same day
    list->cmdSendDB->click();
    EXPECT_EQ(opened, 2);
    const QString note = NoteText(day);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Belt changed"))) << note.toStdString();
    EXPECT_EQ(note.count(QStringLiteral("(Single plane balancing procedure)")), 2) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Balancing improvement: 75.00%")));
    EXPECT_TRUE(note.contains(QStringLiteral("Balancing improvement: 50.00%")));
    const DbResult<NoteDateList> days = ListNoteDates(db, machine);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->Dates.size(), 2) << "one note of that day";
    EXPECT_TRUE(errors.isEmpty());

    // A note that cannot be stored is said, not passed over.
    QStringList told;
    // The list reports its own errors apart from those of the transfer window, so they are caught
    // here and `errors` stays as it was.
    list->ShowError = [&told](const QString &text) { told << text; };
    list->RunPicker = [](frmBRISEL_DBTree &picker) {
        picker.MachineID = 99999; // gone since the tree was filled
        return int(QDialog::Accepted);
    };
    list->cmdSendDB->click();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.at(0).startsWith(QStringLiteral("The report could not be stored"))) << told.at(0).toStdString();
}

// The print dialog answered with a PDF printer.
class BriselPdfDialogs : public FakeDialogs
{
public:
    QString Pdf;
    // Answers with a new printer that writes PDF to the file named in `Pdf`, so no real printer is
    // needed. `Pdf` has to be set before the print button is pressed.
    PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &) override
    {
        PrintDialogAnswer a;
        a.Confirmed = true;
        a.Printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        a.Printer->setOutputFormat(QPrinter::PdfFormat);
        a.Printer->setOutputFileName(Pdf);
        return a;
    }
};

class BriselBalancingOpener : public DesktopOpener
{
public:
    QStringList opened;
    // Notes the path and reports success without starting a program; the test then reads the
    // exported file itself.
    bool OpenFile(const QString &path) override { return opened << path, true; }
};

TEST_F(BriselBalancingWindow, PrintAndWordProcessorTakeTheShownReport)
{
    window->Proceed_ALL_BAL();
    frmBRISELBalancing *list = List();
    // The second row is the single-plane record of slot 0, with amplitudes 10 and 2.5 and a first
    // phase of 12.4 degrees. Those give the 75.00% and the rounded 12 degrees looked for in the
    // outputs.
    list->lvListView->setCurrentItem(list->lvListView->topLevelItem(1));

    BriselPdfDialogs dialogs;
    dialogs.Pdf = TestScratchFolder(QStringLiteral("briselpdf")) + QStringLiteral("/report.pdf");
    list->Dialogs = &dialogs;
    list->CmdPrint->click();
    QProcess p;
    // Needs the pdftotext tool. -layout keeps what is printed on one line together, so a value can
    // be searched with its unit, and the final "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dialogs.Pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("BALANCING REPORT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Balancing improvement: 75.00%"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10.00 mm/s rms at 12\u00b0"))) << text.toStdString();

    const QString folder = TestScratchFolder(QStringLiteral("briseldocuments"));
    SetWordExportFolderOverride(folder);
    BriselBalancingOpener opener;
    ProvideService<DesktopOpener>(&opener);
    list->cmdSendWord->click();
    // The opener is a local object and the folder override is process-wide. Both are taken back
    // before the next ASSERT, which could otherwise leave the test with them still in place.
    WithdrawService<DesktopOpener>(&opener);
    SetWordExportFolderOverride(QString());
    ASSERT_EQ(opener.opened.size(), 1);
    QFile kept(opener.opened.at(0));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(RtfToPlainText(kept.readAll()).contains(QStringLiteral("Balancing improvement: 75.00%")));
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
