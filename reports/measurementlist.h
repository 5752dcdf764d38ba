#pragma once

#include "reports/totalvaluereport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <charconv>
#include <functional>
#include <memory>
#include <optional>

class DbConnection;

// The rows of the measurement lists: a machine's latest values (every
// measured direction's newest overall, bearing-condition and envelope value,
// every manual-entry point's newest value) or its measurements of one day,
// each against the limits of its direction or point. The measurement list
// window shows them, the total value reports print them.
//
// Each row has ten cells (index 0 is cell 1):
//   1 date (short date)  2 value ("0.000")  3 unit
//   4 W HI  5 D HI  6 W LO  7 D LO (levels "0.00" or "(none)")
//   8 DataID of the Data, EnvelopeData or MEData row
//   9 DirectionID ("V", "B", "E") or PointID ("M")
//   10 state colour number (decimal text), or the MachineID in the report
//      variant of the several-machine total value report.
// Numbers use "." whatever the locale (common/formats.h).

// The kind of a row, the first letter of its key.
enum class ValueRowKind : char { Overall = 'V', Bearing = 'B', Envelope = 'E', Manual = 'M' };

// The kind of a key letter; std::nullopt for any other letter.
std::optional<ValueRowKind> ValueRowKindOf(QChar letter);
// The plot kind a row kind opens (TypeGrafic): 1 overall, 2 bearing
// condition, 3 envelope, 4 manual value.
int PlotKindOf(ValueRowKind kind);

// State colour numbers (Windows colour values, red in the low byte).
namespace ListColour {
constexpr qint32 Normal = 16777215;  // white: no levels, or below them
constexpr qint32 Warning = 8454143;  // light yellow
constexpr qint32 Danger = 8421631;   // light red
} // namespace ListColour

// AlarmState 0..3 (no levels, normal, warning, danger) as a colour number.
qint32 ListStateColour(int state);

// The icon (index of the main window's tree image list) of a row of `kind`
// in `state` 0..3. For manual rows `pointKind` chooses the set: 2 temperature,
// 3 speed, anything else a process point.
int ListStateIcon(ValueRowKind kind, int state, int pointKind = 1);

// The state of an overall, bearing-condition or envelope value. `stored*`
// are the levels as stored (0 and 9999 are not set); `shown*` the same levels
// in the unit of the value (the imperial rule of common/alarmlevels.h). No
// level set: 0. Otherwise a value reaches a set level when it is greater than
// or equal to it (danger wins); a level that is not set is never reached.
int VibrationLevelState(float value, float storedWarning, float storedDanger, float shownWarning, float shownDanger);

// The four limit cells of a row (cells 4 to 7).
// Overall levels: always numbers, as shown (9999 stays 9999.00); "(none)" low.
std::array<QString, 4> OverallLevelCells(float shownWarning, float shownDanger);
// Bearing-condition levels: exactly 9999 is "(none)", any other value a number.
std::array<QString, 4> BearingLevelCells(float warning, float danger);
// Envelope levels: 0 and 9999 are "(none)".
std::array<QString, 4> EnvelopeLevelCells(float warning, float danger);
// Manual limits in the order danger high, warning high, danger low, warning
// low (0 = not set). All four 0: "0.00" each; otherwise an unset limit is "(none)".
std::array<QString, 4> ManualLevelCells(float dangerHigh, float warningHigh, float dangerLow, float warningLow);

struct MeasurementListRow
{
    ValueRowKind Kind = ValueRowKind::Overall;
    int Number = 0;       // the running number, from 1 in each build
    QString Text;         // "point/direction" (day list: with its baseline mark), or the point
    int Icon = -1;        // tree image index; -1 none (the hidden lists)
    double Date = 0;      // the date of cell 1 as a day serial
    QStringList Cells = QStringList(10, QString());

    QString Key() const
    {
        // The kind's letter and the number, made in one step (a list makes one a row).
        char text[16];
        text[0] = char(Kind);
        const char *end = std::to_chars(text + 1, text + sizeof text, Number).ptr;
        return QString::fromLatin1(text, qsizetype(end - text));
    }
    qint32 DataID() const { return Cells.value(7).toInt(); }
    qint32 KeyID() const { return Cells.value(8).toInt(); } // DirectionID or PointID
};

// Which list is built: the measurement list window's, the hidden list of
// the total value file, or the list of the several-machine report.
enum class MeasurementListVariant { Window, TotalValueFile, SeveralMachines };

struct MeasurementListOptions
{
    MeasurementListVariant Variant = MeasurementListVariant::Window;
    bool Metric = true; // MetricUnits: the unit system of the overall values
    // The row switches; only the window's list honours them.
    bool ShowOverallRows = true, ShowBearingRows = true, ShowEnvelopeRows = true, ShowManualRows = true;
    // On an SQLite file the machine's directions are read together, in a few
    // statements; set, every item is read with statements of its own, as on
    // any other connection. Both give the same rows.
    bool ReadItemByItem = false;
};

// The path of the last direction or point read (ListPath and DirectionName):
// after a build, plant and machine name are the listed machine's.
struct MeasurementListPath
{
    qint32 DirectionID = 0; // the key of the last item: a DirectionID, or a PointID
    qint32 PlantID = 0, MachineID = 0;
    QString PlantName, MachineName, PointName, DirectionName;
};

// The items of the machine's direction list in list order: "D" + DirectionID
// for each measured direction, then "H", "T" or "Z" + PointID for each
// process, temperature or speed point (ordered by TreeOrder as text, the
// directions first). Empty for machine 0; std::nullopt when the read failed.
std::optional<QStringList> ReadMeasurementListKeys(DbConnection &db, qint32 machineId, qint32 routeKey);

// Called before each item is read (the window lets pending events run).
using MeasurementListProgress = std::function<void()>;

// The latest-values rows of the items `keys` (as ReadMeasurementListKeys
// gives them). Items that cannot be read (a lost direction, a point without
// values, a failed read, an unknown letter) give no rows. `machineId` fills
// cell 10 of the several-machine variant.
QList<MeasurementListRow> BuildLatestValueRows(DbConnection &db, const QStringList &keys,
                                               const MeasurementListOptions &options, qint32 machineId,
                                               MeasurementListPath &path,
                                               const MeasurementListProgress &progress = {});

// The machine's newest values as BuildLatestValueRows reads them together
// before its rows; read beforehand, a caller can take them under the same
// lock of the file as its direction list (ReadSnapshot), and the build then
// reads only the items they do not hold. nullptr for machine 0 or
// options.ReadItemByItem.
struct MachineLatestReads;
std::shared_ptr<const MachineLatestReads> ReadMachineLatest(DbConnection &db, qint32 machineId,
                                                           const MeasurementListOptions &options);
QList<MeasurementListRow> BuildLatestValueRows(DbConnection &db, const QStringList &keys,
                                               const MeasurementListOptions &options, qint32 machineId,
                                               MeasurementListPath &path, const MeasurementListProgress &progress,
                                               const std::shared_ptr<const MachineLatestReads> &read);

// ReadMeasurementListKeys and ReadMachineLatest of the machine under one lock
// of the file, as the two give them; on an SQLite file without a route the
// machine's directions are read once for both.
struct MeasurementListRead
{
    std::optional<QStringList> Keys;
    std::shared_ptr<const MachineLatestReads> Latest;
};
MeasurementListRead ReadMeasurementListAndLatest(DbConnection &db, qint32 machineId, qint32 routeKey,
                                                 const MeasurementListOptions &options);

// The rows of the machine's measurements on the day that starts at `day`: a
// "V" and a "B" row for every spectrum of the day (with " [BL]" when it is
// its direction's baseline), after each the direction's first envelope
// spectrum of the day ("[BL] " after the direction name), then an "M" row
// for each point with manual values that day (its newest value of the day,
// dated with the listed day). A statement that fails adds no rows for its part.
QList<MeasurementListRow> BuildDayRows(DbConnection &db, qint32 machineId, double day,
                                       const MeasurementListOptions &options, MeasurementListPath &path,
                                       const MeasurementListProgress &progress = {});

// The rows as the total value report prints them (text, cells 1 to 7, cell 10).
QList<TotalValueReportRow> TotalValueRowsOf(const QList<MeasurementListRow> &rows);

// The short date of a day serial as the lists show it; empty for a serial
// that is no date.
QString ListShortDate(double serial);
