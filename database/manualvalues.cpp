#include "database/manualvalues.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"

namespace {

float SingleOf(const QVariant &v)
{
    return v.isNull() ? 0.0f : v.toFloat();
}

} // namespace

bool ReadManualPointSettings(DbConnection &db, qint32 pointId, ManualPointSettings &settings)
{
    settings = ManualPointSettings();
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT BearType1, CoefFTF1, CoefBSF1, CoefBPFO1, CoefBPFI1, CoefFTF2, "
                                                           "CoefBSF2, FlagKey, Z1, Z2ID FROM Point WHERE PointID = ?"),
                                        {pointId});
    if (!rows || rows->IsEmpty())
        return false;
    const QVector<QVariant> &r = rows->rows.first();
    ManualPointSettings s;
    s.UnitStr = r.value(0).isNull() ? QString() : r.value(0).toString();
    s.AHiW = SingleOf(r.value(1));
    s.AHiD = SingleOf(r.value(2));
    s.ALoW = SingleOf(r.value(3));
    s.ALoD = SingleOf(r.value(4));
    s.RangeHI = SingleOf(r.value(5));
    s.RangeLO = SingleOf(r.value(6));
    s.FlagKey = r.value(7).toString().trimmed();
    const float z1 = SingleOf(r.value(8));
    s.Z1 = (z1 < 0.8f || z1 > 1.0f) ? 0.98f : z1;
    s.Z2ID = quint8(r.value(9).toInt());
    settings = s;
    return true;
}

bool ReadManualValues(DbConnection &db, qint32 pointId, qint32 &count, ManualValueReading &reading)
{
    const DbResult<bool> read = ReadManualValuesChecked(db, pointId, count, reading);
    return read && *read;
}

DbResult<bool> ReadManualValuesChecked(DbConnection &db, qint32 pointId, qint32 &count, ManualValueReading &reading)
{
    const qint32 wanted = count;
    // A few newest values of an SQLite file come from the index on PointID and
    // MeasDate, counted apart; elsewhere every row is read and counted.
    const bool limited = wanted > 0 && db.IsSqlite();
    QString sql = QStringLiteral("SELECT DataID, MeasDate, MEValue, BaseLine FROM MEData WHERE PointID = ? ORDER BY "
                                 "MeasDate DESC, DataID DESC");
    QVariantList values{pointId};
    if (limited) {
        sql += QStringLiteral(" LIMIT ?");
        values << wanted;
    }
    const auto rows = MeasurementSelect(db, sql, values);
    if (!rows) {
        count = 0;
        return FailureOf(db);
    }
    if (rows->IsEmpty()) {
        count = 0;
        return false;
    }
    count = qint32(rows->Count());
    if (limited) {
        const auto total = MeasurementSelect(db, QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ?"),
                                             {pointId});
        if (!total || total->IsEmpty()) {
            count = 0;
            return FailureOf(db);
        }
        count = total->rows.first().value(0).toInt();
    }
    ManualPointSettings settings;
    const bool haveSettings = ReadManualPointSettings(db, pointId, settings);
    const bool rpm = settings.FlagKey == QLatin1String("3") && settings.UnitStr == QLatin1String("RPM");
    const float scale = (haveSettings && rpm) ? 60.0f : 1.0f;

    ManualValueReading r = reading;
    if (haveSettings) {
        r.UnitStr = settings.UnitStr;
        r.RangeHI = settings.RangeHI * scale;
        r.RangeLO = settings.RangeLO * scale;
        r.DangerHI = settings.AHiD * scale;
        r.AlertHI = settings.AHiW * scale;
        r.DangerLO = settings.ALoD * scale;
        r.AlertLO = settings.ALoW * scale;
    }
    const ManualAlarmLimits limits = haveSettings ? r.Limits() : ManualAlarmLimits();
    const qsizetype n = wanted > 0 ? std::min<qsizetype>(wanted, rows->Count()) : rows->Count();
    r.Rows.clear();
    r.States.clear();
    for (qsizetype i = 0; i < n; ++i) {
        const QVector<QVariant> &row = rows->rows.at(i);
        ManualValueRow v;
        v.DataID = row.value(0).toInt();
        v.MeasDate = row.value(1).toDouble();
        v.MEValue = double(SingleOf(row.value(2)) * scale);
        v.BaseLine = row.value(3).toInt() != 0;
        r.Rows << v;
        r.States << quint8(ManualLimitState(float(v.MEValue), limits));
    }
    reading = r;
    return true;
}

bool GetPointNames(DbConnection &db, qint32 pointId, PointNames &names)
{
    const auto rows = MeasurementSelect(db,
        AdaptSqlDialect(QStringLiteral("SELECT Plant.Name AS PlantName, Machine.Name AS MachineName, Point.Name AS "
                                       "PointName, Plant.PlantID, Machine.MachineID FROM Plant INNER JOIN Machine ON "
                                       "Plant.PlantID = Machine.PlantID INNER JOIN Point ON Machine.MachineID = "
                                       "Point.MachineID WHERE Point.PointID = ?"),
                        db),
        {pointId});
    if (!rows || rows->IsEmpty()) {
        names.PlantName.clear();
        names.MachineName.clear();
        names.PointName.clear();
        return false;
    }
    const QVector<QVariant> &r = rows->rows.first();
    names.PlantName = r.value(0).toString();
    names.MachineName = r.value(1).toString();
    names.PointName = r.value(2).toString();
    names.PlantID = r.value(3).toInt();
    names.MachineID = r.value(4).toInt();
    return true;
}
