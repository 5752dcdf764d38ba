#include "database/measurementlatest.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/trendseries.h"

#include <array>

namespace {

DbResult<bool> ReadLatest(DbConnection &db, qint32 directionId, std::optional<qint32> dataId, bool metric,
                          LatestValues &v)
{
    const auto read = ReadDirectionAlarmSettings(db, directionId);
    if (!read)
        return read.Error();
    // A direction without a row reads with every level 0.
    const DirectionAlarmSettings s = read->value_or(DirectionAlarmSettings());
    v.AlarmUnit = s.AlarmUnit;
    v.AlarmAverage = s.AlarmAverage;
    v.Levels = s.Levels;
    // Envelope values are never in dB here.
    const AlarmLevels inUse = AlarmLevelsInUse(s.Levels, {s.AlarmUnit, metric, false});

    // The statements by key (DataID, DirectionID) and by whether the
    // connection is SQLite (which takes LIMIT 1), built once.
    const QVariant keyValue = dataId ? *dataId : directionId;
    const int variant = (dataId ? 0 : 2) + (db.IsSqlite() ? 1 : 0);
    static const auto statements = [](const QString &text) {
        std::array<QString, 4> out;
        for (int i = 0; i < 4; ++i)
            out[size_t(i)] = text.arg(i < 2 ? QStringLiteral("DataID") : QStringLiteral("DirectionID"))
                + (i % 2 ? QStringLiteral(" LIMIT 1") : QString());
        return out;
    };
    static const std::array<QString, 4> dataSql =
        statements(QStringLiteral("SELECT DataID, MeasDate, TransDate, BaseLine, BC, UnitCode, Sensitivity, Unit, "
                                  "TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA FROM Data "
                                  "WHERE Data.%1 = ? AND Data.FlagByte = 0 AND Data.UnitCode <= 9 "
                                  "ORDER BY Data.MeasDate DESC"));
    static const std::array<QString, 4> envelopeSql =
        statements(QStringLiteral("SELECT DataID, MeasDate, TransDate, BaseLine, TotalRMSA FROM EnvelopeData "
                                  "WHERE EnvelopeData.%1 = ? ORDER BY EnvelopeData.MeasDate DESC"));
    // The rows by column position, in the order of the statements above.
    auto takeSpectrum = [&](const MeasurementRowAt &row) {
        auto single = [&row](int column) { return row.Single(column).value_or(0.0f); };
        const bool raw = row.Long(5).value_or(0) == UnitCode::MilliVolt;
        quint8 detection = s.AlarmAverage;
        qint32 unitCode = 0;
        float value = 0;
        SelectOverallValue(metric, raw ? AlarmUnitKind::RawVoltage : s.AlarmUnit, detection, single(8), single(9),
                           single(10), single(11), single(12), single(13), value, unitCode, v.UnitText,
                           v.DetectionText, raw ? single(6) : 0.0f, raw ? row.Text(7).value_or(QString()) : QString());
        for (TrendPoint *p : {&v.Overall, &v.Bearing}) {
            p->MeasDate = row.Double(1).value_or(0.0);
            p->TransDate = row.Double(2).value_or(0.0);
            p->DataID = row.Long(0).value_or(0);
            p->Baseline = row.Flag(3);
        }
        v.Overall.Value = value;
        v.Bearing.Value = single(4);
        JudgeTrendPoint(v.Overall, inUse.OverallW, inUse.OverallD);
        JudgeTrendPoint(v.Bearing, inUse.OverallWg, inUse.OverallDg);
    };
    const bool spectrumFound = MeasurementFirstRow(db, dataSql[size_t(variant)], {keyValue}, takeSpectrum);
    if (!spectrumFound && db.LastError().IsSet())
        return FailureOf(db);
    if (!spectrumFound)
        v.Overall.Value = -1;

    auto takeEnvelope = [&](const MeasurementRowAt &row) {
        v.Envelope.Value = row.Single(4).value_or(0.0f);
        v.Envelope.MeasDate = row.Double(1).value_or(0.0);
        v.Envelope.TransDate = row.Double(2).value_or(0.0);
        v.Envelope.DataID = row.Long(0).value_or(0);
        v.Envelope.Baseline = row.Flag(3);
        JudgeTrendPoint(v.Envelope, inUse.NARROWAL1, inUse.NARROWAL2);
    };
    const bool envelopeFound = MeasurementFirstRow(db, envelopeSql[size_t(variant)], {keyValue}, takeEnvelope);
    if (!envelopeFound && db.LastError().IsSet())
        return FailureOf(db);
    if (!envelopeFound)
        v.Envelope.Value = -1;
    return spectrumFound || envelopeFound;
}

} // namespace

DbResult<bool> ReadTrendValues(DbConnection &db, qint32 directionId, bool metric, LatestValues &values)
{
    return ReadLatest(db, directionId, std::nullopt, metric, values);
}

DbResult<bool> ReadTrendValuesOfRecord(DbConnection &db, qint32 directionId, qint32 dataId, bool metric,
                                       LatestValues &values)
{
    return ReadLatest(db, directionId, dataId, metric, values);
}

DbResult<bool> SaveDirectionAlarmLimits(DbConnection &db, qint32 directionId, const AlarmLevels &levels)
{
    qint64 changed = 0;
    if (!db.Update(QStringLiteral("Direction"), AlarmLevelValues(levels), QStringLiteral("DirectionID = ?"),
                   {directionId}, &changed))
        return FailureOf(db);
    return changed > 0;
}

bool DirectionExists(DbConnection &db, qint32 directionId)
{
    const auto v = db.SelectValue(QStringLiteral("SELECT DirectionID FROM Direction WHERE DirectionID = ?"),
                                  {directionId});
    return v.has_value();
}
