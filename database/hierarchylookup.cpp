/*
 * Finds the key of a machine, direction or spectrum from names. Each look-up binds its names to
 * one ordered query and takes the first row, so the ORDER BY decides which of several matches
 * wins.
 */
#include "database/hierarchylookup.h"

#include "database/connection.h"

namespace {

// The key must be the first selected column. A failed read and an empty result look the same to
// the caller; the connection is the place to tell them apart.
std::optional<qint32> FirstKey(DbConnection &db, const QString &sql, const QVariantList &values)
{
    const auto rows = db.Select(sql, values);
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    return rows->rows.first().value(0).toInt();
}

// An empty text gives "%", which matches any machine that has a name.
QString Prefix(const QString &text)
{
    return text + QLatin1Char('%');
}

} // namespace

// Among several matches the lowest key wins, so repeated calls agree.
std::optional<qint32> FindMachineByNamePrefix(DbConnection &db, const QString &machinePrefix)
{
    return FirstKey(db, QStringLiteral("SELECT MachineID FROM Machine WHERE Name LIKE ? ORDER BY MachineID"),
                    {Prefix(machinePrefix)});
}

std::optional<qint32> FindDirectionByNames(DbConnection &db, const QString &machinePrefix, const QString &point,
                                           const QString &direction)
{
    // Only the machine is matched by prefix; point and direction names are compared whole. The
    // values are bound in the order of the placeholders.
    return FirstKey(db,
                    QStringLiteral("SELECT Direction.DirectionID FROM Direction INNER JOIN Point ON Direction.PointID = "
                                   "Point.PointID INNER JOIN Machine ON Point.MachineID = Machine.MachineID "
                                   "WHERE Machine.Name LIKE ? AND Point.Name = ? AND Direction.Name = ? "
                                   "ORDER BY Direction.DirectionID"),
                    {Prefix(machinePrefix), point, direction});
}

// Descending dates put the newest row first, and rows with another FlagByte than 0 are passed
// over.
std::optional<qint32> FindNewestSpectrumByNames(DbConnection &db, const QString &machinePrefix, const QString &point,
                                                const QString &direction)
{
    // "+Data.MeasDate": the rows are found from the named direction, never by
    // walking the date index across every direction's rows for their order.
    return FirstKey(db,
                    QStringLiteral("SELECT Data.DataID FROM Data INNER JOIN Direction ON Data.DirectionID = "
                                   "Direction.DirectionID INNER JOIN Point ON Direction.PointID = Point.PointID "
                                   "INNER JOIN Machine ON Point.MachineID = Machine.MachineID "
                                   "WHERE Machine.Name LIKE ? AND Point.Name = ? AND Direction.Name = ? "
                                   "AND Data.FlagByte = 0 ORDER BY +Data.MeasDate DESC"),
                    {Prefix(machinePrefix), point, direction});
}
