#pragma once

#include "database/connection.h"

#include <QString>

#include <optional>
#include <utility>

// What a data-access reader answers: the value it read, or the database's
// error. A reader never answers a failed read with an empty value, so "no
// rows", "no alarm levels" or "an empty trend" always mean the data has none.
//
//   DbResult<QList<Row>> rows = ReadSomething(connection, key);
//   if (!rows) { ShowReason(DbErrorText(rows.Error())); return; }
//   for (const Row &r : *rows) ...
//
// A failure always carries a set error number: a DbError without one becomes
// DbErrorNumber::Unspecified, so Error().IsSet() is true exactly when there is
// no value.
template <typename T>
class DbResult
{
public:
    DbResult(const T &value) : m_value(value) {}
    DbResult(T &&value) : m_value(std::move(value)) {}
    DbResult(DbError error) : m_error(std::move(error))
    {
        if (!m_error.IsSet())
            m_error.number = DbErrorNumber::Unspecified;
    }

    bool HasValue() const { return m_value.has_value(); }
    explicit operator bool() const { return HasValue(); }

    // The value; only when HasValue().
    const T &Value() const & { return *m_value; }
    T &Value() & { return *m_value; }
    T &&Value() && { return std::move(*m_value); }
    const T &operator*() const & { return *m_value; }
    T &operator*() & { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }

    // The value, or `fallback` after a failure (for callers that have shown
    // the error already or may go on without the value).
    T ValueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    // The error of a failed read; an unset DbError when there is a value.
    const DbError &Error() const { return m_error; }

private:
    std::optional<T> m_value;
    DbError m_error;
};

// The error the connection holds after a failed call, as a reader hands it
// on. A connection that failed without recording why gives Unspecified.
DbError FailureOf(const DbConnection &connection);

// The error a reader gives for a row that is not (or no longer) in the
// database: DbErrorNumber::NoCurrentRecord with `what` as its description.
DbError MissingRow(const QString &what);

// The text a window shows for a failed read or write: the engine's
// description, or a general sentence when there is none.
QString DbErrorText(const DbError &error);
