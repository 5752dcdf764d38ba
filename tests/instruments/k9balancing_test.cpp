/*
 * Builds one synthetic balancing record in memory and drives it through parsing, text formatting,
 * PDF output and database storage. BalancingRecord supplies the bytes, and the tests spoil single
 * bytes of it to reach the refusals. ParseBalancingFile leaves its result in the globals
 * CurrentBalancing and CurrentFileHeader, so a test that reads them or prints a report parses its
 * own record first. PDF checks go through the external pdftotext program, while the database tests
 * use a fixture whose fake printing service keeps the document. Expected numbers follow from the
 * values patched into the record, so changing a patch means changing the checks that depend on it.
 */
#include "common/bytecodec.h"
#include "common/capabilities.h"
#include "common/formats.h"
#include "database/machinenotes.h"
#include "instruments/k8/k8measurementfile.h"
#include "instruments/k9/k9balancing.h"
#include "instruments/k9/ui/k9commands.h"
#include "measurementfilegenerator.h"
#include "reports/notebalancing.h"
#include "reports/reportdocument.h"
#include "tests/database/measurement_fixture.h"
#include "windowfakes.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextDocument>

#include <gtest/gtest.h>

// The balancing runs of the K9 collector: decoding a stored record, the
// report's texts, the report and its error page read back from PDF, and the
// balancing list of a machine.

namespace {

// A two-plane (or one-plane) balancing run of the generator with every field
// the report prints set, as stored (the file and one 0 byte).
QByteArray BalancingRecord(quint8 rotorType = 0, quint8 runs = 4, qint32 version = 110)
{
    GeneratedFile generated = BalancingFile(CollectorFamily::K9, rotorType == 2 ? 1 : 2);
    generated.Version = version;
    generated.RunCount = runs;
    generated.Note = QStringLiteral("Fan balanced | new key; check belt");
    QByteArray f = BuildMeasurementFile(generated);
    // The length field is written before the trailing 0 byte is appended, so it counts the file
    // alone and not the stored form.
    PatchInt32(f, 4, static_cast<qint32>(f.size()));
    // Clears generated content so that fields without a patch read as 0. This must come before the
    // patches, which lie between 302 and 1719. Byte 284, the run count, is just outside the range
    // and survives.
    for (int i = 285; i < 1720; ++i)
        f[i] = 0;
    PatchByte(f, 302, 4);          // G 6.3
    PatchByte(f, 303, rotorType);
    PatchSingle(f, 308, 24.99f);   // rev/s
    PatchInt32(f, 312, 0x200);
    PatchSingle(f, 316, 1499.5f);
    PatchSingle(f, 320, 12.34f);   // kg
    PatchSingle(f, 324, 149.6f);
    PatchSingle(f, 328, 120.0f);
    PatchSingle(f, 332, 800.0f);
    PatchSingle(f, 336, 350.0f);
    PatchSingle(f, 340, 500.0f);
    PatchSingle(f, 344, 0.5f);
    PatchSingle(f, 348, 0.6f);
    // Runs count from 1 and take 8 bytes each: run 1 of the left plane is at 616 and 620, of the
    // right plane at 1128 and 1132. With 4 runs the left amplitude falls from 10 to 2.5 and the
    // right from 8 to 2, which is the 75% improvement the report test looks for.
    for (int run = 1; run <= runs; ++run) {
        PatchSingle(f, 608 + 8 * run, 10.0f / run);
        PatchSingle(f, 612 + 8 * run, 12.34f * run);
        PatchSingle(f, 1120 + 8 * run, 8.0f / run);
        PatchSingle(f, 1124 + 8 * run, 200.0f + run);
    }
    PatchSingle(f, 1644, 25.0f);
    PatchSingle(f, 1656, 0.5f); // equal to the permissible mass: OK
    PatchSingle(f, 1664, 0.9f); // above it: not OK
    PatchSingle(f, 1672, 12.0f);
    PatchSingle(f, 1680, 9.0f);
    for (int i = 0; i < 8; ++i)
        PatchSingle(f, 1688 + 4 * i, 0.1234567f * (i + 1));
    // Has to follow the last patch, since it is computed from the bytes, and precede the extra 0
    // byte, which is not part of the file.
    RecomputeCheckValue(f);
    f.append('\0');
    return f;
}

// Writes the document to a scratch PDF and returns the text pdftotext extracts from it. The "-"
// argument sends the text to standard output. If the program cannot start, the result is empty:
// checks for present text then fail, but checks for absent text pass, so a test needs at least one
// of the former.
QString PdfText(const ReportDocument &doc, const QString &name)
{
    const QString pdf = TestScratchFolder(QStringLiteral("balancingpdf")) + QLatin1Char('/') + name;
    EXPECT_TRUE(doc.WritePdf(pdf).IsWritten());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QTextDocument &Header()
{
    // The static object outlives the call, so the returned reference stays valid, and it is built
    // on first use rather than at program start. The text is set again on every call, which undoes
    // changes made through an earlier use.
    static QTextDocument header;
    header.setPlainText(QStringLiteral("Plant A - Pump 1 balancing"));
    return header;
}

TEST(K9Balancing, DecodingTakesEveryFieldWithItsRounding)
{
    QString reason;
    ASSERT_TRUE(ParseBalancingFile(BalancingRecord(), &reason)) << reason.toStdString();
    // A reference to the global, not a copy: the later parses in this test change what b shows, so
    // its checks come before them.
    const BalancingReportValues &b = CurrentBalancing;
    EXPECT_EQ(b.RotorType, 0);
    EXPECT_EQ(b.RunCount, 4);
    EXPECT_FLOAT_EQ(b.BalanceGrade, 6.3f);
    EXPECT_TRUE(b.GradeKnown);
    EXPECT_TRUE(b.UnbalanceKnown);
    EXPECT_FLOAT_EQ(b.BalancingSpeed, 1499.0f); // 24.99 x 60 = 1499.4
    EXPECT_FLOAT_EQ(b.ServiceSpeed, 1500.0f);   // 1499.5: halves to even
    EXPECT_FLOAT_EQ(b.RotorMass, 12.3f);
    EXPECT_FLOAT_EQ(b.RadiusR1, 150.0f);
    EXPECT_FLOAT_EQ(b.MatrixA11, 0.123457f);
    // Run 4 of the right plane: 8.0 / 4 = 2.0. Index 64 on the left was never patched, so it reads
    // 0.
    EXPECT_FLOAT_EQ(b.AmplitudeRight[4], 2.0f);
    EXPECT_FLOAT_EQ(b.AmplitudeLeft[64], 0.0f);
    EXPECT_EQ(b.ToleranceLeft, QStringLiteral("OK"));
    EXPECT_EQ(b.ToleranceRight, QStringLiteral("not OK"));
    EXPECT_EQ(CurrentFileHeader.FileVersion, 110);
    EXPECT_EQ(CurrentFileHeader.MeasType, 5);

    // The run count: version 100 takes the larger of bytes 284 and 307.
    const struct
    {
        qint32 version;
        quint8 at284, at307;
        qint16 runs;
    } counts[] = {{100, 3, 5, 5}, {110, 3, 5, 3}, {100, 5, 3, 5}};
    // The third row tells "the larger one" apart from "always byte 307": with 5 and 3 the result
    // is still 5. Version 110 uses byte 284 and ignores the 5 at 307.
    for (const auto &c : counts) {
        QByteArray r = BalancingRecord(0, c.at284, c.version);
        // BalancingRecord zeroes byte 307, so it is set on the finished record.
        r[307] = static_cast<char>(c.at307);
        ASSERT_TRUE(ParseBalancingFile(r, &reason));
        EXPECT_EQ(CurrentBalancing.RunCount, c.runs) << c.version << " " << int(c.at307);
    }
    // Grade codes.
    for (const auto &[code, grade, known] : {std::tuple{0, 0.0f, false}, {7, 1000.0f, true}, {8, 0.0f, false}}) {
        EXPECT_FLOAT_EQ(BalanceGradeValue(static_cast<quint8>(code)), grade);
        // BalanceGradeValue returns the grade and also sets GradeKnown in CurrentBalancing, so
        // this check must follow the call above. Codes 0 and 8 give 0 and mark the grade as
        // unknown.
        EXPECT_EQ(CurrentBalancing.GradeKnown, known);
    }
}

TEST(K9Balancing, RecordsTheReportCannotReadAreRefusedUnchanged)
{
    QString reason;
    ASSERT_TRUE(ParseBalancingFile(BalancingRecord(), &reason));
    // The last matrix value occupies bytes 1716 to 1719, so a record of 1719 bytes cuts into it.
    QByteArray shortRecord = BalancingRecord().left(1719);
    EXPECT_FALSE(ParseBalancingFile(shortRecord, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("1719")));
    QByteArray many = BalancingRecord();
    // A 65th left run would start at 608 + 8 * 65 = 1128, where the right plane's first run is
    // stored.
    many[284] = static_cast<char>(65);
    EXPECT_FALSE(ParseBalancingFile(many, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("65")));
    EXPECT_EQ(CurrentBalancing.RunCount, 4); // the last sound record stays
}

// The unit follows the size of the value, and the cases sit near the changes: a mass of 1000 stays
// in gr while 1500 becomes Kg. The second argument of UnbalanceText picks a part: 1 the number, 2
// the unit, 3 nothing; without it both are returned.
TEST(K9Balancing, NumberTexts)
{
    const QString micro = QStringLiteral("\u00B5m");
    const struct
    {
        QString got, want;
    } cases[] = {
        {MassText(0.1f), QStringLiteral("100.0 mg")},
        {MassText(0.5f), QStringLiteral("0.500 gr")},
        {MassText(1000), QStringLiteral("1000 gr")},
        {MassText(1500), QStringLiteral("1.5 Kg")},
        {MassText(-1), QStringLiteral("WRONG ENTRY")},
        {DisplacementText(100), QStringLiteral("100.000 ") + micro},
        {DisplacementText(250), QStringLiteral("0.250 mm")},
        {DisplacementText(2500), QStringLiteral("2.5 mm")},
        {UnbalanceText(100), QStringLiteral("100.0 gmm")},
        {UnbalanceText(1000), QStringLiteral("1000 gmm")},
        {UnbalanceText(5000), QStringLiteral("5.0 Kgmm")},
        {UnbalanceText(250000), QStringLiteral("0.25 Kgm")},
        {UnbalanceText(5000, 1), QStringLiteral("5.0")},
        {UnbalanceText(5000, 2), QStringLiteral("Kgmm")},
        {UnbalanceText(5000, 3), QString()},
        {AngleText(12.34f), QStringLiteral("12.3\u00B0\"")},
        {SpeedText(1499.6f), QStringLiteral("1500 RPM")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(K9Balancing, TheSketchesAreDrawnForTheThreeRotorTypes)
{
    for (const qint16 type : {0, 1, 2}) {
        const QImage sketch = frmK8BalancingPicture::Sketch(type);
        // The pixel at (169, 80) is the middle of a 338 x 161 image, so comparing it with a corner
        // pixel shows that something was drawn. A type outside 0 to 2 gives a null image.
        ASSERT_EQ(sketch.size(), QSize(338, 161));
        EXPECT_NE(sketch.pixel(2, 2), sketch.pixel(169, 80)) << type; // ground and shaft
    }
    EXPECT_TRUE(frmK8BalancingPicture::Sketch(3).isNull());
}

TEST(K9Balancing, ATwoPlaneReportReadsBackFromItsPdf)
{
    QString reason;
    ASSERT_TRUE(ParseBalancingFile(BalancingRecord(), &reason));
    ReportDocument doc;
    // Day 40000 is the caller's date, chosen to differ from the record's own, which the last check
    // expects in print. The default sections include the matrix and the comments.
    PrintBalancingReport(doc, Header(), 40000, BalancingReportSections{});
    const QString text = PdfText(doc, QStringLiteral("two.pdf"));
    // The match is literal, so the titles are spelled exactly as the report prints them.
    for (const char *title :
         {"Plant A - Pump 1 balancing", "Balancing Report", "Rotor data", "Wide symetric/asymetric", "1499 RPM",
          "Balance quality grade G 6.3", "Permisible unbalance", "Initial unbalance", "Final unbalance", "not OK",
          "Final Vibration (x1RPM)", "Balancing Matrix", "0.123457", "Measurement list", "Trial runs",
          "Total improvement: 75%", "Comments", "Operator,"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title << "\n" << text.toStdString();
    }
    // The note keeps its separators in one cell.
    EXPECT_TRUE(text.contains(QStringLiteral("Fan balanced | new key; check belt"))) << text.toStdString();
    // The record's own date, not the caller's.
    EXPECT_TRUE(text.contains(QStringLiteral("Balancing date:") + MeasurementDateText(CurrentBalancing.BalancingDate)));
}

TEST(K9Balancing, SectionsSwitchedOffAndAMissingRotorMassArePrintedAsSuch)
{
    QByteArray record = BalancingRecord(2);
    // A mass of 0 counts as not given: the report drops the "Rotor mass" text and prints N/A.
    PatchSingle(record, 320, 0.0f);
    QString reason;
    ASSERT_TRUE(ParseBalancingFile(record, &reason));
    ReportDocument doc;
    BalancingReportSections sections;
    sections.Matrix = 0;
    sections.UserNotes = 0;
    PrintBalancingReport(doc, Header(), 40000, sections);
    const QString text = PdfText(doc, QStringLiteral("one.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("One plane balancing")));
    EXPECT_TRUE(text.contains(QStringLiteral("N/A")));
    EXPECT_FALSE(text.contains(QStringLiteral("Rotor mass")));
    EXPECT_FALSE(text.contains(QStringLiteral("Balancing Matrix")));
    EXPECT_FALSE(text.contains(QStringLiteral("Comments")));
    EXPECT_TRUE(text.contains(QStringLiteral("Trial run")));
}

TEST(K9Balancing, TheErrorPageShowsTheReasonAndTheCallersDate)
{
    ReportDocument doc;
    PrintBalancingReportError(doc, Header(), QStringLiteral("ERROR: Invalid balancing file size"), 45000);
    EXPECT_EQ(doc.PageCount(), 1);
    const QString text = PdfText(doc, QStringLiteral("error.pdf"));
    for (const char *line : {"TREMO K8/K9 Analyzer", "Invalid data in Balancing report", "Report cannot be shown!",
                             "ERROR: Invalid balancing", "Plant A - Pump 1 balancing"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
}

// Adds the printing service and the K9 commands to the database fixture. Registering the commands
// is expected to provide BalancingReportPrinter, which the first test asserts.
class K9BalancingNotes : public MeasurementDb
{
protected:
    void SetUp() override
    {
        MeasurementDb::SetUp();
        ProvideService<ReportPrinting>(&printing);
        RegisterK9MeasurementCommands();
        folder = TestScratchFolder(QStringLiteral("balance"));
    }
    void TearDown() override
    {
        // The fake printer is a member of the fixture and dies with it, so both services are
        // withdrawn here; otherwise a later test could reach a dangling pointer.
        ProvideService<ReportPrinting>(nullptr);
        ProvideService<BalancingReportPrinter>(nullptr);
        MeasurementDb::TearDown();
    }
    // Removes the trailing 0 byte to get the file as the collector delivers it; storing puts that
    // byte back. A failed ASSERT_TRUE leaves this helper but not the calling test, which
    // continues.
    void Store(const QByteArray &record, double day)
    {
        const QString path = WriteGeneratedFile(folder, QStringLiteral("b.QM4"), record.chopped(1));
        ASSERT_TRUE(StoreBalancingFile(db, path, machine, day).IsWritten());
    }
    FakePrinting printing;
    QString folder;
};

TEST_F(K9BalancingNotes, TheDayNotePrintsTheReportThroughTheService)
{
    ASSERT_TRUE(HasService<BalancingReportPrinter>());
    Store(BalancingRecord(), 46000);
    NoteBalancingOutcome outcome = PrintNoteBalancingReport(db, machine, 46000, BalancingReportSections{});
    EXPECT_TRUE(outcome.Report) << outcome.Error.toStdString();
    EXPECT_EQ(printing.shown, 1);
    EXPECT_TRUE(printing.document.TextDocument().toPlainText().contains(QStringLiteral("Trial runs")));

    // Too many runs: the error page.
    QByteArray many = BalancingRecord();
    // Storing accepts a record with 80 runs; the refusal comes when the report is printed. The
    // second store for day 46000 replaces the first, so the error page is what gets printed.
    many[284] = static_cast<char>(80);
    Store(many, 46000);
    outcome = PrintNoteBalancingReport(db, machine, 46000, BalancingReportSections{});
    EXPECT_FALSE(outcome.Report);
    EXPECT_TRUE(printing.document.TextDocument().toPlainText().contains(QStringLiteral("Report cannot be shown!")));
}

TEST_F(K9BalancingNotes, TheListIsNewestFirstAndDeleteClearsTheMarkOnly)
{
    // A machine without balancing days gives a list holding the single marker NoBalancingDay, not
    // an empty list. Machine 0 gives the same.
    EXPECT_EQ(GetBalancingList(db, machine), QList<double>{NoBalancingDay});
    EXPECT_EQ(GetBalancingList(db, 0), QList<double>{NoBalancingDay});
    // The time of day is dropped: 46000.75 is listed as 46000.
    Store(BalancingRecord(), 46000.75);
    Store(BalancingRecord(), 46010);
    EXPECT_EQ(GetBalancingList(db, machine), (QList<double>{46010, 46000}));

    EXPECT_TRUE(ClearBalancingFlag(db, machine, 46010));
    EXPECT_FALSE(ClearBalancingFlag(db, machine, 46020));
    EXPECT_EQ(GetBalancingList(db, machine), QList<double>{46000});
    // The fallback of true makes a failed query fail this check instead of passing as "no record".
    EXPECT_FALSE(HasBalancingRecord(db, machine, 46010).ValueOr(true));
    bool found = false;
    const DbResult<QByteArray> kept = ReadBalancingData(db, machine, 46010, found);
    EXPECT_TRUE(found);
    // Clearing the flag hides the day from the list but leaves the stored bytes, including the 0
    // byte added on storing.
    EXPECT_EQ(*kept, BalancingRecord());
}

// A database upgraded without the BalancingData column refuses the record
// with a message and keeps the file.
TEST_F(K9BalancingNotes, ADatabaseWithoutTheBalancingColumnRefusesTheRecord)
{
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE NotePad DROP COLUMN BalancingData")));
    // Calls the import directly because Store asserts success, and here a refusal is expected. The
    // refusal must name the column, keep the file and leave no NotePad row behind.
    const QString path = WriteGeneratedFile(folder, QStringLiteral("b.QM4"), BalancingRecord().chopped(1));
    const WriteOutcome outcome = StoreBalancingFile(db, path, machine, 46000);
    EXPECT_TRUE(outcome.IsRefused());
    EXPECT_TRUE(outcome.Reason.contains(QStringLiteral("BalancingData")));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad")), 0);
}

} // namespace
