#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

// The machine templates of one template file (the library "Template.tp8" or
// another file of its layout, database/machinecopy.h): listing, reading,
// editing and removing them. Each routine opens the file for its own work
// and closes it again; keys are always bound. Failures come back as false or
// nothing with `reason` naming the file.

struct TemplateEntry
{
    qint32 MachineID = 0;
    QString Name;
    QString Note; // the short description
};

// The templates of the file in key order; nothing when the file is missing,
// damaged or no template file.
std::optional<QVector<TemplateEntry>> ReadTemplateList(const QString &path, QString *reason = nullptr);

struct TemplateRecord
{
    QString Name;
    QString Note;
    QByteArray Picture; // empty: none
};
// One template's name, short description and picture; nothing when the file
// or the template is missing.
std::optional<TemplateRecord> ReadTemplateRecord(const QString &path, qint32 machineId, QString *reason = nullptr);

// Stores what the template edit dialog returns: the picture when `picture`
// is not empty, the short description and the name when their trimmed texts
// are not empty (stored untrimmed). False, nothing changed, when the file
// refuses or the template is gone.
bool UpdateTemplateRecord(const QString &path, qint32 machineId, const QString &name, const QString &note,
                          const QByteArray &picture, QString *reason = nullptr);

// Stores a template's name and short description as given.
bool SaveTemplateNameAndNote(const QString &path, qint32 machineId, const QString &name, const QString &note,
                             QString *reason = nullptr);

// Stores the bytes of the picture file `pictureFile` as the template's
// picture (the machine-picture rule of database/hierarchypicture.h). False
// when the file cannot be read or the template file refuses.
bool SaveTemplatePicture(const QString &path, qint32 machineId, const QString &pictureFile, QString *reason = nullptr);

// Removes a template with its description, points, directions and bands.
bool RemoveTemplate(const QString &path, qint32 machineId, QString *reason = nullptr);

// Whether `path` may take exported templates: not the library `libraryPath`,
// not the open measurement database `openDatabasePath`, not the connection
// registry "Orvanta.dat" (each compared as canonical paths, so a link to one
// of them counts as it), and, when a file is there, a template file. False
// with `reason` otherwise; `isLibrary` tells the refusal of the library
// itself (which has a message of its own).
bool CheckTemplateExportTarget(const QString &path, const QString &libraryPath, const QString &openDatabasePath,
                               QString *reason = nullptr, bool *isLibrary = nullptr);

// True when the two paths name the same file (canonical paths; a missing
// file compares by its absolute cleaned path).
bool SameFile(const QString &a, const QString &b);

// Creates the template file when missing and brings it to the current schema.
bool PrepareTemplateFile(const QString &path, QString *reason = nullptr);
