#pragma once

#include <QString>
#include <QtGlobal>

class DbConnection;

// Adding, renaming and deleting plants, machines, points and directions of a
// measurement database. Every routine works on the connection its caller
// passes and keeps nothing between calls.
//
// Names are stored exactly as passed (no trimming), always as bound values.
// A name that is empty or longer than the 255 characters of `Name` is refused
// before anything is written: the routine returns false with the connection's
// LastError() set (ZeroLengthText or FieldTooSmall). A parent key that names
// no row is refused by the database's relation; false, nothing stored.

constexpr qint32 kNewTreeOrder = 2147480000; // TreeOrder of every new row
constexpr int kHierarchyNameLength = 255;

// New plant. `newKey` receives the database's key of the row (left as passed
// on failure).
bool AddPlant(DbConnection &connection, const QString &name, qint32 &newKey);

// New machine of plant `plantKey` with the starting kinematics: speeds 50 Hz
// and ratio 1, no motor (MachSpeedRef 2), no belt (BeltInCoef 2), five
// multipliers of factor 1 on nothing, labels from the message table cut to 12
// characters (the multipliers: 11 characters of "Multiply" and the digit).
bool AddMachine(DbConnection &connection, qint32 plantKey, const QString &name, qint32 &newKey);

// New point of machine `machineKey` of kind `pointKind` (PointKind 0 to 3):
// FlagKey "0".."3"; kinds 1 and 2 get the unit "°C" and the range top 100,
// kind 3 "RPM" and 5000; a kind outside 0 to 3 writes none of FlagKey,
// BearType1 and CoefFTF2 (the schema's defaults stay: a vibration point).
bool AddPoint(DbConnection &connection, qint32 machineKey, const QString &name, qint32 &newKey, int pointKind);
// The same with the unit "C" in place of "°C".
bool AddPointAsciiUnit(DbConnection &connection, qint32 machineKey, const QString &name, qint32 &newKey,
                       int pointKind);

// New direction of point `pointKey` with the default alarm and collection
// settings: one row for `transducerKind` 0, a triaxial group of three rows
// (X, Y, Z names; TriaxialNo 0, 1, 2; consecutive keys) for 1, written in one
// transaction, so the group exists whole or not at all. `newKey` receives the
// key of the single row or of the X row. Another transducer kind is refused.
bool AddDirection(DbConnection &connection, qint32 pointKey, const QString &nameX, const QString &nameY,
                  const QString &nameZ, quint8 transducerKind, qint32 &newKey);

// Renames one row: true when exactly one row changed. A key without a row
// gives false and changes nothing.
bool RenamePlant(DbConnection &connection, qint32 plantKey, const QString &name);
bool RenameMachine(DbConnection &connection, qint32 machineKey, const QString &name);
bool RenamePoint(DbConnection &connection, qint32 pointKey, const QString &name);
bool RenameDirection(DbConnection &connection, qint32 directionKey, const QString &name);

// Deletes one row with everything below it and every row that refers to it
// (routes, graphic tags, notes, descriptions, manual values, measurements,
// bands), children before parents, in one transaction. True when the level's
// own row was deleted. A key without a row deletes nothing and gives false.
// A statement the database refuses rolls the whole delete back: false, with
// the connection's LastError() set.
bool DeletePlant(DbConnection &connection, qint32 plantKey);
bool DeleteMachine(DbConnection &connection, qint32 machineKey);
bool DeletePoint(DbConnection &connection, qint32 pointKey);

// Deletes a direction; a member of a triaxial group takes its whole group
// with it. The group is the rows of the same point whose keys and TriaxialNo
// fit (first key F = key - TriaxialNo; F + n has TriaxialNo n); a row of
// another point, or one that is not triaxial, is never touched. `groupKeys`
// receives F, F + 1, F + 2 for a triaxial direction, with 0 in place of a
// key that is not a member of the group (that row was not deleted), and
// 0, 0, 0 for a single direction or a key without a row. True when the
// direction and the members found with it were deleted.
bool DeleteDirection(DbConnection &connection, qint32 directionKey, qint32 groupKeys[3]);
