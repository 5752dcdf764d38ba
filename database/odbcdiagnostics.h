#pragma once

#include "database/connection.h"

#include <QList>
#include <QString>
#include <QVariant>

// The diagnostic records of an ODBC failure, read with SQLGetDiagRec. Qt's
// driver folds them into one text without their SQLSTATEs; the server
// routines need both (database/connection.h, ProviderError).

// The records of the statement handle that QSqlResult::handle() gave, after a
// failed prepare or execute; empty when the handle is not an ODBC statement.
QList<ProviderError> OdbcStatementDiagnostics(const QVariant &statementHandle);

// A failed connection leaves no handle behind: this tries `connectionString`
// once more on a handle of its own and returns the records of that attempt
// (empty when it succeeds). The attempt waits at most `loginTimeoutSeconds`.
QList<ProviderError> OdbcConnectDiagnostics(const QString &connectionString, int loginTimeoutSeconds = 15);

// The DBMS name the driver of the connection handle that QSqlDriver::handle()
// gave reports (SQL_DBMS_NAME: "Oracle", "Microsoft SQL Server", "SQLite");
// empty when the handle is not an ODBC connection or the driver gives none.
QString OdbcDbmsName(const QVariant &connectionHandle);
