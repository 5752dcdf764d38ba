// The spreadsheet machine reports: band cells and picture sizes, and whole
// runs over a fixture database read back with unzip.

#include "trend_fixture.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/exportfolder.h"
#include "common/mainwindowstate.h"
#include "common/overviewservices.h"
#include "common/windowopener.h"
#include "database/reportqueries.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/machinereport.h"
#include "trend/ui/machinespreadsheets.h"
#include "xlsx_readback.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPageSize>
#include <QTimer>

using namespace trendtest;
using namespace xlsxtest;


// Calls the layout functions directly, without a window or a database, so a failure here points to
// the arithmetic and not to a report run.
TEST(MachineReportLayout, BandsCellsSizesAndCaptions)
{
    // Band n stands on row 13 * n, so the third band is on row 39. The columns A, H and O are
    // seven apart, one for each picture of a band. The functions take the column as a small letter
    // and give the cell back with a capital.
    const struct
    {
        qint32 n;
        const char *overall, *bc, *spectrum;
    } bands[] = {{1, "A13", "H13", "O13"}, {2, "A26", "H26", "O26"}, {3, "A39", "H39", "O39"}};
    for (const auto &b : bands) {
        SCOPED_TRACE(b.n);
        EXPECT_EQ(MachineReportBandCell('a', b.n), QString::fromLatin1(b.overall));
        EXPECT_EQ(MachineReportBandCell('h', b.n), QString::fromLatin1(b.bc));
        EXPECT_EQ(MachineReportBandCell('o', b.n), QString::fromLatin1(b.spectrum));
    }
    // A4 in landscape without margins: 11.69 x 8.27 inches.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    // The picture size follows the printable area of the page and not a fixed number of pixels,
    // which is why the second layout below must give a smaller one.
    EXPECT_EQ(MachineReportPictureSize(a4), QSize(449, 175));
    // At 72 points to the inch, 36 points take half an inch off each side and leave about 10.69 x
    // 7.27 inches. The picture shrinks nearly in proportion: 449 * 10.69 / 11.69 is about 410, and
    // 175 * 7.27 / 8.27 about 154.
    const QPageLayout margins(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(36, 36, 36, 36),
                              QPageLayout::Point);
    EXPECT_EQ(MachineReportPictureSize(margins), QSize(410, 154));
    EXPECT_EQ(MachineReportCaption(QStringLiteral("Overall"), QStringLiteral("P1"), QStringLiteral("H")),
              QStringLiteral("Overall     P1\\H"));

    // The two kinds of report differ in their title cells, the grid of the spectrum and the
    // footer. The run tests below look for the same cells and footer in the written sheets, so a
    // change here has to be made there too.
    const MachineReportLayout whole = MachineReportLayoutOf(MachineReportKind::WholeDatabase);
    const MachineReportLayout chosen = MachineReportLayoutOf(MachineReportKind::Selected);
    EXPECT_EQ(whole.TitleCell, QStringLiteral("F1"));
    EXPECT_EQ(whole.PlantCell, QStringLiteral("A3"));
    EXPECT_TRUE(whole.SpectrumGridOff);
    EXPECT_TRUE(whole.Page.CenterFooter.isEmpty());
    EXPECT_EQ(chosen.TitleCell, QStringLiteral("H1"));
    EXPECT_EQ(chosen.PlantCell, QStringLiteral("B3"));
    EXPECT_FALSE(chosen.SpectrumGridOff);
    // In a spreadsheet footer &P is the page number and &N the number of pages. In the sheet's XML
    // each ampersand is escaped, so the run test searches for &amp;P and &amp;N.
    EXPECT_EQ(chosen.Page.CenterFooter, QStringLiteral("Page &P of &N"));
}

// Adds to the base fixture what a report run touches outside the database: the export folder, the
// program that opens the file, the warnings and the clipboard. Each of them is redirected or
// marked in SetUp, so that a test can see what a run did with it.
class MachineReport : public TrendWindowTest
{
protected:
    void SetUp() override
    {
        TrendWindowTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the inserts below would go on with a database that may not be open.
        if (HasFatalFailure())
            return;
        // A third direction of P1, measured once: of Horizontal, Vertical and
        // Axial the first and the third are measured.
        ASSERT_TRUE(Db().Insert(QStringLiteral("Direction"),
                                {{QStringLiteral("PointID"), F.point},
                                 {QStringLiteral("Name"), QStringLiteral("Axial")},
                                 {QStringLiteral("AlarmUnit"), 1},
                                 {QStringLiteral("AlarmAverage"), 0}},
                                &axial));
        // One saved spectrum is enough to make the direction count as measured. SpecData holds 100
        // values to agree with NoLines.
        MeasurementRecord r;
        r.MeasDate = kFirstDate;
        r.TransDate = kFirstDate;
        r.UnitCode = 2;
        r.MeasSpeed = 25;
        r.NoLines = 100;
        r.BandWidth = 5;
        r.TotalRMSD = 0.01f;
        r.TotalRMSV = 2;
        r.TotalRMSA = 0.2f;
        r.SpecData = FloatBlob(std::vector<float>(100, 0.1f));
        ASSERT_TRUE(IsWritten(SaveSpectrumData(Db(), axial.toInt(), r)));
        // A machine without directions, and a second "Fan" in another plant.
        QVariant plant2;
        ASSERT_TRUE(Db().Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant 2")}}, &plant2));
        // Pump never gets a direction, so it stands for the machines whose sheet has titles and no
        // pictures.
        ASSERT_TRUE(Db().Insert(QStringLiteral("Machine"),
                                {{QStringLiteral("PlantID"), F.plant}, {QStringLiteral("Name"), QStringLiteral("Pump")}},
                                &pump));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Machine"),
                                {{QStringLiteral("PlantID"), plant2}, {QStringLiteral("Name"), QStringLiteral("Fan")}},
                                &fan2));
        folder = TestScratchFolder(QStringLiteral("documents"));
        SetExportDocumentsFolderOverride(folder);
        // The opener is registered by its address and stays a member of the fixture. It records
        // the path of each finished report instead of starting a program, and Run() takes its
        // result from that record.
        ProvideService<DesktopOpener>(&opener);
        SetWarningHook([this](const QString &text) { warnings << text; });
        // A known text on the clipboard, which Run() compares after every report.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's"));
    }
    void TearDown() override
    {
        // Withdrawn while the opener still exists. The registration would otherwise point to a
        // destroyed member once the fixture is gone.
        WithdrawService<DesktopOpener>(&opener);
        SetExportDocumentsFolderOverride(QString());
        // The flag is global. Left raised by a failed test, it could end the runs of the next one
        // early.
        AbortRequested = false;
        TrendWindowTest::TearDown();
    }
    DbConnection &Db() { return F.Db(); }
    // Runs one report from a quick-view trend window and returns the path of the file handed to
    // the opener, or an empty string when none was. The trend window lives only as long as the
    // call.
    QString Run(MachineReportKind kind, const QList<qint32> &machines = {})
    {
        frmTrend trend;
        trend.setIsQuickView(true);
        // The opener keeps the paths of all runs in a test, so the count before and after decides.
        // Taking the last path alone would return the first run's file for a second run that wrote
        // nothing.
        const int before = int(opener.opened.size());
        Send2ExcelMachines(trend, kind, machines);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's")) << "the clipboard is not used";
        // Holds after an aborted run too: the run lowers the flag itself, so that the next report
        // does not start aborted.
        EXPECT_FALSE(AbortRequested);
        return opener.opened.size() > before ? opener.opened.last() : QString();
    }

    QVariant axial, pump, fan2;
    QString folder;
    RecordingOpener opener;
    QStringList warnings;
};

TEST_F(MachineReport, WholeDatabaseOneSheetPerMachineBandsForMeasuredDirections)
{
    new frmSpectru(); // the hidden spectrum window of the run, marked for the quick view
    // The window is found again through the list of open windows, as no pointer to it was kept.
    OpenWindowsOf<frmSpectru>().first()->setIsQuickView(true);
    const QString xlsx = Run(MachineReportKind::WholeDatabase);
    // An ASSERT, because everything below reads the file. The collected warnings are printed as
    // the likely reason for a missing one.
    ASSERT_FALSE(xlsx.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.isEmpty());
    // Tree order; the second "Fan" gets a sheet of its own.
    EXPECT_EQ(SheetNames(xlsx), (QStringList{QStringLiteral("Fan"), QStringLiteral("Pump"), QStringLiteral("Fan (2)")}));
    const QString strings = Text(xlsx, QStringLiteral("xl/sharedStrings.xml"));
    for (const char *text : {"ALL TREND REPORT", "Plant 1\\Fan", "Plant 1\\Pump", "Plant 2\\Fan"})
        EXPECT_TRUE(strings.contains(QString::fromLatin1(text))) << text;
    const QString sheet = Text(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    // The search stops after the opening of the style attribute: the cell must exist and have a
    // style, whatever its number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"F1\" s=\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A3\" s=\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageSetup scale=\"69\" orientation=\"landscape\"")));
    // An empty CenterFooter in the layout must leave the footer element out altogether.
    EXPECT_FALSE(sheet.contains(QStringLiteral("oddFooter")));
    EXPECT_TRUE(Text(xlsx, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("<color rgb=\"FF0000FF\"/>")));

    // Horizontal and Axial measured, Vertical not: bands 13 and 26, with the
    // spectrum of the hidden quick-view spectrum window.
    EXPECT_EQ(AnchorCells(xlsx, 1), (QStringList{QStringLiteral("A13"), QStringLiteral("H13"), QStringLiteral("O13"),
                                                QStringLiteral("A26"), QStringLiteral("H26"), QStringLiteral("O26")}));
    // Each picture at its own size (the spectrum, drawn twice as finely, too).
    EXPECT_EQ(PictureExtents(xlsx, 1), QList<QSize>(6, QSize(449, 175)));
    // The machines without directions have no drawing.
    EXPECT_TRUE(Text(xlsx, QStringLiteral("xl/drawings/drawing2.xml")).isEmpty());
    const QStringList media = Members(xlsx, QStringLiteral("xl/media/"));
    // Two measured directions with three pictures each.
    EXPECT_EQ(media.size(), 6);
    int trends = 0, spectra = 0;
    // The pictures are told apart by their pixel size alone. One of any other size is counted in
    // neither sum, so the totals of 4 and 2 below would not be reached.
    for (const QString &member : media) {
        const QImage picture = QImage::fromData(Member(xlsx, member), "PNG");
        const QSize size = picture.size();
        trends += size == QSize(449, 175) ? 1 : 0;
        spectra += size == QSize(898, 350) ? 1 : 0; // drawn twice as finely, shown at the same size
        if (size != QSize(449, 175))
            continue;
        // Both lines of the date labels inside the picture: text near its
        // bottom edge, none on the edge itself.
        SCOPED_TRACE(member.toStdString());
        // Rows are scanned from top to bottom, so the last dark pixel found gives the lowest row
        // with text. In a picture 175 high that row must lie from 155 to 172. A picture without
        // dark pixels keeps -1 and fails the first check.
        int lowestText = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(picture.pixel(x, y)) < 80)
                    lowestText = y;
        EXPECT_GE(lowestText, picture.height() - 20);
        EXPECT_LT(lowestText, picture.height() - 2);
    }
    EXPECT_EQ(trends, 4);
    EXPECT_EQ(spectra, 2);
    // Hidden files are counted as well, so that a temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

TEST_F(MachineReport, ChosenMachinesTakeTheSpectrumOnlyFromAQuickViewSpectrumWindow)
{
    // The machines are taken in the order of this list. Two of them are called Fan, and the number
    // 999 belongs to no machine: it gets no sheet and does not stop the report.
    const QList<qint32> chosen{fan2.toInt(), F.machine.toInt(), 999};
    QString xlsx = Run(MachineReportKind::Selected, chosen);
    ASSERT_FALSE(xlsx.isEmpty());
    EXPECT_EQ(SheetNames(xlsx), (QStringList{QStringLiteral("Fan"), QStringLiteral("Fan (2)")}));
    EXPECT_TRUE(Text(xlsx, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("MACHINE REPORT")));
    const QString sheet = Text(xlsx, QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"H1\" s=\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B3\" s=\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("paperSize=\"9\"")));
    // No spectrum window marked for the quick view: the trend pictures only.
    EXPECT_EQ(AnchorCells(xlsx, 1), (QStringList{QStringLiteral("A13"), QStringLiteral("H13"), QStringLiteral("A26"),
                                                QStringLiteral("H26")}));

    auto *spectrum = new frmSpectru;
    spectrum->setIsQuickView(true);
    // Switched on beforehand, so that the checks below can tell a grid that was given back from
    // one that was left off.
    spectrum->setShowGrid(true);
    xlsx = Run(MachineReportKind::Selected, {F.machine.toInt()});
    EXPECT_EQ(AnchorCells(xlsx, 1), (QStringList{QStringLiteral("A13"), QStringLiteral("H13"), QStringLiteral("O13"),
                                                QStringLiteral("A26"), QStringLiteral("H26"), QStringLiteral("O26")}));
    EXPECT_TRUE(spectrum->ShowGrid());
    // The whole-database report draws it without grid and gives the switch back.
    Run(MachineReportKind::WholeDatabase);
    EXPECT_TRUE(spectrum->ShowGrid());
}

TEST_F(MachineReport, AnAbortAfterTheFirstDirectionEndsWithThatMachine)
{
    (new frmSpectru())->setIsQuickView(true);
    // A timer of zero milliseconds fires when events are next processed, which happens inside
    // Run(). The flag therefore goes up while the first direction is being worked on, and not
    // before the run starts.
    QTimer::singleShot(0, [] { AbortRequested = true; });
    const QString xlsx = Run(MachineReportKind::WholeDatabase);
    ASSERT_FALSE(xlsx.isEmpty());
    // The abort keeps what is done so far: the file is still written and opened, with the sheet of
    // the current machine and its first band, but without Axial's band and the other machines.
    EXPECT_EQ(SheetNames(xlsx), QStringList{QStringLiteral("Fan")});
    EXPECT_EQ(AnchorCells(xlsx, 1), (QStringList{QStringLiteral("A13"), QStringLiteral("H13"), QStringLiteral("O13")}));
}

TEST_F(MachineReport, NothingToReportWritesNoFile)
{
    // No list: nothing at all.
    EXPECT_TRUE(Run(MachineReportKind::Selected, {}).isEmpty());
    EXPECT_TRUE(warnings.isEmpty());
    // An empty Direction table: no file, and the user is told.
    ASSERT_TRUE(Db().Execute(QStringLiteral("DELETE FROM Direction")));
    EXPECT_TRUE(Run(MachineReportKind::WholeDatabase).isEmpty());
    // Unlike the empty selection above, which ends silently, this case must give exactly one
    // warning.
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Machines without measured directions: the titles only.
    const QString xlsx = Run(MachineReportKind::Selected, {F.machine.toInt(), pump.toInt()});
    // A selection is written even when none of its machines has a direction, whereas the
    // whole-database report has just refused the same empty table.
    ASSERT_FALSE(xlsx.isEmpty());
    EXPECT_EQ(SheetNames(xlsx), (QStringList{QStringLiteral("Fan"), QStringLiteral("Pump")}));
    EXPECT_TRUE(Members(xlsx, QStringLiteral("xl/media/")).isEmpty());
}

TEST_F(MachineReport, DirectionsCarryTheirMeasuredTest)
{
    const auto directions = ReadMachineReportDirections(Db(), F.machine.toInt());
    ASSERT_TRUE(directions);
    ASSERT_EQ(directions->size(), 3);
    EXPECT_EQ(directions->at(0).DirectionID, F.dirH.toInt());
    EXPECT_TRUE(directions->at(0).Measured);
    EXPECT_FALSE(directions->at(1).Measured);
    EXPECT_TRUE(directions->at(2).Measured);
    // A failed count becomes 0 here and fails the comparison. All three directions belong to P1,
    // and this total is also what the progress of the whole-database report is divided by.
    EXPECT_EQ(CountDirections(Db()).ValueOr(0), 3);
    const auto machines = ReadReportMachines(Db());
    ASSERT_TRUE(machines);
    ASSERT_EQ(machines->size(), 3);
    EXPECT_EQ(machines->at(2).PlantName, QStringLiteral("Plant 2"));
    // An unknown number is answered with an empty optional, not with a machine that has blank
    // fields.
    EXPECT_FALSE(ReadReportMachine(Db(), 999).ValueOr(std::nullopt).has_value());
}

TEST_F(MachineReport, TheServiceAndTheWholeDatabaseCommand)
{
    // Makes both the service and the command available. The two calls below reach the report
    // through them, as callers elsewhere would, and not through Send2ExcelMachines().
    RegisterMachineSpreadsheets();
    MachineSpreadsheets *sheets = TheService<MachineSpreadsheets>();
    ASSERT_NE(sheets, nullptr);
    sheets->Send2ExcelSelectedMachine({F.machine.toInt()});
    ASSERT_EQ(opener.opened.size(), 1);
    RunCommand(QStringLiteral("ShowWholeDatabaseReport"));
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(SheetNames(opener.opened.last()).size(), 3);
    // The hidden windows of the runs are gone.
    EXPECT_TRUE(OpenWindowsOf<frmTrend>().isEmpty());
    EXPECT_TRUE(OpenWindowsOf<frmSpectru>().isEmpty());
    // Service and command are registered for the whole program, so they are taken back here, or
    // later tests in the same process would still find them.
    ProvideService<MachineSpreadsheets>(nullptr);
    UnregisterCommand(QStringLiteral("ShowWholeDatabaseReport"));
}

namespace {

// Pictures of a plain colour, and what was asked of them.
struct PlainPainter : MachineReportPainter
{
    // Keeps the directions in the order they were asked for, which shows that unmeasured ones are
    // skipped before any drawing.
    QList<qint32> loaded;
    void LoadDirection(qint32 directionId) override { loaded << directionId; }
    QString NamePoint() const override { return QStringLiteral("P"); }
    QString NameDirection() const override { return QStringLiteral("D"); }
    QImage TrendPicture(int, const QSize &pixels) override
    {
        // A new QImage has undefined contents until it is filled.
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    // A null image means there is no spectrum to place, and the report must still be written.
    QImage SpectrumPicture(const QSize &, bool) override { return QImage(); }
};

} // namespace

// Calls the writer below the windows, with a painter of its own, so that the order of loading and
// the progress texts can be checked exactly.
TEST_F(MachineReport, ProgressTextsAndTheMeasuredDirectionsDrawn)
{
    PlainPainter painter;
    QStringList steps;
    MachineReportHooks hooks;
    hooks.Progress = [&steps](float fraction, const QString &text) {
        steps << QStringLiteral("%1 %2").arg(double(fraction), 0, 'f', 2).arg(text);
    };
    const QString whole = folder + QStringLiteral("/whole.xlsx");
    MachineReportResult r =
        WriteMachineReport(Db(), whole, MachineReportKind::WholeDatabase, {}, QSize(40, 20), painter, hooks);
    ASSERT_TRUE(r.Outcome.IsWritten()) << r.Outcome.Reason.toStdString();
    EXPECT_EQ(r.Sheets, 3);
    // Vertical has no measurement and is never loaded, though it still counts in the progress
    // below.
    EXPECT_EQ(painter.loaded, (QList<qint32>{F.dirH.toInt(), axial.toInt()}));
    // After every direction, skipped ones too, over all directions of the table.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("0.33 Report generator Fan"), QStringLiteral("0.67 Report generator Fan"),
                                  QStringLiteral("1.00 Report generator Fan")}));

    steps.clear();
    // A selection reports its progress by machine: first 0%, then 1/2 and 2/2, in the order of the
    // list, with Pump before Fan. Pump counts as a full step although it has no directions.
    r = WriteMachineReport(Db(), folder + QStringLiteral("/chosen.xlsx"), MachineReportKind::Selected,
                           {pump.toInt(), F.machine.toInt()}, QSize(40, 20), painter, hooks);
    ASSERT_TRUE(r.Outcome.IsWritten());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("0.00 Report Progress: 0%"), QStringLiteral("0.50 Report generator:Pump"),
                                  QStringLiteral("1.00 Report generator:Fan")}));
}

TEST_F(MachineReport, NamesASheetCannotTakeAndAFolderThatCannotTakeTheFile)
{
    // A sheet name may not contain a slash or square brackets and has at most 31 characters. This
    // name has 50: each forbidden character becomes an underscore, and "Pump_.._1_" with its 10
    // characters leaves room for 21 of the 40 x's.
    const QString name = QStringLiteral("Pump/..[1]") + QString(40, QLatin1Char('x'));
    ASSERT_TRUE(Db().Execute(QStringLiteral("UPDATE Machine SET Name = ? WHERE MachineID = ?"), {name, pump}));
    const QString xlsx = Run(MachineReportKind::Selected, {pump.toInt()});
    ASSERT_FALSE(xlsx.isEmpty());
    EXPECT_EQ(SheetNames(xlsx), QStringList{(QStringLiteral("Pump_.._1_") + QString(40, QLatin1Char('x'))).left(31)});
    // Only the sheet name is changed and cut. The title in the cell keeps the full name.
    EXPECT_TRUE(Text(xlsx, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("Plant 1\\") + name));

    // A folder that is a file: the user is told which file, none is left.
    const QString locked = folder + QStringLiteral("/locked");
    QFile file(locked);
    // Creates an empty file where the export folder should be, so no report can be created below
    // that path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SetExportDocumentsFolderOverride(locked);
    EXPECT_TRUE(Run(MachineReportKind::WholeDatabase).isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(locked)) << warnings.first().toStdString();
    // The file in the way must be left as it was, still empty.
    EXPECT_EQ(QFileInfo(locked).size(), 0);
}
