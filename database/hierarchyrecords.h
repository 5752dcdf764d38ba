#pragma once

#include "common/alarmlevels.h"
#include "common/types.h"
#include "database/dbresult.h"

class MeasurementRowAt;

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <array>

class DbConnection;

// The records of machine kinematics, point speed and bearings, and direction
// settings, read from and written to the hierarchy rows; and the path of a
// direction. Each routine works on the connection its caller passes.
// Failures never throw: a routine returns false (or its empty result) and the
// connection's LastError() tells a database error apart from a missing row
// (no error set).

// ---------------------------------------------------------------- machine

// The whole kinematics of a machine: the numbers of MachineSpeedRecord
// (common/types.h, what the frequency computations read) with the machine's
// name, the labels and the multiplier factors. Arrays [0..4] hold the columns
// ending in 1..5.
struct MachineKinematicsRecord : MachineSpeedRecord
{
    QString Name;
    QString LblRPM;
    QString LblRPMs;
    QString LblLF;
    QString LblPPFreq;
    QString LblRBPFreq;
    QString LblDriverDefFreq;
    float MultCoef[5] = {0, 0, 0, 0, 0};
    QString LblMult[5];
    bool operator==(const MachineKinematicsRecord &) const = default;
};

// Fills the record from the Machine row of `machineKey`. False when there is
// no row, and also when a column other than a multiplier label is null or
// the query fails (LastError set); the record is then left untouched. A null
// multiplier label reads as " ". Texts are not trimmed.
bool ReadMachineKinematics(DbConnection &connection, qint32 machineKey, MachineKinematicsRecord &record);
// The numeric part only, for callers that hold a MachineSpeedRecord.
bool ReadMachineKinematics(DbConnection &connection, qint32 machineKey, MachineSpeedRecord &record);
// Fills the record as ReadMachineKinematics does, from a Machine row that
// another statement read: columns[i] is where `row` holds the i-th column of
// ReadMachineKinematics' statement (Name, ValueRPM, MachSpeedRef, LblRPM,
// ValueRPMs, LblRPMs, ValueLF, LblLF, NosOfPole, LblPPFreq, NosOfBars,
// LblRBPFreq, BeltInCoef, DriverDia, BeltLen, LblDriverDefFreq, then
// RefSpeedMult, MultCoef and LblMult of each multiplier 1 to 5). False, the
// record untouched, where ReadMachineKinematics fails on a null.
using MachineKinematicsColumnsAt = std::array<int, 31>;
bool MachineKinematicsOfRow(DbConnection &connection, const MeasurementRowAt &row,
                            const MachineKinematicsColumnsAt &columns, MachineKinematicsRecord &record);

// Writes every field, Name included, in one update. False when there is no
// row (nothing written) or the database refuses a value (for instance a label
// longer than its 12 characters, or an empty one): nothing is written then.
bool SaveMachineKinematics(DbConnection &connection, qint32 machineKey, const MachineKinematicsRecord &record);

// FlagLogic of the machine ("do not calculate the speed"): non-zero is true.
// A missing row is an error (NoCurrentRecord), as is a failed read.
DbResult<bool> ReadMachineSpeedFlag(DbConnection &connection, qint32 machineKey);
// Writes FlagLogic; false when there is no row or the write fails.
bool SaveMachineSpeedFlag(DbConnection &connection, qint32 machineKey, bool flag);

// ---------------------------------------------------------------- point speed

struct PointSpeedRecord
{
    float PointSpeed = 0;       // shaft speed at the point, Hz
    QString PointSpeedLabel;    // label of that speed
    float Z1 = 0;               // teeth of the gear on the shaft
    QString LBLZ1;              // label of the gear-mesh frequency
    qint32 Z2Id = 0;            // PointID carrying the mating gear, 0 none
    float PointSpeedCoef = 0;   // point speed / reference speed
    quint8 PointSpeedRef = 0;   // 0 primary, 1 secondary machine speed
    QString lblPointSpeed;      // the point's own label
    float ValueRPM = 0;         // machine primary speed, Hz
    QString LblRPM;
    float ValueRPMs = 0;        // machine secondary / primary speed
    QString LblRPMs;
};

// Fills the record from the point and its machine. Reference 0: speed =
// ValueRPM x coefficient, label the machine's LblRPM when the coefficient is
// 1, else lblPointSpeed; reference 1: speed = coefficient x ValueRPMs x
// ValueRPM, label LblRPMs or lblPointSpeed; another reference keeps the speed
// and label as passed. A null column leaves its field as passed. No row:
// PointSpeed 0, labels " ", Z1 0, Z2Id 0, false.
bool ReadPointSpeed(DbConnection &connection, qint32 pointKey, PointSpeedRecord &record);

// Writes PointSpeedCoef and PointSpeedRef, and, only when the coefficient is
// not exactly 1, lblPointSpeed (" " for an empty or blank label). False when
// there is no row or the database refuses a value.
bool SavePointSpeed(DbConnection &connection, qint32 pointKey, float coefficient, quint8 reference,
                    const QString &label);

// Longest gear-mesh label the Point row keeps (LBLZ1).
constexpr int GearLabelLength = 25;
// Writes Z1, Z2ID and LBLZ1 of the point; the label is trimmed, an empty one
// becomes `defaultLabel`, and one longer than 25 characters is refused (false,
// nothing written, LastError FieldTooSmall). False when there is no row or the
// database refuses the write.
bool SavePointGear(DbConnection &connection, qint32 pointKey, float z1, qint32 z2Id, const QString &label,
                   const QString &defaultLabel);

// ---------------------------------------------------------------- bearings

// One of the four bearings of a point. Factors are orders of the point's
// shaft speed.
struct PointBearingRecord
{
    QString BearProducer; // maker, "-" when none
    QString BearType;     // model, "-" when none
    double CoefBPFO = 0;  // outer-race ball pass
    double CoefBPFI = 0;  // inner-race ball pass
    double CoefFTF = 0;   // cage, for the race that rotates as BearInner says
    double StoredFTF = 0; // cage for a rotating inner race: what is stored
    double CoefBSF = 0;   // ball spin, for the race that rotates
    double StoredBSF = 0; // ball spin as stored
    bool BearInner = true; // inner race rotates
    float BallPitchRatio = 0; // rolling element / pitch diameter
    float BallPitchCos = 0;   // BallPitchRatio x cos(contact angle)
    float NosOfBalls = 0;
    float CosAngle = 0;
    bool operator==(const PointBearingRecord &) const = default;
};
using PointBearings = std::array<PointBearingRecord, 4>; // bearings 1 to 4

// Derives the geometry of one bearing from its factors as read (BPFO, BPFI,
// and the stored FTF and BSF); with any factor 0 the geometry is 0 and the
// factors stay as read. A step whose arithmetic fails leaves its field.
void DeriveBearingGeometry(PointBearingRecord &bearing);

// Fills the four records from the point's row: maker and model trimmed ("0"
// or empty read "-"), the factors, BearInner (non-zero is true), and the
// geometry. False when there is no row (records untouched), when the query
// fails, or when a column of a bearing is null (the bearings before it are
// filled).
bool ReadPointBearings(DbConnection &connection, qint32 pointKey, PointBearings &bearings);
// Fills the records as ReadPointBearings does, from a Point row that another
// statement read: columns[7 * (n - 1) + k] is where `row` holds column k of
// bearing n in the order BearProducer, BearType, CoefBPFO, CoefBPFI, CoefBSF,
// CoefFTF, BearInner. False where ReadPointBearings fails on a null.
using PointBearingColumnsAt = std::array<int, 28>;
bool PointBearingsOfRow(DbConnection &connection, const MeasurementRowAt &row, const PointBearingColumnsAt &columns,
                        PointBearings &bearings);

// Writes bearing `number` (1 to 4), or all four for 0, in one update: maker and
// model ("-" when empty or blank), BPFO, BPFI, StoredBSF, StoredFTF and
// BearInner. Another number writes nothing. True when the point exists and
// the write succeeded; false when there is no row or the database refused a
// value (then nothing is written).
bool SavePointBearings(DbConnection &connection, qint32 pointKey, const PointBearings &bearings, quint8 number);

// ---------------------------------------------------------------- direction settings

struct DirectionSettingsRecord
{
    quint8 AlarmUnit = 0;    // AlarmUnitKind
    quint8 AlarmAverage = 0; // DetectionCode, 50-series
    AlarmLevels Levels;      // as stored: OverallW/D metric unit of AlarmUnit, OverallWg/Dg g, NARROWAL1/2 gE
    bool RCollectBC = false;
    qint16 RCollectEnv_FRange = 255; // Lumex/Brisel envelope filter, 255 none
    qint16 NarrowAL3 = 0;    // envelope samples
    bool RCollectTime = false;
    qint16 RSampleNos = 0;   // spectrum samples
    quint8 RTransdID = 0;
    float RFmax = 0;         // Hz
    float RResolution = 0;   // Hz
    float NarrowAL4 = 0;     // bearing-condition filter, Hz
    float NarrowAL5 = 0;
    float NarrowAL6 = 255;   // K8/K9 envelope filter, 255 none
    quint8 Triaxial = 0;
    quint8 TriaxialNo = 0;
    quint8 REVIV_Transducer = 0; // 3 triaxial, 4 user-defined
    quint8 REVIV_TransType = 0;
    float REVIV_TransSensitivity = 0;
    quint8 REVIV_Trans_Power = 0;
    quint8 REVIV_SP_AverageType = 0;
    quint8 REVIV_FreqRange = 2;
    quint8 REVIV_SP_HI_PASS = 3;
    quint8 REVIV_Resolution = 3;
    quint8 REVIV_SP_Sync = 0;
    quint8 REVIV_Tacho_Speed = 0;
    quint8 REVIV_MeasureRPM = 0;
    qint16 REVIV_Speed_Teeth = 0;
    quint8 REVIV_SP_Window = 0;
    QString REVIV_UnitName = QString(32, QLatin1Char(' ')); // exactly 32 characters
    quint8 TotalHPF = 0;
    quint8 SpectraHPF = 0;
    quint8 TotalLPF = 0;
};

// The program-wide record behind Copy and Paste of the alarm settings window
// and the collection-settings dialogs. Its OverallW and OverallD start at 9999:
// both at 9999 means that no alarm levels were copied yet.
inline DirectionSettingsRecord CopiedDirectionSettings = [] {
    DirectionSettingsRecord r;
    r.Levels.OverallW = AlarmLevelNotSet;
    r.Levels.OverallD = AlarmLevelNotSet;
    return r;
}();

// The columns of a Direction row that were empty (null), by column name.
using DirectionNullColumns = QSet<QString>;

// Fills the record from the Direction row. RSampleNos 0 reads as 8, below 1 as
// 1. False when there is no row, the query fails, a required column is null
// or a value does not fit its field; the record is then left untouched.
// Given nullColumns, the read lists there every empty column, and (unless
// `emptyRequiredFails`) an empty required column no longer fails it: its
// field keeps the record's value.
bool ReadDirectionSettings(DbConnection &connection, qint32 directionKey, DirectionSettingsRecord &record,
                           DirectionNullColumns *nullColumns = nullptr, bool emptyRequiredFails = false);

// Writes the alarm part and/or the collection part. The alarm part of a
// triaxial member also gives AlarmUnit and AlarmAverage to the other members
// of its group (rows of the same point whose key and TriaxialNo fit); their
// levels stay. The four transducer columns are written only when the stored
// and the new REVIV_Transducer are both 3 or both other than 3. RSampleNos
// and NarrowAL3 256 are stored as 255. One transaction. True when the row exists and was
// written (both flags clear: nothing changes, true); false when there is no
// row or a value was refused (nothing written).
bool SaveDirectionSettings(DbConnection &connection, qint32 directionKey, const DirectionSettingsRecord &record,
                           bool alarmPart, bool collectionPart);

// What SaveMachineAlarmSettings did.
enum class MachineAlarmWrite {
    Written,   // every direction of the machine holds the alarm part
    NoMachine, // the direction, its point or its machine is not there: nothing written
    Failed,    // a read or a write failed: nothing changed (LastError says why)
};

// Writes the alarm part of `record` (AlarmUnit, AlarmAverage, the six levels)
// to every direction of the machine that holds `directionKey`, the direction
// itself included, as SaveDirectionSettings does for one (triaxial groups
// included), all in one transaction: when one write fails none stays.
// `failedDirection`, when given, receives the key whose write failed (0 for
// a failed read).
MachineAlarmWrite SaveMachineAlarmSettings(DbConnection &connection, qint32 directionKey,
                                           const DirectionSettingsRecord &record, qint32 *failedDirection = nullptr);

// ---------------------------------------------------------------- direction path

struct DirectionPath
{
    float PointSpeed = 0; // Hz
    QString PlantName;
    QString MachineName;
    QString PointName;
    QString DirectionName;
    qint32 PlantID = 0;
    qint32 MachineID = 0;
    qint32 PointID = 0;
};

// "plant\machine\point\direction" (names as stored, null as empty), or ""
// when the direction, its point, machine or plant is missing or the read fails.
QString GetDirectionNames(DbConnection &connection, qint32 directionKey);

// Fills `path`; the point speed is ValueRPM x PointSpeedCoef for reference 0,
// ValueRPM x ValueRPMs x PointSpeedCoef otherwise. False (path untouched) when
// the direction is not found, the read fails or a read column is null.
bool GetDirectionPath(DbConnection &connection, qint32 directionKey, DirectionPath &path);

// The eleven columns GetDirectionPath reads (Plant, Machine, Point and
// Direction joined), and the path of a row holding them from position
// `first`: -1 with `path` filled, or the position of the first null column
// (path untouched).
QString DirectionPathColumns();
int DirectionPathOfRow(const QVector<QVariant> &row, int first, DirectionPath &path);
