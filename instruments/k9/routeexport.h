#pragma once

#include "common/writeoutcome.h"
#include "database/dbresult.h"
#include "instruments/k9/k9routefile.h"
#include "instruments/k9/routeitems.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

class DbConnection;

// Assembling and writing a route file: the one path of the disk export and
// the card writer. The windows choose the target, ask what they must ask and
// show the report; everything that decides a byte or an outcome is here.

// What the header says about where the file comes from.
struct RouteFileIdentity
{
    qint32 RegisterID = 0;  // CurrentDatabase.RegisterID
    QString DatabaseName;   // CurrentDatabase.OrvantaName
    qint32 RouteID = 0;     // RRID
    QString RouteName;      // the route tree's root text
    qint16 Major = 0, Minor = 0, Revision = 0; // the program's version
    qint32 Created = 0;     // Seconds1980 of the assembly
    qint32 Version = RouteFileVersion; // the family's card or file version
};

// The inspection codes of the registry's Code table in table order, without
// the unnamed ones (a null name or one of a single character after
// trimming, such as the default "0"); names longer than the file's field are
// cut to 62 characters. The database's error when the table cannot be read.
DbResult<std::vector<RouteFileCode>> ReadRouteFileCodes(DbConnection &registry);

enum class RouteAssemblyStatus : quint8
{
    Assembled,
    NoRecords,      // no measuring item: nothing to write
    OneRecord,      // a single item: the collector cannot load it
    TooManyRecords, // more than RouteMaxRecords
    TooManyCodes,   // more than RouteMaxCodes named codes
};

struct RouteAssembly
{
    RouteAssemblyStatus Status = RouteAssemblyStatus::Assembled;
    QByteArray Bytes;       // the whole file when Assembled
    qint32 RecordCount = 0;
    qint32 CodeCount = 0;
    qint32 BadRecords = 0;  // records whose fields did not fill their 512 bytes
};

// Orders the items' triaxial axes and lays out header, records and code list.
RouteAssembly AssembleRouteFile(std::vector<RouteItem> items, const std::vector<RouteFileCode> &codes,
                                const RouteFileIdentity &identity);

// The report of a refused assembly (lines joined by CR LF); empty for Assembled.
QString RouteAssemblyRefusal(const RouteAssembly &assembly);
// The report of a written file: the time taken, "Route successfully loaded!"
// or "Route loaded with errors!" with the bad records, the record count, and
// the note that the card name was shortened ("File name too long",
// `adjustedJoin`, "Automatically adjusted!").
QString RouteTransferReportText(double seconds, qint32 records, qint32 badRecords, bool nameAdjusted,
                                const QString &adjustedJoin = QStringLiteral(". "));

// The 8.3 card name of a route: the route name without spaces and without
// characters a card name cannot hold (only ASCII letters, digits and the
// family's NameCharacters stay: "_-~!#$%&'()@^{}" for the K9, "_-" for the
// K8), upper case, with the family's suffix (".QMR", ".K8R"). A rest longer
// than 8 characters becomes its first 5, "~" and its last 2, and `adjusted`
// is set. Empty when nothing is left (the caller refuses the name).
QString RouteCardFileName(const QString &routeName, bool *adjusted = nullptr,
                          const RouteFileFamily &family = K9RouteFiles());
// True when `name` is an 8.3 name of the card's route folder ending in the
// family's extension (any case), made of the characters above and "~".
bool IsRouteCardFileName(const QString &name, const RouteFileFamily &family = K9RouteFiles());

// Writes `bytes` at `path` through a file built beside it and renamed over
// it: an old file stays whole until the new one is complete. With `replace`
// false an existing file is kept and the write refused. Failed with the
// system's reason when the folder cannot take the file.
WriteOutcome WriteRouteFile(const QString &path, const QByteArray &bytes, bool replace);

// The whole export: items from the nodes, codes from the registry, assembly,
// write. `progress` is passed to BuildRouteItems.
struct RouteExportResult
{
    RouteAssembly Assembly;  // Status says whether the route was refused
    WriteOutcome Write;      // Refused or Failed when the file was not written
    QString Report;          // the report text for the user
    bool IsWritten() const { return Assembly.Status == RouteAssemblyStatus::Assembled && Write.IsWritten(); }
};
RouteExportResult ExportRouteFile(DbConnection &db, DbConnection &registry, const std::vector<RouteNodeEntry> &nodes,
                                  const RouteItemOptions &options, const RouteFileIdentity &identity,
                                  const QString &path, bool replace, bool nameAdjusted = false,
                                  const std::function<void(qint32)> &progress = {});

// "Error saving the route file!"
QString RouteFileSaveError();
