#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// The units the settings dialog of a manual-entry point shows its six numbers
// in (limits and range): temperature points store °C and show "°C" (position
// 0) or "°F" (1); speed points store Hz and show "RPM" (0) or "Hz" (1);
// process points show what they store.

// The unit position of a stored unit text for kind "2" or "3"; nullopt for a
// unit the kind's list does not hold (and for kind "1").
std::optional<int> ManualUnitPosition(const QString &kind, const QString &unit);
// The unit text of a position of kind "2" or "3"'s list.
QString ManualUnitAt(const QString &kind, int position);

// A stored number as shown in unit `position` of the kind, and back.
float ManualShownValue(float stored, const QString &kind, int position);
float ManualStoredValue(float shown, const QString &kind, int position);

// The settings Copy holds for Paste onto another point of the same kind,
// for as long as the program runs.
struct CopiedManualSettings
{
    bool Held = false;
    QString Kind;                   // "1", "2" or "3"
    std::array<float, 6> Numbers{}; // the six boxes as shown: AHiD, AHiW, ALoW, ALoD, RangeHI, RangeLO
    QString ProcessUnit;
    int TemperaturePosition = 0;
    int SpeedPosition = 0;
    quint8 ProcessFlag = 0;
    float Emissivity = 0.98f;
    quint8 Sensor = 0;

    // Paste is offered for a point of `kind` exactly when a copy of that kind is held.
    bool PastesOnto(const QString &kind) const { return Held && Kind == kind; }
};
CopiedManualSettings &TheCopiedManualSettings();
