#include "database/briselrows.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"
#include "database/dbresult.h"
#include "database/transferfile.h"

#include <QFile>

bool MarkBriselDataRow(DbConnection &db, qint32 directionId, double measDate, float freqRange, float bcFilter)
{
    QVariantList values{double(freqRange), double(bcFilter), directionId};
    const QString sql = QStringLiteral("UPDATE Data SET InstrumentType = 1, JX_FreqRange = ?, JX_BCFreqFilter = ? "
                                       "WHERE DirectionID = ? AND FlagByte = 0 AND")
        + BoundDateEquals(QStringLiteral("MeasDate"), measDate, values);
    return db.Execute(AdaptSqlDialect(sql, db), values);
}

bool ReadBriselFileTable(const QString &path, const QString &table, DbRows &rows, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const bool sqlite = file.read(16) == QByteArray("SQLite format 3\0", 16);
    file.close();
    if (!sqlite)
        return ReadAccessTable(path, table, rows, error);
    DbConnection connection;
    if (!connection.OpenSqlite(path, DbOpenMode::ReadOnly)) {
        error = DbErrorText(connection.LastError());
        return false;
    }
    // Only the two tables of the format are read: the name is never taken from outside.
    const QString sql = table == QStringLiteral("InfoDB") ? QStringLiteral("SELECT * FROM InfoDB")
                                                          : QStringLiteral("SELECT * FROM Data ORDER BY rowid");
    const std::optional<DbRows> read = connection.Select(sql);
    if (!read) {
        error = DbErrorText(connection.LastError());
        connection.Close();
        return false;
    }
    rows = *read;
    connection.Close();
    return true;
}
