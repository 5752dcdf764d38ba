#include "database/measurementannotations.h"

#include "database/connection.h"
#include "database/measurementcommon.h"

namespace {

void SaveLabels(DbConnection &db, const QString &table, qint32 dataId, const QString &text)
{
    db.Update(table, {{QStringLiteral("LabelDetails"), text.toUtf8()}}, QStringLiteral("DataID = ?"), {dataId});
}

QString ReadComments(DbConnection &db, const QString &table, qint32 dataId)
{
    const auto rows =
        db.Select(QStringLiteral("SELECT UserComments, DataID FROM %1 WHERE DataID = ?").arg(table), {dataId});
    if (!rows || rows->IsEmpty())
        return QString();
    return MeasurementRow(*rows, 0).Text(QStringLiteral("UserComments")).value_or(QString()).trimmed();
}

void SaveComments(DbConnection &db, const QString &table, qint32 dataId, const QString &text)
{
    db.Update(table, {{QStringLiteral("UserComments"), text.trimmed()}}, QStringLiteral("DataID = ?"), {dataId});
}

} // namespace

void SaveDataLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    SaveLabels(db, QStringLiteral("Data"), dataId, text);
}
void SaveEnvelopeLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    SaveLabels(db, QStringLiteral("EnvelopeData"), dataId, text);
}
void SaveTimeSignalLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    SaveLabels(db, QStringLiteral("TimeSignalData"), dataId, text);
}

QString ReadDataComments(DbConnection &db, qint32 dataId)
{
    return ReadComments(db, QStringLiteral("Data"), dataId);
}
QString ReadEnvelopeComments(DbConnection &db, qint32 dataId)
{
    return ReadComments(db, QStringLiteral("EnvelopeData"), dataId);
}
void SaveDataComments(DbConnection &db, qint32 dataId, const QString &text)
{
    SaveComments(db, QStringLiteral("Data"), dataId, text);
}
void SaveEnvelopeComments(DbConnection &db, qint32 dataId, const QString &text)
{
    SaveComments(db, QStringLiteral("EnvelopeData"), dataId, text);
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
