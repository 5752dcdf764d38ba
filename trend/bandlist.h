#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

class DbConnection;

// The rows of the band list: for each direction of a point its newest overall
// value, then the value of each enabled band on the direction's newest
// spectrum (BandCentreRule::List), each judged against its levels by the one
// level rule.

// Columns of a row (0-based): 0 direction or "[band]", 1 date, 2 frequency,
// 3 value, 4 unit, 5 W, 6 D; hidden: 7 nominal centre, 8 gap, 9 DataID,
// 10 DirectionID, 11 alarm colour number, 12 shaft speed, 13 SpeedCalcID,
// 14 measured speed, 15 SpeedTypeID.
namespace BandListColumn {
constexpr int Name = 0, Date = 1, Freq = 2, Value = 3, Unit = 4, W = 5, D = 6, NominalFreq = 7, Gap = 8, SpecID = 9,
              DirectionID = 10, AlarmStatus = 11, ShaftSpeed = 12, CalcType = 13, MeasShaftSpeed = 14,
              DefectNo = 15, Count = 16;
} // namespace BandListColumn

// The tree image of a row in alarm state `state` (AlarmState 0 no levels,
// 1 below warning, 2 warning, 3 danger; others count as 0): an overall row
// 6, 52, 51, 50; a band row 76, 79, 77, 78.
int BandListImage(bool overall, int state);

struct BandListRow
{
    QString Key;         // "V" + n (overall) or "B" + n (band), n counting all rows from 1
    QStringList Cells;   // BandListColumn::Count texts
    int Image = 0;       // tree image: overall 6/52/51/50, band 76/79/77/78
    bool Overall = false;
    double Date = 0;     // date serial of the measurement
    float Multiply = 0;  // band rows: the band's multiplier
    float LF = 0;        // band rows: the machine's line frequency
};

struct BandListResult
{
    std::vector<BandListRow> Rows;
    QString PlantName, MachineName, PointName; // of the point listed
};

// The rows of point `pointId` (directions in the route's order when
// `routeKey` is not 0). `metric` is the display unit system of the overall
// values and their levels. `eachDirection` runs once before each direction
// (the window lets pending events run there). On an SQLite file the
// machine's directions and the point's bands are read together; with
// `readItemByItem`, or on any other connection, each direction is read with
// statements of its own. Both give the same rows.
BandListResult BuildBandList(DbConnection &db, qint32 machineId, qint32 pointId, qint32 routeKey, bool metric,
                             const std::function<void()> &eachDirection = {}, bool readItemByItem = false);
