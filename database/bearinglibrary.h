#pragma once

#include "database/dbresult.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The bearing library "Bearing.dat" in the program folder: an SQLite file with
// the tables Manufact (ManufactID counter key, MANUFACTUR, ReadOnly) and Bearing
// (ManufactID, MODEL, FTF, BSF, BPFO, BPFI, Readonly). Texts compare without
// case; Boolean True is stored as -1 and an empty flag counts as False. The
// factors are orders of shaft speed for a rotating inner race.
//
// Every value reaches the file as a bound parameter. Names are stored exactly
// as handed over (not trimmed). A refused write changes nothing. The readers
// answer the rows or the reason they could not be read (also while no
// library is open), never an empty list for a failure.

struct ManufacturerRecord
{
    qint32 ManufactID = 0;
    QString MANUFACTUR;
    bool ReadOnly = false;
};

// One Bearing row joined with its manufacturer. `RowKey` is the row's own key
// in the file (the SQLite rowid), which edits and deletes address.
struct BearingLibraryRecord
{
    QString MANUFACTUR;
    qint32 ManufactID = 0;
    QString MODEL;
    double FTF = 0.0;
    double BSF = 0.0;
    double BPFO = 0.0;
    double BPFI = 0.0;
    bool Readonly = false;
    qint64 RowKey = 0;
};

enum class BearingLibraryOpen
{
    Opened,
    Missing,     // no such file: the window shows message 211
    WrongFormat, // a file that is no bearing library (not SQLite, tables or columns missing)
};

enum class BearingLibraryWrite
{
    Done,
    ReadOnly,       // the row's read-only flag refuses it
    HasModels,      // a manufacturer that still lists models
    InvalidFactors, // a factor that is not a finite number
    Failed,         // the database refused the write (locked, read-only file, no library open)
};

// How a search text is matched against MODEL.
enum class BearingSearchKind
{
    StartWith = 0,
    Include = 1,
    EndWith = 2,
};

class BearingLibrary
{
public:
    BearingLibrary();
    ~BearingLibrary();
    BearingLibrary(const BearingLibrary &) = delete;
    BearingLibrary &operator=(const BearingLibrary &) = delete;

    // The program folder's "Bearing.dat".
    static QString DefaultPath();

    // Writes a new, empty library at `path` (replacing nothing: false when the
    // file exists or cannot be written; `error` then tells why).
    static bool Create(const QString &path, QString *error = nullptr);

    // Opens an existing library on a connection of its own; never creates the file.
    BearingLibraryOpen Open(const QString &path = DefaultPath());
    bool IsOpen() const;
    void Close();
    // The reason of the last failure, for messages (empty after success).
    QString LastError() const;

    // Every manufacturer, ascending by name.
    DbResult<QList<ManufacturerRecord>> ListManufacturers();
    // The models of every manufacturer row of that name (compared without case),
    // ascending by model.
    DbResult<QList<BearingLibraryRecord>> ListBearingModels(const QString &manufacturer);

    BearingLibraryWrite AddManufacturer(const QString &name, qint32 *newKey = nullptr, bool readOnly = false);
    BearingLibraryWrite RenameManufacturer(const ManufacturerRecord &manufacturer, const QString &newName);
    BearingLibraryWrite DeleteManufacturer(const ManufacturerRecord &manufacturer);
    BearingLibraryWrite AddBearingModel(const ManufacturerRecord &manufacturer, const QString &name, double bpfo,
                                        double bpfi, double ftf, double bsf, bool readOnly = false);
    // Writes the model under `manufacturer`'s key, so it stays with the
    // manufacturer under which it is listed.
    BearingLibraryWrite EditBearingModel(const BearingLibraryRecord &model, const ManufacturerRecord &manufacturer,
                                         const QString &name, double bpfo, double bpfi, double ftf, double bsf);
    BearingLibraryWrite DeleteBearingModel(const BearingLibraryRecord &model);

    // The models whose MODEL matches `pattern` (its `*` any text, `?` one
    // character; `%` and `_` are plain characters), without case, ascending by
    // model. A pattern of wildcards only lists every model.
    DbResult<QList<BearingLibraryRecord>> SearchBearingModels(const QString &pattern);

private:
    struct Impl;
    Impl *d;
};

// The search pattern of a search text: t* (start with), *t* (include), *t (end with).
QString BearingSearchPattern(const QString &text, BearingSearchKind kind);

// Translates a pattern with `*` and `?` into an SQL LIKE pattern with `\` as
// its escape character (literal `%`, `_` and `\` escaped).
QString BearingLikePattern(const QString &pattern);
