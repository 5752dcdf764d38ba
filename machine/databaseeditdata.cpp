#include "machine/databaseeditdata.h"

#include "common/formats.h"
#include "common/messages.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {

QString ShortDateTimeText(double serial)
{
    const QDateTime dt = SerialToDateTime(serial);
    return QLocale::system().toString(dt.date(), QLocale::ShortFormat) + QLatin1Char('-')
        + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

// The statement that lists the point keys below a node, with its bound key.
std::optional<QString> PointsBelow(QChar letter)
{
    switch (letter.unicode()) {
    case 'I':
        return QStringLiteral("SELECT PointID FROM Point WHERE MachineID IN "
                              "(SELECT MachineID FROM Machine WHERE PlantID = ?)");
    case 'M':
        return QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ?");
    case 'S':
    case 'H':
    case 'T':
    case 'Z':
        return QStringLiteral("SELECT PointID FROM Point WHERE PointID = ?");
    default:
        return std::nullopt;
    }
}

std::optional<qint64> CountOf(DbConnection &connection, const QString &sql, const QVariantList &values)
{
    const auto v = connection.SelectValue(sql, values);
    if (!v)
        return std::nullopt;
    return v->toLongLong();
}

// The directions a delete of direction `key` takes: the whole triaxial group
// for a member of one (the rule of DeleteDirection), else the row itself.
std::optional<QVariantList> DirectionGroup(DbConnection &connection, qint32 key)
{
    const auto rows = connection.Select(
        QStringLiteral("SELECT PointID, Triaxial, TriaxialNo FROM Direction WHERE DirectionID = ?"), {key});
    if (!rows)
        return std::nullopt;
    if (rows->IsEmpty())
        return QVariantList{};
    const int triaxial = rows->Value(0, QStringLiteral("Triaxial")).toInt();
    const int number = rows->Value(0, QStringLiteral("TriaxialNo")).toInt();
    if (triaxial == 0 || number < 0 || number > 2)
        return QVariantList{key};
    const qint32 first = key - number;
    const auto members = connection.Select(
        QStringLiteral("SELECT DirectionID, TriaxialNo FROM Direction WHERE PointID = ? AND DirectionID >= ? "
                       "AND DirectionID <= ? AND Triaxial <> 0"),
        {rows->Value(0, QStringLiteral("PointID")), first, first + 2});
    if (!members)
        return std::nullopt;
    QVariantList keys;
    for (qsizetype r = 0; r < members->Count(); ++r) {
        const qint32 id = members->Value(r, QStringLiteral("DirectionID")).toInt();
        if (members->Value(r, QStringLiteral("TriaxialNo")).toInt() == id - first)
            keys << id;
    }
    if (keys.isEmpty())
        keys << key;
    return keys;
}

} // namespace

bool FillManualValueGrid(DbConnection &connection, qint32 pointId, MeasurementList &list)
{
    if (pointId == 0)
        return false;
    list = MeasurementList();
    list.Columns = {{GetMessageText(QStringLiteral("Date Time"), 536), 2200, false},
                    {GetMessageText(QStringLiteral("Value"), 162), 1000, true},
                    {GetMessageText(QStringLiteral("Unit"), 183), 700, false},
                    {QString(), 0, false},
                    {QStringLiteral("DateSng"), 0, false},
                    {QStringLiteral("Baseline"), 0, false}};
    const auto unit = connection.SelectValue(QStringLiteral("SELECT BearType1 FROM Point WHERE PointID = ?"), {pointId});
    const QString unitText = unit && !unit->isNull() ? unit->toString().trimmed() : QString();
    const auto rows = connection.Select(
        QStringLiteral("SELECT DataID, MeasDate, MEValue, BaseLine FROM MEData WHERE PointID = ? "
                       "ORDER BY MeasDate DESC, DataID DESC"),
        {pointId});
    if (!rows)
        return false;
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        const double date = rows->Value(r, QStringLiteral("MeasDate")).toDouble();
        MeasurementListItem item;
        item.Key = QStringLiteral("HP") + QString::number(rows->Value(r, QStringLiteral("DataID")).toInt());
        item.Text = ShortDateTimeText(date);
        item.SubItems = {FormatNumber(rows->Value(r, QStringLiteral("MEValue")).toDouble(), 2), unitText, QString(),
                         MeasurementSortText(date),
                         rows->Value(r, QStringLiteral("BaseLine")).toInt() != 0 ? QStringLiteral("BASELINE")
                                                                                 : QString()};
        item.Icon = 53;
        list.Items << item;
    }
    return true;
}

bool DeleteManualValue(DbConnection &connection, qint32 dataId)
{
    qint64 affected = 0;
    return connection.Execute(QStringLiteral("DELETE FROM MEData WHERE DataID = ?"), {dataId}, &affected)
        && affected == 1;
}

QString ReadMachineNote(DbConnection &connection, qint32 machineId, QString *machineName, QString *plantName)
{
    if (machineId == 0)
        return QString();
    const QString blank = QStringLiteral(" ");
    const auto rows = connection.Select(
        QStringLiteral("SELECT Machine.Note, Machine.Name AS MachineName, Plant.Name AS PlantName FROM Machine "
                       "LEFT JOIN Plant ON Plant.PlantID = Machine.PlantID WHERE Machine.MachineID = ?"),
        {machineId});
    if (!rows || rows->IsEmpty()) {
        if (machineName)
            *machineName = blank;
        if (plantName)
            *plantName = blank;
        return blank;
    }
    if (machineName)
        *machineName = rows->Value(0, QStringLiteral("MachineName")).toString();
    if (plantName)
        *plantName = rows->Value(0, QStringLiteral("PlantName")).toString();
    return rows->Value(0, QStringLiteral("Note")).toString();
}

bool SaveMachineNote(DbConnection &connection, qint32 machineId, const QString &text)
{
    qint64 affected = 0;
    const QString stored = text.isEmpty() ? QStringLiteral(" ") : text;
    return connection.Update(QStringLiteral("Machine"), {{QStringLiteral("Note"), stored}},
                             QStringLiteral("MachineID = ?"), {machineId}, &affected)
        && affected == 1;
}

std::optional<qint64> CountChildRows(DbConnection &connection, QChar letter, qint32 key)
{
    switch (letter.unicode()) {
    case 'R':
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Plant"), {});
    case 'I':
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Machine WHERE PlantID = ?"), {key});
    case 'M':
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {key});
    case 'S':
    case 'H':
    case 'T':
    case 'Z':
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Direction WHERE PointID = ?"), {key});
    case 'D':
        return 0;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> CountMeasurementsBelow(DbConnection &connection, QChar letter, qint32 key)
{
    QString directions;
    QVariantList directionValues;
    qint64 total = 0;
    if (letter == QLatin1Char('D')) {
        const auto group = DirectionGroup(connection, key);
        if (!group)
            return std::nullopt;
        if (group->isEmpty())
            return 0;
        QStringList marks;
        for (qsizetype i = 0; i < group->size(); ++i)
            marks << QStringLiteral("?");
        directions = QStringLiteral("SELECT DirectionID FROM Direction WHERE DirectionID IN (%1)")
                         .arg(marks.join(QLatin1Char(',')));
        directionValues = *group;
    } else {
        const auto points = PointsBelow(letter);
        if (!points)
            return std::nullopt;
        directions = QStringLiteral("SELECT DirectionID FROM Direction WHERE PointID IN (%1)").arg(*points);
        directionValues = {key};
        const auto manual = CountOf(
            connection, QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID IN (%1)").arg(*points), {key});
        if (!manual)
            return std::nullopt;
        total += *manual;
    }
    for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"}) {
        const auto n = CountOf(connection,
                               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DirectionID IN (%2)")
                                   .arg(QLatin1String(table), directions),
                               directionValues);
        if (!n)
            return std::nullopt;
        total += *n;
    }
    return total;
}

std::optional<bool> HierarchyRowExists(DbConnection &connection, QChar letter, qint32 key)
{
    QString sql;
    switch (letter.unicode()) {
    case 'R':
        return true;
    case 'I':
        sql = QStringLiteral("SELECT COUNT(*) FROM Plant WHERE PlantID = ?");
        break;
    case 'M':
        sql = QStringLiteral("SELECT COUNT(*) FROM Machine WHERE MachineID = ?");
        break;
    case 'S':
    case 'H':
    case 'T':
    case 'Z':
        sql = QStringLiteral("SELECT COUNT(*) FROM Point WHERE PointID = ?");
        break;
    case 'D':
        sql = QStringLiteral("SELECT COUNT(*) FROM Direction WHERE DirectionID = ?");
        break;
    default:
        return std::nullopt;
    }
    const auto n = CountOf(connection, sql, {key});
    if (!n)
        return std::nullopt;
    return *n > 0;
}

SideBySidePlacement PlaceBesideEditor(float mainLeft, float mainWidth, float editorTop, float editorWidth,
                                      float windowWidth, SettingsWindowKind kind)
{
    SideBySidePlacement p;
    p.EditorLeft = mainLeft + 500.0f;
    p.Fits = mainLeft + mainWidth >= p.EditorLeft + editorWidth + windowWidth;
    p.WindowLeft = p.Fits ? p.EditorLeft + editorWidth + 5.0f : mainLeft + mainWidth - windowWidth - 100.0f;
    switch (kind) {
    case SettingsWindowKind::Alarm:
    case SettingsWindowKind::ManualEntry:
        p.WindowTop = editorTop;
        break;
    case SettingsWindowKind::LumexOrBrisel:
        p.WindowTop = p.Fits ? editorTop + 300.0f : editorTop;
        break;
    case SettingsWindowKind::TremoK8K9:
        p.WindowTop = 10.0f;
        break;
    }
    return p;
}
