// The trend window's copy and spreadsheet export: the table text, the
// picture cells, the copy size, and the workbook read back with unzip.

#include "trend_fixture.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/exportfolder.h"
#include "common/machinewindowsync.h"
#include "common/messages.h"
#include "reports/reportdocument.h"
#include "reports/wordexport.h"
#include "trend/trendexport.h"
#include "trend/ui/trendwindowsource.h"
#include "xlsx_readback.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>

using namespace trendtest;
using namespace xlsxtest;

namespace {

// A trend window's values as the export reads them.
struct Values : TrendReportSource
{
    // The series are counted from 1: index 0 is a placeholder, so a fresh Values holds one point
    // per series and still counts as empty.
    std::vector<TrendPoint> overall{TrendPoint()}, bc{TrendPoint()}, envelope{TrendPoint()};
    QString NamePlant() const override { return QStringLiteral("Plant"); }
    QString NameMachine() const override { return QStringLiteral("Fan"); }
    QString NamePoint() const override { return QStringLiteral("P1"); }
    QString NameDirection() const override { return QStringLiteral("H"); }
    qint32 MachineID() const override { return 1; }
    // Kind 2 is the bearing condition, kind 3 the envelope, and any other number falls through to
    // the overall series. Returning a reference is sound here because the vectors live as long as
    // the object.
    const std::vector<TrendPoint> &Series(int kind) const override
    {
        return kind == 2 ? bc : kind == 3 ? envelope : overall;
    }
    // Leaves the placeholder at index 0 out, so three stored points count as 2 and the highest
    // valid index equals the count.
    qint32 Count(int kind) const override { return qint32(Series(kind).size()) - 1; }
    float MaxRMS() const override { return 0; }
    QString UnitTextRMS() const override { return QStringLiteral("mm/s"); }
    QString DetectionTextRMS() const override { return QStringLiteral("RMS"); }
    bool WaterfallShown() const override { return false; }
    QSize InnerSize() const override { return {}; }
    QImage PlotPicture(int, const QSize &) override { return {}; }
    QImage WaterfallPicture(const QSize &) override { return {}; }

    // Sets just the three fields the table prints; the rest keep the defaults of TrendPoint.
    static TrendPoint Point(double date, float value, const char *status)
    {
        TrendPoint p;
        p.MeasDate = date;
        p.Value = value;
        p.StatusText = QString::fromLatin1(status);
        return p;
    }
};

// The print preview as far as the picture to the word processor needs it:
// the picture goes the program's own way into an RTF file and to the opener.
struct TrendexportWordPreview : ReportPrinting
{
    ReportDocument document;
    ReportDocument &PreviewDocument() override { return document; }
    void ShowPreview() override {}
    bool PrintPreviewDocument(QString *) override { return false; }
    // Runs the real insertion, so the caller's path is tested down to the file on disk. The
    // message is copied into the reason on success as well as on failure; the return value alone
    // tells whether the file was opened.
    bool SendPictureToWordProcessor(const QImage &image, QString *reason) override
    {
        const WordExportResult r = WordInsertPicture(image);
        *reason = r.Message;
        return r.Opened;
    }
    bool SendRtfFileToWordProcessor(const QString &, QString *) override { return false; }
};

} // namespace

TEST(TrendExportText, TablesForSeveralSeriesCounts)
{
    const double d1 = 46000.75, d2 = 46001.5;
    const QString m1 = MediumDateTime(d1), m2 = MediumDateTime(d2);
    // The expected texts below are built with the same date function as the export. An empty
    // result would make a missing date look right, so the test stops here in that case.
    ASSERT_FALSE(m1.isEmpty());
    // The overall table carries the bearing condition in its last two columns, which is why the
    // two series grow together in the loop below. The envelope has a table of its own with its own
    // header.
    const QString head1 = QStringLiteral("Nos\tMeasuring date\tmm/s RMS\tAlarm status\tBC\tAlarm status\r\n");
    const QString head2 = QStringLiteral("Nos\tMeasuring date\tEnvelope (") + EnvelopeUnitText() +
                          QStringLiteral(")\tAlarm status\r\n");
    // Without points there is no header either. An overall table ends with an empty line, whether
    // or not an envelope table follows; the envelope table does not. The value 0.125 prints as
    // 0.13 and 0.1 as 0.10, and a value of -1 is printed like other numbers.
    const struct
    {
        const char *name;
        int overall, envelope;
        QString text;
    } cases[] = {
        {"none", 0, 0, QString()},
        {"overall only", 2, 0,
         head1 + QStringLiteral("1\t") + m1 + QStringLiteral("\t1.25\tOk\t0.10\tOk\r\n") + QStringLiteral("2\t") + m2 +
             QStringLiteral("\t-1.00\tDanger\t0.13\tWarning\r\n\r\n")},
        {"envelope only", 0, 1, head2 + QStringLiteral("1\t") + m2 + QStringLiteral("\t0.05\tOk\r\n")},
        {"both", 1, 2,
         head1 + QStringLiteral("1\t") + m1 + QStringLiteral("\t1.25\tOk\t0.10\tOk\r\n\r\n") + head2 +
             QStringLiteral("1\t") + m2 + QStringLiteral("\t0.05\tOk\r\n2\t") + m1 + QStringLiteral("\t-1.00\t\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Values v;
        const TrendPoint overall[] = {Values::Point(d1, 1.25f, "Ok"), Values::Point(d2, -1, "Danger")};
        const TrendPoint bc[] = {Values::Point(d1, 0.1f, "Ok"), Values::Point(d2, 0.125f, "Warning")};
        // The later date comes first on purpose: the expected rows keep the order of the series
        // and are not sorted by date. The empty status of the second point still gets its column,
        // so that row ends in a tab before the line break.
        const TrendPoint envelope[] = {Values::Point(d2, 0.05f, "Ok"), Values::Point(d1, -1, "")};
        // Pushing behind the placeholder puts array element i at series index i + 1, which is also
        // the number printed in the first column.
        for (int i = 0; i < c.overall; ++i) {
            v.overall.push_back(overall[i]);
            v.bc.push_back(bc[i]);
        }
        for (int i = 0; i < c.envelope; ++i)
            v.envelope.push_back(envelope[i]);
        EXPECT_EQ(TrendTableText(v), c.text);
        // The cells follow the text: numbers where the text has them.
        const QList<TrendTableRow> rows = TrendTableRows(v);
        // Row 0 is the header, so row 1 holds the first point: its number in cell 0, the overall
        // value 1.25 in cell 2, and the status text in cell 3. Numeric cells must keep their
        // number, since the workbook writes values and not formatted text.
        if (c.overall > 0) {
            EXPECT_TRUE(rows.at(1).at(0).IsNumber);
            EXPECT_TRUE(rows.at(1).at(2).TwoDecimals);
            EXPECT_DOUBLE_EQ(rows.at(1).at(2).Number, 1.25);
            EXPECT_FALSE(rows.at(1).at(3).IsNumber);
        }
    }
    // Even a source without points has a path, closed by an empty line that parts it from a table
    // after it.
    Values v;
    EXPECT_EQ(TrendPathText(v), QStringLiteral("Plant\\Fan\\P1\\H\r\n\r\n"));
    EXPECT_EQ(TrendSheetName(1043), QStringLiteral("Trend 1043"));
}

TEST(TrendExportText, PictureCellsAndCopySizes)
{
    using K = TrendPictureKind;
    // The places lie 22 rows apart. The envelope keeps K46 even when no overall pictures stand
    // above it, while the waterfall takes the next free place: K68 after an envelope, K46 without
    // one. With no overall points the waterfall is left out although its pane is shown, as the
    // fourth case has it.
    const struct
    {
        int overall, envelope;
        bool waterfall;
        QList<QPair<K, const char *>> cells;
    } cases[] = {
        {24, 10, false, {{K::Overall, "K2"}, {K::BearingCondition, "K24"}, {K::Envelope, "K46"}}},
        {24, 10, true, {{K::Overall, "K2"}, {K::BearingCondition, "K24"}, {K::Envelope, "K46"}, {K::Waterfall, "K68"}}},
        {24, 0, true, {{K::Overall, "K2"}, {K::BearingCondition, "K24"}, {K::Waterfall, "K46"}}},
        {0, 10, true, {{K::Envelope, "K46"}}},
        {0, 0, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.overall << " " << c.envelope << " " << c.waterfall);
        const QList<TrendPictureCell> got = TrendPictureCells(c.overall, c.envelope, c.waterfall);
        // A different number of cells ends the test here, because the loop below indexes the
        // expected list by the size of the result.
        ASSERT_EQ(got.size(), c.cells.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got.at(i).Kind, c.cells.at(i).first);
            EXPECT_EQ(got.at(i).Cell, QString::fromLatin1(c.cells.at(i).second));
        }
    }
    // A missing side is derived from the other at two to one: width 900 gives height 450, and
    // height 200 gives width 400. With both sides missing the size falls back to 900 by 450.
    EXPECT_EQ(TrendCopySize(QSize(900, 300)), QSize(900, 300));
    EXPECT_EQ(TrendCopySize(QSize(900, 0)), QSize(900, 450)); // a window without height
    EXPECT_EQ(TrendCopySize(QSize(0, 200)), QSize(400, 200));
    EXPECT_EQ(TrendCopySize(QSize(0, 0)), QSize(900, 450));
}

class TrendExport : public TrendWindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since the scratch folder and the services below are set up on top
        // of it. Both exports are pointed at the same folder, and the recording opener takes the
        // place of a desktop program, so a test can read back what would have been opened.
        TrendWindowTest::SetUp();
        folder = TestScratchFolder(QStringLiteral("documents"));
        SetExportDocumentsFolderOverride(folder);
        SetWordExportFolderOverride(folder);
        ProvideService<DesktopOpener>(&opener);
    }
    void TearDown() override
    {
        // The service refers to a member of this fixture, so it is withdrawn before the fixture
        // goes. The folder overrides and the clipboard belong to the whole process and would
        // otherwise reach into later tests.
        WithdrawService<DesktopOpener>(&opener);
        SetExportDocumentsFolderOverride(QString());
        SetWordExportFolderOverride(QString());
        QGuiApplication::clipboard()->clear();
        TrendWindowTest::TearDown();
    }
    QString folder;
    RecordingOpener opener;
};

TEST_F(TrendExport, Copy2ClipLeavesThePictureOfTheInnerArea)
{
    frmTrend *w = F.Window(F.dirH);
    w->resize(700, 260);
    w->setGraphActive(2);
    // Kept to compare after the copy: drawing plot 2 for the clipboard must not change the
    // window's own kind.
    const quint8 kind = w->TypeGrafic();
    w->Copy2Clip();
    QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(700, 260));
    // QImage compares formats as well as pixels for differing formats, so the clipboard's picture
    // is brought to RGB32 before it is compared with the plot.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), w->PlotImage(2, QSize(700, 260)));
    EXPECT_EQ(w->TypeGrafic(), kind);

    // With the waterfall pane shown, the waterfall whichever plot is active.
    w->ToolbarButton(10)->trigger();
    ASSERT_TRUE(w->WaterfallShown());
    w->Copy2Clip();
    copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              w->WaterfallImage(QSize(700, 260)).convertToFormat(QImage::Format_RGB32));

    // A window without height: a picture twice as wide as high.
    w->ToolbarButton(10)->trigger();
    ASSERT_FALSE(w->WaterfallShown());
    // The minimum has to go first, because a widget's resize is bounded by its minimum height and
    // the window would not shrink to 0. The copy then falls back to half the width: 700 gives 350.
    w->setMinimumHeight(0);
    w->resize(700, 0);
    ASSERT_EQ(w->height(), 0);
    w->Copy2Clip();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(700, 350));
}

TEST_F(TrendExport, Copy2WordSendsThePictureToTheWordProcessor)
{
    frmTrend *w = F.Window(F.dirH);
    TrendexportWordPreview preview;
    ProvideService<ReportPrinting>(&preview);
    w->Copy2Word();
    // The preview is a local object, so it is withdrawn before the first ASSERT. A failing ASSERT
    // returns from the test at once and would leave the service pointing at an object that no
    // longer exists.
    WithdrawService<ReportPrinting>(&preview);
    ASSERT_EQ(opener.opened.size(), 1);
    QFile rtf(opener.opened.first());
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray text = rtf.readAll();
    // The opener recorded a path, and the file behind it must be real RTF that holds a picture
    // group, not merely a file with the right name.
    EXPECT_TRUE(text.startsWith("{\\rtf1"));
    EXPECT_TRUE(text.contains("\\pict"));
    EXPECT_FALSE(w->CopyImage().isNull());
}

TEST_F(TrendExport, Send2ExcelWritesTheSheetAndOpensIt)
{
    frmTrend *w = F.Window(F.dirH);
    // The pictures take the window's size, so this 800 by 400 is what the media files and their
    // extents are compared with at the end.
    w->resize(800, 400);
    ASSERT_TRUE(w->ToolbarButton(6)->isEnabled());
    w->ToolbarButton(10)->trigger(); // the waterfall pane too
    ASSERT_TRUE(w->WaterfallShown());
    // Text placed here must survive the export; a picture passed through the clipboard would
    // replace it.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's"));
    w->ToolbarButton(6)->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    const QString xlsx = opener.opened.first();
    EXPECT_TRUE(xlsx.startsWith(folder + QStringLiteral("/Orvanta Trend ")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's")) << "the clipboard is not used";

    const QString name = TrendSheetName(F.dirH.toInt());
    EXPECT_TRUE(Text(xlsx, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("name=\"%1\"").arg(name)));
    const QString strings = Text(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains(QStringLiteral("Plant 1\\Fan\\P1\\Horizontal")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Envelope (") + EnvelopeUnitText() + QLatin1Char(')')));
    const QString sheet = Text(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    // A cell of type "s" holds an index into the shared strings, not the text. The texts are
    // therefore checked in sharedStrings.xml above, and here just that the path cell A1 and the
    // header cell A10 are strings.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A1\" t=\"s\">")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A10\" t=\"s\">")));
    // Eight overall rows (11 to 18) with the value k in C, an empty row 19,
    // the envelope header at 20 and its eight rows from 21.
    for (int k = 1; k <= kMeasurements; ++k) {
        SCOPED_TRACE(k);
        // For k = 3 this looks for the number 3 in A13, the value 3 in C13 and the envelope's
        // number 3 in A23. The cell in A has no style, while the one in C must have one; its index
        // is left open by the pattern because it depends on the order of the styles.
        EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A%1\"><v>%2</v></c>").arg(10 + k).arg(k)));
        EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"C%1\" s=\"\\d+\"><v>%2</v></c>")
                                                          .arg(10 + k)
                                                          .arg(k))));
        EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A%1\"><v>%2</v></c>").arg(20 + k).arg(k)));
    }
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"A19\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A20\" t=\"s\">")));
    // The value cells store plain numbers such as 3, so the two decimals come from this number
    // format.
    EXPECT_TRUE(Text(xlsx, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("formatCode=\"0.00\"")));

    // With overall values, envelope values and the waterfall pane present, all four picture places
    // are in use.
    EXPECT_EQ(AnchorCells(xlsx, 1), (QStringList{QStringLiteral("K2"), QStringLiteral("K24"), QStringLiteral("K46"),
                                                QStringLiteral("K68")}));
    const QStringList media = Members(xlsx, QStringLiteral("xl/media/"));
    ASSERT_EQ(media.size(), 4);
    for (const QString &member : media) {
        SCOPED_TRACE(member.toStdString());
        EXPECT_EQ(QImage::fromData(Member(xlsx, member), "PNG").size(), QSize(800, 400));
    }
    // Each shows at its pixel size, whatever the reader's column widths.
    EXPECT_EQ(PictureExtents(xlsx, 1), QList<QSize>(4, QSize(800, 400)));
    // Hidden files are listed too, so a leftover whose name begins with a dot would be counted.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

TEST_F(TrendExport, WindowsWithoutValuesOrAnUnwritableFolder)
{
    // Only the path: no table, no picture.
    frmTrend *empty = F.Window(F.dirV);
    // This direction has no measurements, yet the export still writes a workbook and opens it.
    empty->Send2Excel();
    ASSERT_EQ(opener.opened.size(), 1);
    const QString xlsx = opener.opened.first();
    const QString sheet = Text(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A1\" t=\"s\">")));
    EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"A10\"")));
    EXPECT_TRUE(Members(xlsx, QStringLiteral("xl/media/")).isEmpty());

    // A file nothing opens is named; so is one that cannot be written.
    QStringList warnings;
    SetWarningHook([&warnings](const QString &text) { warnings << text; });
    // The opener still records the path but reports failure, so the workbook exists and the user
    // is told where it was kept.
    opener.answer = false;
    F.Window(F.dirH)->Send2Excel();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("kept as"))) << warnings.first().toStdString();
    // A folder that is a file cannot take the workbook.
    const QString locked = folder + QStringLiteral("/locked");
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SetExportDocumentsFolderOverride(locked);
    F.Window(F.dirH)->Send2Excel();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.last().contains(locked)) << warnings.last().toStdString();
    // The plain file standing where the folder should be must be left as it was, with nothing
    // written into it.
    EXPECT_EQ(QFileInfo(locked).size(), 0);
    // Two paths reached the opener: the empty window's workbook and the one it refused to open.
    // The third export failed at writing and must not get that far.
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_F(TrendExport, RefreshNotepadFollowsOnlyAWindowWithValues)
{
    // Starts from a known state without machine or date, so that the values read below can come
    // only from the two windows.
    SyncMachineWindows(0, NoDateSerial);
    frmTrend *empty = F.Window(F.dirV);
    empty->Refresh_Notepad();
    EXPECT_EQ(SyncedMachineId(), 0);
    frmTrend *w = F.Window(F.dirH);
    w->Refresh_Notepad();
    EXPECT_EQ(SyncedMachineId(), F.machine.toInt());
    // The date handed on is that of the last measurement: they lie a day apart from kFirstDate, so
    // the eighth is at kFirstDate + 7.
    EXPECT_DOUBLE_EQ(SyncedNoteDate(), kFirstDate + kMeasurements - 1);
}
