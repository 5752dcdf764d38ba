// The spectrum window's exports: the transfer file, the spreadsheet, the
// word-processor documents and the clipboard picture, each read back.

#include "outputs_fakes.h"
#include "window_fixture.h"

#include "common/exportfolder.h"
#include "common/programfolder.h"
#include "common/rtf.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/units.h"
#include "database/transferfile.h"
#include "spectrum/spectrumexport.h"
#include "spectrum/ui/frmplaywave.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

using namespace spectrumtest;
using namespace outputstest;

namespace {

// Runs the exports of real windows with their surroundings replaced: files go to a scratch folder,
// file dialogs are answered by the fake, and warnings are collected in a list instead of being
// shown. Opened paths are found in opener.Opened, in the order in which the exports handed them
// over.
class SpectrumExports : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        folder = TestScratchFolder(QStringLiteral("documents"));
        SetExportDocumentsFolderOverride(folder);
        SetSpectrumOutputDialogs(&dialogs);
        // The hook captures this fixture, so TearDown has to remove it before the object is
        // destroyed. The same goes for the pointer to dialogs.
        SetWarningHook([this](const QString &text) { warnings << text; });
    }
    void TearDown() override
    {
        SetWarningHook(nullptr);
        SetSpectrumOutputDialogs(nullptr);
        SetExportDocumentsFolderOverride(QString());
        WindowTest::TearDown();
    }

    QString folder;
    FakeDialogs dialogs;
    FakeOpener opener;
    QStringList warnings;
};

// A file that cannot be opened reads as empty, so a comparison with expected text fails for a
// missing file too.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An xlsx file is a zip archive; unzip -p writes the named member to standard output. The tool has
// to be installed where the tests run.
QString Unzipped(const QString &xlsx, const QString &member)
{
    return QString::fromUtf8(RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member}));
}

// The value of cell `ref` of a sheet's XML (a number, or the index of a shared string).
QString CellValue(const QString &sheetXml, const QString &ref)
{
    // The closing quote after the reference keeps A1 from matching A10, and a formula before the
    // value is skipped. A cell that is absent or has no value gives an empty string, which the row
    // counts below rely on.
    const QRegularExpression cell(QStringLiteral("<c r=\"%1\"[^>]*>(?:<f>[^<]*</f>)?<v>([^<]*)</v>").arg(ref));
    return cell.match(sheetXml).captured(1);
}

// Text cells store an index into this list, so its order must match the file's. That holds while
// each shared string consists of a single t element.
QStringList SharedStrings(const QString &xlsx)
{
    QStringList strings;
    const QRegularExpression t(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    auto it = t.globalMatch(Unzipped(xlsx, QStringLiteral("xl/sharedStrings.xml")));
    while (it.hasNext())
        strings << it.next().captured(1);
    return strings;
}

} // namespace

TEST(SpectrumExportRecords, FileNamesAndTheRecordOfTheShownSpectrum)
{
    // The name is trimmed, and .tr3 is recognised in upper, lower or mixed case. Another suffix is
    // kept and .tr3 added after it.
    const struct
    {
        const char *typed, *written;
    } names[] = {{"a", "a.tr3"}, {"b.TR3", "b.TR3"}, {"  c.tr3 ", "c.tr3"}, {"d.tr4", "d.tr4.tr3"}, {"e.Tr3", "e.Tr3"}};
    for (const auto &n : names)
        EXPECT_EQ(TransferExportFileName(QString::fromLatin1(n.typed)), QString::fromLatin1(n.written));

    SpectrumView view;
    view.TipUnit = 2;
    view.TipAverage = 1;
    SpectrumRecord record;
    record.PlantName = QString(200, QLatin1Char('p'));
    record.MachineName = QString(100, QLatin1Char('m'));
    record.SpecLBanda = 2;
    record.SpectrumLineCount = 1600;
    // Entry 0 is not a spectrum line; lines are numbered from 1, so 1606 entries hold up to 1605
    // of them.
    record.SpectrumLines.assign(1606, 0.5f);
    record.HighestLineIndex = 12;
    record.DateStorage = 46000.5;
    const MeasurementRecord r = SpectrumExportRecord(view, record, 46001);
    EXPECT_EQ(r.NoLines, 1600);
    // 1600 lines x 4 bytes, plus one closing zero byte.
    EXPECT_EQ(r.SpecData.size(), 6401);
    EXPECT_EQ(r.SpecData.back(), '\0');
    // The two names alone come to 300 characters, and the path is cut to 255.
    EXPECT_EQ(r.Destination.size(), 255);
    // Index of the highest line x line spacing: 12 x 2 = 24 Hz.
    EXPECT_FLOAT_EQ(r.FreqPeakMaxV, 24.0f);
    EXPECT_EQ(r.Unit, ExportedSpectrumUnit);
    EXPECT_EQ(r.AverageCode, 1);
    // A count beyond the lines held gives the lines held.
    record.SpectrumLineCount = 5000;
    EXPECT_EQ(SpectrumExportRecord(view, record, 46001).NoLines, 1605);
}

TEST_F(SpectrumExports, ExportDataAppendsToANewThenAnExistingFileAndRefusesAForeignOne)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const QString typed = folder + QStringLiteral("/exchange");
    const QString file = typed + QStringLiteral(".tr3");
    // The typed name has no suffix; the export has to add .tr3 before it looks for an existing
    // file, or the second run would not find the first one's.
    dialogs.Answer = [&](const FileDialogRequest &request) {
        EXPECT_TRUE(request.Save);
        return typed;
    };
    w->ExportData();
    w->ExportData();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    // Read with the sqlite3 command-line tool, so the program's own reader does not vouch for its
    // own writer. The data length of 1601 is 400 lines x 4 bytes plus the closing zero.
    const QString rows = QString::fromUtf8(RunTool(
        QStringLiteral("sqlite3"),
        {file, QStringLiteral("SELECT RecordID, Unit, NoLines, length(Specdata), Destination FROM Data ORDER BY 1")}));
    const QString row = QStringLiteral("|%1|400|1601|Plant 1\\Fan\\P1\\Horizontal\n").arg(ExportedSpectrumUnit);
    EXPECT_EQ(rows, QStringLiteral("1") + row + QStringLiteral("2") + row);
    MeasurementRecord back;
    // Record 2 is the appended one, read through the program's own reader this time.
    ASSERT_TRUE(ReadTransferFileRecord(2, file, back));
    EXPECT_DOUBLE_EQ(back.MeasDate, kMeasDate);
    EXPECT_EQ(back.NoLines, 400);
    EXPECT_FLOAT_EQ(back.BandWidth, kSpacing);
    EXPECT_FLOAT_EQ(back.TotalRMSV, 4.5f);
    EXPECT_EQ(back.UnitCode, int(w->TipUnit()));
    const std::vector<float> lines = SpectrumValues();
    // The file counts lines from 0 and the window's record from 1, so stored line i is compared
    // with entry i + 1. First, peak and last line are checked.
    for (int i : {0, kPeakLine - 1, kLines - 1})
        EXPECT_FLOAT_EQ(qFromLittleEndian<float>(back.SpecData.constData() + 4 * i), w->Record().SpectrumLines[size_t(i + 1)]);

    // A file of that name that is no transfer file: named, and left as it was.
    const QString foreign = folder + QStringLiteral("/foreign.tr3");
    const QByteArray text("a letter, not a transfer file");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    dialogs.Answer = [&](const FileDialogRequest &) { return foreign; };
    w->ExportData();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("foreign.tr3")));
    // The bytes are compared as a whole, because opening the file as a database must not alter it
    // either.
    EXPECT_EQ(FileBytes(foreign), text);

    // Cancelled: nothing written, nothing said.
    dialogs.Answer = nullptr;
    const QStringList before = QDir(folder).entryList(QDir::Files);
    w->ExportData();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(SpectrumExports, SpreadsheetHoldsHeaderValuesOfTheShownRangeAndThePlotAtD10)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirH);
    frmSpectru *spectrum = ShowWindow(SpectrumPlotKind::Spectrum, id);
    // A range narrower than the whole spectrum, so that the row count depends on the range shown
    // and not on the lines held.
    spectrum->setFStart(0);
    spectrum->setFEnd(100);
    frmSpectru *time = ShowWindow(SpectrumPlotKind::Spectrum, id);
    // The time signal is reached by switching the plot of a spectrum window, so it belongs to the
    // same measurement and bears the same number.
    time->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    frmSpectru *envelope = ShowWindow(SpectrumPlotKind::Envelope, env);

    const struct
    {
        const char *name;
        frmSpectru *w;
        QString sheet, xHeader;
    } cases[] = {
        {"spectrum", spectrum, QStringLiteral("Spectrum #%1").arg(id), QStringLiteral("Freq. ")},
        {"time signal", time, QStringLiteral("Time signal #%1").arg(id), QStringLiteral("Time ")},
        {"envelope", envelope, QStringLiteral("Envelope #%1").arg(env), QStringLiteral("Freq.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmSpectru *w = c.w;
        const QString path = w->Send2Excel();
        ASSERT_FALSE(path.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(path.startsWith(folder));
        ASSERT_FALSE(opener.Opened.isEmpty());
        EXPECT_EQ(opener.Opened.last(), path);

        EXPECT_TRUE(Unzipped(path, QStringLiteral("xl/workbook.xml"))
                        .contains(QStringLiteral("name=\"%1\"").arg(c.sheet)));
        const QString sheet = Unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QStringList strings = SharedStrings(path);
        // Follows a text cell through its index to the shared string. An index beyond the list
        // gives "?", which no expected text equals.
        const auto text = [&](const QString &ref) { return strings.value(CellValue(sheet, ref).toInt(), QStringLiteral("?")); };
        EXPECT_EQ(text(QStringLiteral("A1")), QStringLiteral("Plant 1\\Fan\\P1\\Horizontal"));
        EXPECT_EQ(text(QStringLiteral("A2")), QStringLiteral("Measure date "));
        EXPECT_EQ(text(QStringLiteral("A10")), c.xHeader);

        // Rows by line index, from one step above the start to the end.
        const SpectrumView &v = w->View();
        const SpectrumRecord &r = w->Record();
        // Start, end and step come from the fields that belong to the plot kind; spectrum is the
        // default and the other two replace it.
        float start = v.FStart, end = v.FEnd, step = r.SpecLBanda;
        if (w->TypeGrafic() == SpectrumPlotKind::TimeSignal)
            start = v.TimeStart, end = v.TimeEnd, step = r.TimeStep;
        else if (w->TypeGrafic() == SpectrumPlotKind::Envelope)
            start = v.EnvelopeStart, end = v.EnvelopeEnd, step = r.EnvelopeLineSpacing;
        // Since the row for the start itself is left out, the count is the number of steps,
        // without the usual plus one. A range of 0 to 100 with a step of 2, say, would give 50
        // rows, from 2 to 100.
        const int expectedRows = int(std::lround((end - start) / step));
        int dataRows = 0;
        // Row 10 holds the column headers, so values begin in row 11. The first empty cell in
        // column A ends the count.
        for (int row = 11;; ++row) {
            if (CellValue(sheet, QStringLiteral("A%1").arg(row)).isEmpty())
                break;
            ++dataRows;
        }
        EXPECT_EQ(dataRows, expectedRows);
        EXPECT_NEAR(CellValue(sheet, QStringLiteral("A11")).toDouble(), start + step, 1e-5);
        EXPECT_NEAR(CellValue(sheet, QStringLiteral("A%1").arg(10 + dataRows)).toDouble(), end, 1e-4);
        // The index of the first row written, for a start of 0 this is 1.
        const int k = int(std::lround(start / step)) + 1;
        float expected = 0;
        // Only the spectrum is converted to the unit and averaging the window shows. Samples and
        // envelope lines are expected as the record holds them.
        if (w->TypeGrafic() == SpectrumPlotKind::Spectrum)
            expected = ConvertLineAmplitude(r.SpectrumLines[size_t(k)], step * float(k), v.TipUnit, v.TipAverage,
                                            r.RecordSensitivity);
        else if (w->TypeGrafic() == SpectrumPlotKind::TimeSignal)
            expected = r.TimeSamples[size_t(k)];
        else
            expected = r.EnvelopeLines[size_t(k)];
        EXPECT_NEAR(CellValue(sheet, QStringLiteral("B11")).toDouble(), expected, 1e-5);

        // Anchors in the drawing count from 0, so column 3 and row 9 are cell D10.
        const QString drawing = Unzipped(path, QStringLiteral("xl/drawings/drawing1.xml"));
        EXPECT_TRUE(drawing.contains(QStringLiteral("<xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff>"
                                                    "<xdr:row>9</xdr:row>")))
            << drawing.left(400).toStdString();
        EXPECT_TRUE(RunTool(QStringLiteral("unzip"), {QStringLiteral("-l"), path}).contains("xl/media/image1.png"));
    }
    // Every export is a file of its own.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 3);
    EXPECT_TRUE(warnings.isEmpty());
}

// The comment cell holds what the box shows, typed and not yet stored.
TEST_F(SpectrumExports, SpreadsheetCommentIsTheBoxsTextBeforeItIsStored)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirH);
    // Set before the windows open, because the box is expected to show the stored comment at
    // first. Spectra and envelopes keep their comments in different tables, so both are updated.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET UserComments = 'hello' WHERE DataID = ?"), {id}));
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE EnvelopeData SET UserComments = 'hello' WHERE DataID = ?"), {env}));
    const struct
    {
        const char *name;
        quint8 kind;
        qint32 id;
    } cases[] = {{"spectrum", SpectrumPlotKind::Spectrum, id}, {"envelope", SpectrumPlotKind::Envelope, env}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmSpectru *w = ShowWindow(c.kind, c.id);
        ASSERT_EQ(w->txtComment()->text(), QStringLiteral("hello"));
        // Selecting everything makes the typed word replace the stored one. No Enter follows, so
        // the export has to read the box itself.
        w->txtComment()->selectAll();
        QTest::keyClicks(w->txtComment(), QStringLiteral("world"));
        const QString path = w->Send2Excel();
        ASSERT_FALSE(path.isEmpty());
        const QString sheet = Unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        EXPECT_EQ(SharedStrings(path).value(CellValue(sheet, QStringLiteral("A4")).toInt()), QStringLiteral("world"));
    }
}

TEST_F(SpectrumExports, SpreadsheetThatCannotBeWrittenIsNamedAndLeavesNoFile)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    // The documents folder lies under a file: it can never be made.
    QFile blocker(folder + QStringLiteral("/plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetExportDocumentsFolderOverride(folder + QStringLiteral("/plain/sub"));
    EXPECT_TRUE(w->Send2Excel().isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("plain/sub")));
    // An export that failed must not hand a path to the opener.
    EXPECT_TRUE(opener.Opened.isEmpty());
}

TEST_F(SpectrumExports, WordProcessorGetsTheReportAndThePictureAsKeptFiles)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    // Emptied first, so an image found afterwards can only come from Copy2Word.
    QGuiApplication::clipboard()->clear();
    w->Copy2Word();
    const QImage clip = QGuiApplication::clipboard()->image();
    EXPECT_EQ(clip.size(), w->picSpectru()->size());
    w->Send2WordReport();
    // One document from each call, in order: the picture first, the report last.
    ASSERT_EQ(opener.Opened.size(), 2);
    for (const QString &kept : opener.Opened) {
        EXPECT_TRUE(kept.startsWith(folder));
        EXPECT_TRUE(kept.endsWith(QStringLiteral(".rtf")));
        EXPECT_TRUE(QFile::exists(kept));
    }
    EXPECT_TRUE(RtfToPlainText(FileBytes(opener.Opened.last())).contains(QStringLiteral("SPECTRA REPORT")));
    // Neither a report nor a picture may be left behind in the program's own folder; the kept
    // copies are in the documents folder.
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("/Report1.rtf")));
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("/picture1.bmp")));
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(SpectrumExports, EscapeEndsTheTableEarlyAndTheSheetStillGetsHeaderAndPlot)
{
    MeasurementRecord r;
    r.MeasDate = kMeasDate;
    r.TransDate = kMeasDate;
    r.UnitCode = 2;
    // The table must run well past 4,096 rows for the key to be noticed on the way. 12,800 lines x
    // 0.25 Hz reach 3,200 Hz, the end of the range set below.
    r.NoLines = 12800;
    r.BandWidth = 0.25f;
    r.TotalRMSD = 0.01f, r.TotalRMSV = 2, r.TotalRMSA = 0.5f;
    r.TotalPeakD = 0.02f, r.TotalPeakV = 3, r.TotalPeakA = 0.7f;
    r.SpecData = FloatBlob(std::vector<float>(12800, 0.5f));
    ASSERT_TRUE(IsWritten(SaveSpectrumData(fx.Db(), fx.dirH.toInt(), r)));
    const qint32 id =
        fx.Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data WHERE DirectionID = ?"), {fx.dirH})->toInt();
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->setFStart(0);
    w->setFEnd(3200);
    // Posted, not sent: the key waits in the queue until the export takes events, as a key pressed
    // during the export would. The queue owns the event and deletes it, so it has to come from
    // new.
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    const QString path = w->Send2Excel();
    ASSERT_FALSE(path.isEmpty());
    const QString sheet = Unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Events are taken every 4,096 rows: the table ends there, short of 12,800.
    EXPECT_FALSE(CellValue(sheet, QStringLiteral("A%1").arg(10 + 4096)).isEmpty());
    EXPECT_TRUE(CellValue(sheet, QStringLiteral("A%1").arg(10 + 4097)).isEmpty());
    EXPECT_FALSE(CellValue(sheet, QStringLiteral("A10")).isEmpty());
    EXPECT_TRUE(Unzipped(path, QStringLiteral("xl/drawings/drawing1.xml")).contains(QStringLiteral("<xdr:row>9</xdr:row>")));
}

// The table's values are the floats as their general text reads them, up to
// seven significant digits: not the longer digits of the widened double.
TEST_F(SpectrumExports, SpreadsheetValuesAreTheFloatsGeneralText)
{
    std::vector<float> lines(400, 0.01f);
    const struct
    {
        // Widened to double, 0.1f would read 0.10000000149. The expected texts also fix the form
        // of the exponent: a capital E and at least two digits, as in -2.5E-07.
        float value;
        const char *cell;
    } cases[] = {{0.03331649f, "0.03331649"}, {1e-18f, "1E-18"},     {0.1f, "0.1"},
                 {41.666668f, "41.66667"},    {1234567.0f, "1234567"}, {-2.5e-7f, "-2.5E-07"}};
    // Index 0 is not shown, so case i goes to index i + 1 and is expected in row 11 + i at 0.5 x
    // (i + 1) Hz: the first case in row 11 at 0.5 Hz.
    for (size_t i = 0; i < std::size(cases); ++i)
        lines[i + 1] = cases[i].value;
    const qint32 env = fx.AddEnvelope(fx.dirH, kMeasDate, 0.01f, lines);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Envelope, env);
    // Triggering a disabled action does nothing, so this check keeps that from looking like a
    // failed export.
    ASSERT_TRUE(w->ToolbarButton(5)->isEnabled());
    w->ToolbarButton(5)->trigger(); // "Excel" on the window's tool bar
    ASSERT_FALSE(opener.Opened.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const QString sheet = Unzipped(opener.Opened.last(), QStringLiteral("xl/worksheets/sheet1.xml"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].cell);
        EXPECT_EQ(CellValue(sheet, QStringLiteral("B%1").arg(11 + i)), QLatin1String(cases[i].cell));
        EXPECT_EQ(CellValue(sheet, QStringLiteral("A%1").arg(11 + i)), QString::number(0.5 * double(i + 1)));
    }
    EXPECT_TRUE(warnings.isEmpty());
}
