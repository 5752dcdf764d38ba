#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// The program's own version and service-pack number, as the splash, the
// about window, the update check and the installer show and compare them.
constexpr qint32 ProgramVersionMajor = 4;
constexpr qint32 ProgramVersionMinor = 17;
constexpr qint32 ProgramVersionRevision = 36;
constexpr qint32 ServicePackNumber = 17;

// "4.17.36"
QString ProgramVersionText();

// The default names of new hierarchy items (per-user section "Names"),
// loaded at start-up.
struct HierarchyNamesRecord
{
    QString Plant;
    QString Machine;
    QString Point;
    QString Direction;
    QString DirectionX;
    QString DirectionY;
    QString DirectionZ;
};

// The program-wide copy of the settings, filled at start-up from the INI
// file (ReadIniSettings, common/inisettings.h) and the per-user store, and
// read by every window instead of the stores. The options dialog and the
// defect-frequency toolbox update fields when the user changes them.
// Each field starts with the value a missing setting gives.
struct ProgramSettingsRecord
{
    // INI "Trends": line widths in pixels of the overall-value and
    // bearing-condition trends; at most 10.
    qint32 OverallLineWidth = 2;
    qint32 BCLineWidth = 2;
    // INI "Spectrum": spectrum line width (at most 3), main cursor width (at
    // most 4) and shape (0 line, 1 target, 2 cross; at most 2).
    qint32 LineWidth = 1;
    qint32 MainCursorWidth = 1;
    qint32 MainCursorType = 0;
    // Largest numbers of harmonics (at most 100) and sidebands (at most 20)
    // offered per kind of defect frequency.
    qint32 ShaftSpeedHarmonics = 10;
    qint32 BearingHarmonics = 10;
    qint32 BeltHarmonics = 10;
    qint32 GearHarmonics = 10;
    qint32 MultiplyHarmonics = 10;
    qint32 MotorHarmonics = 10;
    qint32 BearingSidebands = 3;
    qint32 BeltSidebands = 3;
    qint32 GearSidebands = 3;
    qint32 MultiplySidebands = 3;
    qint32 MotorLineSidebands = 3;
    // Serial-port settings of the balancer and Lumex route links, "speed,N,8,1".
    QString SerialSettings = QStringLiteral("57600,N,8,1");
    // INI "Trends"/"Alarm", "Spectrum"/"FaultFont", "Spectrum"/"UnitOnRight" equal to 1.
    bool LiveAlarmChange = false;
    bool SmallFaultFont = false;
    bool UnitOnRight = false;
    // INI "Default Instrument"/"Type": 0 Lumex, 1 Brisel, 2 Tremo K9, 3 Tremo K8.
    qint16 DefaultInstrument = 0;
    // Per-user "Spectrum": harmonics shown (at most 10) and sidebands shown (no bound).
    qint32 NoHarmShaft = 1;
    qint32 NoHarmBear = 1;
    qint32 NoHarmElect = 1;
    qint32 NoHarmBelt = 1;
    qint32 NoHarmMult = 1;
    qint32 NoHarmGear = 1;
    qint32 NoSideBear = 1;
    qint32 NoSideElect = 1;
    qint32 NoSideBelt = 1;
    qint32 NoSideMult = 1;
    qint32 NoSideGear = 1;
    // Per-user "Settings"/"dBScale" equal to 1: envelope values in decibels.
    // Also called EnvelopeDbScale.
    bool dBScale = false;
    HierarchyNamesRecord HierarchyNames;
    // Result of the silent update check at start-up.
    bool NewServicePackAvailable = false;
    std::array<qint16, 9> BitMaskTable{1, 2, 4, 8, 16, 32, 64, 128, 256};
    // The schema version of the measurement database the program writes and expects.
    QString CurrentSchemaVersion = QStringLiteral("11");
};

// The single instance.
extern ProgramSettingsRecord ProgramSettings;

// Upper bounds applied when the INI settings are loaded.
constexpr qint32 MaxLineWidth = 3;
constexpr qint32 MaxTrendLineWidth = 10;
constexpr qint32 MaxMainCursorWidth = 4;
constexpr qint32 MaxMainCursorType = 2;
constexpr qint32 MaxHarmonics = 100;
constexpr qint32 MaxSidebands = 20;
constexpr qint32 MaxHarmonicsShown = 10;

// Reads the seven names of per-user section "Names" into
// ProgramSettings.HierarchyNames; a missing entry gives the default through
// GetMessageText (messages 138 "NewPlant", 139 "NewMachine", 140 "NewPoint",
// 141 "NewDirection", and 141 followed by "X", "Y", "Z"); a stored empty text
// loads as empty.
void ReadHierarchyNames();

// The INI file's "Trends"/"Buffer" (default "24"): how many of the newest
// measurements a trend, a band trend and the list view's day list read.
// nullopt when the stored text is no whole number; the caller then keeps the
// limit it used last (or its default).
std::optional<qint32> TrendBufferSetting();

// The INI file's "General"/"Notepad" (default "0") equal to 1: the notepad
// opens on the list of every note of the machine instead of the day's note.
bool NotepadAllNotesSetting();

// The INI file's "RouteMode"/"Quick" (default "1") equal to 0: the serial
// route transfer of the default instrument is the quick one.
bool QuickRouteModeSetting();

// The message table file the INI file's "General"/"MessageOrv" names;
// `fallback` when it names none.
QString MessageTableSetting(const QString &fallback);
