#pragma once

#include "database/lumexroutequery.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/lumexroutes.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

class DbConnection;

// One included direction of a route as the Lumex receives it.
struct LumexRouteEntry
{
    QString LocationCode; // "F1M1P1D2"
    QString PlantName, MachineName, PointName, DirectionName;
    qint32 DirectionID = 0;
    qint16 UnitCode = 0;       // 1 g, 2 mm/s, 5 um (metric); 0, 4 inch/s, 7 mils (imperial)
    qint16 DetectionCode = 0;  // 0 RMS, 1 Peak, 2 P-P
    float LastOverall = -1;    // newest spectrum's value in the user's unit; -1 none
    float WarningLevel = 0, DangerLevel = 0;
    float Resolution = 0.5f;   // Hz
    qint16 MaxFrequency = 3200; // 200, 3200 or 16000 Hz
    qint16 SpectrumSamples = 8;
    qint16 TransducerSlot = 0; // 0..9
    bool Usable = true;        // the slot's transducer is no voltage input (unit 9)
    quint8 EnvelopeBand = 255; // 0..3 collects an envelope
    quint8 EnvelopeSamples = 4;
    quint8 CollectBC = 1;
    quint8 CollectTime = 1;
    QString TransducerText;    // "Use <name> transducer"
    qint32 MemoryNeed = 0;     // bytes the direction takes in the collector

    bool CollectsEnvelope() const { return EnvelopeBand <= 3; }
    // The 23 blank-separated fields of the direction's record (unquoted).
    QString Record() const;
};

// The Lumex form of one direction row: the unit code from AlarmUnit (0 counts
// as 1) and the unit system, the detection from AlarmAverage, the frequency
// band from RFmax, the samples, the transducer slot (0 outside 0..9) checked
// against `transducers`, the envelope and time-signal choices, the levels
// (divided by 25.4 in imperial units), the memory need and the newest value.
// Empty columns take the defaults a new direction has.
LumexRouteEntry MakeLumexRouteEntry(const LumexRouteDirectionRow &row,
                                    const std::array<LumexTransducer, 10> &transducers, bool metricUnits);

// The text that loads a route into the Lumex and what the load needs to
// decide about it.
struct LumexRouteDefinition
{
    QString RouteName;           // TrimLX(name, 18, spaces replaced)
    QList<LumexRouteEntry> Entries; // every included direction, in route order
    RouteLocationTables Tables;
    qint32 Usable = 0;
    qint32 Unusable = 0;
    QString Text;                // the definition, commas already points
    qint64 MemoryNeed = 0;       // the text's length plus the usable entries' needs
    QStringList Problems;        // four lines and an empty one per unusable entry
};

// Builds the definition: "P " and the route name, CR LF, "[" register, the
// usable count, the four name tables, one quoted record per usable direction,
// "]"; every comma becomes a point.
LumexRouteDefinition BuildLumexRouteDefinition(const QString &routeName, qint32 registerId,
                                               const QVector<LumexRouteDirectionRow> &rows,
                                               const std::array<LumexTransducer, 10> &transducers, bool metricUnits);

// How a route load ended.
struct LumexRouteLoadResult
{
    enum class End
    {
        NoDirections, // the route has no included direction
        Refused,      // fewer than two usable directions
        Cancelled,    // the user declined after a memory or transducer warning
        Sent,         // the collector accepted the definition
        NotAccepted,  // no ">" or a "?>": the link should be set up again
        ReadFailed,   // the route could not be read from the database
    };
    End Outcome = End::NoDirections;
    QString Report;          // what the report window shows (lines joined by CR LF)
    QString ConvertedName;   // the route name as the collector stores it
    LumexRouteDefinition Definition;
};

// What the route load asks of its window.
struct LumexRouteLoadHooks
{
    // A warning with "Do you want proceed anyway?": true to go on (Ok).
    std::function<bool(const QString &report, const QString &question)> Confirm;
    // Reading and preparing the route: fraction done and the step's text.
    std::function<void(float fraction, const QString &text)> Progress;
};

// Loads route `rrid` into the collector: reads its directions, builds the
// definition against the collector's transducers (`info`), checks the memory
// it needs against the collector's free memory and the transducer problems
// (each through Confirm), sends it and writes "Load_PC2LX.log" (without any
// connection string). Nothing is sent and no log is written when the route is
// refused or the user declines.
LumexRouteLoadResult TransferROUTE2LX(LumexLink &link, DbConnection &db, qint32 rrid, const QString &routeName,
                                      qint32 registerId, const LumexInstrumentInfo &info, bool metricUnits,
                                      const LumexRouteLoadHooks &hooks);
