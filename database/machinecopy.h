#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;

// Copying a machine with everything configured below it: into the template
// file ("Template.tp8") and back onto another machine (the hierarchy
// editor's machine clipboard and template library), between template files
// (export and import), and with its measurements into another database.
//
// Rows are copied column by column, the columns matched by name without
// regard to case; a column the other side lacks is skipped and keeps its
// default there. Every new key is the one the database gave the inserted row.
// The directions of a point are read in ascending key, so the three rows of a
// triaxial group are written one after another and get consecutive keys.
// Each point copied out of a database carries the key it had there in
// `FlagLong`, through which the gear references (`Z2id` of a vibration
// point: the key of the mating gear's point) are pointed at the copies.
//
// Each operation writes one machine in one transaction on the side it writes:
// a refused row rolls the whole machine back and the operation reports false
// with its reason (naming the file or machine); the side it reads is never
// changed.

// The template library: ProgramFile("Template.tp8").
QString TemplateLibraryPath();

// True when `path` is a template file: an SQLite file with the tables
// `Machine`, `Point`, `Direction` and `MachDesc` and no `Plant` table (which
// every measurement database has). `reason` (when given) says why not,
// naming the file.
bool IsTemplateFile(const QString &path, QString *reason = nullptr);

// What the paste shows while it runs: the hierarchy editor implements it with
// its status label, its progress bar and its tree.
class TemplatePasteView
{
public:
    virtual ~TemplatePasteView() = default;
    // The status text, shown; the progress bar at 0, shown.
    virtual void ShowCopyStatus(const QString &text) = 0;
    virtual void SetCopyProgress(int percent) = 0;
    // The machine's former child nodes go (the pasted points replace them).
    virtual void RemoveChildNodes(const QString &machineNodeKey) = 0;
    // A new node below `parentKey`, made visible.
    virtual void AddCopiedNode(const QString &parentKey, const QString &key, const QString &text, int picture) = 0;
    // Status text emptied and hidden, progress bar at 0 and hidden.
    virtual void HideCopyStatus() = 0;
};

// Copies machine `machineKey` of `db` into the template file at
// `templatePath` as a new template machine: the machine row, its points
// (in TreeOrder, then key), directions, narrow bands and description. No
// measurement, note or route row goes. Result: the new template MachineID;
// 0 when nothing was copied, with `machineMissing` set when the machine has
// no row and `reason` saying why otherwise (the template file is then as it
// was).
qint32 CopyMachineToTemplate(DbConnection &db, qint32 machineKey, const QString &templatePath,
                             bool *machineMissing = nullptr, QString *reason = nullptr);

// Writes template machine `templateKey` of the template file over machine
// `targetKey` of `db`: the target keeps its key, plant and name and takes the
// template's other machine columns (its picture only when the template has
// one), its description when the template has one, and the template's points,
// directions and bands in place of its own points (which go with everything
// below them). The template is read whole first; the delete and the inserts
// then run in one transaction, so a missing or damaged template, or a refused
// row, leaves the target as it was (false with `reason`). With
// `removeTemplate` the template machine then leaves the template file with
// its points, directions, bands and description. `view` may be null.
bool PasteMachineFromTemplate(DbConnection &db, qint32 templateKey, qint32 targetKey, TemplatePasteView *view,
                              bool removeTemplate, const QString &templatePath, QString *reason = nullptr);

// Deletes template machine `templateKey` from the template file open on
// `templateDb` with its description, points, directions and bands, in one
// transaction. False when the database refused (nothing deleted).
bool DeleteTemplateMachine(DbConnection &templateDb, qint32 templateKey);

// The options of a copy into another database.
struct MachineCopyOptions
{
    bool WithNotes = false;        // the notes' texts ("Including also notes")
    bool WithMeasurements = false; // every measurement and manual value ("Including measurements")
    bool BaselinesOnly = false;    // without WithMeasurements: only baseline measurements ("Only reference spectra")
};

// Progress of a copy into another database: the fraction done (0 to 1, may
// pass 1 as only the spectra are counted) and the caption ("Copy machine"
// and the machine's name). Returning false cancels the copy.
using MachineCopyProgress = std::function<bool(double fraction, const QString &caption)>;

// Copies machine `machineKey` of `source` into plant `plantKey` of
// `destination` under new keys: the machine row (name, picture and settings),
// its description, its notes (dated at the start of their day; their text
// only WithNotes; the rows only with notes or measurements), its points,
// directions and bands, and, by `options`, its measurements (spectra, time
// signals, envelope spectra, each blob byte for byte) and manual values.
// Everything is written in one transaction: true when the whole machine was
// copied; false (the destination unchanged, `reason` naming the machine)
// when the machine is not in the source, the plant is not in the
// destination, a row was refused or `progress` cancelled.
bool CopyMachineToDatabase(DbConnection &source, qint32 machineKey, DbConnection &destination, qint32 plantKey,
                           const MachineCopyOptions &options, const MachineCopyProgress &progress = {},
                           QString *reason = nullptr);

// Copies the templates `templateKeys` of the template file `sourcePath`, in
// that order, into the template file `destinationPath` under new keys (the
// machine with PlantID 0, its description, points and directions; no narrow
// band). One transaction per template; the source is only read. Returns how
// many templates were copied; `reason` says why the others were not.
int CopyTemplates(const QString &sourcePath, const QList<qint32> &templateKeys, const QString &destinationPath,
                  QString *reason = nullptr);
