#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// Keys and pictures of the hierarchy shown in trees and lists.
//
// TreeNodeKey: one letter and the decimal digits of the row's key (no sign,
// blanks or leading zeros): "R" the root, "I" + PlantID, "M" + MachineID,
// "S" + PointID of a vibration point ("H" manual-entry, "T" temperature,
// "Z" speed point), "D" + DirectionID.
//
// Pictures are 1-based indices of the main window's tree image list.

namespace PointKind {
constexpr int Vibration = 0;   // has directions and spectra
constexpr int ManualEntry = 1; // process value typed in
constexpr int Temperature = 2;
constexpr int Speed = 3;
} // namespace PointKind

namespace TreePicture {
constexpr int DatabaseRoot = 1;
constexpr int RouteRoot = 2;
constexpr int Plant = 3;
constexpr int Machine = 4;
constexpr int VibrationPoint = 5;
constexpr int Direction = 6;
constexpr int ListDirection = 25; // a direction in the direction selection list
constexpr int ManualEntryPoint = 53;
constexpr int TemperaturePoint = 65;
constexpr int SpeedPoint = 70;
constexpr int TriaxialX = 80; // 80, 81, 82: X, Y, Z of a triaxial group
} // namespace TreePicture

// The text the tree stores for `letter` and `key` ("M17").
QString MakeTreeNodeKey(QChar letter, qint32 key);

// Splits a node key. False for an empty text, a root "R" (letter set, key 0)
// is true; a text after the letter that is not a non-negative 32-bit number
// gives false with the letter set.
bool ParseTreeNodeKey(const QString &nodeKey, QChar *letter, qint32 *key);

// PointKind of a point from its stored `FlagKey`: the text with outer blanks
// removed, "1", "2" or "3"; anything else (null and blank included) is a
// vibration point.
int PointKindFromFlagKey(const QVariant &flagKey);

// "S", "H", "T", "Z" for the point kinds 0 to 3 (others: "S").
QChar PointKeyLetter(int pointKind);
// 5, 53, 65, 70 for the point kinds 0 to 3 (others: 5).
int PointPicture(int pointKind);

// A direction's picture: 6 alone, 80 + TriaxialNo in a triaxial group.
int DirectionPicture(bool triaxial, int triaxialNo);

// The table and key column a node letter stands for: "I" Plant/PlantID,
// "M" Machine/MachineID, "S" "H" "T" "Z" Point/PointID, "D" Direction/DirectionID.
// False for any other letter (the root included).
bool TreeLetterTable(QChar letter, QString *table, QString *keyColumn);

// The picture of a node in the alarm state `state` (AlarmState 0 to 3) when
// alarm pictures are shown: "I" 3, 43, 42, 41; "M" 4, 46, 45, 44;
// "S" 5, 49, 48, 47; "H" 53, 56, 55, 54; "T" 65, 65, 63, 64; "Z" 70, 70, 68, 69;
// "D" 6, 52, 51, 50; a direction of a triaxial group (triaxialNo n >= 0):
// 80 + n, 85 + 3n, 84 + 3n, 83 + 3n. A state outside 0 to 3 or another
// letter gives 0 (keep the picture).
int AlarmStatePicture(QChar letter, int state, int triaxialNo = -1);
