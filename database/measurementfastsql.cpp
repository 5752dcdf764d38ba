/*
 * Runs the selects, inserts and updates of measurements, first as a kept prepared statement and,
 * where that is not possible, through DbConnection. Changes check their table and column names,
 * build a text with one "?" per value and bind the values in the same order. Selects either
 * collect all rows or hand them one by one to a callback, through a row object that reads from the
 * running statement or from a collected result alike. A successful kept run clears the
 * connection's error, so that an older one is not taken for its own.
 */
#include "database/measurementcommon.h"
#include "common/messages.h"
#include "database/sqlitestatements.h"

#include <QStringList>

#include <algorithm>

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
    rows.columns = statement->ColumnNames();
    // The rows are copied out, so the result does not depend on the statement once this returns.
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
        // The rows gathered so far are dropped and the SELECT starts again from its first row, so
        // no row appears twice.
        return db.Select(sql, values);
    }
    db.ClearError();
    return rows;
}

bool MeasurementExecute(DbConnection &db, const QString &sql, const QVariantList &values, qint64 *rowsAffected)
{
    const auto statement = KeptStatement::Of(db, sql, values);
    // One branch serves both cases: no statement could be kept, or its run failed. Only the second
    // has a statement to call Fail() on and to ask about a lock.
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

namespace {

// Runs an INSERT or UPDATE text as a kept statement; when it cannot be kept or
// its run fails, `fallback` runs the same change through DbConnection, which
// reports the error.
template <typename Fallback>
bool RunKeptChange(DbConnection &db, const QString &sql, const QVariantList &bound, qint64 *newKey,
                   qint64 *rowsAffected, Fallback fallback)
{
    // `newKey` and `rowsAffected` may be null when the caller does not want them. `fallback` must
    // make the same change as `sql` and fill the same outputs itself, since nothing is written to
    // them here on that path.
    const auto statement = KeptStatement::Of(db, sql, bound);
    if (!statement || !statement->Run()) {
        if (statement)
            statement->Fail();
        if (statement && statement->Locked())
            return false;
        return fallback();
    }
    db.ClearError();
    if (newKey)
        *newKey = statement->LastInsertKey();
    if (rowsAffected)
        *rowsAffected = statement->Changes();
    return true;
}

// Table "Data" with DirectionID and MeasDate gives "INSERT INTO Data (DirectionID, MeasDate)
// VALUES (?, ?)". The names go in as they are, so they must have passed IsPlainIdentifier before.
QString InsertText(const QString &table, const QStringList &names)
{
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (");
    for (qsizetype i = 0; i < names.size(); ++i)
        sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return sql + QLatin1Char(')');
}

// Table "Data" with MeasDate and FlagByte gives "UPDATE Data SET MeasDate = ?, FlagByte = ? WHERE
// DataID = ?". The key's "?" is the last, so callers append the key after the column values.
QString UpdateByIdText(const QString &table, const QStringList &names)
{
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
    for (qsizetype i = 0; i < names.size(); ++i)
        sql += (i == 0 ? QString() : QStringLiteral(", ")) + names.at(i) + QStringLiteral(" = ?");
    return sql + QStringLiteral(" WHERE DataID = ?");
}

// The insert through the connection: a new row's key is read by its key
// column, so that it is this row's own on every server (a row wanted with its
// key and no key column named is refused).
bool InsertThroughConnection(DbConnection &db, const QString &table, const DbValues &values, const QString &keyColumn,
                             qint64 *newKey)
{
    if (newKey)
        return db.Insert(table, values, keyColumn, *newKey);
    return db.Insert(table, values);
}

// The column names of `values` when they and `table` are plain identifiers;
// otherwise nothing, with the error set.
std::optional<QStringList> ChangeColumns(DbConnection &db, const QString &table, const DbValues &values,
                                         QVariantList &bound)
{
    QStringList names;
    // Names and values are collected in one pass, which keeps each value at the position of its
    // column's "?". After a refusal `bound` may be partly filled; the callers then return without
    // using it.
    for (const auto &[column, value] : values) {
        if (!DbConnection::IsPlainIdentifier(column)) {
            db.SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a value the database does not know."), 14319));
            return std::nullopt;
        }
        names << column;
        bound << value;
    }
    // An empty `values` is refused here too: without columns neither an INSERT nor an UPDATE text
    // would be valid SQL.
    if (!DbConnection::IsPlainIdentifier(table) || names.isEmpty()) {
        db.SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a kind of record the database does not know."), 14318));
        return std::nullopt;
    }
    return names;
}

} // namespace

namespace {

bool InsertRow(DbConnection &db, const QString &table, const DbValues &values, const QString &keyColumn,
               qint64 *newKey)
{
    QVariantList bound;
    const auto names = ChangeColumns(db, table, values, bound);
    if (!names)
        return false;
    // The key column matters to the fallback alone; the kept statement reports the key of its own
    // insert. The lambda may capture by reference because it runs, if at all, before this call
    // returns.
    return RunKeptChange(db, InsertText(table, *names), bound, newKey, nullptr,
                         [&] { return InsertThroughConnection(db, table, values, keyColumn, newKey); });
}

} // namespace

bool MeasurementInsert(DbConnection &db, const QString &table, const DbValues &values)
{
    return InsertRow(db, table, values, QString(), nullptr);
}

bool MeasurementInsert(DbConnection &db, const QString &table, const DbValues &values, const QString &keyColumn,
                       qint64 &newKey)
{
    // Set first, so that a change refused for its names leaves 0 and not a key from an earlier
    // insert.
    newKey = 0;
    return InsertRow(db, table, values, keyColumn, &newKey);
}

bool MeasurementUpdateById(DbConnection &db, const QString &table, const DbValues &values, qint64 dataId,
                           qint64 *rowsAffected)
{
    QVariantList bound;
    const auto names = ChangeColumns(db, table, values, bound);
    if (!names)
        return false;
    // The key belongs to the "?" of the WHERE, behind those of the columns.
    bound << dataId;
    return RunKeptChange(db, UpdateByIdText(table, *names), bound, nullptr, rowsAffected, [&] {
        return db.Update(table, values, QStringLiteral("DataID = ?"), {dataId}, rowsAffected);
    });
}

// Checks the names and builds both texts once, for many rows of the same shape. With an unfit name
// or no columns the texts stay empty, and Insert and UpdateById refuse each call.
MeasurementRowStatements::MeasurementRowStatements(const QString &table, const QStringList &columns)
    : m_table(table), m_columns(columns)
{
    // The test for no columns is needed on its own, since all_of is true for an empty list.
    m_valid = DbConnection::IsPlainIdentifier(table) && !columns.isEmpty()
        && std::all_of(columns.begin(), columns.end(), &DbConnection::IsPlainIdentifier);
    if (m_valid) {
        m_insert = InsertText(table, columns);
        m_update = UpdateByIdText(table, columns);
    }
}

// Puts the column names back beside the values for the fallback, which takes pairs and not a
// finished text. The callers have already checked that both lists are equally long.
DbValues MeasurementRowStatements::Pairs(const QVariantList &values) const
{
    DbValues pairs;
    pairs.reserve(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        pairs << qMakePair(m_columns.at(i), values.value(i));
    return pairs;
}

bool MeasurementRowStatements::Insert(DbConnection &db, const QVariantList &values) const
{
    // Values are matched to columns by position alone, so a list of another length is refused
    // before anything is bound.
    if (!m_valid || values.size() != m_columns.size()) {
        db.SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a kind of record or a value the database does not know."), 14320));
        return false;
    }
    return RunKeptChange(db, m_insert, values, nullptr, nullptr,
                         [&] { return InsertThroughConnection(db, m_table, Pairs(values), QString(), nullptr); });
}

bool MeasurementRowStatements::UpdateById(DbConnection &db, const QVariantList &values, qint64 dataId,
                                          qint64 *rowsAffected) const
{
    if (!m_valid || values.size() != m_columns.size()) {
        db.SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a kind of record or a value the database does not know."), 14320));
        return false;
    }
    // A copy, because the fallback still needs the values without the key.
    QVariantList bound = values;
    bound << dataId;
    return RunKeptChange(db, m_update, bound, nullptr, rowsAffected, [&] {
        return db.Update(m_table, Pairs(values), QStringLiteral("DataID = ?"), {dataId}, rowsAffected);
    });
}

// The row is either the current one of a running statement or one of a collected result; the typed
// readers below work on both.
QVariant MeasurementRowAt::Raw(int column) const
{
    if (m_statement)
        return m_statement->Value(column);
    return m_row->value(column);
}

// A null gives nothing. What the engine does not report as a number, and each value of a collected
// row, is converted by StoredNumber.
std::optional<double> MeasurementRowAt::Double(int column) const
{
    if (m_statement) {
        // Numbers straight from the engine; text goes the way of MeasurementRow.
        double number = 0;
        switch (m_statement->TypeAndNumber(column, number)) {
        case KeptStatement::NullValue:
            return std::nullopt;
        case KeptStatement::NumberValue:
            return number;
        default:
            break;
        }
    }
    return StoredNumber(Raw(column));
}

// Nothing here does not mean null: text and each value of a collected row give nothing as well, so
// the caller needs another reader for those.
std::optional<double> MeasurementRowAt::EngineNumber(int column) const
{
    double number = 0;
    if (m_statement && m_statement->TypeAndNumber(column, number) == KeptStatement::NumberValue)
        return number;
    return std::nullopt;
}

std::optional<float> MeasurementRowAt::Single(int column) const
{
    const auto d = Double(column);
    if (!d)
        return std::nullopt;
    // Single precision keeps about seven digits: 16777217 becomes 16777216.
    return static_cast<float>(*d);
}

std::optional<qint32> MeasurementRowAt::Long(int column) const
{
    return StoredLong(Double(column));
}

std::optional<QString> MeasurementRowAt::Text(int column) const
{
    // Text comes straight from the statement; numbers and collected rows go through StoredText.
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
    // Any number but 0 counts as set, -1 as well as 1; a null counts as not set.
    return d && *d != 0.0;
}

std::optional<QByteArray> MeasurementRowAt::BytesView(int column) const
{
    if (m_statement) {
        if (m_statement->Type(column) == KeptStatement::NullValue)
            return std::nullopt;
        const char *data = m_statement->BlobData(column);
        // fromRawData does not copy: the bytes belong to the statement and hold only while it
        // stands on this row, so a caller that keeps them must make a deep copy. The "" stands in
        // for a missing pointer, so that an empty blob stays apart from a null array.
        return QByteArray::fromRawData(data ? data : "", m_statement->BlobSize(column));
    }
    const QVariant v = Raw(column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toByteArray();
}

// False means no row or a failure; after a kept run without a row the error is cleared, which
// tells the two apart. The row given to `take` must not be used after the callback returns.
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
        // No row has been handed over at this point, so the SELECT can run again without calling
        // `take` twice.
        statement->Fail();
        if (statement->Locked())
            return false;
    }
    const auto rows = db.Select(sql, values);
    if (!rows || rows->IsEmpty())
        return false;
    take(MeasurementRowAt(*rows, 0));
    return true;
}

// False can follow rows already taken: if the fourth step fails, `take` has seen three. The caller
// must then discard what it gathered.
bool MeasurementEachRow(DbConnection &db, const QString &sql, const QVariantList &values,
                        const std::function<void(const MeasurementRowAt &row)> &take)
{
    if (const auto statement = KeptStatement::Of(db, sql, values)) {
        bool any = false;
        while (statement->Next()) {
            any = true;
            take(MeasurementRowAt(*statement));
        }
        if (!statement->Failed()) {
            db.ClearError();
            return true;
        }
        statement->Fail();
        // Rows already handed over are not handed over again.
        if (any || statement->Locked())
            return false;
    }
    // Here the whole result is present before the first `take`, so a failure on this path hands
    // over nothing.
    const auto rows = db.Select(sql, values);
    if (!rows)
        return false;
    for (qsizetype i = 0; i < rows->Count(); ++i)
        take(MeasurementRowAt(*rows, i));
    return true;
}
