#pragma once

#include "database/dbresult.h"
#include "instruments/k9/k9routefile.h"
#include "instruments/k9/routefamily.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class DbConnection;

// The route items of a route file, built from the nodes of a route tree
// (routes/ui/routetreewidget.h) in tree order. One builder serves every
// writer of K9 route files (the file and card windows); the K8 route files
// pass their differences through RouteItemOptions.

// One node of the route tree as the windows hand it over: the first letter of
// its key ("D" direction, "T" temperature point, "Z" speed point, "H" manual
// entry or process point; any other letter is passed over), the hierarchy key
// of its tag (DirectionID or PointID) and whether its tag marks it as left
// out of the route ("Ex").
struct RouteNodeEntry
{
    QChar Kind;
    qint32 Key = 0;
    bool Excluded = false;
};

struct RouteItemOptions
{
    quint8 UnitSetting = 0; // 0 metric; otherwise last values of directions in inch/s and mils
    // The direction names of point records (the message table's texts).
    QString TemperatureText;
    QString SpeedText;
    QString ManualEntryText;
    QString ProcessText;
    // The family's differences (RouteFileFamily).
    bool WriteLastTime = true;
    bool TachoStdAsExt = false;
    QString AdjustedNameJoin = QStringLiteral(". "); // of the written file's report
};

// The options of `family` with the message table's texts and `unitSetting`.
RouteItemOptions DefaultRouteItemOptions(quint8 unitSetting, const RouteFileFamily &family = K9RouteFiles());

// The options of a route file written to a folder (the transfer-file
// window): as DefaultRouteItemOptions, with the process points' direction
// name from the route-file export's own message.
RouteItemOptions RouteFileExportOptions(quint8 unitSetting, const RouteFileFamily &family = K9RouteFiles());

// True for the node kinds that become records.
bool IsRouteRecordNode(const RouteNodeEntry &node);

// The items of the included record nodes, in node order, numbered 1.., at
// most `limit` of them. A direction whose row is gone and a manual-entry point
// whose row is gone are left out (their measurements could not be stored
// anyway). `progress`, when given, is called with the number of items built
// before each node. The database's error when a read fails.
DbResult<std::vector<RouteItem>> BuildRouteItems(DbConnection &db, const std::vector<RouteNodeEntry> &nodes,
                                                 const RouteItemOptions &options, qint32 limit = RouteMaxRecords,
                                                 const std::function<void(qint32)> &progress = {});

// Puts the three axes of each triaxial point in axis order 0, 1, 2 where all
// three stand together: for each item of kind TriaxialAxis, the item and the
// two after it that belong to the same point (matched by PointID) fill the
// slots of their axis numbers; when the three slots are filled they take the
// three places in slot order and the scan goes on after them; otherwise
// nothing changes there. Items are whole records: their numbers move with
// them (the writer numbers records by place).
void OrderTriaxialRecords(std::vector<RouteItem> &items);

// The last overall value of a direction from its newest spectrum's values,
// in the unit the collector shows (um for displacement; inch/s and mils when
// `unitSetting` is not 0); -1 for a negative value; 0 for an alarm unit or
// detection the collector does not know.
struct SpectrumTotals
{
    float RMSA = -1, RMSV = -1, RMSD = -1, PeakA = -1, PeakV = -1, PeakD = -1;
};
float RouteLastOverallValue(const SpectrumTotals &totals, quint8 alarmUnit, quint8 alarmAverage, quint8 unitSetting);
// The unit byte of a direction: acceleration g, velocity mm/s (inch/s),
// displacement um (mils), anything else 0.
quint8 RouteDirectionUnitCode(quint8 alarmUnit, quint8 unitSetting);
