#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Route names and route directory of the Lumex collector.

// The text without leading and trailing spaces (other white space stays).
QString TrimLumexSpaces(const QString &text);

// The collector's form of a name: spaces trimmed, "@" becomes "o", with
// `replaceSpaces` each space becomes "_", each double quote becomes "`", and
// a text longer than `limit` keeps its first and last limit/2 characters with
// "~" between them. Only spaces are trimmed.
QString TrimLX(const QString &text, qint32 limit, bool replaceSpaces);

// The route name the collector stores for a database route (limit 18,
// spaces replaced); the collector's names are compared in this form without
// regard to letter case.
QString LumexRouteName(const QString &databaseName);
bool SameLumexRoute(const QString &instrumentName, const QString &databaseName);

// One line of the collector's route directory: "name id total measured".
struct InstrumentRouteEntry
{
    QString Name;
    qint32 DatabaseId = 0;
    qint32 Total = 0;
    qint32 Measured = 0;
};

// The lines of a directory reply (each ended by CR LF; a line ">" or text
// after the last CR LF ends it). A line with fewer than four fields is
// skipped; `malformed` counts such lines.
QList<InstrumentRouteEntry> ParseLumexRouteDirectory(const QString &reply, int *malformed = nullptr);

// The name tables of one route load: every distinct name of a level (compared
// in upper case) gets the code of its level letter ("F", "M", "P", "D") and
// its entry number from 1, in the order the names are first met.
struct NameTableEntry
{
    QString Code;
    QString Name;
};

class RouteLocationTables
{
public:
    RouteLocationTables();
    // Resets every table to its single empty entry 0.
    void Reset();
    // The location code of one direction ("F1M2P1D3"), adding new names.
    QString GetRouteLocation(const QString &plant, const QString &machine, const QString &point,
                             const QString &direction);

    QList<NameTableEntry> PlantNameTable;
    QList<NameTableEntry> MachineNameTable;
    QList<NameTableEntry> PointNameTable;
    QList<NameTableEntry> DirectionNameTable;
};
