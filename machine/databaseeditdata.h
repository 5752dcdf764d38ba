#pragma once

#include "database/measurementlists.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// What the hierarchy editor reads and writes beside the hierarchy data access:
// the manual values of a manual-entry, temperature or speed point, the machine
// note, and the counts it shows before a delete. Every routine works on the
// connection its caller passes; values are always bound.

// The values list of a manual-entry, temperature or speed point: columns
// "Date Time", "Value", "Unit" and three of width 0 (empty, "DateSng" the sort
// text, "Baseline"); one item per MEData row of the point, keyed "HP" + DataID,
// text short date "-" time, sub-items the value (two decimals), the point's
// unit, "", the sort text, "BASELINE" or empty; newest first. A point key of 0 gives false and
// leaves `list` as it was; a failing read gives false with an empty list.
bool FillManualValueGrid(DbConnection &connection, qint32 pointId, MeasurementList &list);

// Deletes one MEData row: true when exactly one row went.
bool DeleteManualValue(DbConnection &connection, qint32 dataId);

// The machine's note (`Machine.Note`); `machineName` and `plantName` receive
// the names. A missing row gives " " and sets both names to " "; a machine key
// of 0 gives an empty text and leaves the names. A failed read gives " " too.
QString ReadMachineNote(DbConnection &connection, qint32 machineId, QString *machineName = nullptr,
                        QString *plantName = nullptr);

// Stores `text` as the machine's note, one blank for an empty text. True when
// exactly one row changed.
bool SaveMachineNote(DbConnection &connection, qint32 machineId, const QString &text);

// Rows directly below the row of `letter`/`key` in the database (machines of a
// plant, points of a machine, directions of a point; 0 for a direction), never
// what a tree happens to have loaded. std::nullopt when a read failed or the
// letter names no level.
std::optional<qint64> CountChildRows(DbConnection &connection, QChar letter, qint32 key);

// Measurements that a delete of the row would take with it: spectra and
// coast-down records (`Data`), time signals, envelope spectra, and the manual
// values (`MEData`) of every point below. std::nullopt when a read failed.
std::optional<qint64> CountMeasurementsBelow(DbConnection &connection, QChar letter, qint32 key);

// Whether the row of a tree node still exists (another user of a shared
// database may have removed it). The root always exists. std::nullopt when
// the read failed or the letter names no level.
std::optional<bool> HierarchyRowExists(DbConnection &connection, QChar letter, qint32 key);

// Where a settings window goes beside the editor, all in twips: the editor
// moves to 500 right of the main window's left edge; the window goes right of
// the editor when it fits between the editor and the main window's right edge
// (equality fits), else 100 inside the main window's right edge; its top is
// `topWhenFits` or `topOtherwise`.
struct SideBySidePlacement
{
    float EditorLeft = 0;
    float WindowLeft = 0;
    float WindowTop = 0;
    bool Fits = false;
};
enum class SettingsWindowKind { Alarm, ManualEntry, LumexOrBrisel, TremoK8K9 };
SideBySidePlacement PlaceBesideEditor(float mainLeft, float mainWidth, float editorTop, float editorWidth,
                                      float windowWidth, SettingsWindowKind kind);
