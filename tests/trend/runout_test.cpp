// Coast-down records as frequency responses: the load, the axis, cursor and
// drag rules, the polar geometry, the export row and the report.
#include "trend_fixture.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/rtf.h"
#include "database/exportdatabase.h"
#include "database/measurementannotations.h"
#include "database/transferfile.h"
#include "reports/reportdocument.h"
#include "trend/runout.h"
#include "trend/runoutplot.h"
#include "trend/runoutreport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <functional>

using namespace trendtest;

namespace {

// Flattens the triples into one run of floats in the order speed, amplitude, phase. That is the
// order SetCoastDownPoints reads back, so swapping two members of a triple moves a value into
// another column of the curve.
QByteArray Points(const std::vector<std::array<float, 3>> &points)
{
    std::vector<float> values;
    for (const auto &p : points)
        values.insert(values.end(), p.begin(), p.end());
    return FloatBlob(values);
}

// A curve of the given points held in `unit` (RMS).
CoastDownCurve CurveOf(const std::vector<std::array<float, 3>> &points, quint8 unit = 2)
{
    // TipUnit has to be set before SetCoastDownPoints, because the conversion of the amplitudes
    // depends on it. The captions are fixed texts and do not follow `unit`, so a curve made with
    // unit 5 still says mm/s.
    CoastDownCurve c;
    c.IDRunOut = 7;
    c.TipUnit = unit;
    c.UnitCaption = QStringLiteral("mm/s");
    c.AverageCaption = QStringLiteral("RMS");
    SetCoastDownPoints(c, qint32(points.size()), Points(points));
    return c;
}

TEST(CoastDownPoints, AmplitudesAreConvertedAtEachPointsSpeedIntoTheRecordsUnit)
{
    struct Case
    {
        quint8 unit;
        float speed, stored, held;
    };
    const Case cases[] = {
        {5, 10, 6.2832f, 100.0f},            // um: a / (2 pi f) * 1000
        {2, 10, 3.5f, 3.5f},                 // mm/s as stored
        {4, 10, 25.4f, 1.0f},                // inch/s
        {1, 10, 9810.0f / 62.8318530716f, 1.0f}, // g
        {0, 10, 3.5f, 1e-18f},               // no conversion for these units
        {3, 10, 3.5f, 1e-18f},
        {6, 10, 3.5f, 1e-18f},
        {2, 10, 0.0f, 1e-18f},               // an amplitude of 0 shows as nothing
        {5, 0, 3.5f, 1e-18f},                // a speed of 0
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << int(k.unit) << " speed " << k.speed);
        const CoastDownCurve c = CurveOf({{k.speed, k.stored, 45.0f}}, k.unit);
        ASSERT_EQ(c.NoLines, 1);
        EXPECT_NEAR(c.Amplitudes[0], k.held, k.held * 1e-4);
        EXPECT_FLOAT_EQ(c.MaxAmplitude, c.Amplitudes[0]);
    }
    // With nothing but 1e-18 to show, the full scale is 0.001, the same value an empty record
    // gets, so the scale stays above zero.
    const CoastDownCurve nothing = CurveOf({{10, 3.5f, 0}}, 6);
    EXPECT_FLOAT_EQ(nothing.FullScale, 0.001f);
}

TEST(CoastDownPoints, FullScaleIsTheLadderStepOfTheLargestAmplitude)
{
    // A maximum that lies exactly on a ladder step keeps that step, here 2.0. The slightest
    // excess, 2.0001, moves on to the next one, 5.
    EXPECT_FLOAT_EQ(CurveOf({{50, 2.0f, 0}, {40, 1.0f, 0}}).FullScale, 2.0f);
    EXPECT_FLOAT_EQ(CurveOf({{50, 2.0001f, 0}}).FullScale, 5.0f);
    // Even an empty curve has one zero in Speeds. The arrays hold one entry more than NoLines, so
    // code that walks them must stop at NoLines and not at the size of the vector.
    const CoastDownCurve empty = CurveOf({});
    EXPECT_EQ(empty.NoLines, 0);
    EXPECT_EQ(empty.Speeds, std::vector<float>{0.0f});
    EXPECT_FLOAT_EQ(empty.MaxAmplitude, 0.0f);
    EXPECT_FLOAT_EQ(empty.FullScale, 0.001f);
    EXPECT_FALSE(empty.HasSpeedScale());
}

TEST(CoastDownPoints, ShortBlobsAndNonNumbersLeaveZeros)
{
    CoastDownCurve c;
    c.TipUnit = 2;
    // Two points counted, one and a half stored: the second amplitude and phase are missing.
    QByteArray blob = Points({{50, 2.0f, 10.0f}, {40, 1.0f, 20.0f}});
    // Two points take 24 bytes. Without the last 8, four floats remain: the whole first point and
    // the speed of the second. NoLines keeps the count it was given, and what is missing from the
    // blob reads as 0.
    blob.chop(8);
    SetCoastDownPoints(c, 2, blob);
    ASSERT_EQ(c.NoLines, 2);
    EXPECT_FLOAT_EQ(c.Speeds[1], 40.0f);
    // A missing amplitude is exactly 0, unlike a stored amplitude of 0, which is converted to
    // 1e-18.
    EXPECT_FLOAT_EQ(c.Amplitudes[1], 0.0f);
    EXPECT_FLOAT_EQ(c.Phases[1], 0.0f);
    EXPECT_FLOAT_EQ(c.Speeds[2], 0.0f);
    // Values that are not numbers are present in the blob and so go through the conversion: the
    // amplitude becomes 1e-18 and the phase 0.
    const CoastDownCurve nan = CurveOf({{50, std::nanf(""), std::nanf("")}});
    EXPECT_FLOAT_EQ(nan.Phases[0], 0.0f);
    EXPECT_FLOAT_EQ(nan.Amplitudes[0], 1e-18f);
}

// The two caption functions number the units differently and must not be exchanged: 6 gives mils
// in RunOutUnitCaption but falls back to the passed text in TransferUnitCaption. For a velocity or
// displacement code the metric flag picks the RunOutUnitCaption text, so code 4 reads mm/s when
// metric is set.
TEST(CoastDownPoints, UnitCaptionsFollowTheUnitFamilyAndTheMetricSetting)
{
    EXPECT_EQ(RunOutUnitCaption(4, true, QStringLiteral("x")), QStringLiteral("mm/s"));
    EXPECT_EQ(RunOutUnitCaption(2, false, QStringLiteral("x")), QStringLiteral("inch/s"));
    EXPECT_EQ(RunOutUnitCaption(8, true, QStringLiteral("x")), QStringLiteral("um"));
    EXPECT_EQ(RunOutUnitCaption(6, false, QStringLiteral("x")), QStringLiteral("mils"));
    EXPECT_EQ(RunOutUnitCaption(3, true, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(TransferUnitCaption(4, false, QString()), QStringLiteral("in/s"));
    EXPECT_EQ(TransferUnitCaption(8, true, QString()), QStringLiteral("Thou"));
    EXPECT_EQ(TransferUnitCaption(6, true, QStringLiteral("g")), QStringLiteral("g"));
    // These average captions bring their own blanks on both sides. A code without a name, such as
    // 3, is shown as its number.
    EXPECT_EQ(TransferAverageCaption(0), QStringLiteral(" RMS "));
    EXPECT_EQ(TransferAverageCaption(2), QStringLiteral(" P-P "));
    EXPECT_EQ(TransferAverageCaption(3), QStringLiteral("3"));
}

TEST(BodeAxis, SpeedAxisEndsOnAMultipleOfTen)
{
    // The pairs fit rounding the speed to a whole number, halves to even, and then going up to the
    // next multiple of ten: 10.5 counts as 10 and stays there, while 51 becomes 60. The highest
    // speed can therefore lie slightly past the axis end, as 120.4 does with 120. Zero and
    // negative speeds give 0.
    const std::pair<float, float> cases[] = {{49.7f, 50}, {45, 50},  {120.4f, 120}, {125, 130}, {10.5f, 10},
                                             {50.3f, 50}, {51, 60},  {47.3f, 50},   {50.2f, 50}, {0, 0},
                                             {-3, 0}};
    for (const auto &[s0, end] : cases) {
        SCOPED_TRACE(s0);
        EXPECT_FLOAT_EQ(SpeedAxisEnd(s0), end);
    }
}

TEST(BodeAxis, LabelsThinOutWhenTheyDoNotFit)
{
    // Width of one label 100 twips, ten divisions.
    EXPECT_EQ(SpeedLabelStep(100, 10, 1101), 1);
    // Ten divisions have eleven labels, 1100 twips together, and the plot must be wider than that,
    // not just as wide. Every second label makes six, or 600 twips, so 601 still allows step 2 and
    // 600 needs step 3.
    EXPECT_EQ(SpeedLabelStep(100, 10, 1100), 2);
    EXPECT_EQ(SpeedLabelStep(100, 10, 601), 2);
    EXPECT_EQ(SpeedLabelStep(100, 10, 600), 3);
    EXPECT_TRUE(SpeedLabelShown(3, 1));
    EXPECT_FALSE(SpeedLabelShown(3, 2));
    EXPECT_TRUE(SpeedLabelShown(4, 2));
    EXPECT_FALSE(SpeedLabelShown(5, 3));
    // Division 10 keeps its label at step 3 although it is no multiple of 3; with ten divisions it
    // is the end of the axis.
    EXPECT_TRUE(SpeedLabelShown(10, 3));
    EXPECT_TRUE(SpeedLabelShown(0, 3));
    EXPECT_EQ(SpeedAxisLabel(2.5, true), QStringLiteral("2.5"));
    // Speeds are held in Hz and multiplied by 60 for RPM, so 50 becomes 3,000.
    EXPECT_EQ(SpeedAxisLabel(50, false), QStringLiteral("3,000"));
}

TEST(BodeCursor, TheCursorTakesThePointAtOrBelowTheAskedSpeed)
{
    // The points run from high speed to low, so a larger index means a lower speed. Asking for 45
    // falls between 50 and 40 and takes index 1. Speeds outside 30 to 50 give -1 and are not
    // clamped to the nearest end.
    const CoastDownCurve c = CurveOf({{50, 1, 0}, {40, 1, 0}, {30, 1, 0}});
    const std::pair<float, int> cases[] = {{45, 1}, {50, 0}, {30, 2}, {40, 1}, {29.9f, -1}, {50.1f, -1}};
    for (const auto &[speed, index] : cases) {
        SCOPED_TRACE(speed);
        EXPECT_EQ(CursorPointIndex(c, speed), index);
    }
    // Speed 0 would match the spare zero that an empty curve has in Speeds, so the point count has
    // to be respected for -1 to come out.
    EXPECT_EQ(CursorPointIndex(CurveOf({}), 0), -1);
    // Left moves towards lower speeds, Right towards higher, within the record.
    EXPECT_EQ(StepCursorIndex(0, 37, 3), 1);
    EXPECT_EQ(StepCursorIndex(2, 37, 3), 2);
    EXPECT_EQ(StepCursorIndex(0, 39, 3), 0);
    EXPECT_EQ(StepCursorIndex(2, 39, 3), 1);
    EXPECT_EQ(StepCursorIndex(1, 65, 3), 1);
}

TEST(BodeCursor, ReadoutTextsFollowTheUnitAndTheFullScale)
{
    CoastDownCurve c = CurveOf({{23.5f, 1.234f, 121.7f}});
    c.FullScale = 2;
    EXPECT_EQ(RunOutReadout(c, 0, true), QStringLiteral("23.50 Hz 1.234 mm/s RMS 121.7 Deg"));
    EXPECT_EQ(RunOutPointTexts(c, 0, 2, false).Speed, QStringLiteral("1,410 RPM"));
    // The last argument selects the other form of the readout: no blank between unit and average,
    // and "deg" in lower case. Captions from TransferAverageCaption supply the blanks themselves.
    EXPECT_EQ(RunOutReadout(c, 0, true, true), QStringLiteral("23.50 Hz 1.234 mm/sRMS 121.7 deg"));
    // The number of decimals follows the full scale and not the value: 1.23456 shows three
    // decimals at a full scale of 2 and two at 10.
    c = CurveOf({{23.5f, 1.23456f, 0}});
    EXPECT_TRUE(RunOutPointTexts(c, 0, 2, true).Amplitude.startsWith(QStringLiteral("1.235 mm/s RMS")));
    EXPECT_TRUE(RunOutPointTexts(c, 0, 10, true).Amplitude.startsWith(QStringLiteral("1.23 mm/s")));
}

TEST(BodeRangeDrag, TheFullScaleFollowsThePointerInLadderSteps)
{
    // Full scale 10 on a plot 3000 twips high; the record's largest amplitude gives 10.
    const struct
    {
        // Downward movement shrinks the full scale in proportion, and the result is then raised to
        // a ladder step. Moving 1500 of 3000 twips leaves 10 * 0.5 = 5, which is a step; 1499
        // leaves 5.003 and so goes back up to 10. At the full height nothing remains and the
        // smallest step, 0.001, is taken; beyond it there is no proposal at all.
        double moved;
        std::optional<float> scale;
    } cases[] = {{1500, 5.0f}, {1501, 5.0f}, {1499, 10.0f}, {2700, 1.0f}, {3000, 0.001f},
                 {3001, std::nullopt}, {-10, 10.0f}, {-3000, 10.0f}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.moved);
        const auto scale = RangeDragScale(10, 3000, k.moved, 9.0f);
        ASSERT_EQ(scale.has_value(), k.scale.has_value());
        if (scale) {
            EXPECT_FLOAT_EQ(*scale, *k.scale);
        }
    }
    // Up far enough from a reduced full scale: back to the largest amplitude's step, no further.
    EXPECT_FLOAT_EQ(*RangeDragScale(1, 3000, -3000, 9.0f), 10.0f);
    // Upward movement does not use the proportional rule. From 1, a move of 50 twips would give
    // 1.017 and hence step 2, yet the scale stays at 1.
    EXPECT_FLOAT_EQ(*RangeDragScale(1, 3000, -50, 9.0f), 1.0f);
}

TEST(Nyquist, PhasesTurnCounterclockwiseFromTheRight)
{
    // Whole turns are taken off until the angle lies between 0 and 360, and both ends can occur:
    // 720 becomes 360, whereas 0 stays 0.
    const std::pair<float, float> normal[] = {{450, 90}, {-90, 270}, {360, 360}, {720, 360}, {1000, 280}, {0, 0}};
    for (const auto &[in, out] : normal)
        EXPECT_FLOAT_EQ(NormalizePhase(in), out) << in;
    const NyquistGeometry g = NyquistLayout(6000, 5000, 400);
    EXPECT_DOUBLE_EQ(g.D, 4200);
    // The centre is half the smaller side, 5000 / 2, and serves for both x and y, so in a wide
    // window the circle stands at the left.
    EXPECT_DOUBLE_EQ(g.Centre(), 2500);
    // Twips per unit of amplitude, chosen so that an amplitude of 10 lands exactly on the rim. The
    // expected offsets can then be given as multiples of the radius. Since y grows downwards, 90
    // degrees has a dy of -1.
    const double k = g.Radius() / 10; // P = 10
    const struct
    {
        float phase;
        double dx, dy;
    } cases[] = {{90, 0, -1}, {0, 1, 0}, {-90, 0, 1}, {270, 0, 1}, {450, 0, -1}, {180, -1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phase);
        const QPointF p = NyquistPosition(g, k, 10, c.phase);
        EXPECT_NEAR(p.x(), g.Centre() + c.dx * g.Radius(), 0.01);
        EXPECT_NEAR(p.y(), g.Centre() + c.dy * g.Radius(), 0.01);
    }
}

TEST(Nyquist, TwoOrMoreMarkedPointsFormTheSubset)
{
    // The largest amplitude, 12 at index 5, is left out of the three marked points. The subset's
    // full scale of 10 therefore differs from the whole curve's, which shows that unmarked points
    // do not count.
    const CoastDownCurve c = CurveOf({{50, 1, 0},  {45, 2, 10}, {40, 3, 20}, {35, 4, 30}, {30, 5, 40},
                                      {25, 12, 50}, {20, 7, 60}, {15, 8, 70}, {10, 1, 80}});
    QImage image(400, 300, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    std::vector<bool> marks(9, false);
    marks[2] = marks[3] = marks[7] = true;
    NyquistInput in;
    in.Marks = marks;
    const NyquistResult subset = DrawNyquistPlot(canvas, c, in);
    EXPECT_TRUE(subset.Subset);
    EXPECT_FLOAT_EQ(subset.FullScale, 10.0f); // the largest of 3, 4 and 8
    // Positions are kept by the index in the whole curve, with one spare entry as in the curve's
    // arrays: ten for nine points, even when just three are marked.
    ASSERT_EQ(subset.Points.size(), 10u);
    // A single mark is treated like no mark, even on the largest point, and the plot returns to
    // the curve's own full scale.
    std::vector<bool> one(9, false);
    one[5] = true;
    in.Marks = one;
    const NyquistResult all = DrawNyquistPlot(canvas, c, in);
    EXPECT_FALSE(all.Subset);
    EXPECT_FLOAT_EQ(all.FullScale, c.FullScale);
    // The markers are found under the pointer, hidden ones never.
    std::vector<MarkerColour> markers(10, MarkerColour::Black);
    EXPECT_EQ(NyquistMarkerAt(all, markers, all.Points[4]), 4);
    markers[4] = MarkerColour::Hidden;
    // This rules out index 4 and leaves open whether a neighbouring marker or none is found at
    // that place.
    EXPECT_NE(NyquistMarkerAt(all, markers, all.Points[4]), 4);
}

TEST(RunOutCaption, TheFirstPathThatFitsIsTaken)
{
    CoastDownCurve c;
    c.PlName = QStringLiteral("Plant");
    c.MaName = QStringLiteral("Machine");
    c.PoName = QStringLiteral("Point");
    c.DiName = QStringLiteral("Dir");
    // One unit per character makes the widths countable: the full path is 23 wide, the one without
    // the plant 21, and the one without the machine 13.
    const auto width = [](const QString &t) { return double(t.size()); };
    EXPECT_EQ(FitRunOutCaption(c, width, 100), QStringLiteral("Plant\\Machine\\Point\\Dir"));
    EXPECT_EQ(FitRunOutCaption(c, width, 22), QStringLiteral("...\\Machine\\Point\\Dir"));
    EXPECT_EQ(FitRunOutCaption(c, width, 15), QStringLiteral("...\\Point\\Dir"));
    // The shortest form is 7 wide and does not fit into 3. It is returned all the same, so the
    // caption can be wider than the space given.
    EXPECT_EQ(FitRunOutCaption(c, width, 3), QStringLiteral("...\\Dir"));
}

TEST(CoastDownExport, TransferFileNamesEndInTr3)
{
    // Blanks around the name are trimmed and the ending is compared without regard to case.
    // Another ending is kept and .tr3 added after it, so run.mdb becomes run.mdb.tr3.
    const std::pair<const char *, const char *> cases[] = {
        {"run", "run.tr3"}, {" run.mdb ", "run.mdb.tr3"}, {"RUN.TR3", "RUN.TR3"}, {"a.tr3", "a.tr3"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TransferFileNameFor(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// sqlite3's answer to `sql` on `path`, one row a line.
QString Sqlite3(const QString &path, const QString &sql)
{
    // The command-line tool reads the file in a process of its own, independently of the program's
    // database code. It separates columns by a vertical bar, which the expected texts rely on.
    // Errors are not reported: the answer is then empty and fails the caller's comparison.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, sql});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(CoastDownExport, TheStoredPointsAreAppendedUnchangedWithTheirOwnUnit)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    // A record in m/s (unit 3), whose amplitudes the window holds as nothing.
    CoastDownCurve c = CurveOf({{50, 2.5f, 10}, {40, 1.5f, 20}}, 3);
    // Dates are serial day numbers whose fraction is the time of day, so .5 is noon.
    c.DateStorage = 46000.5;
    c.PlName = QStringLiteral("Plant");
    c.MaName = QStringLiteral("Fan");
    c.PoName = QStringLiteral("P1");
    // 300 characters are more than the Destination column takes; the query below expects 255.
    c.DiName = QString(300, QLatin1Char('d'));
    const QString path = TestScratchFolder(QStringLiteral("export")) + QStringLiteral("/run.tr3");
    const MeasurementRecord record = CoastDownExportRecord(c, 46001.25);
    // The first round has to create the file and the second has to append to it, so one record
    // exported twice must give two equal rows.
    for (int i = 0; i < 2; ++i) {
        const CoastDownExportResult r = ExportCoastDown(path, record);
        EXPECT_TRUE(r.Written) << r.Message.toStdString();
        EXPECT_TRUE(r.Message.contains(QStringLiteral("exported to"))) << r.Message.toStdString();
    }
    // The blob is compared with StoredPoints and not with Amplitudes, which hold 1e-18 for unit 3
    // and would lose the measurement. SQLite's hex() writes capitals, hence the toUpper().
    EXPECT_EQ(Sqlite3(path, QStringLiteral("SELECT FlagByte, UnitCode, AverageCode, NoLines, Unit, "
                                           "length(Destination), hex(Specdata) FROM Data ORDER BY RecordID")),
              QStringLiteral("1|3|0|2|Exported CoastDown|255|%1\n1|3|0|2|Exported CoastDown|255|%1")
                  .arg(QString::fromLatin1(c.StoredPoints.toHex().toUpper())));
}

TEST(CoastDownExport, AFileThatIsNoTransferFileIsLeftAsItWas)
{
    const QString folder = TestScratchFolder(QStringLiteral("foreign"));
    const QString foreign = folder + QStringLiteral("/notes.tr3");
    {
        // The block closes the file before the export opens it, so the text is on disk by then.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    const MeasurementRecord record = CoastDownExportRecord(CurveOf({{50, 1, 1}}), 46001);
    const CoastDownExportResult r = ExportCoastDown(foreign, record);
    EXPECT_FALSE(r.Written);
    EXPECT_TRUE(r.Message.contains(QStringLiteral("notes.tr3")));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing the whole content shows that the refused export neither replaced the file nor
    // added tables to it.
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
    // A folder that does not exist: nothing is made.
    const QString missing = folder + QStringLiteral("/none/run.tr3");
    EXPECT_FALSE(ExportCoastDown(missing, record).Written);
    EXPECT_FALSE(QFile::exists(missing));
}

// Adds nothing to the base fixture; it gives the database test below a suite name of its own.
class CoastDownLoadTest : public TrendWindowTest
{
};

TEST_F(CoastDownLoadTest, TheRecordIsReadWithItsNamesUnitAndComment)
{
    MeasurementRecord r;
    r.FlagByte = 1;
    r.MeasDate = kFirstDate;
    r.UnitCode = 5;
    r.AverageCode = 1;
    r.NoLines = 2;
    // Both points are chosen for round displacements: 6.2832 / (2 pi 10) * 1000 = 100 and 1.5708 /
    // (2 pi 5) * 1000 = 50.
    r.SpecData = Points({{10, 6.2832f, 30}, {5, 1.5708f, 60}});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(F.Db(), F.dirV.toInt(), r)));
    // The save does not hand back the key here, so the highest DataID is taken as that of the row
    // just added. It has to be read before anything else is saved.
    const qint32 id = F.Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data"))->toInt();
    ASSERT_TRUE(IsWritten(SaveDataComments(F.Db(), id, QStringLiteral("after balancing"))));
    CoastDownCurve c;
    ASSERT_EQ(LoadCoastDownCurve(F.Db(), id, true, c), CoastDownLoad::Loaded);
    EXPECT_EQ(RunOutLocationPath(c), QStringLiteral("Plant 1\\Fan\\P1\\Vertical"));
    EXPECT_EQ(c.MachID, F.machine.toInt());
    EXPECT_EQ(c.TipUnit, 5);
    EXPECT_EQ(c.UnitCaption, QStringLiteral("um"));
    EXPECT_EQ(c.AverageCaption, QStringLiteral("Peak"));
    EXPECT_NEAR(c.Amplitudes[0], 100, 0.01);
    EXPECT_NEAR(c.Amplitudes[1], 50, 0.01);
    EXPECT_FLOAT_EQ(c.FullScale, NiceScaleMax(c.Amplitudes[0], QString()));
    EXPECT_EQ(c.CommentText, QStringLiteral("after balancing"));
    // The blob is also kept as it was read, beside the converted amplitudes, because the export
    // writes it back unconverted.
    EXPECT_EQ(c.StoredPoints, r.SpecData);
    // A key that no longer exists leaves the curve as it was.
    EXPECT_EQ(LoadCoastDownCurve(F.Db(), id + 100, true, c), CoastDownLoad::NoRecord);
    // The failed load must not touch the curve, even partly: both the key and the points are still
    // those of the earlier record.
    EXPECT_EQ(c.IDRunOut, id);
    EXPECT_EQ(c.NoLines, 2);
}

TEST(CoastDownReport, TitleLocationPictureAndOneRowAPoint)
{
    const bool tools = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    if (!tools)
        GTEST_SKIP() << "poppler-utils are not installed";
    // The table shows RPM, so the speeds are expected times 60: 3,000.0, 1,470.0 and 600.0. The
    // 350.0 looked for below is the phase of the last point.
    CoastDownCurve c = CurveOf({{50, 2, 10}, {24.5f, 1.5f, 200}, {10, 0.5f, 350}});
    c.DateStorage = kFirstDate;
    c.PlName = QStringLiteral("Plant 1");
    c.MaName = QStringLiteral("Fan");
    c.PoName = QStringLiteral("P1");
    c.DiName = QStringLiteral("Vertical");
    // A picture of one colour that the rendered page must show.
    QImage picture(300, 200, QImage::Format_RGB32);
    // Pure cyan is easy to tell from black text on white paper, so its pixels can be counted on
    // the rendered page.
    picture.fill(QColor(0, 255, 255));
    ReportDocument doc;
    ASSERT_TRUE(PrintRunOutReport(doc, c, false, QByteArray(), picture).IsWritten());
    const QString folder = TestScratchFolder(QStringLiteral("report"));
    const QString pdf = folder + QStringLiteral("/report.pdf");
    ASSERT_TRUE(doc.WritePdf(pdf).IsWritten());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QStringLiteral("COAST DOWN REPORT")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Plant 1\\Fan\\P1\\Vertical")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Frequency (RPM)")));
    EXPECT_TRUE(shown.contains(QStringLiteral("1,470.0"))) << shown.toStdString();
    for (const char *row : {"3,000.0", "600.0", "350.0"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(row))) << row;
    QProcess render;
    // Renders page 1 alone, at 40 dots per inch to keep the pixel loop short. The tool adds the
    // page number to the given prefix, which makes page-1.png; with ten or more pages in the
    // document it would pad the number with zeros.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), pdf, folder + QStringLiteral("/page")});
    ASSERT_TRUE(render.waitForFinished());
    QImage page(folder + QStringLiteral("/page-1.png"));
    ASSERT_FALSE(page.isNull());
    int cyan = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y);
            // The limits leave room for colours that shift a little in scaling and rendering. The
            // comparison adds 1 or 0 to the count.
            cyan += p.red() < 40 && p.green() > 215 && p.blue() > 215;
        }
    EXPECT_GT(cyan, 100);
    // The RTF holds the table.
    const QString rtf = QString::fromLatin1(doc.Rtf());
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cell")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("1,470.0")));
}

TEST(CoastDownReport, AHeaderWithTextTakesThePlaceOfTheTitle)
{
    // A curve without points and a null picture are accepted too, and the report is still written.
    CoastDownCurve c = CurveOf({});
    ReportDocument doc;
    ASSERT_TRUE(PrintRunOutReport(doc, c, true, PlainTextToRtf(QStringLiteral("Acme Works")), QImage()).IsWritten());
    const QString text = doc.TextDocument().toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Acme Works")));
    EXPECT_FALSE(text.contains(QStringLiteral("COAST DOWN REPORT")));
    ReportDocument blank;
    // A header of blanks alone counts as no header, so the title comes back although the header
    // flag is set.
    ASSERT_TRUE(PrintRunOutReport(blank, c, true, PlainTextToRtf(QStringLiteral("  ")), QImage()).IsWritten());
    EXPECT_TRUE(blank.TextDocument().toPlainText().contains(QStringLiteral("COAST DOWN REPORT")));
}

} // namespace

// Each pane of the Bode view holds its own curve and the phase axis is
// labelled beside the phase pane: the panes are drawn one after the other on
// the one painter, never through each other's placement.
TEST(Bode, EachPaneHoldsItsOwnCurve)
{
    const CoastDownCurve c = CurveOf({{50, 1, 20}, {40, 2, 60}, {30, 4, 120}, {20, 2, 170}, {10, 1, 178}});
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    RunOutColours colours;
    // Grid and axis background are light enough to stay out of the dark-pixel count at the end:
    // the grid has a grey value of 192 and the axis background, cyan in this byte order, 167, both
    // above the limit of 160.
    colours.Grid = 0xC0C0C0;
    colours.AmplFore = 0x0000FF; // red, as 0x00BBGGRR
    colours.FazaFore = 0xFF0000; // blue
    colours.AmplBack = colours.FazaBack = 0xFFFFFF;
    colours.AxisBack = 0xFFFF00;
    colours.AxisFore = 0x000000;
    BodeStyle style;
    // The layout works in twips, so the pixel size is converted on the way in, and count() divides
    // by the same factor on the way out.
    const BodeLayout l = LayoutBode(image.width() * kTwipsPerPixel, image.height() * kTwipsPerPixel, style, c);
    {
        // The painter must end before the pixels are read, which leaving this block does.
        QPainter painter(&image);
        DrawBode(painter, l, c, style, colours);
    }
    // Counts the matching pixels within a pane. The bounds are clamped to the image, since
    // rounding a pane's edge to pixels can put it just outside, where pixel() has nothing valid to
    // return.
    auto count = [&](const QRectF &twips, const std::function<bool(QRgb)> &match) {
        const QRect r = QRectF(twips.topLeft() / kTwipsPerPixel, twips.size() / kTwipsPerPixel).toRect();
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
                n += match(image.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // The match is exact, so pixels blended at the edge of a line are not counted. The limit of 20
    // is thus met by pure curve colour alone, and a 0 means that no pure pixel of the other curve
    // is in the pane.
    auto is = [](QRgb rgb) { return [rgb](QRgb p) { return p == rgb; }; };
    const auto red = is(qRgb(255, 0, 0)), blue = is(qRgb(0, 0, 255));
    EXPECT_GT(count(l.Faza, blue), 20);
    EXPECT_EQ(count(l.Faza, red), 0);
    EXPECT_GT(count(l.Ampl, red), 20);
    EXPECT_EQ(count(l.Ampl, blue), 0);
    EXPECT_GT(count(l.LeftF, [](QRgb p) { return qGray(p) < 160; }), 10); // "0" .. "360"
}
