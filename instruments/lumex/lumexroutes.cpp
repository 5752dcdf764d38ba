/*
 * Brings names into the collector's form, reads its route directory and hands out the location
 * codes of a route load. TrimLX does the cleaning for both the stored route name and the name
 * comparison, so the two cannot drift apart. RouteLocationTables remembers the names met since the
 * last Reset, so its codes depend on the order of the calls and belong to one load.
 */
#include "instruments/lumex/lumexroutes.h"

QString TrimLumexSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

namespace {

// The number is the table's size before the append; entry 0 exists from Reset on, so the first new
// name gets 1. An empty name matches entry 0 and returns its empty code, adding nothing to the
// location.
QString Code(QList<NameTableEntry> &table, QChar letter, const QString &name)
{
    const QString key = name.toUpper();
    for (const NameTableEntry &entry : table) {
        if (entry.Name.toUpper() == key)
            return entry.Code;
    }
    const QString code = letter + QString::number(table.size());
    table.append({code, name});
    return code;
}

} // namespace

QString TrimLX(const QString &text, qint32 limit, bool replaceSpaces)
{
    QString result = TrimLumexSpaces(text);
    result.replace(u'@', u'o');
    // The outer spaces must be gone by now, or they would turn into underscores.
    if (replaceSpaces)
        result = TrimLumexSpaces(result).replace(u' ', u'_');
    result = TrimLumexSpaces(result).replace(u'"', u'`');
    if (limit >= 0 && result.size() > limit) {
        // With limit 18 a 30-character name becomes its first 9 characters, "~" and its last 9.
        const qsizetype half = limit / 2;
        result = result.left(half) + u'~' + result.right(half);
    }
    return result;
}

QString LumexRouteName(const QString &databaseName)
{
    return TrimLX(databaseName, 18, true);
}

bool SameLumexRoute(const QString &instrumentName, const QString &databaseName)
{
    return instrumentName.toUpper() == LumexRouteName(databaseName).toUpper();
}

QList<InstrumentRouteEntry> ParseLumexRouteDirectory(const QString &reply, int *malformed)
{
    QList<InstrumentRouteEntry> entries;
    int bad = 0;
    qsizetype at = 0;
    for (;;) {
        const qsizetype end = reply.indexOf(QStringLiteral("\r\n"), at);
        if (end < 0)
            break;
        const QString line = reply.mid(at, end - at);
        at = end + 2;
        if (line == QStringLiteral(">"))
            break;
        const QStringList parts = line.split(u' ');
        bool okId = false;
        bool okTotal = false;
        bool okMeasured = false;
        InstrumentRouteEntry entry;
        if (parts.size() >= 4) {
            entry.Name = parts.at(0);
            entry.DatabaseId = parts.at(1).toInt(&okId);
            entry.Total = parts.at(2).toInt(&okTotal);
            // Everything from the fourth field on is joined and trimmed, so "PUMP 12 40 7 " with
            // its trailing space still gives 7.
            entry.Measured = QStringList(parts.mid(3)).join(u' ').trimmed().toInt(&okMeasured);
        }
        // Lines with an empty name or a field that is no number count as malformed too.
        if (entry.Name.isEmpty() || !okId || !okTotal || !okMeasured) {
            ++bad;
            continue;
        }
        entries.append(entry);
    }
    if (malformed != nullptr)
        *malformed = bad;
    return entries;
}

RouteLocationTables::RouteLocationTables()
{
    Reset();
}

void RouteLocationTables::Reset()
{
    PlantNameTable = {NameTableEntry{}};
    MachineNameTable = {NameTableEntry{}};
    PointNameTable = {NameTableEntry{}};
    DirectionNameTable = {NameTableEntry{}};
}

QString RouteLocationTables::GetRouteLocation(const QString &plant, const QString &machine, const QString &point,
                                              const QString &direction)
{
    // Each level looks only into its own table, so machines of the same name in two plants share
    // one code.
    return Code(PlantNameTable, u'F', plant) + Code(MachineNameTable, u'M', machine)
           + Code(PointNameTable, u'P', point) + Code(DirectionNameTable, u'D', direction);
}
