#pragma once

#include "database/connection.h"

#include <QStringList>
#include <QVector>

// The schema upgrades of measurement databases on SQL Server (kinds 1 and 2)
// and on Oracle (kind 3) to the current version (CurrentSchemaVersion(),
// database/upgradeaccess.h). Each is one fixed sequence of data-definition
// statements in groups; nothing is tested before a statement, and one that
// fails (its column or table is there already, a file group is missing) is
// skipped, so the same sequence serves every older version and may run again.
// Each group runs between BeginTransaction and Commit; nothing is rolled
// back. The version rows of `InfoDB` are written last, outside any
// transaction: "Version" gets the version, "Last Upgrade" the day serial of
// now (with a decimal point), and rows missing of "Version", "Create" and
// "Last Upgrade" are added in that order. Neither routine reports anything;
// both leave no error pending on the connection.

// The seventeen groups of SQL Server statements, in their order.
QVector<QStringList> SqlServerUpgradeGroups();
// The fifteen groups of Oracle statements, in their order; each new table
// with a key is followed in its group by the sequence and trigger that number it.
QVector<QStringList> OracleUpgradeGroups();

void UpgradeSqlServerSchema(StatementRunner &connection);
void UpgradeOracleSchema(StatementRunner &connection);

// The upgrade of `serverKind` (1 and 2 SQL Server, 3 Oracle; other kinds
// nothing): the `upgradeServerSchema` hook of OpenServerHooks
// (database/currentdatabase.h).
void UpgradeServerSchema(DbConnection &connection, qint32 serverKind);
