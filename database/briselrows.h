#pragma once

#include <QtGlobal>

class DbConnection;

// Marks the spectrum row (kind 0) of the direction at `measDate` (within the
// measurement date tolerance) as a measurement of the Brisel meter:
// InstrumentType 1 and its frequency range and bearing-condition filter in Hz
// (JX_FreqRange, JX_BCFreqFilter). False when the statement failed; a missing
// row changes nothing and gives true.
bool MarkBriselDataRow(DbConnection &db, qint32 directionId, double measDate, float freqRange, float bcFilter);

struct DbRows;
class QString;

// Every row of `table` ("InfoDB", "Data") of a Brisel transfer file: an
// SQLite file with the same tables is read through SQLite (opened read-only),
// any other file as an Access file (ReadAccessTable). Blobs come whole. False
// with `error` when the file or the table cannot be read. The file is never written.
bool ReadBriselFileTable(const QString &path, const QString &table, DbRows &rows, QString &error);
