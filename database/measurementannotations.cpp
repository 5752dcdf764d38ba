#include "database/measurementannotations.h"

#include "database/connection.h"
#include "database/measurementcommon.h"

namespace {

// One column of one measurement row.
WriteOutcome UpdateRow(DbConnection &db, const QString &table, qint32 dataId, const QString &column,
                       const QVariant &value)
{
    qint64 changed = 0;
    if (!db.Update(table, {{column, value}}, QStringLiteral("DataID = ?"), {dataId}, &changed))
        return WriteOutcomeOfDbError(db.LastError());
    if (changed == 0)
        return WriteOutcome::Refused(QStringLiteral("Measurement %1 does not exist.").arg(dataId));
    return WriteOutcome::Written();
}

WriteOutcome SaveLabels(DbConnection &db, const QString &table, qint32 dataId, const QString &text)
{
    return UpdateRow(db, table, dataId, QStringLiteral("LabelDetails"), text.toUtf8());
}

QString ReadComments(DbConnection &db, const QString &table, qint32 dataId)
{
    const auto rows =
        db.Select(QStringLiteral("SELECT UserComments, DataID FROM %1 WHERE DataID = ?").arg(table), {dataId});
    if (!rows || rows->IsEmpty())
        return QString();
    return MeasurementRow(*rows, 0).Text(QStringLiteral("UserComments")).value_or(QString()).trimmed();
}

WriteOutcome SaveComments(DbConnection &db, const QString &table, qint32 dataId, const QString &text)
{
    return UpdateRow(db, table, dataId, QStringLiteral("UserComments"), text.trimmed());
}

} // namespace

WriteOutcome SaveDataLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveLabels(db, QStringLiteral("Data"), dataId, text);
}
WriteOutcome SaveEnvelopeLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveLabels(db, QStringLiteral("EnvelopeData"), dataId, text);
}
WriteOutcome SaveTimeSignalLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveLabels(db, QStringLiteral("TimeSignalData"), dataId, text);
}

QString ReadDataComments(DbConnection &db, qint32 dataId)
{
    return ReadComments(db, QStringLiteral("Data"), dataId);
}
QString ReadEnvelopeComments(DbConnection &db, qint32 dataId)
{
    return ReadComments(db, QStringLiteral("EnvelopeData"), dataId);
}
WriteOutcome SaveDataComments(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveComments(db, QStringLiteral("Data"), dataId, text);
}
WriteOutcome SaveEnvelopeComments(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveComments(db, QStringLiteral("EnvelopeData"), dataId, text);
}

bool NegateTransferDate(DbConnection &db, double transferDate)
{
    // Stored dates are doubles: the transfer is matched within the equal-date
    // tolerance rather than through a fifteen-digit text, and a transfer of
    // many rows is reported as done.
    if (!std::isfinite(transferDate) || transferDate <= 0.0)
        return false;
    QVariantList values;
    const QString sql = QStringLiteral("UPDATE Data SET TransDate = -TransDate WHERE")
        + BoundDateEquals(QStringLiteral("TransDate"), transferDate, values);
    qint64 changed = 0;
    return db.Execute(sql, values, &changed) && changed > 0;
}
