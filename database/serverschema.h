#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The sixteen base tables of a measurement database in their SQL Server form
// (types, sizes, defaults, identity keys, keys and relations), described once
// as data; the statements of the SQL Server creation and the Oracle form of
// the tables are generated from it. The later tables and columns come from
// the server schema upgrades (database/serverupgrade.h).

enum class ServerType { Int, SmallInt, TinyInt, Bit, Real, Float, Decimal, NVarChar, NText, Image };

struct ServerColumn
{
    QString name;
    ServerType type = ServerType::Int;
    int size = 0;         // NVarChar only
    QString def;          // the default as its constraint states it ("0", "N'RPM'"); empty: none
    bool identity = false; // numbered by the server (seed 1, step 1)
};

struct ServerTable
{
    QString name;
    QVector<ServerColumn> columns;
    QStringList primaryKey; // empty: no primary key
    bool longData = false;  // has an ntext or image column (kept in OrvImage)
};

struct ServerRelation
{
    QString name;   // FK_<table>_<referenced>
    QString table;
    QString column; // the referencing and the referenced column bear the same name
    QString referenced;
};

// A table from column descriptions "name:type[:default]". Types: I int
// identity, i int, s smallint, t tinyint, b bit, r real, f float,
// d decimal (20,10), n<size> nvarchar (size), N ntext, X image; a default in
// quotes is a text ("LblRPM:n12:'RPM'"). The primary key is the identity
// column; `longData` is set when an ntext or image column is there.
ServerTable ServerTableOf(const QString &name, const QStringList &columns);

// CREATE TABLE of `table` (names after `prefix`, "[dbo]." or empty), its rows
// ON [PRIMARY], its long data TEXTIMAGE_ON [OrvImage]; no default, no key.
QString SqlServerCreateTableSql(const ServerTable &table, const QString &prefix);
// One ALTER TABLE adding the default constraint DF_<table>_<column> of every
// column that is neither an identity nor long data, then the nonclustered
// primary key PK_<table> ON [OrvIndex] when the table has one. Empty when
// there is nothing to add.
QString SqlServerDefaultsSql(const ServerTable &table, const QString &prefix);
// ALTER TABLE `table` ADD CONSTRAINT `name` FOREIGN KEY (column) REFERENCES
// `referenced` (column), without a cascading action.
QString SqlServerForeignKeySql(const QString &table, const QString &name, const QString &column,
                               const QString &referenced, const QString &prefix);

// The tables in creation order, and the twenty relations in the order the
// creation adds them.
const QVector<ServerTable> &ServerBaseTables();
const QVector<ServerRelation> &ServerRelations();

// A SQL Server name as a delimited identifier: in brackets, "]" doubled.
QString SqlServerName(const QString &name);
// A text as a SQL Server literal: in quotes, "'" doubled.
QString SqlServerLiteral(const QString &text);

// One statement of the SQL Server creation with the log line its success
// writes and the failure text its failure gives.
struct CreationStep
{
    QString sql;
    QString logLine;
    QString failure;
};

// CREATE DATABASE with its three data files in PRIMARY, OrvIndex and OrvImage
// and its log file, all in `folder` (which ends with its separator).
QString SqlServerCreateDatabaseSql(const QString &name, const QString &folder);
// ALTER DATABASE `name` SET RECOVERY SIMPLE: the log is truncated at each
// checkpoint (set at the creation and at every opening).
QString SqlServerRecoverySimpleSql(const QString &name);
// The sixteen CREATE TABLE steps, then the 29 constraint steps.
QVector<CreationStep> SqlServerSchemaSteps();

// The Oracle form: seventeen groups, each with its statements and the
// progress line its success writes (the sixteen tables, then the sequences
// and triggers of the thirteen keyed tables).
struct OracleGroup
{
    QStringList statements;
    QString progress;
};
QVector<OracleGroup> OracleSchemaGroups();

// The sequence and the row trigger that number `keyColumn` of `table`:
// INCREMENT BY 1 START WITH 1, a new row always gets the next value, an
// update that changes the key fails with -20000 "Cannot Change Counter Value".
QString OracleSequenceSql(const QString &sequence);
QString OracleTriggerSql(const QString &trigger, const QString &table, const QString &keyColumn,
                         const QString &sequence);
