#pragma once

#include "database/hierarchyrecords.h"
#include "machine/bearinggeometry.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// What the kinematics dialogs (reference speeds, point speed, bearings,
// multipliers, motor, belt, gear box) compute beyond the hierarchy records
// (database/hierarchyrecords.h reads and writes those): the unit setting, the
// read-out texts and the bearing picks. Speeds and frequencies are in Hz.

// ---------------------------------------------------------------- unit setting

// True when the dialogs show speeds in RPM: per-user "Settings"/"CPM" whose
// number is 1, or missing. Any other value (also a text that is no number)
// means Hz.
bool KinematicsUnitIsRpm();
// Stores "1" for RPM or "0" for Hz in "Settings"/"CPM" at once.
void SaveKinematicsUnit(bool rpm);
// True when "Settings"/"Unit" (default 0) is 0 or no number: lengths in mm.
bool LengthUnitIsMetric();

// ---------------------------------------------------------------- labels

// The reference-speed labels: the first 12 characters of the typed text as
// typed; a text blank in those 12 characters becomes " ".
QString SpeedLabelAsStored(const QString &typed);
// The multiplier labels: the first 12 characters of the trimmed text; " " when
// the trimmed text is empty.
QString MultiplierLabelAsStored(const QString &typed);

// ---------------------------------------------------------------- numbers

// General number text of up to `significantDigits` significant digits, shortest
// form ("1.66666666666667" for 100/60 with 15, "2.5" for 2.5).
QString GeneralNumberText(double value, int significantDigits);
// A value typed with a decimal point or comma (ReadNumberText rules).
std::optional<double> TypedNumber(const QString &text);
// True when the text is a number equal to exactly 1 ("1", "1.000").
bool TextIsExactlyOne(const QString &text);

// ---------------------------------------------------------------- multipliers

// The reference frequency (Hz) of a multiplier of kind `kind`
// (ReferenceFrequencyKind) for the machine; 0 for kinds without data.
float MultiplierReferenceFrequency(int kind, const MachineSpeedRecord &machine);

// ---------------------------------------------------------------- bearings

// Clears one bearing place: maker and model "-", factors 0, inner race
// rotating, geometry 0.
void ClearPointBearing(PointBearingRecord &bearing);

// Puts a model chosen in the bearing library into the point's bearings. The
// place is the last of the four whose maker and model equal the chosen ones
// exactly (so a bearing the point already has is replaced in its own place),
// else `selected` (0..3). The factors are taken as the library gives them
// (running and stored cage and spin factors alike); the geometry is derived
// when all four are non-zero, else 0. Returns the place written (0..3).
int ApplyLibraryBearing(PointBearings &bearings, int selected, const QString &manufacturer, const QString &model,
                        const BearingFactors &factors, bool innerRaceRotates);
