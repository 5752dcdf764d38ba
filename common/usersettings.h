#pragma once

#include "common/programsettings.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <limits>
#include <optional>

// The per-user settings of the program, typed. Every setting is one row of the
// table below (namespace UserKey): its section and key in the per-user store
// (common/settingsstore.h), its default and the rule that reads its text. The
// program reads and writes the store only through UserSettings; no other file
// names a section or a key of the store.
//
//   const UserSettings &s = UserSettings::Instance();
//   const bool metric = s.Get(UserKey::DisplayUnits) == UnitSystem::Metric;
//   UserSettings::Instance().Set(UserKey::TrendShowGrid, false);
//
// A stored text that the row's rule cannot read (not a number, a number out of
// the row's range) gives the row's default, exactly as a missing entry does.
// Reading goes to the store every time: windows read their settings when they
// load and again on Changed, never while painting.

// "Settings"/"Unit": the display unit system.
enum class UnitSystem : quint8 { Metric = 0, Imperial = 1 };
// "Settings"/"CPM": frequencies in Hz, or in cycles per minute (the value x 60).
enum class FrequencyUnit : quint8 { Hz = 0, Cpm = 1 };
// "Spectrum"/"MainCursorMove" (MainCursorMode): how the spectrum window's main
// cursor snaps and reads a value: to the nearest peak, the nearest line, or
// anywhere between lines.
enum class MainCursorMode : quint8 { Peak = 0, Line = 1, Free = 2 };

// Where a setting lives in the store.
struct SettingKey
{
    const char *Section;
    const char *Name;
};

// How a whole number is read from its text.
enum class NumberText : quint8 {
    Integer, // the whole text as a number with a whole value, blanks at both ends allowed: "12", " -3 ",
             // "0.0"; "1.5", "7x" and "" are no number
    Leading, // the number the text begins with, rounded halves to even; "2.5x" gives 2, "abc" gives 0
    Rounded, // the whole text as a number, rounded halves to even: "2.5" gives 2; "7x" is no number
};

// What a number outside the row's range gives.
enum class OutOfRange : quint8 { Default, Clamp };

// On or off, stored "1" or "0": the number 1 is on, any other number off; a
// text that is no number gives the default. With `OnlyTextOne` the stored text
// "1" alone is on and any other text, an empty one included, off.
struct FlagKey : SettingKey
{
    using Value = bool;
    bool Default;
    NumberText Rule = NumberText::Integer;
    bool OnlyTextOne = false;
};

// A 32-bit whole number within Min..Max.
struct WholeKey : SettingKey
{
    using Value = qint32;
    qint32 Default;
    qint32 Min = std::numeric_limits<qint32>::min();
    qint32 Max = std::numeric_limits<qint32>::max();
    NumberText Rule = NumberText::Integer;
    OutOfRange Outside = OutOfRange::Default;
};

// A finite number within Min..Max, written with a decimal point.
struct NumberKey : SettingKey
{
    using Value = double;
    double Default;
    double Min = -std::numeric_limits<double>::max();
    double Max = std::numeric_limits<double>::max();
};

// A text, returned as it was stored (blanks, an empty text and line breaks
// included) or trimmed.
struct TextKey : SettingKey
{
    using Value = QString;
    const char *Default = "";
    bool Trimmed = false;
};

// A plot colour: 0x00BBGGRR, or 0x80000000 plus a system colour index
// (ResolveColour, common/plotcanvas.h, gives its RGB value). Stored as the
// decimal text of the signed 32-bit value ("-2147483633" is the button face).
struct ColourKey : SettingKey
{
    using Value = quint32;
    quint32 Default;
};

// The unit system: the number 0 is metric, any other number imperial ("0.0"
// is metric); a text that is no number gives the default.
struct UnitSystemKey : SettingKey
{
    using Value = UnitSystem;
    UnitSystem Default;
};

// One of Count choices stored as its number 0..Count-1 ("1.0" reads as 1);
// any other text gives the default.
template <typename E>
struct ChoiceKey : SettingKey
{
    using Value = E;
    E Default;
    int Count;
};

// The rules of the rows: the value a stored text reads as (nullopt: none),
// and the text a value is stored as.
std::optional<bool> ParseSetting(const FlagKey &key, QStringView text);
std::optional<qint32> ParseSetting(const WholeKey &key, QStringView text);
std::optional<double> ParseSetting(const NumberKey &key, QStringView text);
std::optional<QString> ParseSetting(const TextKey &key, QStringView text);
std::optional<quint32> ParseSetting(const ColourKey &key, QStringView text);
std::optional<UnitSystem> ParseSetting(const UnitSystemKey &key, QStringView text);
std::optional<int> ParseChoice(int count, QStringView text);
template <typename E>
std::optional<E> ParseSetting(const ChoiceKey<E> &key, QStringView text)
{
    const std::optional<int> n = ParseChoice(key.Count, text);
    return n ? std::optional<E>(E(*n)) : std::nullopt;
}

QString FormatSetting(const FlagKey &key, bool value);
QString FormatSetting(const WholeKey &key, qint32 value);
QString FormatSetting(const NumberKey &key, double value);
QString FormatSetting(const TextKey &key, const QString &value);
QString FormatSetting(const ColourKey &key, quint32 value);
QString FormatSetting(const UnitSystemKey &key, UnitSystem value);
template <typename E>
QString FormatSetting(const ChoiceKey<E> &, E value)
{
    return QString::number(int(value));
}

// The default of a row as a value.
template <typename Key>
typename Key::Value SettingDefault(const Key &key)
{
    return key.Default;
}
inline QString SettingDefault(const TextKey &key)
{
    return QString::fromUtf8(key.Default);
}

// ------------------------------------------------------------------ the table
// Section, key, default and rule of every per-user setting. Names compare
// without regard to case in the store.
namespace UserKey {

// Display.
inline constexpr UnitSystemKey DisplayUnits{{"Settings", "Unit"}, UnitSystem::Metric};
inline constexpr ChoiceKey<FrequencyUnit> FrequencyDisplay{{"Settings", "CPM"}, FrequencyUnit::Hz, 2};
inline constexpr FlagKey EnvelopeDbScale{{"Settings", "dBScale"}, false, NumberText::Leading};

// Start-up and the program's own entries.
inline constexpr WholeKey DatabaseId{{"Database", "OrvDatabaseID"}, 1};
inline constexpr TextKey ServicePack{{"General", "ServicePack"}, "0", true};
inline constexpr TextKey AppPath{{"General", "AppPath"}, ""};
// The web address of the online manual (http or https); empty: none, and the
// Help menu's "Help online" stays disabled.
inline constexpr TextKey OnlineManualAddress{{"Options", "OnlineManual"}, "", true};
inline constexpr TextKey Version{{"General", "Version"}, ""};
// The public key (a PEM file) that downloaded service packs are checked
// against; empty: the publisher's key installed with the program.
inline constexpr TextKey ServicePackKeyFile{{"General", "ServicePackKey"}, "", true};
// The database creation wizard: "1" shows its welcome page, "2" skips it
// (any other whole number shows it too, but Back then stops on the second
// page); a text that is no 16-bit whole number counts as "1". The folder
// that new database files of this machine start in; empty: the program
// folder's "Data".
inline constexpr WholeKey CreateDatabaseWelcome{{"Settings", "Inreg"}, 1, -32768, 32767};
inline constexpr TextKey CreateDatabaseDataPath{{"Settings", "DataPath"}, "", true};
inline constexpr FlagKey ShowBetaAtStartup{{"Options", "Show Beta at Startup"}, true};
inline constexpr FlagKey ShowTipsAtStartup{{"Options", "Show Tips at Startup"}, true};
// "Don't check for update": 1 (the default) no check at start, 0 check.
inline constexpr WholeKey UpdateEnable{{"Update", "Enable"}, 1};
// The update server: its host name (optionally followed by ":" and a port,
// 21 when none), the login and its password (a secret: never logged or
// shown), and whether the transfers must be encrypted (otherwise TLS is used
// when the server offers it).
inline constexpr TextKey UpdateHost{{"Update", "Host"}, "", true};
inline constexpr TextKey UpdateUser{{"Update", "User"}, "", true};
inline constexpr TextKey UpdatePassword{{"Update", "Password"}, ""};
// TLS is required unless the user allows plain FTP (a local update site) with "RequireTLS=0".
inline constexpr FlagKey UpdateRequireTls{{"Update", "RequireTLS"}, true};
// The tip window: the length in bytes of the tips file when the window last
// started with its first tip (a text that is no number counts as different).
inline constexpr TextKey ShowTipsFileLength{{"Options", "Show Tips file lenght"}, "0", true};

// The Brisel meter last met by the meter link ("JX00000" and "0": none yet),
// and the program that loads a verified firmware file into the meter (it gets
// the file's path as its one argument; empty: none installed).
inline constexpr TextKey BriselSerialNo{{"Brisel", "Serial_no"}, "JX00000", true};
inline constexpr TextKey BriselSoftwareVersion{{"Brisel", "Software_version"}, "0", true};
inline constexpr TextKey BriselFirmwareLoader{{"Brisel", "FirmwareLoader"}, "", true};
// The port the user chose for the Brisel meter in its window (the port's name
// as the port list shows it); tried before the meter is looked for. Empty: none.
inline constexpr TextKey BriselPort{{"Brisel", "Port"}, "", true};
// The version text of the Lumex collector that answered last, in any run: it
// decides the line rule of spectra read from the collector's memory card.
inline constexpr TextKey LumexLastVersion{{"Lumex", "LastVersion"}, ""};

// Alarm status: 0 or below hides the alarm band, 1 also draws the tree's alarm
// pictures, any other value only shows the band. The interval is in seconds.
inline constexpr WholeKey AlarmStatusEnable{{"AlarmStatus", "Enable"}, 1};
inline constexpr NumberKey AlarmRefreshInterval{{"AlarmStatus", "RefreshInterval"}, 60, 0};

// The names of the hierarchy levels. Their defaults are message texts in the
// user's language: read them with Stored() and fall back to the message.
inline constexpr TextKey NamePlant{{"Names", "Plant"}};
inline constexpr TextKey NameMachine{{"Names", "Machine"}};
inline constexpr TextKey NamePoint{{"Names", "Point"}};
inline constexpr TextKey NameDirection{{"Names", "Direction"}};
inline constexpr TextKey NameDirectionX{{"Names", "DirectionX"}};
inline constexpr TextKey NameDirectionY{{"Names", "DirectionY"}};
inline constexpr TextKey NameDirectionZ{{"Names", "DirectionZ"}};

// The tool last run from the Transfer, View and Report buttons of the tool bar.
inline constexpr TextKey LastKeyTransfer{{"LastKey", "Transfer"}, "butTFromPX"};
inline constexpr TextKey LastKeyView{{"LastKey", "View"}, "butVQuickView"};
inline constexpr TextKey LastKeyReport{{"LastKey", "Report"}, "butRMachineDesc"};

// The manual-points route file last opened in the route view (its full path).
inline constexpr TextKey ManualRoute{{"ManualRoute", "ManualRoute"}, "", true};

// The transfer file (".tr3") last opened in the transfer-file window (its
// full path; also called TransferFilePath).
inline constexpr TextKey TransferFileName{{"FileTransfer", "FileName"}, ""};
// The route transfer file (".tr4") last opened in the route transfer from
// file window: a key of its own, so that neither window lists the other's
// kind of file when it opens.
inline constexpr TextKey RouteTransferFileName{{"FileTransfer", "RouteFileName"}, ""};

// The balancer transfer window: the chosen port (its name; a number written by
// older versions is the list position), the collector kind, and device paths
// offered as serial ports besides the system's (";" between them).
inline constexpr TextKey PXSerialPort{{"Settings", "PXSerialPort"}, "1", true};
inline constexpr WholeKey PXColector{{"Settings", "PXColector"}, 0};
inline constexpr TextKey SerialDevices{{"Settings", "SerialDevices"}, "", true};

// Trend windows. The link level: 0 every window, 1 the same machine, 2 the
// same point.
inline constexpr FlagKey TrendShowGrid{{"Trend", "ShowGrid"}, true};
inline constexpr WholeKey TrendLinkLevel{{"Trend", "LevelSincro"}, 0, 0, 255};
inline constexpr FlagKey TrendSincroCursor{{"Trend", "SincroCursor"}, false};
inline constexpr FlagKey TrendSincroPlot{{"Trend", "SincroPlot"}, false};
inline constexpr ColourKey TrendColorAxisBack{{"Trend", "ColorAxisBack"}, 0x8000000Fu};
inline constexpr ColourKey TrendColorAxisFont{{"Trend", "ColorAxisFont"}, 0};
inline constexpr ColourKey TrendColorGrid{{"Trend", "ColorGrid"}, 0x808080};
inline constexpr ColourKey TrendColorCursor{{"Trend", "ColorCursor"}, 0xFF0000};
inline constexpr ColourKey TrendColorTrendBack{{"Trend", "ColorTrendBack"}, 0xFFFFFF};
inline constexpr ColourKey TrendColorTrendRMS{{"Trend", "ColorTrendRMS"}, 0x0000FF};
inline constexpr ColourKey TrendColorTrendBC{{"Trend", "ColorTrendBC"}, 0x008000};
inline constexpr ColourKey TrendColorTrendENV{{"Trend", "ColorTrendENV"}, 0xFF00FF};
inline constexpr ColourKey TrendColorActivePlot{{"Trend", "ColorActivePlot"}, 0x0000FF};

// Manual-entry and band trend windows: only their colour dialogs write these yet.
// The frequency-response plots ("RunOut").
inline constexpr ColourKey RunOutColorGrid{{"RunOut", "ColorGrid"}, 0x808080};
inline constexpr ColourKey RunOutColorAmplFore{{"RunOut", "ColorAmplFore"}, 0};
inline constexpr ColourKey RunOutColorFazaFore{{"RunOut", "ColorFazaFore"}, 0};
inline constexpr ColourKey RunOutColorAmplBack{{"RunOut", "ColorAmplBack"}, 0xFFFFFF};
inline constexpr ColourKey RunOutColorFazaBack{{"RunOut", "ColorFazaBack"}, 0xFFFFFF};
inline constexpr ColourKey RunOutColorCursor{{"RunOut", "ColorCursor"}, 0x0000FF};
inline constexpr ColourKey RunOutColorAxisBack{{"RunOut", "ColorAxisBack"}, 0xFFFF00};
inline constexpr ColourKey RunOutColorAxisFore{{"RunOut", "ColorAxisFore"}, 0};
inline constexpr ColourKey METrendColorCursor{{"METrend", "ColorCursor"}, 0x008000};
inline constexpr ColourKey METrendColorAxisBack{{"METrend", "ColorAxisBack"}, 0xFFFFFF};
inline constexpr ColourKey METrendColorAxisFont{{"METrend", "ColorAxisFont"}, 0};
inline constexpr ColourKey METrendColorGrid{{"METrend", "ColorGrid"}, 0xC0C0C0};
inline constexpr ColourKey METrendColorTrendRMS{{"METrend", "ColorTrendRMS"}, 0xFF0000};
inline constexpr ColourKey METrendColorTrendBack{{"METrend", "ColorTrendBack"}, 0xFFFFFF};
inline constexpr ColourKey BandTrendColorCursor{{"BANDTrend", "ColorCursor"}, 0x008000};
inline constexpr ColourKey BandTrendColorAxisBack{{"BANDTrend", "ColorAxisBack"}, 0xFFFFFF};
inline constexpr ColourKey BandTrendColorAxisFont{{"BANDTrend", "ColorAxisFont"}, 0};
inline constexpr ColourKey BandTrendColorGrid{{"BANDTrend", "ColorGrid"}, 0xC0C0C0};
inline constexpr ColourKey BandTrendColorTrendRMS{{"BANDTrend", "ColorTrendRMS"}, 0xFF0000};
inline constexpr ColourKey BandTrendColorTrendBack{{"BANDTrend", "ColorTrendBack"}, 0xFFFFFF};

// Spectrum windows. GapValue is the identification gap in 1/10000 Hz.
inline constexpr ChoiceKey<MainCursorMode> MainCursorMove{{"Spectrum", "MainCursorMove"}, MainCursorMode::Line, 3};
// The same row as the spectrum window reads it: a byte (a fraction rounded,
// halves to even); Stored() gives nullopt for a stored text that is no byte.
inline constexpr WholeKey MainCursorMoveByte{{"Spectrum", "MainCursorMove"}, 1, 0, 255, NumberText::Rounded};
inline constexpr FlagKey SpectrumShowGrid{{"Spectrum", "ShowGrid"}, true};
inline constexpr FlagKey SpectrumSincroCursor{{"Spectrum", "SincroCursor"}, true, NumberText::Integer, true};
inline constexpr WholeKey SpectrumLinkLevel{{"Spectrum", "LevelSincro"}, 0, 0, 255};
inline constexpr WholeKey SpectrumHarmonicCount{{"Spectrum", "NoHarmonics"}, 0, 0, 255};
inline constexpr WholeKey SpectrumSidebandCount{{"Spectrum", "NoSidebands"}, 2, 0, 255};
inline constexpr WholeKey SpectruDrawWidth{{"Spectrum", "SpectruDrawWidth"}, 1, 1, 10, NumberText::Integer,
                                           OutOfRange::Clamp};
inline constexpr WholeKey GapValue{{"Spectrum", "GapValue"}, 1250};
inline constexpr ColourKey SpectrumColorHarmonics{{"Spectrum", "ColorHarmonics"}, 0x00C000};
inline constexpr ColourKey SpectrumColorSidebands{{"Spectrum", "ColorSidebands"}, 0x00C0C0};
inline constexpr ColourKey SpectrumColorBearing{{"Spectrum", "ColorBearing"}, 0xFF0000};
inline constexpr ColourKey SpectrumColorAxisBack{{"Spectrum", "ColorAxisBack"}, 0x8000000Fu};
inline constexpr ColourKey SpectrumColorAxisFont{{"Spectrum", "ColorAxisFont"}, 0};
inline constexpr ColourKey SpectrumColorSpectruBack{{"Spectrum", "ColorSpectruBack"}, 0xFFFFFF};
inline constexpr ColourKey SpectrumColorSpectruLine{{"Spectrum", "ColorSpectruLine"}, 0x0000FF};
inline constexpr ColourKey SpectrumColorBaseLine{{"Spectrum", "ColorBaseLine"}, 0x404040};
inline constexpr ColourKey SpectrumColorGrid{{"Spectrum", "ColorGrid"}, 0x808080};
inline constexpr ColourKey SpectrumColorOverall{{"Spectrum", "ColorOverall"}, 0xC00000};
inline constexpr ColourKey SpectrumColorCursor{{"Spectrum", "ColorCursor"}, 0xC000C0};

// Counts of the defect-frequency toolbox, read as leading numbers: harmonics
// at most 10, sidebands without a bound ("NoSideGear" as a whole number).
constexpr WholeKey ToolboxHarmonics(const char *name)
{
    return {{"Spectrum", name}, 1, std::numeric_limits<qint32>::min(), MaxHarmonicsShown, NumberText::Leading,
            OutOfRange::Clamp};
}
constexpr WholeKey ToolboxSidebands(const char *name, NumberText rule = NumberText::Leading)
{
    return {{"Spectrum", name}, 1, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), rule};
}
inline constexpr WholeKey NoHarmShaft = ToolboxHarmonics("NoHarmShaft");
inline constexpr WholeKey NoHarmBear = ToolboxHarmonics("NoHarmBear");
inline constexpr WholeKey NoHarmElect = ToolboxHarmonics("NoHarmElect");
inline constexpr WholeKey NoHarmBelt = ToolboxHarmonics("NoHarmBelt");
inline constexpr WholeKey NoHarmMult = ToolboxHarmonics("NoHarmMult");
inline constexpr WholeKey NoHarmGear = ToolboxHarmonics("NoHarmGear");
inline constexpr WholeKey NoSideBear = ToolboxSidebands("NoSideBear");
inline constexpr WholeKey NoSideElect = ToolboxSidebands("NoSideElect");
inline constexpr WholeKey NoSideBelt = ToolboxSidebands("NoSideBelt");
inline constexpr WholeKey NoSideMult = ToolboxSidebands("NoSideMult");
inline constexpr WholeKey NoSideGear = ToolboxSidebands("NoSideGear", NumberText::Rounded);

// The K8 measurement windows: the card window's and the measurement files
// window's places in twips (a Left of 0 centres the window in the main
// window), and the folder of the files picked last (empty: the program folder).
inline constexpr NumberKey K8CardWindowLeft{{"VADIZO8_OFF_ROUTE", "Left"}, 0};
inline constexpr NumberKey K8CardWindowTop{{"VADIZO8_OFF_ROUTE", "Top"}, 0};
inline constexpr NumberKey K8FilesWindowLeft{{"frmVADIZO8measFromFile", "Left"}, 0};
inline constexpr NumberKey K8FilesWindowTop{{"frmVADIZO8measFromFile", "Top"}, 0};
inline constexpr TextKey K8MeasurementFolder{{"VADIZO8", "MeasFile"}, "", true};
// The K8 route windows' places in twips, written when they close (they open
// centred on the main window): the card window. (The route-file windows keep
// theirs through StoreRouteWindowPlace, sections "VADIZO8_3" and "VOVIZE9_3".)
inline constexpr NumberKey K8RouteCardWindowLeft{{"VADIZO8_4", "Left"}, 0};
inline constexpr NumberKey K8RouteCardWindowTop{{"VADIZO8_4", "Top"}, 0};
// The same for the K9 windows.
inline constexpr NumberKey K9CardWindowLeft{{"VOVIZE9_OFF_ROUTE", "Left"}, 0};
inline constexpr NumberKey K9CardWindowTop{{"VOVIZE9_OFF_ROUTE", "Top"}, 0};
inline constexpr NumberKey K9FilesWindowLeft{{"frmVOVIZE9measFromFile", "Left"}, 0};
inline constexpr NumberKey K9FilesWindowTop{{"frmVOVIZE9measFromFile", "Top"}, 0};
inline constexpr TextKey K9MeasurementFolder{{"VOVIZE9", "MeasFile"}, "", true};
// The folder last chosen by hand as a card (a card copied to disk) in the
// card windows: the K8 and K9 off-route windows and route windows.
inline constexpr TextKey K8CardFolder{{"VADIZO8_OFF_ROUTE", "CardFolder"}, "", true};
inline constexpr TextKey K9CardFolder{{"VOVIZE9_OFF_ROUTE", "CardFolder"}, "", true};
inline constexpr TextKey K8RouteCardFolder{{"VADIZO8_4", "CardFolder"}, "", true};
inline constexpr TextKey K9RouteCardFolder{{"VOVIZE9_4", "CardFolder"}, "", true};
// The Lumex memory-card window's place in twips (a Left of 0 centres it in
// the main window); its size is not kept.
inline constexpr NumberKey LumexCardWindowLeft{{"LX_CARD", "Left"}, 0};
inline constexpr NumberKey LumexCardWindowTop{{"LX_CARD", "Top"}, 0};

// The optional sections of the balancing report (1 printed, other values not).
inline constexpr WholeKey BalancingRotorPicture{{"BalReport", "RotorPicture"}, 1};
inline constexpr WholeKey BalancingVibration{{"BalReport", "Vibration"}, 1};
inline constexpr WholeKey BalancingMatrix{{"BalReport", "Matrix"}, 1};
inline constexpr WholeKey BalancingMeasurements{{"BalReport", "Measurements"}, 1};
inline constexpr WholeKey BalancingTrialRun{{"BalReport", "TrialRun"}, 1};
inline constexpr WholeKey BalancingUserNotes{{"BalReport", "UserNotes"}, 1};

// The hierarchy editor's place in twips; a Left of 0 means "not placed yet".
inline constexpr NumberKey DatabaseEditLeft{{"DatabaseEdit", "Left"}, 0};
inline constexpr NumberKey DatabaseEditTop{{"DatabaseEdit", "Top"}, 400};
inline constexpr NumberKey DatabaseEditWidth{{"DatabaseEdit", "Width"}, 8200};
inline constexpr NumberKey DatabaseEditHeight{{"DatabaseEdit", "Height"}, 6300};

// The overview windows' groups: places in twips, written as whole numbers
// (a stored text that is no whole number counts as not stored), and whether
// the notepad was shown when the window closed. A quick-view or list-view
// Left of 9999 means no places are saved yet.
struct WindowPlaceKeys
{
    WholeKey Left, Top, Width, Height;
};
constexpr WholeKey OverviewPlace(const char *section, const char *name, qint32 defaultValue = 0)
{
    return {{section, name}, defaultValue, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
            NumberText::Rounded};
}
inline constexpr WindowPlaceKeys QuickViewPlace{
    OverviewPlace("QuickView", "frmQuickViewLeft", 9999), OverviewPlace("QuickView", "frmQuickViewTop"),
    OverviewPlace("QuickView", "frmQuickViewWidth"), OverviewPlace("QuickView", "frmQuickViewHeight")};
inline constexpr WindowPlaceKeys QuickSpectrumPlace{
    OverviewPlace("QuickView", "frmQSpectruLeft"), OverviewPlace("QuickView", "frmQSpectruTop"),
    OverviewPlace("QuickView", "frmQSpectruWidth"), OverviewPlace("QuickView", "frmQSpectruHeight")};
inline constexpr WindowPlaceKeys QuickTrendPlace{
    OverviewPlace("QuickView", "frmQTrendLeft"), OverviewPlace("QuickView", "frmQTrendTop"),
    OverviewPlace("QuickView", "frmQTrendWidth"), OverviewPlace("QuickView", "frmQTrendHeight")};
inline constexpr FlagKey QuickViewNotepad{{"QuickView", "frmNotePad"}, true};
inline constexpr WindowPlaceKeys ListViewPlace{
    OverviewPlace("ListView", "frmListViewLeft", 9999), OverviewPlace("ListView", "frmListViewTop"),
    OverviewPlace("ListView", "frmListViewWidth"), OverviewPlace("ListView", "frmListViewHeight")};
inline constexpr WindowPlaceKeys ListTrendListPlace{
    OverviewPlace("ListView", "frmTrendListLeft"), OverviewPlace("ListView", "frmTrendListTop"),
    OverviewPlace("ListView", "frmTrendListWidth"), OverviewPlace("ListView", "frmTrendListHeight")};
inline constexpr FlagKey ListViewNotepad{{"ListView", "frmNotePad"}, true};

} // namespace UserKey

// ------------------------------------------------------------------ the facade
class UserSettings : public QObject
{
    Q_OBJECT
public:
    static UserSettings &Instance();

    // The value of a row: what the stored text reads as, or the row's default
    // when nothing is stored or the text does not read as a value.
    template <typename Key>
    typename Key::Value Get(const Key &key) const
    {
        std::optional<typename Key::Value> v = Stored(key);
        return v ? std::move(*v) : SettingDefault(key);
    }

    // What the stored text reads as; nullopt when nothing is stored or the text
    // does not read as a value.
    template <typename Key>
    std::optional<typename Key::Value> Stored(const Key &key) const
    {
        const std::optional<QString> text = StoredText(key);
        if (!text)
            return std::nullopt;
        return ParseSetting(key, *text);
    }

    // True when the store holds an entry for the row, whatever its text.
    bool IsStored(const SettingKey &key) const;

    // Writes the value through the store and emits Changed. False when the store
    // could not be written (nothing changed then).
    template <typename Key>
    bool Set(const Key &key, const typename Key::Value &value)
    {
        return Write(key, FormatSetting(key, value));
    }

    // Places of windows, by window name. Tool windows keep theirs in twips in
    // section "Position" (keys name + "Left", "Top", "Width", "Height", and
    // name + "Col" + n for a grid column's width); a text that is no whole
    // number gives `defaultTwips`.
    enum class Edge : quint8 { Left, Top, Width, Height };
    int PositionTwips(const QString &window, Edge edge, int defaultTwips) const;
    bool SetPositionTwips(const QString &window, Edge edge, int twips);
    int ColumnTwips(const QString &window, int column, int defaultTwips) const;
    bool SetColumnTwips(const QString &window, int column, int twips);

    // Windows arranged as a group (a view and its members) keep their places
    // in twips in the group's own section, under the same key names as
    // above, and whether a member was shown as "1" or "0" under its window
    // name. nullopt when the entry is missing or no whole number.
    std::optional<int> GroupPositionTwips(const QString &group, const QString &window, Edge edge) const;
    bool SetGroupPositionTwips(const QString &group, const QString &window, Edge edge, int twips);
    bool GroupMemberShown(const QString &group, const QString &window, bool defaultShown) const;
    bool SetGroupMemberShown(const QString &group, const QString &window, bool shown);

    // Top-level windows keep their normal geometry in pixels and their maximised
    // state in section "WindowPlacement" (keys name + "Left", "Top", "Width",
    // "Height", "Maximized"). nullopt unless all four numbers are stored.
    struct Placement
    {
        QRect Normal;
        bool Maximized = false;
    };
    std::optional<Placement> WindowPlacement(const QString &window) const;
    bool SetWindowPlacement(const QString &window, const Placement &placement);

signals:
    // A row was written through Set (window places are not announced).
    void Changed(const SettingKey *key);

private:
    UserSettings() = default;
    std::optional<QString> StoredText(const SettingKey &key) const;
    bool Write(const SettingKey &key, const QString &text);
};

Q_DECLARE_METATYPE(const SettingKey *)
