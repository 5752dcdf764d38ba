#include "database/measurementcommon.h"
#include "database/sqlitestatements.h"

#include <QStringList>

// The statements of the measurement hot paths stay prepared on SQLite
// connections (database/sqlitestatements.h). A statement that cannot be kept
// or whose run fails goes once more through the connection layer, which
// reports the error the way every other statement does; one that failed on a
// lock held elsewhere does not (it has waited already).

std::optional<DbRows> MeasurementSelect(DbConnection &db, const QString &sql, const QVariantList &values)
{
    const auto statement = KeptStatement::Of(db, sql, values);
    if (!statement)
        return db.Select(sql, values);
    DbRows rows;
    const int n = statement->ColumnCount();
    for (int c = 0; c < n; ++c)
        rows.columns << statement->ColumnName(c);
    while (statement->Next()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = statement->Value(c);
        rows.rows << std::move(row);
    }
    if (statement->Failed()) {
        statement->Fail();
        if (statement->Locked())
            return std::nullopt;
        return db.Select(sql, values);
    }
    db.ClearError();
    return rows;
}

bool MeasurementExecute(DbConnection &db, const QString &sql, const QVariantList &values, qint64 *rowsAffected)
{
    const auto statement = KeptStatement::Of(db, sql, values);
    if (!statement || !statement->Run()) {
        if (statement)
            statement->Fail();
        if (statement && statement->Locked())
            return false;
        return db.Execute(sql, values, rowsAffected);
    }
    db.ClearError();
    if (rowsAffected)
        *rowsAffected = statement->Changes();
    return true;
}

bool MeasurementInsert(DbConnection &db, const QString &table, const DbValues &values, qint64 *newKey)
{
    QStringList names, marks;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        if (!DbConnection::IsPlainIdentifier(column)) {
            db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid column name."));
            return false;
        }
        names << column;
        marks << QStringLiteral("?");
        bound << value;
    }
    if (!DbConnection::IsPlainIdentifier(table) || names.isEmpty()) {
        db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid table name."));
        return false;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const auto statement = KeptStatement::Of(db, sql, bound);
    if (!statement || !statement->Run()) {
        if (statement)
            statement->Fail();
        if (statement && statement->Locked())
            return false;
        QVariant key;
        const bool ok = db.Insert(table, values, &key);
        if (ok && newKey)
            *newKey = key.toLongLong();
        return ok;
    }
    db.ClearError();
    if (newKey)
        *newKey = statement->LastInsertKey();
    return true;
}

bool MeasurementUpdateById(DbConnection &db, const QString &table, const DbValues &values, qint64 dataId,
                           qint64 *rowsAffected)
{
    QStringList sets;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        if (!DbConnection::IsPlainIdentifier(column)) {
            db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid column name."));
            return false;
        }
        sets << column + QStringLiteral(" = ?");
        bound << value;
    }
    if (!DbConnection::IsPlainIdentifier(table) || sets.isEmpty()) {
        db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid table name."));
        return false;
    }
    bound << dataId;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE DataID = ?").arg(table, sets.join(QStringLiteral(", ")));
    const auto statement = KeptStatement::Of(db, sql, bound);
    if (!statement || !statement->Run()) {
        if (statement)
            statement->Fail();
        if (statement && statement->Locked())
            return false;
        return db.Update(table, values, QStringLiteral("DataID = ?"), {dataId}, rowsAffected);
    }
    db.ClearError();
    if (rowsAffected)
        *rowsAffected = statement->Changes();
    return true;
}

QVariant MeasurementRowAt::Raw(int column) const
{
    if (m_statement)
        return m_statement->Value(column);
    return m_row->value(column);
}

std::optional<double> MeasurementRowAt::Double(int column) const
{
    if (m_statement) {
        // Numbers straight from the engine; text goes the way of MeasurementRow.
        switch (m_statement->Type(column)) {
        case KeptStatement::NullValue:
            return std::nullopt;
        case KeptStatement::NumberValue:
            return m_statement->Double(column);
        default:
            break;
        }
    }
    return StoredNumber(Raw(column));
}

std::optional<float> MeasurementRowAt::Single(int column) const
{
    const auto d = Double(column);
    if (!d)
        return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<qint32> MeasurementRowAt::Long(int column) const
{
    return StoredLong(Double(column));
}

std::optional<QString> MeasurementRowAt::Text(int column) const
{
    if (m_statement && m_statement->Type(column) == KeptStatement::TextValue)
        return m_statement->Text(column);
    const QVariant v = Raw(column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return StoredText(v);
}

bool MeasurementRowAt::Flag(int column) const
{
    const auto d = Double(column);
    return d && *d != 0.0;
}

std::optional<QByteArray> MeasurementRowAt::BytesView(int column) const
{
    if (m_statement) {
        if (m_statement->Type(column) == KeptStatement::NullValue)
            return std::nullopt;
        const char *data = m_statement->BlobData(column);
        return QByteArray::fromRawData(data ? data : "", m_statement->BlobSize(column));
    }
    const QVariant v = Raw(column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toByteArray();
}

bool MeasurementFirstRow(DbConnection &db, const QString &sql, const QVariantList &values,
                         const std::function<void(const MeasurementRowAt &row)> &take)
{
    if (const auto statement = KeptStatement::Of(db, sql, values)) {
        if (statement->Next()) {
            take(MeasurementRowAt(*statement));
            db.ClearError();
            return true;
        }
        if (!statement->Failed()) {
            db.ClearError();
            return false;
        }
        statement->Fail();
    }
    const auto rows = db.Select(sql, values);
    if (!rows || rows->IsEmpty())
        return false;
    take(MeasurementRowAt(*rows, 0));
    return true;
}
