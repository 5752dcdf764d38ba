#pragma once

#include "database/alarmdata.h"
#include "database/dbresult.h"
#include "database/hierarchyeditdata.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// The manual values of a manual-entry point (process "1", temperature "2" or
// speed "3" point: Point.FlagKey not "0") with their states against the
// point's limits, the point's settings and the names above it. The settings
// live in columns of the point's own row; a limit of exactly 0 is not set.
//
// Speed points keep values, range and limits in Hz: when such a point's unit
// is exactly "RPM" the readers give them multiplied by 60 (values and limits
// alike, so the states do not change).

struct ManualPointSettings
{
    QString UnitStr = QStringLiteral("\u00B0C"); // BearType1
    float RangeHI = 100;                         // CoefFTF2
    float RangeLO = 0;                           // CoefBSF2
    float AHiD = 0;                              // CoefBSF1, danger high
    float AHiW = 0;                              // CoefFTF1, warning high
    float ALoD = 0;                              // CoefBPFI1, danger low
    float ALoW = 0;                              // CoefBPFO1, warning low
    QString FlagKey = QStringLiteral("1");       // PointKind, trimmed
    float Z1 = 0.98f;                            // emissivity; outside 0.8..1.0 read as 0.98
    quint8 Z2ID = 0;                             // speed sensor
};

// The settings of the point as stored. False with the defaults above when
// the point has no row or the read fails.
bool ReadManualPointSettings(DbConnection &db, qint32 pointId, ManualPointSettings &settings);
// The same, telling a read the database refused (its error, `settings` the
// defaults) from a point without a row (false).
DbResult<bool> ReadManualPointSettingsChecked(DbConnection &db, qint32 pointId, ManualPointSettings &settings);

// What ReadManualValues gives: the rows newest first (MeasDate, then DataID,
// descending; each with its baseline flag) with one AlarmState (0..3) each,
// and the unit, range and four limits (0 = not set), scaled by the RPM rule.
struct ManualValueReading
{
    QList<ManualValueRow> Rows;
    QList<quint8> States;
    QString UnitStr;
    float RangeHI = 0, RangeLO = 0;
    float DangerHI = 0, AlertHI = 0, DangerLO = 0, AlertLO = 0;

    ManualAlarmLimits Limits() const { return {DangerHI, AlertHI, DangerLO, AlertLO}; }
};

// The `count` newest values of the point (0: all). On return `count` is the
// number of values the point has (0 when none). True when it has at least
// one; false (with `reading` untouched) when it has none or the read failed.
// A point without a settings row keeps the unit and limits of `reading` and
// gives state 0 to every value.
bool ReadManualValues(DbConnection &db, qint32 pointId, qint32 &count, ManualValueReading &reading);
// The same, telling a read the database refused (its error, `reading`
// untouched, `count` 0) from a point without values (false).
DbResult<bool> ReadManualValuesChecked(DbConnection &db, qint32 pointId, qint32 &count, ManualValueReading &reading);

struct PointNames
{
    QString PlantName, MachineName, PointName;
    qint32 PlantID = 0, MachineID = 0;
};

// The names of the point, its machine and plant and the two keys, in one read.
// False when the point (or its machine or plant) is missing or the read
// fails: the three names become empty and the keys stay as they were.
bool GetPointNames(DbConnection &db, qint32 pointId, PointNames &names);
// The same, telling a read the database refused (its error) from a point
// that is missing (false); the names are emptied in both cases.
DbResult<bool> GetPointNamesChecked(DbConnection &db, qint32 pointId, PointNames &names);

// What the measurement lists read of a machine's manual-entry points, in two
// statements for the whole machine: each point whose machine and plant rows
// are there, with its names as GetPointNames reads them and its unit, range
// and limits as ReadManualValues gives them (the RPM rule applied), and
//  - without `day`: in Reading.Rows and States its newest value, as
//    ReadManualValues gives it for a count of 1 (both empty for a point
//    without values);
//  - with `day`: in DayValue its newest value of the day that starts at
//    `day`, as ReadDayManualValue gives it (the stored value), or nothing.
// On an SQLite file only: std::nullopt on any other connection or when a
// statement failed (the caller then reads each point on its own).
struct MachineManualPoint
{
    PointNames Names;
    ManualValueReading Reading;
    std::optional<ManualValueRow> DayValue;
};
std::optional<QHash<qint32, MachineManualPoint>> ReadMachineManualValues(DbConnection &db, qint32 machineId,
                                                                         std::optional<double> day = std::nullopt);
