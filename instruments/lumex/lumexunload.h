#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;
class LumexLink;

// One measurement file the collector lists for the route being unloaded.
struct LumexMeasurementEntry
{
    QString Destination; // "plant\machine\point\direction", or empty
    double MeasDate = 0; // 0 until the spectrum reader dates it
    QString ListLine;    // the list line, trimmed
    qint32 DirectionID = 0;
    qint32 FileSize = 0; // > 0 and at most kLumexMaxFileBytes
    QString FileName;    // the trimmed route name, a blank and the listed direction number
    qint16 Pending = 3;  // 0: needs no further read
    quint8 Attempts = 0;
};

// The unload state of one kind (spectra, time signals or envelopes).
struct LumexUnloadList
{
    QList<LumexMeasurementEntry> Entries;
    qint32 ExistCount = 0;
    qint32 SavedCount = 0;
    QString ListText;
    qint32 Count() const { return qint32(Entries.size()); }
};

enum class LumexListKind
{
    Spectra,     // "TR", or "NR" and the route name
    TimeSignals, // "TH", or "NH" and the route name
    Envelopes,   // "TG", or "NG" and the route name
};

// The rule that a list line "route direction size" names a file of the route
// `routeName`: the line's first field (up to the first blank at or after the
// name's length), trimmed, is the trimmed route name (letter case counts);
// the direction number is numeric and the direction exists; the size is a
// number above 0 and at most kLumexMaxFileBytes. On success the outputs are
// set (the file name keeps the direction number as listed); otherwise the
// direction is 0 and the file name empty.
bool IsFromThisRoute(const QString &routeName, const QString &line, qint32 &direction, qint32 &size,
                     QString &fileName, const std::function<bool(qint32)> &directionExists);

// A list reply into entries: lines ended by CR LF, trimmed, up to the first
// empty one; lines of the route become entries (Pending 3), others are
// dropped. `directionNames` gives each entry's Destination.
LumexUnloadList ParseLumexMeasurementList(const QString &routeName, const QString &reply,
                                          const std::function<bool(qint32)> &directionExists,
                                          const std::function<QString(qint32)> &directionNames);
// The same against a measurement database.
LumexUnloadList ParseLumexMeasurementList(DbConnection &db, const QString &routeName, const QString &reply);

// The type command that lists a kind: the named lists when the collector
// supports them (spectra by route name only in quick route mode), else the
// plain types.
QString LumexListCommand(LumexListKind kind, const QString &routeName, bool namedList, bool quickRouteMode);

// Asks the collector for the list of a kind: mode "MT", the type command,
// then "D". The reply whole (with its CR LF and the closing ">"), or empty
// when the mode (or, for spectra, the type) was refused, nothing came within
// 1 s, or no ">" came before the long reply stopped (1 s without a byte),
// its limit (measuredTotal / 4 s) passed or a stop. `progress` is told the
// fraction of the limit used.
QString GetRouteListFromLX(LumexLink &link, LumexListKind kind, qint16 measuredTotal, const QString &routeName,
                           bool quickRouteMode, const std::function<void(float)> &progress = {});
inline QString GetRouteListFromLX_SP(LumexLink &link, qint16 measuredTotal, const QString &routeName,
                                     bool quickRouteMode)
{
    return GetRouteListFromLX(link, LumexListKind::Spectra, measuredTotal, routeName, quickRouteMode);
}
inline QString GetRouteListFromLX_TS(LumexLink &link, qint16 measuredTotal, const QString &routeName)
{
    return GetRouteListFromLX(link, LumexListKind::TimeSignals, measuredTotal, routeName, false);
}
inline QString GetRouteListFromLX_EN(LumexLink &link, qint16 measuredTotal, const QString &routeName)
{
    return GetRouteListFromLX(link, LumexListKind::Envelopes, measuredTotal, routeName, false);
}
