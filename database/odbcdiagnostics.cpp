/*
 * Calls the ODBC API directly for what Qt's driver does not pass on: the single diagnostic records
 * and the DBMS name. Two functions work on handles that Qt owns and only borrow them; the connect
 * diagnosis allocates its own environment and connection, and frees both before it returns.
 * Statement and connection failures share one record reader.
 */
#include "database/odbcdiagnostics.h"

#include <algorithm>
#include <iterator>

#include <sql.h>
#include <sqlext.h>

namespace {

QList<ProviderError> ReadRecords(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<ProviderError> records;
    if (!handle)
        return records;
    // Diagnostic records are numbered from 1. The loop ends at the first number without a record,
    // and after 63 records at the latest.
    for (SQLSMALLINT i = 1; i < 64; ++i) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        QByteArray text(SQL_MAX_MESSAGE_LENGTH, '\0');
        SQLRETURN r = SQLGetDiagRec(handleType, handle, i, state, &native, reinterpret_cast<SQLCHAR *>(text.data()),
                                    static_cast<SQLSMALLINT>(text.size()), &length);
        // A message that does not fit comes back cut, with its full length reported. A text of 600
        // bytes overflows the 512-byte buffer, so the same record is read again into 601 bytes,
        // the extra one for the terminating null.
        if (r == SQL_SUCCESS_WITH_INFO && length >= text.size()) {
            text.resize(length + 1);
            r = SQLGetDiagRec(handleType, handle, i, state, &native, reinterpret_cast<SQLCHAR *>(text.data()),
                              static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
            break;
        // The reported length can exceed what was stored, so it is held between 0 and the buffer
        // size less the terminator before the padding is cut off.
        text.truncate(qMax<SQLSMALLINT>(0, qMin<SQLSMALLINT>(length, static_cast<SQLSMALLINT>(text.size() - 1))));
        records << ProviderError{QString::fromLatin1(reinterpret_cast<const char *>(state)), static_cast<qint32>(native),
                                 QString::fromUtf8(text)};
    }
    return records;
}

} // namespace

QList<ProviderError> OdbcStatementDiagnostics(const QVariant &statementHandle)
{
    // The type name is checked first because the next step reads the variant's storage as a raw
    // handle; a variant of another type would be misread.
    if (!statementHandle.isValid() || qstrcmp(statementHandle.typeName(), "void*") != 0)
        return {};
    const SQLHANDLE handle = *static_cast<const SQLHANDLE *>(statementHandle.constData());
    return ReadRecords(SQL_HANDLE_STMT, handle);
}

QString OdbcDbmsName(const QVariant &connectionHandle)
{
    if (!connectionHandle.isValid() || qstrcmp(connectionHandle.typeName(), "void*") != 0)
        return {};
    const SQLHANDLE handle = *static_cast<const SQLHANDLE *>(connectionHandle.constData());
    if (!handle)
        return {};
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(handle, SQL_DBMS_NAME, name, static_cast<SQLSMALLINT>(sizeof name - 1), &length)))
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name),
                             qBound<int>(0, length, static_cast<int>(sizeof name - 1)));
}

QList<ProviderError> OdbcConnectDiagnostics(const QString &connectionString, int loginTimeoutSeconds)
{
    QList<ProviderError> records;
    SQLHANDLE env = SQL_NULL_HANDLE;
    SQLHANDLE dbc = SQL_NULL_HANDLE;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return records;
    // The ODBC version must be declared before a connection handle can be allocated from the
    // environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        // At least one second, since a login timeout of 0 means waiting without limit.
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(qMax(1, loginTimeoutSeconds))), 0);
        QByteArray in = connectionString.toUtf8();
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        const SQLRETURN r = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(in.data()),
                                             static_cast<SQLSMALLINT>(in.size()), out, sizeof out, &outLength,
                                             SQL_DRIVER_NOPROMPT);
        // The copy of the string (it holds the login) is not kept.
        in.fill('\0');
        std::fill(std::begin(out), std::end(out), SQLCHAR(0));
        // The records belong to the connection handle, so they are read before it is freed; a
        // connection that did open must be disconnected first.
        if (SQL_SUCCEEDED(r))
            SQLDisconnect(dbc);
        else
            records = ReadRecords(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return records;
}
