#pragma once

#include <QString>

class DbConnection;

// A transaction that a failed write has spoilt. When a statement fails on an
// SQLite connection while the transaction begun by BeginTransaction (and so
// by every HierarchyTransaction) is open, and the engine has ended that
// transaction itself (sqlite3_get_autocommit: it rolled back at a full disk,
// an I/O error, a lack of memory), or the failure is one of those, which
// leave the file unable to take the rest of the write, the transaction is
// lost: what it wrote is rolled back at once, and from then on no statement
// runs on the connection (Execute and Select fail with the first failure's
// error, kept statements are not handed out) until the holder of the
// transaction ends it. Its Commit then fails with that error and writes
// nothing; Rollback ends it quietly. The database is as it was before the
// transaction began. Other failures (a refused value, a broken rule) leave
// the transaction to its holder as before.
//
// True while the transaction of `db` is lost (the holder should stop and say so).
bool TransactionLost(const DbConnection &db);

// For the connection layer's own engine calls (database/sqlitestatements.h,
// the row copies): a call on `db` failed with the engine result code
// `engineCode` (plain or extended). Decides, as above, whether the open
// transaction is lost.
void NoteEngineFailure(DbConnection &db, int engineCode);
