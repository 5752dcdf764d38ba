#include "database/briselrows.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"

bool MarkBriselDataRow(DbConnection &db, qint32 directionId, double measDate, float freqRange, float bcFilter)
{
    QVariantList values{double(freqRange), double(bcFilter), directionId};
    const QString sql = QStringLiteral("UPDATE Data SET InstrumentType = 1, JX_FreqRange = ?, JX_BCFreqFilter = ? "
                                       "WHERE DirectionID = ? AND FlagByte = 0 AND")
        + BoundDateEquals(QStringLiteral("MeasDate"), measDate, values);
    return db.Execute(AdaptSqlDialect(sql, db), values);
}
