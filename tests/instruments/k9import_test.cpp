#include "common/bytecodec.h"
#include "database/measurementdates.h"
#include "instruments/k8/k8measurementimport.h"
#include "measurementfilegenerator.h"
#include "tests/database/measurement_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

// The K9 collector's files through the shared imports: every kind, every
// channel choice, read back from the database.

namespace {

constexpr double kK9ImportTransDate = 46100.25;
constexpr double kK9ImportSecond = 1.0 / 86400.0;

class K9Import : public MeasurementDb
{
protected:
    void SetUp() override
    {
        MeasurementDb::SetUp();
        third = AddDirection(QStringLiteral("A"));
        ASSERT_EQ(third, direction + 2);
        folder = TestScratchFolder(QStringLiteral("k9"));
    }

    QString Write(const QString &name, const QByteArray &bytes) { return WriteGeneratedFile(folder, name, bytes); }

    qint64 Rows(const QString &table, qint32 dir, double date, int flag = -1)
    {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DirectionID = ? AND ").arg(table) +
                      SqlDateEquals(QStringLiteral("MeasDate"), date);
        if (flag >= 0)
            sql += QStringLiteral(" AND FlagByte = %1").arg(flag);
        return Count(sql, {dir});
    }
    qint64 AllRows()
    {
        return Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM Data) + (SELECT COUNT(*) FROM TimeSignalData) + "
                                    "(SELECT COUNT(*) FROM EnvelopeData)"));
    }
    qint32 BlobSize(const QString &table, const QString &column, qint32 dir)
    {
        return db.SelectValue(QStringLiteral("SELECT LENGTH(%1) FROM %2 WHERE DirectionID = ?").arg(column, table),
                              {dir})
            .value_or(QVariant())
            .toInt();
    }

    // Imports `g` (a spectra or envelope file) by `collector`'s rules onto
    // the direction and selects `columns` ("... FROM table") of its rows;
    // nothing when the import failed.
    std::optional<DbRows> ImportedRow(const GeneratedFile &g, MeasurementFileCollector collector, const QString &columns)
    {
        const QString path = Write(QStringLiteral("f.QM%1").arg(g.Extension), BuildMeasurementFile(g));
        const K8ImportResult result = g.Extension == 1
            ? ImportSpectraFile(db, path, 1, direction, kK9ImportTransDate, collector)
            : ImportEnvelopeFile(db, path, 1, direction, kK9ImportTransDate, collector);
        EXPECT_TRUE(result.IsStored()) << result.Reason.toStdString();
        if (!result.IsStored())
            return std::nullopt;
        return db.Select(QStringLiteral("SELECT ") + columns + QStringLiteral(" WHERE DirectionID = ?"), {direction});
    }

    qint32 third = 0;
    QString folder;
};

struct KindCase
{
    const char *name;
    int kind;       // 1 spectra, 2 envelope, 3 coast-down
    quint8 channels;
    quint8 choice;
};

class K9ImportKinds : public K9Import, public ::testing::WithParamInterface<KindCase>
{
};

// Each chosen channel lands on its direction at its time with a blob of the
// file's lines; importing again replaces the rows; the file stays as it was.
TEST_P(K9ImportKinds, ChannelsLandOnTheirDirectionsAndReplaceOnReimport)
{
    const KindCase c = GetParam();
    constexpr qint32 lines = 40;
    const GeneratedFile generated = c.kind == 1   ? SpectraFile(CollectorFamily::K9, c.channels, lines, 16)
                               : c.kind == 2 ? EnvelopeFile(CollectorFamily::K9, c.channels, lines)
                                             : CoastDownFile(CollectorFamily::K9, c.channels, lines);
    const QByteArray bytes = BuildMeasurementFile(generated);
    const QString path = Write(QStringLiteral("f.QM%1").arg(c.kind), bytes);
    const auto import = [&] {
        return c.kind == 1   ? ImportSpectraFile(db, path, c.choice, direction, kK9ImportTransDate)
               : c.kind == 2 ? ImportEnvelopeFile(db, path, c.choice, direction, kK9ImportTransDate)
                             : ImportCoastDownFile(db, path, c.choice, direction, kK9ImportTransDate);
    };
    const K8ImportResult first = import();
    ASSERT_TRUE(first.IsStored()) << first.Reason.toStdString();
    const K8ImportResult again = import();
    ASSERT_TRUE(again.IsStored()) << again.Reason.toStdString();

    const double date = SecondsToDate(generated.Seconds) + (c.choice == 2 ? kK9ImportSecond : 0.0);
    const QList<qint32> directions =
        c.choice == 3 ? QList<qint32>{direction, direction + 1, direction + 2} : QList<qint32>{direction};
    for (const qint32 d : directions) {
        SCOPED_TRACE(d);
        switch (c.kind) {
        case 1:
            EXPECT_EQ(Rows(QStringLiteral("Data"), d, date, 0), 1);
            EXPECT_EQ(Rows(QStringLiteral("TimeSignalData"), d, date), 1);
            EXPECT_EQ(BlobSize(QStringLiteral("Data"), QStringLiteral("SpecData"), d), 4 * lines + 1);
            EXPECT_EQ(BlobSize(QStringLiteral("TimeSignalData"), QStringLiteral("TimeSignalData"), d), 4 * 16 + 1);
            break;
        case 2:
            EXPECT_EQ(Rows(QStringLiteral("EnvelopeData"), d, date), 1);
            EXPECT_EQ(BlobSize(QStringLiteral("EnvelopeData"), QStringLiteral("EnvelopeData"), d), 4 * lines + 1);
            break;
        default:
            EXPECT_EQ(Rows(QStringLiteral("Data"), d, date, 1), 1);
            EXPECT_EQ(BlobSize(QStringLiteral("Data"), QStringLiteral("SpecData"), d), 12 * lines + 1);
            break;
        }
    }
    EXPECT_EQ(AllRows(), directions.size() * (c.kind == 1 ? 2 : 1));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, K9ImportKinds,
                         ::testing::Values(KindCase{"spectra_one", 1, 1, 1}, KindCase{"spectra_second", 1, 2, 2},
                                           KindCase{"spectra_triaxial", 1, 3, 3}, KindCase{"envelope_one", 2, 1, 1},
                                           KindCase{"envelope_second", 2, 2, 2},
                                           KindCase{"envelope_triaxial", 2, 3, 3},
                                           KindCase{"coast_one", 3, 1, 1}, KindCase{"coast_second", 3, 2, 2},
                                           KindCase{"coast_triaxial", 3, 3, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// A triaxial file is all or nothing: directions that are not three of one
// point, or a third that is missing, store no channel.
TEST_F(K9Import, ATriaxialFileNeedsThreeDirectionsOfOnePoint)
{
    const QString path = Write(QStringLiteral("tri.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 3)));
    QVariant secondPoint;
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                    {QStringLiteral("Name"), QStringLiteral("Motor NDE")}},
                          &secondPoint));
    QVariant foreign;
    ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), secondPoint},
                                                        {QStringLiteral("Name"), QStringLiteral("H")}},
                          &foreign));
    ASSERT_EQ(foreign.toInt(), third + 1);

    // other, third and the next point's direction: refused whole.
    K8ImportResult result = ImportSpectraFile(db, path, 3, other, kK9ImportTransDate);
    EXPECT_FALSE(result.IsStored());
    EXPECT_TRUE(result.Reason.contains(QStringLiteral("tri.QM1")));
    EXPECT_EQ(AllRows(), 0);
    // third, the next point's, and one that does not exist.
    result = ImportSpectraFile(db, path, 3, third, kK9ImportTransDate);
    EXPECT_FALSE(result.IsStored());
    EXPECT_EQ(AllRows(), 0);
    // The right group stores all three channels.
    EXPECT_TRUE(ImportSpectraFile(db, path, 3, direction, kK9ImportTransDate).IsStored());
    EXPECT_EQ(AllRows(), 6);
}

// The totals and speed source of a spectrum as each collector's rules store
// them: lines 0, 3 and 4 mm/s (the 0 Hz line left out) sum to 5 mm/s; the
// file's overall value replaces that total on a K8 file, on a K9 file only
// for the peak and peak-to-peak detectors; a file in mV takes its overall
// value for all three. FlagLong is 2 (measured) only with a speed above 0.
TEST_F(K9Import, EachCollectorsSpectrumTotalsAndSpeedSource)
{
    struct Case
    {
        const char *name;
        MeasurementFileCollector collector;
        quint8 unit, detector;
        float overall, speed;
        float rmsV;
        bool allThree;
        qint32 flagLong;
    };
    const Case cases[] = {
        {"K8 RMS takes the overall value", MeasurementFileCollector::K8, 3, 0, 7, 24.5f, 7, false, 2},
        {"K9 RMS keeps the lines' total", MeasurementFileCollector::K9, 3, 0, 7, 0, 5, false, 0},
        {"K9 peak-to-peak", MeasurementFileCollector::K9, 3, 2, 2.828427f, 24.5f, 1, false, 2},
        {"K8 peak-to-peak without speed", MeasurementFileCollector::K8, 3, 2, 2.828427f, 0, 1, false, 0},
        {"K9 unknown detector", MeasurementFileCollector::K9, 3, 3, 7, 24.5f, 5, false, 2},
        {"K8 unknown detector", MeasurementFileCollector::K8, 3, 3, 7, 24.5f, 5, false, 2},
        {"K9 mV", MeasurementFileCollector::K9, 0, 0, 7, 24.5f, 7, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        GeneratedFile g = SpectraFile(CollectorFamily::K9, 1, 8, 0);
        g.Data[0] = {0, 3, 4, 0, 0, 0, 0, 0};
        g.Resolution = 1.25f;
        g.FileUnit = c.unit;
        g.Detector = c.detector;
        g.Overall[0] = c.overall;
        g.MeasSpeed = c.speed;
        const auto row = ImportedRow(g, c.collector, QStringLiteral("TotalRMSV, TotalPeakV, TotalRMSD, TotalRMSA, "
                                                                    "FlagLong, MeasSpeed FROM Data"));
        ASSERT_TRUE(row && row->Count() == 1);
        EXPECT_NEAR(row->rows[0][0].toFloat(), c.rmsV, 1e-5);
        EXPECT_NEAR(row->rows[0][1].toFloat(), c.rmsV * 1.4142135f, 1e-5);
        if (c.allThree) {
            EXPECT_FLOAT_EQ(row->rows[0][2].toFloat(), c.overall);
            EXPECT_FLOAT_EQ(row->rows[0][3].toFloat(), c.overall);
        }
        EXPECT_EQ(row->rows[0][4].toInt(), c.flagLong);
        EXPECT_FLOAT_EQ(row->rows[0][5].toFloat(), c.speed);
    }
}

// An envelope spectrum: lines 0, 3 and 4 give its largest line 4 at line
// number 3 and TotalRMSA 5; TotalRMSD is 1 from a K8 file and 2 from a K9
// file; the unit is "gEN"; FlagLong follows the file's speed.
TEST_F(K9Import, EachCollectorsEnvelopeColumns)
{
    struct Case
    {
        MeasurementFileCollector collector;
        float speed;
        float totalRmsD;
        qint32 flagLong;
    };
    for (const Case c : {Case{MeasurementFileCollector::K8, 12.5f, 1, 2}, Case{MeasurementFileCollector::K9, 0, 2, 0},
                         Case{MeasurementFileCollector::K9, 24.5f, 2, 2}}) {
        SCOPED_TRACE(c.collector == MeasurementFileCollector::K9 ? c.speed : -c.speed);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM EnvelopeData")));
        GeneratedFile g = EnvelopeFile(CollectorFamily::K9, 1, 3);
        g.Data[0] = {0, 3, 4};
        g.MeasSpeed = c.speed;
        const auto row = ImportedRow(g, c.collector, QStringLiteral("TotalRMSD, TotalRMSA, ValuePeakMaxV, "
                                                                    "FreqPeakMaxV, Unit, FlagLong FROM EnvelopeData"));
        ASSERT_TRUE(row && row->Count() == 1);
        EXPECT_FLOAT_EQ(row->rows[0][0].toFloat(), c.totalRmsD);
        EXPECT_FLOAT_EQ(row->rows[0][1].toFloat(), 5.0f);
        EXPECT_FLOAT_EQ(row->rows[0][2].toFloat(), 4.0f);
        EXPECT_FLOAT_EQ(row->rows[0][3].toFloat(), 3.0f);
        EXPECT_EQ(row->rows[0][4].toString(), QStringLiteral("gEN"));
        EXPECT_EQ(row->rows[0][5].toInt(), c.flagLong);
    }
}

} // namespace
