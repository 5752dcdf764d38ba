/*
 * Looks up single figures of a direction's measurement by date. Both readers go through RowAtDate,
 * which keeps a failed statement apart from an absent row, and they pass that distinction on: an
 * error, an empty optional or a value.
 */
#include "database/spectrumoutputs.h"

#include "database/measurementcommon.h"
#include "database/measurementdates.h"

namespace {

// The first row of `columns` from `table` for the direction at the date,
// nearest date first.
DbResult<std::optional<DbRows>> RowAtDate(DbConnection &db, const QString &table, const QString &columns,
                                          qint32 directionId, double measDate)
{
    QVariantList values{directionId};
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE DirectionID = ? AND").arg(columns, table) +
                  SqlDateEquals(QStringLiteral("MeasDate"), measDate, values) +
                  QStringLiteral("ORDER BY ABS(MeasDate - ?)");
    // Bound last because the ORDER BY mark stands last in the text, after the direction and the
    // date condition.
    values << measDate;
    const auto rows = db.Select(Adapted(db, sql), values);
    if (!rows)
        return FailureOf(db);
    if (rows->IsEmpty())
        return std::optional<DbRows>();
    return std::optional<DbRows>(*rows);
}

} // namespace

DbResult<std::optional<float>> ReadEnvelopeTotalByDate(DbConnection &db, qint32 directionId, double measDate)
{
    const auto rows = RowAtDate(db, QStringLiteral("EnvelopeData"), QStringLiteral("TotalRMSA"), directionId, measDate);
    if (!rows)
        return rows.Error();
    // The test above asks whether the statement failed, this one whether a row was found.
    if (!*rows)
        return std::optional<float>();
    return MeasurementRow(**rows, 0).Single(QStringLiteral("TotalRMSA"));
}

DbResult<std::optional<float>> ReadSpectrumSpanByDate(DbConnection &db, qint32 directionId, double measDate)
{
    const auto rows =
        RowAtDate(db, QStringLiteral("Data"), QStringLiteral("BandWidth, NoLines"), directionId, measDate);
    if (!rows)
        return rows.Error();
    if (!*rows)
        return std::optional<float>();
    const MeasurementRow row(**rows, 0);
    const auto spacing = row.Single(QStringLiteral("BandWidth"));
    const auto lines = row.Long(QStringLiteral("NoLines"));
    // A row lacking either factor answers like a missing row, not like an error.
    if (!spacing || !lines)
        return std::optional<float>();
    // BandWidth is the spacing of one line here: 0.25 with 12800 lines gives 3200.
    return std::optional<float>(*spacing * float(*lines));
}
