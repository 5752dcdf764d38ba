#include "database/manualentry.h"

#include "common/bytecodec.h"
#include "common/formats.h"
#include "common/messages.h"
#include "database/alarmdata.h"
#include "database/connection.h"
#include "database/hierarchykeys.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

// Pictures of the values list beside the manual-entry point's own (53).
constexpr qint32 kInsideLimits = 56;
constexpr qint32 kWarning = 55;
constexpr qint32 kDanger = 54;
constexpr qint32 kBaseline = 27;

QString DbFailureText(const DbConnection &db)
{
    return db.LastError().description;
}

std::optional<DbRows> NewestValueRow(DbConnection &db, qint32 pointId)
{
    return db.Select(QStringLiteral("SELECT MEValue, MeasDate FROM MEData WHERE PointID = ? ORDER BY MeasDate DESC, "
                                    "DataID DESC LIMIT 1"),
                     {pointId});
}

qint32 StateIcon(int state)
{
    switch (state) {
    case 1:
        return kInsideLimits;
    case 2:
        return kWarning;
    case 3:
        return kDanger;
    default:
        return TreePicture::ManualEntryPoint;
    }
}

} // namespace

WriteOutcome SaveManualValue(DbConnection &db, qint32 pointId, float value, double measDate, double transDate)
{
    const auto machine = db.SelectValue(QStringLiteral("SELECT MachineID FROM Point WHERE PointID = ?"), {pointId});
    if (!machine)
        return WriteOutcome::Failed(DbFailureText(db));
    if (!machine->isValid())
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The point no longer exists."), 0));
    QVariantList values{pointId};
    const QString sameDate = SqlDateEquals(QStringLiteral("MeasDate"), measDate, values);
    const auto existing = db.Select(
        QStringLiteral("SELECT DataID FROM MEData WHERE PointID = ? AND") + sameDate + QStringLiteral("ORDER BY DataID"),
        values);
    if (!existing)
        return WriteOutcome::Failed(DbFailureText(db));
    if (!existing->IsEmpty()) {
        const QVariant dataId = existing->Value(0, QStringLiteral("DataID"));
        if (!db.Execute(QStringLiteral("UPDATE MEData SET PointID = ?, MeasDate = ?, TransDate = ?, MEValue = ? "
                                       "WHERE DataID = ?"),
                        {pointId, measDate, transDate, double(value), dataId}))
            return WriteOutcome::Failed(DbFailureText(db));
        return WriteOutcome::Written();
    }
    if (!db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), pointId},
                                              {QStringLiteral("MeasDate"), measDate},
                                              {QStringLiteral("TransDate"), transDate},
                                              {QStringLiteral("MEValue"), double(value)}}))
        return WriteOutcome::Failed(DbFailureText(db));
    // The value is stored; the day's empty note is a courtesy whose failure
    // does not undo it.
    QString empty;
    AppendMachineNote(db, machine->toInt(), measDate, empty);
    return WriteOutcome::Written();
}

bool DeleteManualValue(DbConnection &db, qint32 dataId)
{
    qint64 affected = 0;
    return db.Execute(QStringLiteral("DELETE FROM MEData WHERE DataID = ?"), {dataId}, &affected) && affected == 1;
}

float ReadLastManualValue(DbConnection &db, qint32 pointId)
{
    const auto rows = NewestValueRow(db, pointId);
    if (!rows || rows->IsEmpty() || rows->Value(0, QStringLiteral("MEValue")).isNull())
        return -1.0f;
    return rows->Value(0, QStringLiteral("MEValue")).toFloat();
}

qint32 ReadLastManualDate(DbConnection &db, qint32 pointId)
{
    const auto rows = NewestValueRow(db, pointId);
    if (!rows || rows->IsEmpty())
        return 0;
    return DateToSeconds(rows->Value(0, QStringLiteral("MeasDate")).toDouble());
}

QStringList ReadManualUnitList(DbConnection &db)
{
    const auto rows = db.Select(QStringLiteral("SELECT DISTINCT BearType1 FROM Point WHERE FlagKey <> '0' AND "
                                               "BearType1 IS NOT NULL ORDER BY BearType1"));
    QStringList units;
    if (!rows)
        return units;
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        const QString unit = rows->Value(r, QStringLiteral("BearType1")).toString();
        if (!unit.trimmed().isEmpty())
            units << unit;
    }
    return units;
}

bool ManualValueGrid(DbConnection &db, qint32 pointId, MeasurementList &list)
{
    list = MeasurementList();
    if (pointId == 0)
        return false;
    qint32 count = 0;
    ManualValueReading reading;
    ManualPointSettings settings;
    ReadManualPointSettings(db, pointId, settings);
    reading.UnitStr = settings.UnitStr;
    list.Columns = {{GetMessageText(QStringLiteral("Date Time"), 358), 1800, false},
                    {GetMessageText(QStringLiteral("Value"), 359), 1200, true},
                    {GetMessageText(QStringLiteral("Unit"), 134), 800, false},
                    {QStringLiteral("A"), 0, false},
                    {QStringLiteral("B"), 0, false},
                    {QStringLiteral("Baseline"), 0, false}};
    if (!ReadManualValues(db, pointId, count, reading))
        return true;
    const float width = std::fabs(reading.RangeHI - reading.RangeLO);
    const QLocale locale = QLocale::system();
    for (qsizetype i = 0; i < reading.Rows.size(); ++i) {
        const ManualValueRow &row = reading.Rows.at(i);
        const QDateTime when = SerialToDateTime(row.MeasDate);
        MeasurementListItem item;
        item.Key = QStringLiteral("HP") + QString::number(row.DataID);
        item.Text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char('-')
            + locale.toString(when.time(), QLocale::ShortFormat);
        item.SubItems = {FormatValueFine(float(row.MEValue), width), reading.UnitStr, QStringLiteral("X"),
                         MeasurementSortText(row.MeasDate), row.BaseLine ? QStringLiteral("BASELINE") : QString()};
        item.Icon = row.BaseLine ? kBaseline : StateIcon(reading.States.value(i));
        list.Items << item;
    }
    return true;
}

DbResult<int> RaiseManualPointAlarm(DbConnection &db, qint32 pointId, bool write, double &date)
{
    const auto limits = ReadManualAlarmLimits(db, pointId);
    if (!limits)
        return limits.Error();
    NewestMeasurementReader reader(db);
    NewestManualValue newest;
    const auto read = reader.ReadManualValue(pointId, newest);
    if (read == NewestMeasurementReader::Result::Failed)
        return reader.Error();
    if (read != NewestMeasurementReader::Result::Found) {
        date = 0;
        return 0;
    }
    date = newest.MeasDate;
    // Speed points in "RPM" scale value and limits alike: the state is that of the stored numbers.
    const int state = *limits ? ManualLimitState(newest.Value, **limits) : 0;
    if (write && !RaisePointAlarmPath(db, pointId, state))
        return FailureOf(db);
    return state;
}
