#pragma once

#include <QString>

class DbConnection;
class StatementRunner;

// The SQL dialect adapter every data-access statement passes through before
// it runs on the measurement database.
//
// It upper-cases the whole statement (values are bound as "?" parameters, so
// no data is changed by that) and, when the connection string contains "DSN="
// (local SQL Server, Oracle, database files) and the statement contains
// " INNER ", " JOIN " and " WHERE ", rewrites the INNER JOIN … ON chain of the
// main FROM clause into a comma-separated table list with the join conditions
// moved, in the order of their ON keywords and each followed by AND, to the
// front of the WHERE clause. The blanks the rewrite leaves doubled stay.
//
// Unlike a blind removal of every parenthesis, only the parentheses that group
// the join chain are removed: function calls, IN lists and the grouping of the
// statement's own conditions keep theirs, and a WHERE condition (or an ON
// condition) with a top-level OR is put in parentheses, so "(A OR B) AND C"
// and "A OR B" keep their meaning. The main FROM and WHERE are found outside
// parentheses and quotes (a subquery in the select list is not taken for the
// main statement). A statement the rewrite cannot handle (no FROM before the
// WHERE, an outer join in the chain) comes back only upper-cased.
QString AdaptSqlDialect(const QString &sql, const QString &connectionString);
QString AdaptSqlDialect(const QString &sql, const DbConnection &connection);

// The graphic overview's statements: upper-cased, and on an Oracle connection
// (server kind 3) given the join rewrite of AdaptSqlDialect, so they read the
// same as every other statement sent to that server. Any other connection
// gets the statement only upper-cased, joins kept.
QString ConvertJoinsForOracle(const QString &sql, const DbConnection &connection);

// Runs "EXEC sp_updatestats" (SQL Server). True when it ran without error
// (the procedure reports no affected count through ODBC, so none is asked
// for); False when the connection is not open or the statement fails.
bool UpdateStatistics(StatementRunner &connection);
