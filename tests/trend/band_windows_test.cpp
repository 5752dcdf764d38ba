// The band list, band view and band trend windows and the band reports.

#include "../spectrum/band_fixture.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/inisettings.h"
#include "common/programfolder.h"
#include "common/plotcanvas.h"
#include "common/settingsstore.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/narrowband.h"
#include "reports/reportdocument.h"
#include "reports/ui/frmprintpreview.h"
#include "reports/wordexport.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/bandlist.h"
#include "trend/bandreports.h"
#include "trend/bandtrendplot.h"
#include "trend/ui/frmbandlist.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmbandview.h"

#include "documenttables.h"
#include "filemode.h"
#include "focuswalk.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <vector>

using namespace bandtest;

namespace {

QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether page 1 of the PDF, rendered, holds a pixel of exactly `colour`.
bool PageOneHas(const QString &pdf, const QColor &colour)
{
    const QString stem = pdf + QStringLiteral("-page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), pdf, stem});
    const QImage page(stem + QStringLiteral("-1.png"));
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) == colour)
                return true;
    return false;
}

class BandWindowTest : public BandTest
{
protected:
    void SetUp() override
    {
        BandTest::SetUp();
        // H: three spectra with the BPFO1 peak (175 Hz) rising, the oldest a baseline.
        for (int k = 0; k < 3; ++k)
            ids.push_back(F.AddSpectrum(F.dirH, 46000 + k, BandFixture::PeakLines(700, 1.0f + float(k), 1200), 0.25f,
                                        k == 0));
        NarrowBandSlots bands;
        bands[0].BandName = QStringLiteral("BPFO");
        bands[0].Multiply = 1;
        bands[0].Gap = 1;
        bands[0].Warning = 2;
        bands[0].Danger = 4;
        bands[0].SpeedCalcID = 1;
        bands[0].SpeedTypeID = 17;
        bands[0].BandEnable = true;
        bands[1] = bands[0];
        bands[1].BandName = QStringLiteral("off");
        bands[1].BandEnable = false;
        bands[2] = bands[0];
        bands[2].BandName = QStringLiteral("high");
        bands[2].Warning = 9999; // not set
        bands[2].Danger = 3;
        ASSERT_TRUE(SaveNarrowBands(F.Db(), {F.dirH.toInt()}, bands));
    }

    // The trend of the first band as the band list opens it, shown.
    void ShowBpfoTrend(frmBandTrend &trend)
    {
        trend.show();
        trend.setDirectionID(F.dirH.toInt());
        trend.setFreq(175);
        trend.setGap(1);
        trend.setAlarmW(2);
        trend.setAlarmD(4);
        trend.setBandName(QStringLiteral("BPFO"));
        trend.setUnitStr(QStringLiteral("mm/s RMS"));
        trend.setBandCalcType(1);
        trend.setBandDefectNo(17);
        trend.RefreshDraw();
    }

    // The band's value on the newest spectrum: peak 3 with halves on 174..176 Hz.
    static float NewestValue() { return std::sqrt(9.0f + 2.25f + 2.25f + 5 * 0.0001f); }

    std::vector<qint32> ids;
};

TEST_F(BandWindowTest, ListRowsAndTheirColours)
{
    const BandListResult list = BuildBandList(F.Db(), F.machine.toInt(), F.point.toInt(), 0, true);
    ASSERT_EQ(list.Rows.size(), 5u); // H, its two enabled bands, V, A
    EXPECT_EQ(list.PointName, QStringLiteral("P1"));
    const BandListRow &h = list.Rows[0];
    EXPECT_EQ(h.Key, QStringLiteral("V1"));
    EXPECT_EQ(h.Cells[BandListColumn::Freq], QStringLiteral("(ALL)"));
    EXPECT_EQ(h.Cells[BandListColumn::SpecID], QString::number(ids.back()));
    const BandListRow &band = list.Rows[1];
    EXPECT_EQ(band.Key, QStringLiteral("B2"));
    EXPECT_EQ(band.Cells[BandListColumn::Name], QStringLiteral("[BPFO]"));
    EXPECT_EQ(band.Cells[BandListColumn::Freq], QStringLiteral("175.00 ± 1.0"));
    EXPECT_NEAR(band.Cells[BandListColumn::Value].toFloat(), NewestValue(), 0.001);
    EXPECT_EQ(band.Cells[BandListColumn::AlarmStatus], QString::number(8454143)); // at or above warning
    EXPECT_EQ(band.Image, 77);
    EXPECT_FLOAT_EQ(band.Multiply, 1.0f);
    EXPECT_FLOAT_EQ(band.LF, 50.0f);
    const BandListRow &high = list.Rows[2];
    EXPECT_EQ(high.Cells[BandListColumn::AlarmStatus], QString::number(8421631)); // danger, 9999 is no level
    EXPECT_EQ(high.Image, 78);
    EXPECT_EQ(list.Rows[3].Key, QStringLiteral("V4"));
    EXPECT_EQ(list.Rows[3].Cells[BandListColumn::Value], QStringLiteral("0.000")); // no measurement
}

TEST_F(BandWindowTest, ListSelectionFeedsTheBandToolsAndTheTrend)
{
    frmBandList list;
    list.setMachineID(F.machine.toInt());
    list.setPointID(F.point.toInt());
    ASSERT_EQ(list.List()->topLevelItemCount(), 5);
    EXPECT_EQ(list.TypeGrafic(), 0);
    list.ClickRow(1);
    EXPECT_EQ(list.TypeGrafic(), 20);
    EXPECT_FLOAT_EQ(list.Freq(), 175.0f);
    EXPECT_FLOAT_EQ(list.Gap(), 1.0f);
    EXPECT_FLOAT_EQ(list.AlarmW(), 2.0f);
    EXPECT_EQ(list.BandDefectNo(), 17);
    EXPECT_EQ(list.CursorDataID(), ids.back());
    list.ClickRow(3);
    EXPECT_EQ(list.TypeGrafic(), 1);
    EXPECT_EQ(list.TrendID(), F.dirV.toInt());
    EXPECT_FLOAT_EQ(list.Freq(), 175.0f); // the band values of the band row clicked before

    list.setIsQuickView(true);
    EXPECT_FALSE(list.close());
    list.setIsQuickView(false);

    // The band trend the list opens: every spectrum, newest first, cursor on the newest.
    frmBandTrend trend;
    trend.resize(800, 400);
    trend.show();
    list.ClickRow(1);
    trend.setDirectionID(list.TrendID());
    trend.setFreq(list.Freq());
    trend.setGap(list.Gap());
    trend.setAlarmW(list.AlarmW());
    trend.setAlarmD(list.AlarmD());
    trend.setBandName(list.BandName());
    trend.setUnitStr(list.UnitString());
    trend.setBandCalcType(list.BandCalcType());
    trend.setBandDefectNo(list.BandDefectNo());
    trend.setBandMultiply(list.BandMultiply());
    trend.setLF(list.LF());
    trend.RefreshDraw();
    ASSERT_EQ(trend.Series().Count, 3);
    EXPECT_EQ(trend.CursorSlot(), 0);
    EXPECT_DOUBLE_EQ(trend.CursorDate(), 46002);
    EXPECT_NEAR(trend.Series().Points[1].Value, NewestValue(), 0.001);
    EXPECT_EQ(trend.CheckAlarm(1), 0x00FFFFu); // yellow: warning
    EXPECT_TRUE(trend.windowTitle().startsWith(QStringLiteral("[BPFO] - ")));
    EXPECT_TRUE(trend.CursorText().contains(QStringLiteral("175.000 ± 1.0Hz")));

    // Keys, dates and the mouse move the cursor.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&trend, &left);
    EXPECT_EQ(trend.CursorSlot(), 1);
    trend.setCursorDate(46000.4);
    EXPECT_EQ(trend.CursorSlot(), 2);
    trend.setCursorDate(46001.5); // halfway: the older one
    EXPECT_EQ(trend.CursorSlot(), 1);
    trend.setCursorDate(72686); // "no date": the newest
    EXPECT_EQ(trend.CursorSlot(), 0);
    trend.setCursorDate(-10000); // nothing within 50000 days: no measurement under the cursor
    EXPECT_EQ(trend.CursorSlot(), 3);
    EXPECT_FALSE(trend.CursorVisible());
    EXPECT_DOUBLE_EQ(trend.CursorDate(), 72686); // before 1980 reads as "no date"
}

TEST_F(BandWindowTest, EachDirectionEstimatesTheSpeedFromItsOwnSpectrum)
{
    // Without a stored primary speed the reference table takes the speed of
    // the highest line of the direction's newest spectrum: 175 Hz on H, 40 Hz
    // on V (not H's line carried over).
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 0")));
    F.AddSpectrum(F.dirV, 46005, BandFixture::PeakLines(160, 5.0f, 1200), 0.25f);
    NarrowBandSlots bands;
    bands[0].BandName = QStringLiteral("1X");
    bands[0].Multiply = 1;
    bands[0].Gap = 1;
    bands[0].SpeedCalcID = 1;
    bands[0].SpeedTypeID = 1;
    bands[0].BandEnable = true;
    ASSERT_TRUE(SaveNarrowBands(F.Db(), {F.dirH.toInt(), F.dirV.toInt()}, bands));
    const BandListResult list = BuildBandList(F.Db(), F.machine.toInt(), F.point.toInt(), 0, true);
    ASSERT_EQ(list.Rows.size(), 5u); // H, [1X], V, [1X], A
    EXPECT_EQ(list.Rows[1].Cells[BandListColumn::Freq], QStringLiteral("175.00 ± 1.0"));
    EXPECT_EQ(list.Rows[3].Cells[BandListColumn::Freq], QStringLiteral("40.00 ± 1.0"));
}

TEST_F(BandWindowTest, TheListsTrendCommandPassesTheMultiplierAndLineFrequency)
{
    // A "Calculated" pole-pass band sits at LF-derived frequencies; without
    // the line frequency and the multiplier it would be placed at 0 Hz.
    frmBandList list;
    list.setMachineID(F.machine.toInt());
    list.setPointID(F.point.toInt());
    list.ClickRow(1);
    EXPECT_FLOAT_EQ(list.BandMultiply(), 1.0f);
    EXPECT_FLOAT_EQ(list.LF(), 50.0f);
}

TEST_F(BandWindowTest, CursorByDragAndMarkersAndItsReadout)
{
    frmBandTrend trend;
    trend.resize(900, 400);
    ShowBpfoTrend(trend);
    ASSERT_EQ(trend.Series().Count, 3);
    const BandPlotGeometry &g = trend.Geometry();
    ASSERT_EQ(g.Slots, 4);
    const double y = g.T + g.H() / 2;
    struct Case
    {
        double x;
        int slot;
        bool line;
    };
    // Between the centres of slots s + 1 and s: slot s + 1; right of the newest: 0;
    // over the empty leftmost slot: no measurement.
    const Case cases[] = {{BandSlotX(g, 0) + 10, 0, true},
                          {(BandSlotX(g, 0) + BandSlotX(g, 1)) / 2 + 20, 1, true},
                          {BandSlotX(g, 2) + 5, 2, true},
                          {g.L + 10, 4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        trend.PictureMouse(Qt::LeftButton, c.x, y, false, Qt::NoButton);
        EXPECT_EQ(trend.CursorSlot(), c.slot);
        EXPECT_EQ(trend.CursorVisible(), c.line);
    }
    // A drag above the plot area leaves the cursor where it is.
    trend.PictureMouse(Qt::LeftButton, BandSlotX(g, 0), g.T - 50, false, Qt::NoButton);
    EXPECT_EQ(trend.CursorSlot(), 4);

    // Resting on marker 2 shows its read-out without moving the cursor; a
    // click on it (any button) moves the cursor there.
    trend.setCursorDate(46002);
    const QRectF marker = trend.Marker(2);
    ASSERT_FALSE(marker.isEmpty());
    trend.PictureMouse(Qt::NoButton, marker.center().x(), marker.center().y(), false, Qt::NoButton);
    EXPECT_EQ(trend.CursorSlot(), 0);
    EXPECT_TRUE(trend.ReadoutVisible());
    trend.PictureMouse(Qt::RightButton, marker.center().x(), marker.center().y(), true, Qt::RightButton);
    EXPECT_EQ(trend.CursorSlot(), 1);
    EXPECT_DOUBLE_EQ(trend.CursorDate(), 46001);
    EXPECT_TRUE(trend.CursorText().endsWith(QStringLiteral("175.000 ± 1.0Hz")));

    // The states behind the marker colours: value 3 (on 46001) against W 2, D 4.
    EXPECT_EQ(trend.AlarmStates()[2], 2);
    EXPECT_EQ(trend.CheckAlarm(2), 0x00FFFFu);
    EXPECT_EQ(trend.GetAlarmTXT(2), QStringLiteral("Warning"));
    EXPECT_EQ(trend.GetAlarmTXT(0), QString());
}

TEST_F(BandWindowTest, BufferSettingLimitsTheTrend)
{
    const struct
    {
        const char *buffer;
        int count;
    } cases[] = {{"2", 2}, {"0", 3}, {"abc", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.buffer);
        WriteIni(QStringLiteral("Trends"), QStringLiteral("Buffer"), QLatin1String(c.buffer));
        frmBandTrend trend;
        trend.resize(600, 300);
        trend.setDirectionID(F.dirH.toInt());
        trend.setFreq(175);
        trend.setGap(1);
        trend.setBandCalcType(1);
        trend.setBandDefectNo(17);
        trend.RefreshDraw();
        // "abc" keeps the limit used before: the default 24 for a new window.
        EXPECT_EQ(trend.Series().Count, c.count);
    }
}

TEST_F(BandWindowTest, WithoutADirectionNothingIsComputedOrDrawn)
{
    frmBandTrend trend;
    trend.RefreshDraw();
    EXPECT_EQ(trend.windowTitle(), QStringLiteral("Band Trend"));
    EXPECT_FALSE(trend.Picture()->isVisibleTo(&trend));
    EXPECT_EQ(trend.CursorSlot(), 0);
    EXPECT_FALSE(trend.CursorVisible());
    EXPECT_DOUBLE_EQ(trend.CursorDate(), 72686);
    trend.setHideGraph(true);
    EXPECT_FALSE(trend.HideGraph());
}

TEST_F(BandWindowTest, BandDefinitionsLoadUnderTheirDirections)
{
    // A manual-entry, a temperature and a speed point beside P1.
    for (const char *kind : {"1", "2", "3"})
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), F.machine},
                                                            {QStringLiteral("Name"), QStringLiteral("K") + QLatin1String(kind)},
                                                            {QStringLiteral("FlagKey"), QLatin1String(kind)}}));
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE NarrowBand SET Value = 2 WHERE BandName = 'BPFO'")));
    QTreeWidget tree;
    FillTreePlants(F.Db(), &tree, QStringLiteral("db"), 0, QString());
    tree.setCurrentItem(FindTreeNode(&tree, QStringLiteral("I") + F.plant.toString()));
    FillTreeMachines(F.Db(), &tree, F.plant.toInt(), 0);
    QTreeWidgetItem *machine = FindTreeNode(&tree, QStringLiteral("M") + F.machine.toString());
    ASSERT_NE(machine, nullptr);
    tree.setCurrentItem(machine);

    QTreeWidget points;
    FillTreePlants(F.Db(), &points, QStringLiteral("db"), 0, QString());
    points.setCurrentItem(FindTreeNode(&points, QStringLiteral("I") + F.plant.toString()));
    FillTreeMachines(F.Db(), &points, F.plant.toInt(), 0);
    points.setCurrentItem(FindTreeNode(&points, QStringLiteral("M") + F.machine.toString()));
    LoadBandPoints(F.Db(), &points, F.machine.toInt(), 0);
    EXPECT_EQ(points.currentItem()->childCount(), 1); // P1 only, without directions
    EXPECT_EQ(points.currentItem()->child(0)->childCount(), 0);

    LoadBandDefinitions(F.Db(), &tree, F.machine.toInt(), 0);
    EXPECT_EQ(machine->childCount(), 4); // P1, H, T, Z
    QTreeWidgetItem *h = FindTreeNode(&tree, QStringLiteral("D") + F.dirH.toString());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->childCount(), 2); // BPFO and "high"; the disabled band is missing
    EXPECT_EQ(h->child(0)->text(0), QStringLiteral("BPFO"));
    EXPECT_EQ(h->child(0)->data(0, TreePictureRole).toInt(), 77);
    EXPECT_EQ(h->child(1)->data(0, TreePictureRole).toInt(), 76);
    // Loaded once: a second call adds nothing.
    LoadBandDefinitions(F.Db(), &tree, F.machine.toInt(), 0);
    EXPECT_EQ(machine->childCount(), 4);
}

TEST_F(BandWindowTest, TheQuickViewsSpectrumPaneFollowsTheBandCursor)
{
    auto *pane = new frmSpectru;
    pane->setIsQuickView(true);
    frmBandTrend trend;
    trend.resize(800, 400);
    trend.show();
    trend.setIsQuickView(true);
    BandPaneRequest band;
    band.DirectionID = F.dirH.toInt();
    band.BandName = QStringLiteral("BPFO");
    band.Freq = 175;
    band.Gap = 1;
    band.CalcType = 1;
    band.DefectNo = 17;
    band.CursorDate = 46001;
    trend.ShowBandOf(band);
    EXPECT_EQ(trend.CursorSlot(), 1);
    EXPECT_EQ(pane->SpectruID(), ids[1]);
    EXPECT_FALSE(trend.close()); // the quick view's pane stays
    trend.setIsQuickView(false);
    pane->setIsQuickView(false);
    delete pane;
}

TEST_F(BandWindowTest, BandViewPlacesItsWindowsAndRemembersThem)
{
    auto *view = new frmBandView;
    view->Load();
    ASSERT_NE(view->BandList(), nullptr);
    EXPECT_TRUE(view->BandList()->IsQuickView());
    EXPECT_EQ(GetSetting(QStringLiteral("BandView"), QStringLiteral("frmNotePad")), QStringLiteral("1"));
    QTreeWidget *tree = view->Tree();
    ASSERT_GE(tree->topLevelItemCount(), 1);
    // Root, plant, machine, point: the list follows the point.
    tree->setCurrentItem(FindTreeNode(tree, QStringLiteral("I") + F.plant.toString()));
    tree->setCurrentItem(FindTreeNode(tree, QStringLiteral("M") + F.machine.toString()));
    EXPECT_EQ(view->CurrentMachine(), F.machine.toInt());
    QTreeWidgetItem *point = FindTreeNode(tree, QStringLiteral("S") + F.point.toString());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->childCount(), 0); // no directions in this tree
    tree->setCurrentItem(point);
    EXPECT_EQ(view->BandList()->List()->topLevelItemCount(), 5);
    EXPECT_TRUE(view->BandList()->windowTitle().endsWith(QStringLiteral("Works/Pump/P1")));
    // The plant again: the list empties and no machine is current.
    tree->setCurrentItem(FindTreeNode(tree, QStringLiteral("I") + F.plant.toString()));
    EXPECT_EQ(view->BandList()->List()->topLevelItemCount(), 0);
    EXPECT_EQ(view->CurrentMachine(), 0);
    EXPECT_EQ(view->BandList()->windowTitle(), QStringLiteral("Latest measurements"));
    view->setGeometry(30, 40, 300, 200);
    view->close();
    EXPECT_EQ(GetSetting(QStringLiteral("BandView"), QStringLiteral("frmBandViewLeft")), QStringLiteral("450"));
    EXPECT_EQ(GetSetting(QStringLiteral("BandView"), QStringLiteral("frmBandViewWidth")), QStringLiteral("4500"));
    delete view;
    // Opened again, the view comes back where it was closed.
    auto *again = new frmBandView;
    again->Load();
    EXPECT_EQ(again->geometry(), QRect(30, 40, 300, 200));
    again->BandList()->setIsQuickView(false);
    delete again;
}

TEST_F(BandWindowTest, BothReportsAsPdfWithColouredRows)
{
    const QString folder = TestScratchFolder(QStringLiteral("bandreports"));
    frmBandList list;
    list.setMachineID(F.machine.toInt());
    list.setPointID(F.point.toInt());
    ReportDocument listDoc;
    PrintBandListReport(listDoc, list.ReportRows());
    ASSERT_TRUE(listDoc.EndDoc().IsWritten());
    const QString listPdf = folder + QStringLiteral("/list.pdf");
    ASSERT_TRUE(listDoc.WritePdf(listPdf).IsWritten());
    const QString listText = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), listPdf, QStringLiteral("-")});
    EXPECT_TRUE(listText.contains(QStringLiteral("BAND ALARM")));
    EXPECT_TRUE(listText.contains(QStringLiteral("Machine: Works/Pump/P1")));
    EXPECT_TRUE(listText.contains(QStringLiteral("[BPFO]")));
    EXPECT_TRUE(listText.contains(QStringLiteral("(ALL)")));
    // The RTF shades the rows with their alarm colours.
    const QByteArray rtf = listDoc.Rtf();
    EXPECT_TRUE(rtf.contains("\\red255\\green255\\blue128"));
    EXPECT_TRUE(rtf.contains("\\red255\\green128\\blue128"));
    // And the page shows them: a light yellow pixel somewhere on page 1.
    EXPECT_TRUE(PageOneHas(listPdf, QColor(255, 255, 128)));

    BandTrendReport report;
    report.Location = {QStringLiteral("Works"), QStringLiteral("Pump"), QStringLiteral("P1"), QStringLiteral("H")};
    report.BandName = QStringLiteral("BPFO");
    report.UnitStr = QStringLiteral("mm/s RMS");
    report.Gap = 1;
    report.AlarmD = 3;
    BandTrendPoint p;
    p.MeasDate = 46001;
    p.Value = 3;
    p.CentreText = QStringLiteral("175.000");
    report.Points.push_back(p);
    p.Value = 1;
    report.Points.push_back(p);
    // The plot as the window draws it for the page.
    frmBandTrend window;
    window.resize(700, 300);
    ShowBpfoTrend(window);
    report.Plot = window.RenderPlot(QSize(600, 260));
    ReportDocument trendDoc;
    PrintTrendReportBAND(trendDoc, report);
    ASSERT_TRUE(trendDoc.EndDoc().IsWritten());
    const QString trendPdf = folder + QStringLiteral("/trend.pdf");
    ASSERT_TRUE(trendDoc.WritePdf(trendPdf).IsWritten());
    const QString trendText =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), trendPdf, QStringLiteral("-")});
    EXPECT_TRUE(trendText.contains(QStringLiteral("BAND REPORT")));
    EXPECT_TRUE(trendText.contains(QStringLiteral("Location: Works\\Pump\\P1\\H")));
    EXPECT_TRUE(trendText.contains(QStringLiteral("3.0000")));
    EXPECT_TRUE(trendText.contains(QStringLiteral("175.000 ± 1.0")));
    // Only a danger level: red at it, green below, never yellow.
    const QByteArray trendRtf = trendDoc.Rtf();
    EXPECT_TRUE(trendRtf.contains("\\red255\\green128\\blue128"));
    EXPECT_TRUE(trendRtf.contains("\\red128\\green255\\blue128"));
    EXPECT_FALSE(trendRtf.contains("\\red255\\green255\\blue128"));
    EXPECT_TRUE(PageOneHas(trendPdf, QColor(255, 128, 128)));
    EXPECT_TRUE(PageOneHas(trendPdf, QColor(128, 255, 128)));
}

// The print preview's document and the word-processor export, as the band
// trend uses them.
struct WordPreview : ReportPrinting
{
    ReportDocument document;
    int shown = 0;
    QStringList sentFiles;
    QByteArray sentRtf;
    ReportDocument &PreviewDocument() override { return document; }
    void ShowPreview() override { ++shown; }
    bool PrintPreviewDocument(QString *) override { return false; }
    QSize sentPicture;
    bool SendPictureToWordProcessor(const QImage &image, QString *) override
    {
        sentPicture = image.size();
        return true;
    }
    bool SendRtfFileToWordProcessor(const QString &path, QString *) override
    {
        sentFiles << path;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sentRtf = file.readAll();
        return true;
    }
};

TEST_F(BandWindowTest, ReportAndCopyGoToTheWordProcessor)
{
    WordPreview preview;
    ProvideService<ReportPrinting>(&preview);
    frmBandTrend trend;
    trend.resize(700, 300);
    ShowBpfoTrend(trend);
    trend.Send2WordReport();
    trend.Send2WordReport();
    trend.Copy2Word();
    WithdrawService<ReportPrinting>(&preview);
    // The copy: the window's inner area, tool bar and plot, whatever covers it on the screen.
    EXPECT_EQ(preview.sentPicture, trend.size() * trend.devicePixelRatio());
    EXPECT_EQ(QApplication::clipboard()->image().size(), preview.sentPicture);
    ASSERT_EQ(preview.sentFiles.size(), 2);
    EXPECT_NE(preview.sentFiles[0], preview.sentFiles[1]); // a file of its own each time
    for (const QString &path : preview.sentFiles) {
        EXPECT_FALSE(path.startsWith(ProgramFolder()));
        EXPECT_FALSE(QFile::exists(path)); // not left behind
    }
    EXPECT_TRUE(preview.sentRtf.contains("BAND REPORT"));
    // The two newest at or above the warning level (yellow), the oldest below it (green).
    EXPECT_TRUE(preview.sentRtf.contains("\\red255\\green255\\blue128"));
    EXPECT_TRUE(preview.sentRtf.contains("\\red128\\green255\\blue128"));
    EXPECT_EQ(preview.shown, 0);
}

// Sent to the word processor through the program's own preview, the band
// report is a document of the user's documents folder, with the permissions
// of the user's new files.
TEST_F(BandWindowTest, TheReportSentToTheWordProcessorIsADocumentOfTheUsers)
{
    ProvidePrintPreviewService();
    struct : DesktopOpener
    {
        QStringList opened;
        bool OpenFile(const QString &path) override
        {
            opened << path;
            return true;
        }
    } opener;
    ProvideService<DesktopOpener>(&opener);
    const QString folder = TestScratchFolder(QStringLiteral("sent"));
    SetWordExportFolderOverride(folder);
    const ScopedUmask mask(022);
    frmBandTrend trend;
    trend.resize(700, 300);
    ShowBpfoTrend(trend);
    trend.Send2WordReport();
    SetWordExportFolderOverride(QString());
    WithdrawService<DesktopOpener>(&opener);
    WithdrawPrintPreviewService();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].startsWith(folder)) << opener.opened[0].toStdString();
    EXPECT_EQ(FileModeBits(opener.opened[0]), mode_t(0644));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(BandWindowTest, TheReportsPlotHasTheShapeOfTheWindowsInnerArea)
{
    // Tool bar and plot together, in two shapes of the window.
    WordPreview preview;
    ProvideService<ReportPrinting>(&preview);
    frmBandTrend trend;
    ShowBpfoTrend(trend);
    for (const QSize size : {QSize(700, 300), QSize(500, 420)}) {
        SCOPED_TRACE(size.width());
        trend.resize(size);
        QCoreApplication::processEvents();
        ASSERT_LT(trend.Picture()->height(), trend.height()); // the tool bar above the plot
        trend.ShowReport();
        const QList<QSizeF> pictures = PictureSizes(preview.document.TextDocument());
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_NEAR(pictures[0].height() / pictures[0].width(), double(size.height()) / size.width(), 0.005);
        // The printable width wide.
        EXPECT_NEAR(pictures[0].width(), preview.document.PrintableWidth() / 15.0, 1.5);
    }
    EXPECT_EQ(preview.shown, 2);
    WithdrawService<ReportPrinting>(&preview);
}

TEST(BandTrendPlot, SlotsAndValueAxis)
{
    BandPlotGeometry g;
    g.L = 100;
    g.M = 50;
    g.Width = 1150; // plot width 1000, right edge 1100
    g.Slots = 4;    // three measurements
    const std::pair<int, double> centres[] = {{0, 975}, {1, 725}, {3, 225}};
    for (const auto &[slot, x] : centres)
        EXPECT_DOUBLE_EQ(BandSlotX(g, slot), x);
    // S - round((x - L) S / W), halves to even.
    const std::pair<double, int> under[] = {{1100, 0}, {976, 0}, {975, 0}, {900, 1}, {750, 1}, {725, 2}, {600, 2}, {150, 4}};
    for (const auto &[x, slot] : under) {
        SCOPED_TRACE(x);
        EXPECT_EQ(BandSlotAtX(g, x), slot);
    }
    const struct
    {
        float full;
        double step;
        int decimals, divisions;
    } axes[] = {{0.2f, 0, 3, 1}, {1, 0.5, 3, 2}, {5, 0.5, 2, 10}, {10, 1, 1, 10}, {15, 5, 1, 3},
                {250, 100, 0, 2}, {5000, 500, 0, 10}, {500000, 100000, 0, 5}};
    for (const auto &a : axes) {
        SCOPED_TRACE(a.full);
        const BandValueAxis axis = BandValueDivision(a.full);
        EXPECT_DOUBLE_EQ(axis.Step, a.step);
        EXPECT_EQ(axis.Decimals, a.decimals);
        EXPECT_EQ(axis.Divisions, a.divisions);
    }
}

TEST(BandTrendPlot, AlarmZonesByTheSetLevels)
{
    BandTrend trend;
    BandTrendPoint p;
    p.MeasDate = 46000;
    p.Value = 1;
    trend.Points.push_back(p);
    trend.Count = 1;
    const QColor green(192, 255, 192), yellow(255, 255, 192), red(255, 192, 192);
    const struct
    {
        float w, d;
        QColor at1, at25, at4;
    } cases[] = {{2, 3, green, yellow, red}, {2, 0, green, yellow, yellow}, {0, 3, green, green, red},
                 {9999, 3, green, green, red}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.w);
        QImage image(600, 400, QImage::Format_RGB32);
        auto canvas = std::make_unique<PlotCanvas>(&image);
        BandPlotInput in;
        in.Trend = &trend;
        in.States = {0, 1};
        in.FullScale = 5;
        in.AlarmW = c.w;
        in.AlarmD = c.d;
        in.ShowGrid = false;
        const BandPlotResult r = PaintBandTrendPlot(*canvas, in);
        canvas.reset();
        const int x = int((r.Geometry.L + 300) / 15); // clear of the value axis' ticks
        auto at = [&](float v) { return image.pixelColor(x, int(BandValueY(r.Geometry, v) / 15)); };
        EXPECT_EQ(at(1), c.at1);
        EXPECT_EQ(at(2.5f), c.at25);
        EXPECT_EQ(at(4), c.at4);
    }
}

TEST(BandAlarmStates, OneLevelRule)
{
    const std::tuple<float, float, float, int> cases[] = {
        {5, 0, 0, 0}, {5, 9999, 9999, 0}, {2, 2, 4, 2}, {4, 2, 4, 3}, {1, 2, 4, 1}, {3, 0, 3, 3}, {2.9f, 0, 3, 1},
        {3, 9999, 3, 3}};
    for (const auto &[value, warning, danger, state] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(BandAlarmState(value, warning, danger), state);
    }
    EXPECT_EQ(BandStateColourNumber(0), 16777215);
    EXPECT_EQ(BandStateColourNumber(1), 8454016);
    EXPECT_EQ(BandStateColourNumber(2), 8454143);
    EXPECT_EQ(BandStateColourNumber(3), 8421631);
}

} // namespace

// On an SQLite file the band list reads the machine's directions and the
// point's bands together; each step below changes the data, and the rows must
// stay those that reading every direction on its own gives.
TEST_F(BandWindowTest, ListReadTogetherGivesTheRowsOfEachDirectionReadAlone)
{
    NarrowBandSlots more;
    for (int i = 0; i < 6; ++i) {
        more[size_t(i)].BandName = QStringLiteral("M%1").arg(i);
        more[size_t(i)].Multiply = float(i + 1);
        more[size_t(i)].Gap = 0.5f * float(i + 1);
        more[size_t(i)].Warning = i % 2 ? 0.5f : 9999.0f;
        more[size_t(i)].Danger = i % 3 ? 2.0f : 0.0f;
        more[size_t(i)].SpeedCalcID = i == 4 ? -1 : 1; // a band without a speed rule is left out
        more[size_t(i)].SpeedTypeID = i == 5 ? 17 : 1;
        more[size_t(i)].BandEnable = i != 3;
    }
    // A second point of the machine, with its own direction, spectrum and
    // bands: each point's list holds its own directions only.
    QVariant second, secondDirection;
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"),
                              {{QStringLiteral("MachineID"), F.machine},
                               {QStringLiteral("Name"), QStringLiteral("P2")},
                               {QStringLiteral("PointSpeedRef"), 1},
                               {QStringLiteral("PointSpeedCoef"), 1.5}},
                              &second));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Direction"),
                              {{QStringLiteral("PointID"), second},
                               {QStringLiteral("Name"), QStringLiteral("X")},
                               {QStringLiteral("AlarmUnit"), 2},
                               {QStringLiteral("OverallW"), 30.0},
                               {QStringLiteral("OverallD"), 60.0}},
                              &secondDirection));
    F.AddSpectrum(secondDirection, 46003, BandFixture::PeakLines(200, 4.0f, 1200), 0.5f);
    ASSERT_TRUE(SaveNarrowBands(F.Db(), {secondDirection.toInt()}, more));
    const std::vector<std::function<void()>> steps = {
        [] {},
        [&] {
            // V: two spectra at the same instant, a raw-voltage one among them; bands on V and A.
            F.AddSpectrum(F.dirV, 46001, BandFixture::PeakLines(160, 2.0f, 1200), 0.25f);
            F.AddSpectrum(F.dirV, 46001, BandFixture::PeakLines(320, 6.0f, 1200), 0.25f, false, 0, 9);
            ASSERT_TRUE(SaveNarrowBands(F.Db(), {F.dirV.toInt(), F.dirA.toInt()}, more));
        },
        [&] {
            ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Direction SET AlarmUnit = 2, OverallW = 9999, "
                                                      "OverallD = 0 WHERE DirectionID = ?"),
                                       {F.dirV}));
            F.AddSpectrum(F.dirA, 46002, BandFixture::PeakLines(90, 9.0f, 1200), 0.5f, false, 1); // not ordinary
        },
        [&] {
            // A machine without a speed of its own: each direction's band
            // frequencies follow the speed its own spectrum gives.
            F.AddSpectrum(F.dirA, 46004, BandFixture::PeakLines(240, 5.0f, 1200), 0.5f);
            ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 0 WHERE MachineID = ?"),
                                       {F.machine}));
        },
        [&] {
            // A point without its speed column: no direction of it has a path.
            ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Point SET PointSpeedCoef = NULL WHERE PointID = ?"),
                                       {F.point}));
        },
    };
    for (size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        steps[step]();
        ASSERT_FALSE(HasFatalFailure());
        std::optional<BandListResult> first;
        for (const auto &[point, metric] :
             {std::pair{F.point.toInt(), true}, {F.point.toInt(), false}, {second.toInt(), true}}) {
            SCOPED_TRACE(testing::Message() << "point " << point << " metric " << metric);
            const BandListResult together = BuildBandList(F.Db(), F.machine.toInt(), point, 0, metric);
            if (!first)
                first = together;
            const BandListResult alone = BuildBandList(F.Db(), F.machine.toInt(), point, 0, metric, {}, true);
            ASSERT_EQ(together.Rows.size(), alone.Rows.size());
            if (point == F.point.toInt())
                EXPECT_EQ(together.Rows.empty(), step == 4);
            else
                EXPECT_GT(together.Rows.size(), 1u); // its overall row and its bands
            for (size_t i = 0; i < together.Rows.size(); ++i) {
                SCOPED_TRACE(i);
                const BandListRow &a = together.Rows[i], &b = alone.Rows[i];
                EXPECT_EQ(a.Key, b.Key);
                EXPECT_EQ(a.Cells, b.Cells);
                EXPECT_EQ(a.Image, b.Image);
                EXPECT_EQ(a.Overall, b.Overall);
                EXPECT_EQ(a.Date, b.Date);
                EXPECT_EQ(a.Multiply, b.Multiply);
                EXPECT_EQ(a.LF, b.LF);
            }
            EXPECT_EQ(together.PlantName, alone.PlantName);
            EXPECT_EQ(together.MachineName, alone.MachineName);
            EXPECT_EQ(together.PointName, alone.PointName);
        }
        // Built again after the other lists (other units, another point's
        // speeds and bands), the first list has the same cells.
        const BandListResult again = BuildBandList(F.Db(), F.machine.toInt(), F.point.toInt(), 0, true);
        ASSERT_EQ(again.Rows.size(), first->Rows.size());
        for (size_t i = 0; i < again.Rows.size(); ++i) {
            EXPECT_EQ(again.Rows[i].Key, first->Rows[i].Key);
            EXPECT_EQ(again.Rows[i].Cells, first->Rows[i].Cells);
        }
    }
}

// The points of one machine differ: each gets its own list, read the way the
// band window reads it (the point's directions, bands and newest spectra
// together), and each band row names the spectrum it was computed on: the
// direction's newest ordinary one (a raw-voltage spectrum is not one; an
// unreadable newest one gives no band rows rather than an older one's).
TEST_F(BandWindowTest, ListOfEachPointOfAMachineWhosePointsDiffer)
{
    struct Case {
        const char *point;
        int alarmUnit;
        bool bandsEnabled;
        std::vector<std::pair<double, int>> spectra; // date, unit code
        bool newestUnreadable;
        int bandRows;           // rows after the overall row
        int bandSpectrum;       // index into `spectra` of the one the bands use, -1 none
    };
    const Case cases[] = {
        {"no spectrum", 1, true, {}, false, 0, -1},
        {"one spectrum", 1, true, {{46001, 2}}, false, 2, 0},
        {"raw voltage newest", 1, true, {{46001, 2}, {46002, 9}}, false, 2, 0},
        {"unreadable newest", 1, true, {{46001, 2}, {46002, 2}}, true, 0, -1},
        {"acceleration unit", 3, true, {{46001, 1}, {46000, 2}}, false, 2, 0},
        {"bands disabled", 1, false, {{46001, 2}}, false, 0, -1},
    };
    NarrowBandSlots bands;
    for (int i = 0; i < 3; ++i) {
        bands[size_t(i)].BandName = QStringLiteral("B%1").arg(i);
        bands[size_t(i)].Multiply = float(i + 1);
        bands[size_t(i)].Gap = 1;
        bands[size_t(i)].Warning = 1;
        bands[size_t(i)].Danger = 2;
        bands[size_t(i)].SpeedCalcID = qint16(i);
        bands[size_t(i)].SpeedTypeID = 1;
        bands[size_t(i)].BandEnable = i != 1;
    }
    struct Built {
        qint32 point;
        std::vector<qint32> spectra;
    };
    std::vector<Built> built;
    for (const Case &c : cases) {
        QVariant point, direction;
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"),
                                  {{QStringLiteral("MachineID"), F.machine},
                                   {QStringLiteral("Name"), QString::fromLatin1(c.point)},
                                   {QStringLiteral("PointSpeedCoef"), 1.0}},
                                  &point));
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("Direction"),
                                  {{QStringLiteral("PointID"), point},
                                   {QStringLiteral("Name"), QStringLiteral("H")},
                                   {QStringLiteral("AlarmUnit"), c.alarmUnit},
                                   {QStringLiteral("OverallW"), 4.5},
                                   {QStringLiteral("OverallD"), 7.1}},
                                  &direction));
        NarrowBandSlots own = bands;
        for (auto &b : own)
            b.BandEnable = b.BandEnable && c.bandsEnabled;
        ASSERT_TRUE(SaveNarrowBands(F.Db(), {direction.toInt()}, own));
        Built b{point.toInt(), {}};
        for (const auto &[date, unit] : c.spectra)
            b.spectra.push_back(F.AddSpectrum(direction, date, BandFixture::PeakLines(100, 3.0f, 1200), 0.25f, false,
                                              0, unit));
        if (c.newestUnreadable)
            ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET SpecData = NULL WHERE DataID = ?"),
                                       {b.spectra.back()}));
        built.push_back(b);
    }
    QString velocityUnit;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.point);
        const BandListResult list = BuildBandList(F.Db(), F.machine.toInt(), built[i].point, 0, true);
        ASSERT_EQ(list.Rows.size(), size_t(1 + c.bandRows));
        EXPECT_EQ(list.PointName, QString::fromLatin1(c.point));
        EXPECT_TRUE(list.Rows[0].Overall);
        for (int r = 1; r <= c.bandRows; ++r) {
            const BandListRow &row = list.Rows[size_t(r)];
            EXPECT_EQ(row.Cells[BandListColumn::SpecID],
                      QString::number(built[i].spectra[size_t(c.bandSpectrum)]));
            EXPECT_EQ(row.Cells[BandListColumn::Name], r == 1 ? QStringLiteral("[B0]") : QStringLiteral("[B2]"));
            if (c.alarmUnit == 1)
                velocityUnit = row.Cells[BandListColumn::Unit];
            else
                EXPECT_NE(row.Cells[BandListColumn::Unit], velocityUnit);
        }
        // The same rows as each direction read on its own.
        const BandListResult alone = BuildBandList(F.Db(), F.machine.toInt(), built[i].point, 0, true, {}, true);
        ASSERT_EQ(alone.Rows.size(), list.Rows.size());
        for (size_t r = 0; r < list.Rows.size(); ++r)
            EXPECT_EQ(list.Rows[r].Cells, alone.Rows[r].Cells);
    }
}

TEST_F(BandWindowTest, TheArrowKeysMoveTheCursorWhicheverControlHasTheFocus)
{
    frmBandTrend trend;
    trend.resize(800, 400);
    ShowBpfoTrend(trend);
    ASSERT_EQ(trend.Series().Count, 3);
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        SCOPED_TRACE(key);
        const std::vector<QWidget *> visited = ExpectKeysActFromEveryControl(
            &trend, [&] { trend.setCursorDate(46001); }, [&] { return QString::number(trend.CursorSlot()); },
            {{key}});
        // The window and its report button.
        EXPECT_GE(visited.size(), 2u);
        EXPECT_TRUE(std::any_of(visited.begin(), visited.end(),
                                [](QWidget *w) { return qobject_cast<QToolButton *>(w) != nullptr; }));
    }
}
