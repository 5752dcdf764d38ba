// The spectrum window's printed outputs: the spectrum and envelope reports
// (read back from PDF and RTF) and the transfer-report entry.

#include "outputs_fakes.h"
#include "window_fixture.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "reports/reportdocument.h"
#include "spectrum/spectrumreport.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace spectrumtest;
using namespace outputstest;

namespace {

// Writes the report to a PDF in the scratch folder and returns its text. A failed write is
// recorded with EXPECT and the run goes on, so the caller's text checks still report what they
// find.
QString PdfText(const ReportDocument &doc, const QString &name)
{
    const QString path = TestScratchFolder(QStringLiteral("pdf")) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    EXPECT_TRUE(doc.WritePdf(path).IsWritten());
    // The "-" argument makes pdftotext write to standard output, which is what RunTool hands back.
    // If the tool cannot run or exits with an error the text is empty, so a caller's contains()
    // checks fail instead of being skipped.
    return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
}

// Counts the pictures in the PDF by listing them with pdfimages. It writes to the same path as
// PdfText, so for one name the two calls replace each other's file and have to read it before the
// next write, as both do.
int PdfPictureCount(const ReportDocument &doc, const QString &name)
{
    const QString path = TestScratchFolder(QStringLiteral("pdf")) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    EXPECT_TRUE(doc.WritePdf(path).IsWritten());
    // pdfimages -list: two header lines, then one line a picture (an image
    // with its soft mask counts once).
    const QStringList lines = QString::fromUtf8(RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int pictures = 0;
    // Starting at 2 passes over the two header lines. If the tool fails there are no lines, the
    // loop does not run and the count is 0.
    for (int i = 2; i < lines.size(); ++i) {
        // simplified() squeezes the column padding to single spaces, so field 2 is the type
        // column: a row such as "1 0 image 600 ..." counts, one with "smask" there does not.
        // value(2) gives an empty string on a row with too few fields, where at(2) would assert.
        if (lines.at(i).simplified().split(QLatin1Char(' ')).value(2) == QStringLiteral("image"))
            ++pictures;
    }
    return pictures;
}

// The cells of the last table of an RTF document, row by row.
std::vector<QStringList> LastTable(const QByteArray &rtf)
{
    // The RTF is read back through the program's own reader into a text document, so the tables
    // can be walked as objects instead of searching the markup.
    QTextDocument doc;
    ReadRtf(doc, rtf);
    QTextTable *last = nullptr;
    // A table is a kind of frame in Qt, hence the cast. Only direct children of the root frame are
    // looked at, so a table nested in another table's cell is not found. Each match replaces the
    // one before, which leaves the last.
    for (QTextFrame *f : doc.rootFrame()->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(f))
            last = t;
    }
    std::vector<QStringList> rows;
    // Without a table the result is an empty vector, so callers check the size before they index a
    // row.
    if (last == nullptr)
        return rows;
    for (int r = 0; r < last->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < last->columns(); ++c) {
            const QTextTableCell cell = last->cellAt(r, c);
            // Selecting from the cell's first to its last cursor position takes in its whole text,
            // even when it holds several paragraphs.
            QTextCursor from = cell.firstCursorPosition();
            from.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            row << from.selectedText().trimmed();
        }
        rows.push_back(row);
    }
    return rows;
}

// Fixture for the reports that need a real window on a test database; the tests of pure text
// further down use plain TEST instead.
class SpectrumReports : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The texts expected from the windows are in hertz, so the unit is fixed here after the
        // base set-up and does not depend on what an earlier test left behind.
        SetFrequencyInHz(true);
    }
};

} // namespace

// Opens a window for each case, prints it once, and checks that one document twice: through the
// PDF for texts and pictures, and through the RTF for the exact numbers of the peak table.
TEST_F(SpectrumReports, ReportsAsPdfShowTitlePathPeakTableAndTheirPictures)
{
    const qint32 withSignal = fx.AddSpectrum(fx.dirH);
    // The false leaves out the time signal, which is why this spectrum is expected to print one
    // picture and the one above two.
    const qint32 without = fx.AddSpectrum(fx.dirV, false);
    const qint32 envelope = fx.AddEnvelope(fx.dirH);
    const struct
    {
        const char *name;
        quint8 kind;
        qint32 key;
        // The plot the window is switched to before printing. The first two cases differ in this
        // alone and expect the same two pictures: the report does not depend on which of them is
        // on screen.
        quint8 shown;
        const char *title, *path, *amplitude;
        int pictures;
    } cases[] = {
        {"spectrum with time signal", 1, withSignal, 1, "SPECTRA REPORT", "Plant 1\\Fan\\P1\\Horizontal", "mm/s", 2},
        {"time-signal window", 1, withSignal, 2, "SPECTRA REPORT", "Plant 1\\Fan\\P1\\Horizontal", "mm/s", 2},
        {"spectrum alone", 1, without, 1, "SPECTRA REPORT", "Plant 1\\Fan\\P1\\Vertical", "mm/s", 1},
        {"envelope", 3, envelope, 3, "ENVELOPE REPORT", "Plant 1\\Fan\\P1\\Horizontal", "gEN", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmSpectru *w = ShowWindow(c.kind, c.key);
        w->setTypeGrafic(c.shown);
        // Taken before printing and compared afterwards, because a report that needs both pictures
        // must still leave the user's window on the plot and settings it had.
        const SpectrumView view = w->View();
        ReportDocument doc;
        w->PrintValori(doc, 30);
        EXPECT_TRUE(w->View() == view);
        const QString text = PdfText(doc, QString::fromLatin1(c.name));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.path)));
        EXPECT_TRUE(text.contains(QStringLiteral("Collected :")));
        EXPECT_TRUE(text.contains(QStringLiteral("Shaft Speed=")));
        EXPECT_TRUE(text.contains(QStringLiteral("Frequency (Hz)")));
        EXPECT_TRUE(text.contains(QStringLiteral("Observation(+/-0.13 Hz)")));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.amplitude)));
        EXPECT_EQ(PdfPictureCount(doc, QString::fromLatin1(c.name)), c.pictures);

        // The RTF holds the same peak table.
        const std::vector<QStringList> table = LastTable(doc.Rtf());
        // An envelope window keeps its peaks in separate lists, and its amplitudes are formatted
        // with the envelope's overall value instead of the view's RMS.
        const bool env = c.kind == 3;
        const std::vector<float> &f = env ? w->Drawing().EnvelopePeakFrequencies : w->Drawing().PeakFrequencies;
        const std::vector<float> &a = env ? w->Drawing().EnvelopePeakAmplitudes : w->Drawing().PeakAmplitudes;
        // Has to stop the test here: the lines below index row 0, and with the header alone the
        // loop would check nothing.
        ASSERT_GE(table.size(), 2u);
        EXPECT_EQ(table[0].value(0), QStringLiteral("Nos"));
        // Row 0 is the header and the peak lists are used from index 1, so row k of the table
        // belongs to f[k] and a[k] with no shift. Element 0 of the lists is not a peak.
        for (size_t k = 1; k < table.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(table[k].value(0), QString::number(k));
            EXPECT_EQ(table[k].value(1), FormatNumber(f[k], 2));
            EXPECT_EQ(table[k].value(2), FormatValueFine(a[k], env ? w->Record().EnvelopeOverall : w->View().RMS));
        }
        // 30 rows were asked for, and the header makes 31.
        EXPECT_LE(table.size(), 31u);
        // The window goes last, since the loop above still reads its record, view and peak lists
        // for each row.
        delete w;
    }
}

TEST_F(SpectrumReports, RowsNeverRunPastThePeakListAndAnOtherKindPrintsNothing)
{
    // No time signal is needed here; the test is about the number of table rows.
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH, false));
    const std::vector<float> &a = w->Drawing().PeakAmplitudes;
    qint32 peaks = 0;
    // Counts the peaks from index 1 up to the first amplitude that is not positive, so unused
    // entries at the end of the list do not count. The bound is tested before the element is read.
    while (size_t(peaks + 1) < a.size() && a[size_t(peaks + 1)] > 0)
        ++peaks;
    // With no peaks the expected size would be 1 for all three row counts and the test would prove
    // nothing.
    ASSERT_GT(peaks, 0);
    // 0 asks for the header alone, 2 for a short table, and 5000 for more than the list is
    // expected to hold. With 12 peaks, say, the sizes would be 1, 3 and 13.
    for (qint32 rows : {0, 2, 5000}) {
        SCOPED_TRACE(rows);
        ReportDocument doc;
        w->PrintValori(doc, rows);
        EXPECT_EQ(LastTable(doc.Rtf()).size(), size_t(1 + std::min(rows, peaks)));
    }
    // 7 is none of the plot kinds printed above (1, 2 and 3). PrintValori must then not even start
    // the document, which HasDocument shows.
    w->setTypeGrafic(7);
    ReportDocument none;
    w->PrintValori(none, 30);
    EXPECT_FALSE(none.HasDocument());
}

// Calls the report writer directly with a filled-in input, so no window or database takes part.
TEST(SpectrumReportText, StoredHeaderStandsInForTheTitleAndBearingsAreListed)
{
    SpectrumReportInput in;
    in.PlantName = QStringLiteral("P");
    // A bearing is listed when its second field is filled in: the "-" pairs fall out, even with a
    // maker named, and the remaining two are joined with "; ".
    in.Bearings = {{QStringLiteral("-"), QStringLiteral("-")},
                   {QStringLiteral("Maker2"), QStringLiteral("-")},
                   {QStringLiteral("Maker3"), QStringLiteral("6306")},
                   {QStringLiteral("Maker4"), QStringLiteral("NU210")}};
    in.BC = 0.456f;
    // A header replaces the title only if it has visible text. The middle case is valid, non-empty
    // RTF that holds three spaces, so testing the byte array for emptiness would wrongly drop the
    // title.
    const struct
    {
        QByteArray header;
        bool title;
    } cases[] = {{PlainTextToRtf(QStringLiteral("Our own header")), false},
                 {PlainTextToRtf(QStringLiteral("   ")), true},
                 {QByteArray(), true}};
    for (const auto &c : cases) {
        in.HeaderRtf = c.header;
        ReportDocument doc;
        ASSERT_TRUE(PrintSpectrumReport(doc, in, 0));
        const QString text = RtfToPlainText(doc.Rtf());
        EXPECT_EQ(text.contains(QStringLiteral("SPECTRA REPORT")), c.title);
        EXPECT_EQ(text.contains(QStringLiteral("Our own header")), !c.title);
        EXPECT_TRUE(text.contains(QStringLiteral("Bearing(s)=Maker3 6306; Maker4 NU210")));
        EXPECT_TRUE(text.contains(QStringLiteral("BC = 0.46")));
    }
    // A BC of 0 leaves its line out, whereas 0.456 above printed as 0.46.
    in.BC = 0;
    in.InHz = false;
    // The speed is given in Hz and printed in RPM: 24.75 x 60 = 1485.0, with a thousands comma. In
    // the same way 7.5 RPM is 0.125 Hz, in step with the 0.13 Hz expected of the windows.
    in.CursorShaftSpeed = 24.75f;
    ReportDocument doc;
    PrintSpectrumReport(doc, in, 0);
    const QString text = RtfToPlainText(doc.Rtf());
    EXPECT_FALSE(text.contains(QStringLiteral("BC =")));
    EXPECT_TRUE(text.contains(QStringLiteral("Shaft Speed=1,485.0 RPM")));
    EXPECT_TRUE(text.contains(QStringLiteral("Observation(+/-7.5 RPM)")));
}

TEST(SpectrumReportText, AlarmPairsAreGradedLevelByLevel)
{
    // A level of 0 or 9999 counts as not set. With neither set the grade is -1 with no text; with
    // one set, the other is ignored, so 5 against 2 and 0 is a Warning and 5 against 0 and 3 a
    // Danger. Reaching a level is enough: 2 against 2 is already a Warning.
    const struct
    {
        float value, warning, danger;
        const char *text;
        int level;
    } cases[] = {
        {1, 9999, 9999, "", -1}, {1, 0, 0, "", -1},        {1, 2, 3, "Ok", 0},
        {2, 2, 3, "Warning", 1}, {3, 2, 3, "Danger", 2},   {5, 2, 0, "Warning", 1},
        {5, 2, 9999, "Warning", 1}, {5, 0, 3, "Danger", 2}, {1, 0, 3, "Ok", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.value).arg(c.warning).arg(c.danger).toStdString());
        const AlarmGrade g = GradeAlarmPair(c.value, c.warning, c.danger);
        EXPECT_EQ(g.Text, QString::fromLatin1(c.text));
        EXPECT_EQ(g.Level, c.level);
    }
    EXPECT_EQ(GradeAlarmPair(3, 2, 3).Colour, QColor(255, 0, 0));
    EXPECT_EQ(GradeAlarmPair(2, 2, 3).Colour, QColor(255, 128, 0));
    EXPECT_EQ(GradeAlarmPair(1, 2, 3).Colour, QColor(0, 128, 0));
}

TEST_F(SpectrumReports, TransferEntriesTakeTheEnvelopeOfTheirOwnDirection)
{
    // Two directions measured at the same moment, each with its envelope.
    const qint32 h = fx.AddSpectrum(fx.dirH, false);
    const qint32 v = fx.AddSpectrum(fx.dirV, false);
    fx.AddEnvelope(fx.dirH);
    fx.AddEnvelope(fx.dirV);
    // Both envelopes have the same date, so the values must differ to tell them apart. Looking one
    // up by date without the direction would show 0.9 for the horizontal entry, or 0.3 for the
    // vertical one.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE EnvelopeData SET TotalRMSA = 0.9 WHERE DirectionID = ?"),
                                {fx.dirV}));
    // No WHERE, so both directions get the levels. The horizontal envelope at 0.3 stays below 0.5,
    // the vertical one at 0.9 is above 0.8 and grades as Danger.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Direction SET NarrowAL1 = 0.5, NarrowAL2 = 0.8")));
    frmSpectru *wh = ShowWindow(SpectrumPlotKind::Spectrum, h);
    frmSpectru *wv = ShowWindow(SpectrumPlotKind::Spectrum, v);

    const struct
    {
        quint8 filter;
        // Whether the entry is expected in the report. Filters 1 and 2 drop the horizontal entry,
        // which has no alarm; 0 and 9 let both through.
        bool horizontal, vertical;
    } cases[] = {{0, true, true}, {1, false, true}, {2, false, true}, {9, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.filter));
        ReportDocument doc;
        // The caller opens and closes the document here, because several windows add their entries
        // to the same one.
        doc.StartDoc();
        QString problem;
        EXPECT_EQ(wh->PrintINDIRECTValori(c.filter, doc, 3, QStringLiteral("1"), &problem), c.horizontal);
        // A filtered entry also returns false, so the empty text is what tells it from a failed
        // read.
        EXPECT_TRUE(problem.isEmpty());
        // A blank number prints the path without "1. " or a lone ". " in front, which the check on
        // ". Plant 1" below relies on.
        EXPECT_EQ(wv->PrintINDIRECTValori(c.filter, doc, 3, QStringLiteral(" "), &problem), c.vertical);
        doc.EndDoc();
        const QString text = RtfToPlainText(doc.Rtf());
        EXPECT_EQ(text.contains(QStringLiteral("1. Plant 1\\Fan\\P1\\Horizontal")), c.horizontal);
        EXPECT_EQ(text.contains(QStringLiteral("Envelope = 0.3000 gEN")), c.horizontal);
        EXPECT_TRUE(text.contains(QStringLiteral("Envelope = 0.9000 gEN")));
        EXPECT_TRUE(text.contains(QStringLiteral("Plant 1\\Fan\\P1\\Vertical")));
        EXPECT_FALSE(text.contains(QStringLiteral(". Plant 1\\Fan\\P1\\Vertical")));
        EXPECT_TRUE(text.contains(QStringLiteral("Spectrum details")));
        EXPECT_TRUE(text.contains(QStringLiteral("Danger")));
        // Overall and bearing-condition levels are not set: no status, "-" levels.
        const std::vector<QStringList> table = LastTable(doc.Rtf());
        ASSERT_GE(table.size(), 2u); // the header and the peak rows of the last entry
        // Three peak rows were asked for, plus the header.
        ASSERT_LE(table.size(), 4u);
        EXPECT_EQ(table[0].value(0), QStringLiteral("Nos"));
    }
}

// No envelope at the spectrum's date prints dashes; an envelope table that
// cannot be read leaves the entry out and names the failure.
TEST_F(SpectrumReports, TransferEntryWithoutEnvelopeValuePrintsDashesAndAFailedReadPrintsNothing)
{
    const qint32 h = fx.AddSpectrum(fx.dirH, false);
    // The levels are set, so the refusal by filter 1 below comes from the absent envelope value
    // and not from absent levels.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Direction SET NarrowAL1 = 0.5, NarrowAL2 = 0.8")));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, h);
    // The order matters: the rename is not undone, so the readable table has to be tried first.
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken);
        if (broken) {
            ASSERT_TRUE(fx.Db().Execute(QStringLiteral("ALTER TABLE EnvelopeData RENAME TO EnvelopeDataGone")));
        }
        ReportDocument doc;
        doc.StartDoc();
        QString problem;
        EXPECT_FALSE(w->PrintINDIRECTValori(1, doc, 0, QString(), &problem)); // "---" alone passes no filter
        EXPECT_EQ(w->PrintINDIRECTValori(0, doc, 0, QString(), &problem), !broken);
        // Filled only when the table could not be read. On the first pass filter 1 has refused the
        // entry by now, and that must not leave a message.
        EXPECT_EQ(problem.isEmpty(), !broken);
        doc.EndDoc();
        const QString text = RtfToPlainText(doc.Rtf());
        EXPECT_EQ(text.contains(QStringLiteral("Envelope = --- gEN")), !broken);
        EXPECT_EQ(text.contains(QStringLiteral("Plant 1\\Fan\\P1\\Horizontal")), !broken);
        // Zero peak rows leave out the whole details section, heading included.
        EXPECT_FALSE(text.contains(QStringLiteral("Spectrum details")));
    }
}
