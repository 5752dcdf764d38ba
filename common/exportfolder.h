#pragma once

#include <QString>

// Where the exports for other programs are kept (word-processor documents,
// spreadsheets): the user's documents folder, created when missing. Tests
// point it elsewhere (an empty text restores it).
QString ExportDocumentsFolder();
void SetExportDocumentsFolderOverride(const QString &folder);

// A file name of the export folder that does not exist yet: "<stem>.<ext>",
// "<stem> (2).<ext>" ... The stem is made safe first: path separators and
// characters no file system takes become "_", surrounding blanks and dots go,
// and an empty stem becomes "Orvanta".
QString UniqueExportFile(const QString &stem, const QString &extension);

// The time stamp that export file names carry ("2026-12-15 17.30.05").
QString ExportStamp();
