#pragma once

// What the transfer-file benchmarks share: a new transfer file (".tr3", this
// program's own layout), opened with plain SQLite inside a transaction for the
// generator's rows.

#include "database/exportdatabase.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

// Creates the file at `path` (replacing one there) and opens it with a
// transaction begun; null when it cannot be made. The caller commits and closes.
inline sqlite3 *OpenNewBenchTransferFile(const QString &path)
{
    QFile::remove(path);
    if (!CreateExportDatabase(path))
        return nullptr;
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    return db;
}
