#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The tables of the program's own SQLite files, described once as data: the
// measurement database (".ov3"), its later tables and columns added by the
// schema upgrade, the template file ("Template.tp8") and the connection
// registry ("Orvanta.dat"). The DDL is generated from these descriptions so
// that every file behaves as the old Access files did:
//   - text compares without case (COLLATE NOCASE), refuses the empty text
//     unless allowed (CHECK "<col>_NotEmpty") and longer texts than its size
//     (CHECK "<col>_Size");
//   - Byte and Integer columns refuse values outside 0..255 and the 16-bit
//     range (CHECK "<col>_Range");
//   - yes/no columns hold -1 for yes: a trigger turns any other non-zero value
//     into -1;
//   - Single columns are declared FLOAT (the connection layer rounds values
//     bound through Insert/Update to float), Double columns DOUBLE;
//   - auto-increment keys are INTEGER PRIMARY KEY AUTOINCREMENT under the
//     name of their primary index ("PlantIDIndex");
//   - each relation is a named foreign key with ON DELETE CASCADE, and the
//     child column of every relation has an index of its own.

enum class ColumnType { Counter, Long, Integer, Byte, Boolean, Single, Double, Text, Memo, Binary };

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Long;
    int size = 0;          // Text only
    QString defaultSql;    // SQL literal, empty for none
    bool allowEmpty = false; // Text/Memo: the empty text is accepted
    bool primaryKey = false; // a non-counter Long primary key (registry `Server`)
    bool uniqueNotNull = false; // a unique, required text key (registry `Register.OrvantaName`)
    QString keyName;       // constraint name of a key
};

struct TableDef
{
    QString name;
    QVector<ColumnDef> columns;
};

struct RelationDef
{
    QString name;
    QString parent;
    QString child;
    QString column;
};

struct IndexDef
{
    QString name;
    QString table;
    QStringList columns;
};

// The sixteen base tables of a measurement database, in creation order.
const QVector<TableDef> &MeasurementBaseTables();
// The twenty relations of the base tables, in creation order.
const QVector<RelationDef> &MeasurementRelations();
// The tables the schema upgrade creates, in its order (AlarmStatus, MEData,
// GMEData, NarrowBand, TimeSignalData, EnvelopeData, InfoDB).
const QVector<TableDef> &UpgradeTables();
// The relations the schema upgrade creates.
const QVector<RelationDef> &UpgradeRelations();
// Indexes the frequent reads need besides the relation indexes.
const QVector<IndexDef> &MeasurementReadIndexes();

// The template file's four tables and two relations.
const QVector<TableDef> &TemplateTables();
const QVector<RelationDef> &TemplateRelations();

// The connection registry's four tables and one relation.
const QVector<TableDef> &RegistryTables();
const QVector<RelationDef> &RegistryRelations();

// One column's definition as it stands in CREATE TABLE and ALTER TABLE ADD COLUMN.
QString ColumnSql(const ColumnDef &column);
// CREATE TABLE for `table`, with the foreign keys of those `relations` whose
// child is this table and whose parent is in `existingTables` (or is the table itself).
QString CreateTableSql(const TableDef &table, const QVector<RelationDef> &relations,
                       const QStringList &existingTables);
// The triggers that keep yes/no columns at -1 for yes.
QStringList BooleanTriggerSql(const TableDef &table);
QStringList BooleanTriggerSql(const QString &table, const ColumnDef &column);
// The index on a relation's child column (named "<child>_<column>").
IndexDef RelationIndex(const RelationDef &relation);
QString CreateIndexSql(const IndexDef &index);

// Finds a table definition by name (case-insensitive); nullptr when missing.
const TableDef *FindTable(const QVector<TableDef> &tables, const QString &name);
