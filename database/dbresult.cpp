/*
 * Builds the errors that data readers hand on and the text windows show for them.
 */
#include "database/dbresult.h"

#include "common/messages.h"

DbError FailureOf(const DbConnection &connection)
{
    DbError error = connection.LastError();
    // An unset error would look like success to a caller, so it gets a number; a description
    // already there is kept.
    if (!error.IsSet()) {
        error.number = DbErrorNumber::Unspecified;
        if (error.description.isEmpty())
            error.description = GetMessageText(QStringLiteral("The database gave no answer."), 14076);
    }
    return error;
}

DbError MissingRow(const QString &what)
{
    DbError error;
    error.number = DbErrorNumber::NoCurrentRecord;
    error.description = what;
    return error;
}

QString DbErrorText(const DbError &error)
{
    if (!error.description.isEmpty())
        return error.description;
    return GetMessageText(QStringLiteral("The database could not be read."), 14077);
}
