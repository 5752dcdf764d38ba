#pragma once

#include "common/writeoutcome.h"
#include "database/dbresult.h"

#include <QString>
#include <QVariantList>
#include <QtGlobal>

class DbConnection;

// Look-ups of the collectors' measurement-file transfers (K8 and K9 cards and
// picked files): which stored measurement a listed file already is, the point
// of a direction, and the comment of a stored file's row.

// The table (and kind) a listed file's measurement is stored in: spectra in
// Data with FlagByte 0, coast-down records in Data with FlagByte 1, envelope
// spectra in EnvelopeData.
enum class StoredFileTable : quint8
{
    Spectra,
    CoastDown,
    Envelope,
};

// The DirectionID of the first stored measurement of that table and kind
// whose MeasDate lies within 1e-10 day of `date` (of several, the one of the
// lowest DataID); 0 when there is none.
DbResult<qint32> FindStoredMeasurementDirection(DbConnection &db, StoredFileTable table, double date);
// Its statement, the values appended to `values`: found through the table's
// date index, so matching a card's files reads no more than their rows.
QString StoredMeasurementDirectionStatement(StoredFileTable table, double date, QVariantList &values);

// FindStoredMeasurementDirection for one date after another (the rows of a
// card's list): each table's statement is built once and, on SQLite files,
// run kept prepared with its values read by position. The same answers and
// errors as FindStoredMeasurementDirection.
class StoredMeasurementFinder
{
public:
    explicit StoredMeasurementFinder(DbConnection &db) : m_db(db) {}
    DbResult<qint32> Find(StoredFileTable table, double date);

private:
    DbConnection &m_db;
    QString m_statements[3];
};

// True when `directionId` holds a measurement of that table and kind at `date`.
DbResult<bool> MeasurementStoredAt(DbConnection &db, StoredFileTable table, qint32 directionId, double date);

// The PointID of the direction; 0 when there is no such direction.
DbResult<qint32> GetDirectionPointID(DbConnection &db, qint32 directionId);

// Sets UserComments of the stored measurement of that table and kind, direction
// and date (trimmed; longer than the column's 255 characters: cut there).
// Refused when there is no such row; Failed when the database refused the write.
WriteOutcome SaveStoredFileComments(DbConnection &db, StoredFileTable table, qint32 directionId, double date,
                                    const QString &text);
