#pragma once

#include <QImage>
#include <QString>

// The word-processor export of the plot windows and the print preview. There
// is no word-processor automation here: what would be inserted into the
// user's document is kept as an RTF file under a name of its own in the
// documents folder and opened in the program the desktop associates with RTF
// (common/desktopopener.h). The file is never deleted: when nothing opens it,
// the result says where it is.

struct WordExportResult
{
    bool Opened = false; // a program took the file
    QString KeptFile;    // where the file is (empty when none could be written)
    QString Message;     // for the user when not opened; empty otherwise
};

// The folder the exports are kept in: the user's documents folder, created
// when missing. Tests point it elsewhere (an empty text restores it).
QString WordExportFolder();
void SetWordExportFolderOverride(const QString &folder);

// A free file name "<stem>.rtf", "<stem> (2).rtf", ... in the export folder.
QString UniqueExportPath(const QString &stem);

// A one-picture RTF document of `image`, kept and opened. The picture is shown
// at its own size (its dots per inch, 96 when it has none), or narrowed to the
// printable width of the program's paper (printersettings.h), its shape kept.
WordExportResult WordInsertPicture(const QImage &image);

// The RTF file at `path` (a report export), moved to the export folder under a
// name of its own (copied when it cannot be moved) and opened.
WordExportResult WordInsertRtfFile(const QString &path);
