/*
 * Feeds hand-built balancing records to the record check and to the note's balancing report, and
 * compares what comes out. The fixture stores a record in the older of two day notes and puts a
 * fake balancing printer in the service registry. PrintNoteBalancingReport then either reaches
 * that printer's report or ends on an error page, and the fake and the recorded print preview keep
 * what they were given. One test calls CheckBalancingRecord without a database, and another
 * replaces the recorded preview with the program's own window.
 */
#include "common/settingsstore.h"
#include "editorfixture.h"
#include "reports/notebalancing.h"
#include "reports/ui/frmprintpreview.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

using namespace editortest;

namespace {

// Layout: the mark from offset 0, the length at 4 and the version at 8, both little-endian. The
// array first grows to at least 12 bytes so both writes stay inside it, then is cut to `size`;
// size 11 thus loses the last byte of the version. Bytes from 12 on are not set, so compare a
// record only with a copy of itself.
QByteArray Record(const QByteArray &mark, qint32 length, qint32 version, int size)
{
    QByteArray r = mark;
    r.resize(std::max<qsizetype>(size, 12));
    qToLittleEndian<qint32>(length, r.data() + 4);
    qToLittleEndian<qint32>(version, r.data() + 8);
    r.resize(size);
    return r;
}

class NoteBalancing : public EditorDatabase
{
protected:
    void SetUp() override
    {
        EditorDatabase::SetUp();
        ProvideService<BalancingReportPrinter>(&printer);
        // Notes on 1 May (older) and 5 May 2023 (newest); the record on 1 May.
        for (auto [day, text] : {std::pair{may1, "older note"}, std::pair{may5, "newest note"}}) {
            double d = day;
            ASSERT_TRUE(SaveDayNote(db(), a, d, PlainTextToRtf(QString::fromLatin1(text))).IsWritten());
        }
        // The bracketed names are placeholders; the header test expects them filled as "Pump A"
        // and "older note".
        ASSERT_TRUE(SaveReportText(registry(), 12, PlainTextToRtf(QStringLiteral("Balancing of [MNam]: [Note]"))).IsWritten());
    }
    void TearDown() override
    {
        // The registry holds a pointer to a member of this fixture, so it is withdrawn before the
        // fixture goes away.
        WithdrawService<BalancingReportPrinter>(&printer);
        EditorDatabase::TearDown();
    }
    // Only updates, so the note of 1 May from SetUp must exist. A failed assertion here leaves
    // this helper but not the calling test.
    void Store(const QByteArray &record)
    {
        ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE NotePad SET BalancingData = ?, IsBalancing = 1 WHERE MachineID = ? "
                                                "AND NoteDate = ?"),
                                 {record, a, may1}));
    }
    // Days counted from 30 December 1899: 1 January 2023 is 44927, and 120 days later is 45047.
    const double may1 = 45047, may5 = 45051;
    FakeBalancingPrinter printer;
};

} // namespace

TEST(BalancingRecordChecks, FirstFailingCheckInOrder)
{
    const QString notFound = QStringLiteral("ERROR: Balancing file not found in Database");
    const QString notK9 = QStringLiteral("ERROR: File found is not Tremo K9 balancing file");
    const QString size = QStringLiteral("ERROR: Invalid balancing file size");
    const QString version = QStringLiteral("ERROR: Invalid balancing file version");
    // The order is found, mark, length, version, and the first failure wins. The length must equal
    // the highest index, 19 for 20 bytes. At 11 bytes length 10 is right, so the cut version is
    // what fails. Version 366 is 256 + 110, which a comparison of the low byte alone would take
    // for 110.
    const struct
    {
        const char *name;
        QByteArray record;
        bool found;
        QString error;
    } cases[] = {
        {"not found", Record("QM01", 19, 110, 20), false, notFound},
        {"2 bytes", "QM", true, notK9},
        {"3 bytes of the mark", "QM0", true, notK9},
        {"the mark alone", "QM01", true, size},
        {"5 bytes", "QM01\x05", true, size},
        {"11 bytes, the version cut off", Record("QM01", 10, 110, 11), true, version},
        {"another mark", Record("XM01", 19, 110, 20), true, notK9},
        {"length one more than the highest index", Record("QM01", 20, 110, 20), true, size},
        {"length a huge number", Record("QM01", -1, 110, 20), true, size},
        {"version 101", Record("QM01", 19, 101, 20), true, version},
        {"version above 255", Record("QM01", 19, 366, 20), true, version},
        {"version 100", Record("QM01", 19, 100, 20), true, QString()},
        {"version 110, the shortest", Record("QM01", 11, 110, 12), true, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckBalancingRecord(c.record, c.found), c.error);
    }
}

TEST_F(NoteBalancing, ValidRecordPrintsEverySectionWithTheShownDaysHeader)
{
    // A stored "off" for one section must neither drop that section from this report nor be
    // overwritten by it.
    SaveSetting(QStringLiteral("BalReport"), QStringLiteral("Vibration"), QStringLiteral("0"));
    const QByteArray record = Record("QM01", 39, 110, 40);
    Store(record);
    const NoteBalancingOutcome outcome = PrintNoteBalancingReport(db(), a, may1, BalancingReportSections{});
    EXPECT_TRUE(outcome.Report);
    EXPECT_EQ(printer.reports, 1);
    EXPECT_EQ(printer.errors, 0);
    EXPECT_EQ(printer.parsed, record);
    EXPECT_EQ(printer.reportDate, may1);
    const BalancingReportSections s = printer.sections;
    // The flags add up as 0 or 1, so 6 means that all six are set.
    EXPECT_EQ(s.RotorPicture + s.Vibration + s.Matrix + s.Measurements + s.TrialRun + s.UserNotes, 6);
    EXPECT_EQ(GetSetting(QStringLiteral("BalReport"), QStringLiteral("Vibration")), QStringLiteral("0"));
    // The header is filled for the shown day, not the newest note.
    EXPECT_TRUE(printer.header.contains(QStringLiteral("Balancing of Pump A: older note"))) << printer.header.toStdString();
    EXPECT_EQ(printing.shown, 1);
    EXPECT_TRUE(printing.exportHidden);
    EXPECT_TRUE(printing.document.TextDocument().toPlainText().contains(QStringLiteral("balancing report")));
}

TEST_F(NoteBalancing, ThePreviewShowsNoWordProcessorButtonForABalancingReport)
{
    // The program's own preview: a report of a valid record hides the
    // button, an error page keeps it.
    WithdrawService<ReportPrinting>(&printing);
    ProvidePrintPreviewService();
    const struct
    {
        const char *name;
        QByteArray record;
        bool report, buttonShown;
    } cases[] = {{"valid record", Record("QM01", 39, 110, 40), true, false},
                 {"bad record", QByteArray("XX"), false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.record);
        bool looked = false;
        // Queued before the printing call, because that call blocks in the preview's modal loop;
        // the timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
            // A failed assertion leaves only the lambda. `looked` then stays false and the check
            // after the call reports it.
            ASSERT_NE(preview, nullptr);
            EXPECT_TRUE(preview->isVisible());
            // Wide enough for the whole strip.
            preview->resize(1600, 900);
            // The resize takes effect through posted events, which must be delivered before the
            // buttons' visibility is read.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(preview->ButtonExport2Word()->isVisible(), c.buttonShown);
            EXPECT_TRUE(preview->ButtonSaveAs()->isVisible());
            looked = true;
            // Ends the modal loop; without it the printing call would not return.
            preview->reject();
        });
        EXPECT_EQ(PrintNoteBalancingReport(db(), a, may1, BalancingReportSections{}).Report, c.report);
        EXPECT_TRUE(looked);
    }
    WithdrawPrintPreviewService();
}

TEST_F(NoteBalancing, EveryBadRecordGetsItsErrorPage)
{
    const struct
    {
        const char *name;
        QByteArray record; // null: the note has no record
        QString error;
    } cases[] = {
        {"no record", QByteArray(), QStringLiteral("ERROR: Balancing file not found in Database")},
        {"an empty record", QByteArray("", 0), QStringLiteral("ERROR: Balancing file not found in Database")},
        {"2 bytes", "QM", QStringLiteral("ERROR: File found is not Tremo K9 balancing file")},
        {"6 bytes", "QM01\x01\x02", QStringLiteral("ERROR: Invalid balancing file size")},
        {"version 101", Record("QM01", 39, 101, 40), QStringLiteral("ERROR: Invalid balancing file version")},
    };
    int shown = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A null array leaves the note as SetUp wrote it, while the empty one is stored. The null
        // case has to come first, since later cases leave their record in the row.
        if (!c.record.isNull())
            Store(c.record);
        const NoteBalancingOutcome outcome = PrintNoteBalancingReport(db(), a, may1, BalancingReportSections{});
        EXPECT_FALSE(outcome.Report);
        EXPECT_EQ(printer.error, c.error);
        // The counter runs on over the cases, so each must show exactly one page.
        EXPECT_EQ(printing.shown, ++shown);
        EXPECT_TRUE(printing.document.TextDocument().toPlainText().contains(c.error));
    }
    EXPECT_EQ(printer.reports, 0);
    EXPECT_FALSE(printing.exportHidden);

    // Fields the printer finds absurd: its reason on the error page.
    Store(Record("QM01", 39, 110, 40));
    // The record passes the checks of mark, length and version, so the refusal can come only from
    // the printer's own parsing.
    printer.parseFailure = QStringLiteral("run count 40000 is absurd");
    const NoteBalancingOutcome absurd = PrintNoteBalancingReport(db(), a, may1, BalancingReportSections{});
    EXPECT_FALSE(absurd.Report);
    EXPECT_TRUE(printer.error.contains(QStringLiteral("run count 40000 is absurd")));
    EXPECT_EQ(printer.reports, 0);
}
