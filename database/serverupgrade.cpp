/*
 * Brings a server database's schema up to the current version by building lists of SQL statements,
 * one set for SQL Server and one for Oracle, and running them group by group on a connection.
 * Groups run in list order, and later ones rely on earlier ones: columns are added to EnvelopeData
 * and TimeSignalData after the groups that create those tables. The result of a statement is not
 * looked at, so one that fails, such as adding a column that already exists, does not end the run.
 * Once the groups are through, the version rows in InfoDB are written and the connection's errors
 * are cleared. The entry points return nothing, so a caller gets no word of what failed.
 */
#include "database/serverupgrade.h"

#include "database/serverschema.h"
#include "database/upgradeaccess.h"

#include <array>

namespace {

// SQL Server: tables are named as the login's default schema (dbo) has them.
QString Name(const QString &name)
{
    return SqlServerName(name);
}

// ALTER TABLE t ADD c type NOT NULL DEFAULT d (or NULL without a default).
QString AddColumn(const char *table, const char *column, const char *type, const char *def)
{
    // Only the names are delimited; `type` and `def` go in as they stand, so a text default must
    // bring its own quotes. For Direction, TriaxialNo, tinyint and "0" the result is ALTER TABLE
    // [Direction] ADD [TriaxialNo] tinyint NOT NULL DEFAULT 0.
    QString sql = QStringLiteral("ALTER TABLE ") + Name(QLatin1String(table)) + QStringLiteral(" ADD ")
        + Name(QLatin1String(column)) + QLatin1Char(' ') + QLatin1String(type);
    // SQL Server refuses a NOT NULL column without a default on a table that has rows. The default
    // fills the existing rows; without one the column must be nullable, and existing rows hold
    // NULL.
    if (def)
        sql += QStringLiteral(" NOT NULL DEFAULT ") + QLatin1String(def);
    else
        sql += QStringLiteral(" NULL");
    return sql;
}

// A new table of the upgrade: its CREATE TABLE, then (when it has them) its
// defaults and key, then its foreign keys.
QStringList NewTable(const ServerTable &table, bool withDefaults,
                     std::initializer_list<std::array<const char *, 3>> foreignKeys)
{
    // The table must come first because the statements after it are ALTER TABLE on it. The empty
    // prefix leaves the schema to the login's default.
    QStringList statements{SqlServerCreateTableSql(table, QString())};
    // SqlServerDefaultsSql returns an empty string for a table with no defaults and no key, and
    // that would be appended as a statement of its own. Pass true only for a table that has at
    // least one of them.
    if (withDefaults)
        statements << SqlServerDefaultsSql(table, QString());
    // Each triple holds the constraint name, the column and the referenced table. The column must
    // bear the same name in both tables, as one name serves for both sides, and the referenced
    // table must already exist.
    for (const auto &fk : foreignKeys)
        statements << SqlServerForeignKeySql(table.name, QLatin1String(fk[0]), QLatin1String(fk[1]),
                                             QLatin1String(fk[2]), QString());
    return statements;
}

// Describes a table for one kind of signal; TimeSignalData and EnvelopeData share this layout and
// differ only in name and in the name of the last column.
ServerTable SignalTable(const char *name)
{
    // The entries follow the notation of ServerTableOf: "DataID:I" is the identity and so the
    // primary key, "Unit:n10:0" is nvarchar(10) with default 0, "BaseLine:b:0" a bit with default
    // 0.
    QStringList columns{QStringLiteral("DataID:I"), QStringLiteral("DirectionID:i:0"), QStringLiteral("PointID:i:0"),
                        QStringLiteral("MeasDate:d:0"), QStringLiteral("TransDate:d:0"), QStringLiteral("Sensitivity:r:0"),
                        QStringLiteral("BC:f:0"), QStringLiteral("Unit:n10:0"), QStringLiteral("MeasSpeed:f:0"),
                        QStringLiteral("UnitCode:t:0"), QStringLiteral("AverageCode:t:0"), QStringLiteral("BandWidth:r:0"),
                        QStringLiteral("NoLines:i:0"), QStringLiteral("ValuePeakMaxV:r:0"), QStringLiteral("FreqPeakMaxV:r:0"),
                        QStringLiteral("TotalRMSD:r:0"), QStringLiteral("TotalRMSV:r:0"), QStringLiteral("TotalRMSA:r:0"),
                        QStringLiteral("TotalPeakD:r:0"), QStringLiteral("TotalPeakV:r:0"), QStringLiteral("TotalPeakA:r:0"),
                        QStringLiteral("BaseLine:b:0"), QStringLiteral("DefectCursorType:i:0"), QStringLiteral("FlagLogic:b:0"),
                        QStringLiteral("FlagByte:t:0"), QStringLiteral("FlagLong:i:0"), QStringLiteral("FlagKey:n255:0")};
    // The image column is named after the table, so SignalTable("EnvelopeData") ends with a column
    // EnvelopeData. Being long data, it gets no default and puts the table's long data in
    // OrvImage.
    columns << QLatin1String(name) + QStringLiteral(":X");
    return ServerTableOf(QLatin1String(name), columns);
}

// Oracle: a new table in ORV_table, its key (when it has one) filled by a
// sequence and a trigger created right after it.
QStringList OracleTable(const QString &table, const QStringList &columns, const QString &key = QString(),
                        const QString &sequence = QString(), const QString &trigger = QString())
{
    // The column texts are complete Oracle definitions and are joined unchanged, so each has to
    // carry its own default, NOT NULL and constraint.
    QStringList statements{QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                           + QStringLiteral(") TABLESPACE ORV_table")};
    // The trigger refers to both the table and the sequence, so it is created last. A table with a
    // key gives three statements, one without gives only the CREATE TABLE; when `key` is given,
    // `sequence` and `trigger` must be given too.
    if (!key.isEmpty())
        statements << OracleSequenceSql(sequence) << OracleTriggerSql(trigger, table, key, sequence);
    return statements;
}

// Defines a key column with its primary key constraint inline, the index going to the tablespace
// orv_INDEX. It sets no default: the value comes from the trigger that OracleTable adds for the
// same column.
QString OracleKey(const char *column, const char *constraint)
{
    return QLatin1String(column) + QStringLiteral(" NUMBER(11,0) CONSTRAINT ") + QLatin1String(constraint)
        + QStringLiteral(" PRIMARY KEY USING INDEX TABLESPACE orv_INDEX storage (MAXEXTENTS UNLIMITED)");
}

// Oracle counterpart of AddColumn. `column` is written without delimiters, so a name that needs
// quotes has to arrive with them, and `notNull` has an effect only together with a default.
QString OracleAdd(const char *table, const QString &column, const char *type, const char *def, bool notNull = true)
{
    QString sql = QStringLiteral("ALTER TABLE ") + QLatin1String(table) + QStringLiteral(" ADD (") + column
        + QLatin1Char(' ') + QLatin1String(type);
    // Oracle's syntax wants DEFAULT before NOT NULL, so the two parts are appended in this order.
    if (def)
        sql += QStringLiteral(" DEFAULT ") + QLatin1String(def);
    // Without a default the column stays nullable even when `notNull` is true, since Oracle
    // refuses a NOT NULL column without a default on a table that has rows. With "0" and `notNull`
    // false it gets DEFAULT 0 but still accepts NULL.
    if (def && notNull)
        sql += QStringLiteral(" NOT NULL");
    return sql + QLatin1Char(')');
}

// The version rows are told apart by their place, in the order the server
// returns them (as the version check reads them): the first holds the
// version and the third the last upgrade; the second ("Create") keeps its
// day. Only an empty table gets the three rows.
void WriteVersionRows(StatementRunner &db)
{
    // The order of the two columns matters: setRow pairs value 0 with Contents and value 1 with
    // Value. No result at all, as when the table cannot be read, ends the function without writing
    // anything.
    const auto rows = db.Select(QStringLiteral("SELECT Contents, Value FROM InfoDB"));
    if (!rows)
        return;
    // The three rows go in as Version, Create, Last Upgrade, the places the later updates count
    // on. Create and Last Upgrade both start with the current day.
    if (rows->rows.isEmpty()) {
        const QString insert = QStringLiteral("INSERT INTO InfoDB (Contents, Value) VALUES (?, ?)");
        db.Execute(insert, {QStringLiteral("Version"), CurrentSchemaVersion()});
        db.Execute(insert, {QStringLiteral("Create"), DaySerialTextNow()});
        db.Execute(insert, {QStringLiteral("Last Upgrade"), DaySerialTextNow()});
        return;
    }
    // The table has no key: a row is named by what it holds.
    auto setRow = [&db](const auto &row, const QString &value) {
        // A row holding ("Version", "5") gives UPDATE InfoDB SET Value = ? WHERE Contents = ? AND
        // Value = ?, bound to the new value, "Version" and "5". The new value is bound first
        // because its placeholder comes first. Rows with the same contents are all updated
        // together.
        QString sql = QStringLiteral("UPDATE InfoDB SET Value = ? WHERE ");
        QVariantList bound{value};
        const char *columns[] = {"Contents", "Value"};
        for (int i = 0; i < 2; ++i) {
            if (i > 0)
                sql += QStringLiteral(" AND ");
            // In SQL a comparison with NULL is never true, so "= ?" would miss such a row. IS NULL
            // has no placeholder, hence nothing is bound for it, and the bound values still match
            // the question marks.
            if (row.value(i).isNull()) {
                sql += QLatin1String(columns[i]) + QStringLiteral(" IS NULL");
            } else {
                sql += QLatin1String(columns[i]) + QStringLiteral(" = ?");
                bound << row.value(i);
            }
        }
        db.Execute(sql, bound);
    };
    // Rows are found by the values read above, not by the text "Version", so a first row with
    // other Contents still receives the version.
    setRow(rows->rows.at(0), CurrentSchemaVersion());
    // With only one or two rows there is no place for the upgrade day, and just the version is
    // updated.
    if (rows->rows.size() >= 3)
        setRow(rows->rows.at(2), DaySerialTextNow());
}

// Runs the groups in order and then the version rows. Both servers share it, so it must hold
// nothing that only one SQL dialect understands.
void RunGroups(StatementRunner &db, const QVector<QStringList> &groups)
{
    for (const QStringList &group : groups) {
        // When no transaction can be begun, the statements still run, only without a commit here.
        // Oracle commits at each DDL statement by itself, so there the group is not undone as a
        // whole.
        const bool began = db.BeginTransaction();
        for (const QString &sql : group)
            db.Execute(sql);
        if (began)
            db.Commit();
    }
    // This has to follow the groups, because one of them creates InfoDB on a database that does
    // not have it yet.
    WriteVersionRows(db);
    // Comes after WriteVersionRows so that its errors are dropped along with those of the groups.
    // Otherwise failures that are normal here, such as a column that is already there, would still
    // be on the connection after the upgrade.
    db.ClearError();
    db.ClearProviderErrors();
}

} // namespace

// Builds the statements without touching a database. A table must be created in a lower group than
// the one that alters it: TimeSignalData and EnvelopeData come in groups 6 and 7, their added
// columns from group 8 on.
QVector<QStringList> SqlServerUpgradeGroups()
{
    // The size is fixed and the groups are filled by index 0 to 16, so a further group needs a
    // larger number here.
    QVector<QStringList> g(17);
    for (const char *table : {"PLANT", "Machine", "Point", "Direction"})
        g[0] << AddColumn(table, "FlagAlarm", "tinyint", "0");
    // Column, type and default. OPTION is a keyword of SQL Server too; the brackets AddColumn puts
    // around names make the column Option possible. The Oracle list is kept apart and is not the
    // same: TotalHPF, SpectraHPF and TotalLPF default to 0 here and to 1 there.
    static const char *const direction[][3] = {
        {"Triaxial", "tinyint", "0"},          {"TriaxialNo", "tinyint", "0"},       {"REVIV_FreqRange", "tinyint", "2"},
        {"REVIV_Resolution", "real", "3.0"},   {"REVIV_Transducer", "tinyint", "0"}, {"REVIV_TransType", "tinyint", "0"},
        {"REVIV_TransSensitivity", "real", "100.0"}, {"REVIV_Trans_Power", "tinyint", "0"},
        {"REVIV_SP_HI_PASS", "tinyint", "0"},  {"REVIV_SP_Sync", "tinyint", "0"},    {"REVIV_Tacho_Speed", "tinyint", "4"},
        {"REVIV_MeasureRPM", "tinyint", "0"},  {"REVIV_UnitName", "nvarchar(255)", "0"},
        {"REVIV_SP_AverageType", "tinyint", "0"}, {"REVIV_SP_Window", "tinyint", "0"},
        {"REVIV_Speed_Teeth", "tinyint", "1"}, {"TotalHPF", "tinyint", "0"},         {"SpectraHPF", "tinyint", "0"},
        {"TotalLPF", "tinyint", "0"},          {"HPFilter", "tinyint", "0.0"},       {"LPFilter", "tinyint", "0.0"},
        {"Option", "int", "0"},                {"TrendPlot", "tinyint", "255"},
    };
    for (const auto &c : direction)
        g[0] << AddColumn("Direction", c[0], c[1], c[2]);

    // Only the CREATE TABLE is issued, without SqlServerDefaultsSql. AlarmID is numbered by the
    // server, but the table gets no default constraints and no primary key.
    g[1] << SqlServerCreateTableSql(
        ServerTableOf(QStringLiteral("AlarmStatus"),
                      {QStringLiteral("AlarmID:I"), QStringLiteral("LastUpdate:d"), QStringLiteral("FlagMustUpdate:b"),
                       QStringLiteral("FlagLogic:b"), QStringLiteral("FlagByte:t"), QStringLiteral("FlagLong:i"),
                       QStringLiteral("FlagKey:n255")}),
        QString());
    g[2] << NewTable(ServerTableOf(QStringLiteral("MEData"),
                                   {QStringLiteral("DataID:I"), QStringLiteral("PointID:i:0"), QStringLiteral("MeasDate:d:0"),
                                    QStringLiteral("TransDate:d:0"), QStringLiteral("MEValue:r:0"), QStringLiteral("BaseLine:b:0"),
                                    QStringLiteral("FlagLogic:b:0"), QStringLiteral("FlagByte:t:0"), QStringLiteral("FlagLong:i:0"),
                                    QStringLiteral("FlagKey:n255:0")}),
                     true, {{"FK_Data_Point", "PointID", "Point"}});
    // There is no identity column, so ServerTableOf finds no primary key and only defaults are
    // added. The table ties a Point to a GMachine through its two foreign keys.
    g[3] << NewTable(ServerTableOf(QStringLiteral("GMEData"),
                                   {QStringLiteral("GMID:i:0"), QStringLiteral("PointID:i:0"), QStringLiteral("GDName:n255:0"),
                                    QStringLiteral("GDComents:n255:0"), QStringLiteral("GDLineX1:r:0"), QStringLiteral("GDLinex2:r:0"),
                                    QStringLiteral("GDLineY1:r:0"), QStringLiteral("GDLineY2:r:0"), QStringLiteral("GDLabelTop:r:0"),
                                    QStringLiteral("GDLabelLeft:r:0"), QStringLiteral("GDBackStyle:t:0"),
                                    QStringLiteral("GDBackColor:i:0"), QStringLiteral("GDSpText:n255:0"),
                                    QStringLiteral("GDSpLong:i:0"), QStringLiteral("GDSpBoolean:b:0")}),
                     true, {{"FK1_GraphMEData_Point", "PointID", "Point"}, {"FK2_GraphMEData_GMachine", "GMID", "GMachine"}});
    g[4] << AddColumn("Data", "SavedSpeed", "real", "0");
    static const char *const data[][3] = {
        {"JX_BCFreqFilter", "real", "500"}, {"JX_FreqRange", "real", "1600"}, {"Option", "int", "0"},
        {"Detection", "tinyint", "0"},      {"HPFilter", "tinyint", "0.0"},   {"LPFilter", "tinyint", "0.0"},
        {"InstrumentType", "tinyint", "0"},
    };
    for (const auto &c : data)
        g[5] << AddColumn("Data", c[0], c[1], c[2]);
    g[6] << NewTable(SignalTable("TimeSignalData"), true, {{"FK_TimeSignalData_Direction", "DirectionID", "Direction"}});
    g[7] << NewTable(SignalTable("EnvelopeData"), true, {{"FK_EnvelopeData_Direction", "DirectionID", "Direction"}});
    // ntext columns are added without a default, so existing rows hold NULL and readers must
    // expect it.
    for (const char *table : {"Data", "EnvelopeData", "TimeSignalData"})
        g[8] << AddColumn(table, "UserComments", "ntext", nullptr);
    g[9] << AddColumn("TimeSignalData", "LabelDetails", "ntext", nullptr);
    g[10] << AddColumn("Data", "LabelDetails", "ntext", nullptr);
    g[11] << AddColumn("EnvelopeData", "LabelDetails", "ntext", nullptr);
    g[12] << AddColumn("Direction", "RCollectEnv_FRange", "real", "255");
    g[13] << AddColumn("EnvelopeData", "SavedSpeed", "real", "0");
    // Two plain text columns with neither defaults nor key, which is why WriteVersionRows has to
    // name a row by its contents.
    g[14] << SqlServerCreateTableSql(
        ServerTableOf(QStringLiteral("InfoDB"), {QStringLiteral("Contents:n255"), QStringLiteral("Value:n255")}), QString());
    g[15] << NewTable(ServerTableOf(QStringLiteral("NarrowBand"),
                                    {QStringLiteral("ID:I"), QStringLiteral("DirectionID:i:0"), QStringLiteral("BandName:n255:0"),
                                     QStringLiteral("Multiply:r:0"), QStringLiteral("Value:r:0"), QStringLiteral("Gap:r:0"),
                                     QStringLiteral("Warning:r:0"), QStringLiteral("Danger:r:0"), QStringLiteral("SpeedCalcID:i:0"),
                                     QStringLiteral("SpeedTypeID:i:0"), QStringLiteral("BandEnable:b:0")}),
                      true, {{"FK_Narrow_Direction", "DirectionID", "Direction"}});
    g[16] << AddColumn("Notepad", "BalancingData", "image", nullptr) << AddColumn("Notepad", "IsBalancing", "tinyint", "0");
    return g;
}

// The Oracle groups are numbered on their own and do not match the SQL Server ones: InfoDB is
// group 13 here and 14 there. A change to the schema usually has to be made in both functions.
QVector<QStringList> OracleUpgradeGroups()
{
    // Filled by index 0 to 14; the size has to grow with a new group.
    QVector<QStringList> g(15);
    const char *n11 = "NUMBER(11,0)";
    for (const char *table : {"Plant", "Machine", "Point", "Direction"})
        g[0] << OracleAdd(table, QStringLiteral("FlagAlarm"), n11, "0");
    // REVIV_UnitName has no default here, so OracleAdd leaves it nullable and existing rows hold
    // NULL, while the SQL Server form gives it a default of 0.
    static const char *const direction[][3] = {
        {"Triaxial", "NUMBER(11,0)", "0"},          {"TriaxialNo", "NUMBER(11,0)", "0"},
        {"REVIV_FreqRange", "NUMBER(11,0)", "2"},   {"REVIV_Resolution", "NUMBER(16,4)", "3"},
        {"REVIV_Transducer", "NUMBER(11,0)", "0"},  {"REVIV_TransType", "NUMBER(11,0)", "0"},
        {"REVIV_TransSensitivity", "NUMBER(16,4)", "100"}, {"REVIV_Trans_Power", "NUMBER(11,0)", "0"},
        {"REVIV_SP_HI_PASS", "NUMBER(11,0)", "0"},  {"REVIV_SP_Sync", "NUMBER(11,0)", "0"},
        {"REVIV_Tacho_Speed", "NUMBER(11,0)", "4"}, {"REVIV_MeasureRPM", "NUMBER(11,0)", "0"},
        {"REVIV_UnitName", "VARCHAR2(255)", nullptr}, {"REVIV_SP_AverageType", "NUMBER(11,0)", "0"},
        {"REVIV_SP_Window", "NUMBER(11,0)", "0"},   {"REVIV_Speed_Teeth", "NUMBER(11,0)", "1"},
        {"TotalHPF", "NUMBER(11,0)", "1"},          {"SpectraHPF", "NUMBER(11,0)", "1"},
        {"TotalLPF", "NUMBER(11,0)", "1"},          {"HPFilter", "NUMBER(11,0)", "0"},
        {"LPFilter", "NUMBER(11,0)", "0"},          {"Option", "NUMBER(11,0)", "0"},
        {"TrendPlot", "NUMBER(11,0)", "255"},
    };
    // OPTION is a reserved word of Oracle: the column is created under its
    // quoted capital name, which the connection's inserts and updates write.
    auto column = [](const char *name) {
        // The comparison is case-sensitive, so only the exact spelling "Option" is replaced; other
        // names pass through unquoted, and Oracle folds those to capitals.
        return qstrcmp(name, "Option") == 0 ? QStringLiteral("\"OPTION\"") : QLatin1String(name);
    };
    for (const auto &c : direction)
        g[0] << OracleAdd("Direction", column(c[0]), c[1], c[2]);

    g[1] << OracleTable(QStringLiteral("AlarmStatus"),
                        {OracleKey("AlarmID", "pk_AlarmStatus"), QStringLiteral("LastUpDate NUMBER(20,10) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagMustUpdate NUMBER(1,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagLogic NUMBER(1,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagByte NUMBER(3,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagLong NUMBER(11,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagKey VARCHAR2(255) DEFAULT '0' NOT NULL")},
                        QStringLiteral("AlarmID"), QStringLiteral("SEQ_AlarmStatus"), QStringLiteral("TRG_AlarmStatus"));
    // The foreign key is part of the column definition and cascades: deleting a Point deletes its
    // MEData rows. The SQL Server key has no cascading action, so there the delete is refused
    // while such rows exist.
    g[2] << OracleTable(QStringLiteral("MEData"),
                        {OracleKey("DataID", "pk_MEData"),
                         QStringLiteral("PointID NUMBER(11,0) NOT NULL CONSTRAINT fk_MEDataPoint REFERENCES Point(PointID) ON DELETE CASCADE"),
                         QStringLiteral("MeasDate NUMBER(20,10) DEFAULT 0 NOT NULL"),
                         QStringLiteral("TransDate NUMBER(20,10) DEFAULT 0 NOT NULL"),
                         QStringLiteral("MEValue NUMBER(38,6) DEFAULT 0 NOT NULL"),
                         QStringLiteral("BaseLine NUMBER(1,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagLogic NUMBER(1,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagByte NUMBER(3,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagLong NUMBER(11,0) DEFAULT 0 NOT NULL"),
                         QStringLiteral("FlagKey VARCHAR2(255) DEFAULT '0' NOT NULL")},
                        QStringLiteral("DataID"), QStringLiteral("SEQ_MEDATA"), QStringLiteral("TRG_MEDATA"));
    // No key is passed, so this is one statement without sequence or trigger. Both references
    // cascade, so a row goes when either its GMACHINE or its POINT row is deleted.
    g[3] << OracleTable(
        QStringLiteral("GMEDATA"),
        {QStringLiteral("GMID NUMBER(11,0) NOT NULL CONSTRAINT GGMEDATA2MACHINE REFERENCES GMACHINE(GMID) ON DELETE CASCADE"),
         QStringLiteral("POINTID NUMBER(11,0) NOT NULL CONSTRAINT GGMEDATA2POINT REFERENCES POINT(POINTID) ON DELETE CASCADE"),
         QStringLiteral("GDName VARCHAR2(255) DEFAULT '0' NOT NULL"), QStringLiteral("GDComents VARCHAR2(255) DEFAULT '0' NOT NULL"),
         QStringLiteral("GDLineX1 NUMBER(38,6) DEFAULT 0 NOT NULL"), QStringLiteral("GDLinex2 NUMBER(38,6) DEFAULT 0 NOT NULL"),
         QStringLiteral("GDLineY1 NUMBER(38,6) DEFAULT 0 NOT NULL"), QStringLiteral("GDLineY2 NUMBER(38,6) DEFAULT 0 NOT NULL"),
         QStringLiteral("GDLabelTop NUMBER(38,6) DEFAULT 0 NOT NULL"), QStringLiteral("GDLabelLeft NUMBER(38,6) DEFAULT 0 NOT NULL"),
         QStringLiteral("GDBackStyle NUMBER(3,0) DEFAULT 0 NOT NULL"), QStringLiteral("GDBackColor NUMBER(11,0) DEFAULT 0 NOT NULL"),
         QStringLiteral("GDSpText VARCHAR2(255) DEFAULT 0 NOT NULL"), QStringLiteral("GDSpLong NUMBER(11,0) DEFAULT 0 NOT NULL"),
         QStringLiteral("GDSpBoolean NUMBER(1,0) DEFAULT 0 NOT NULL")});
    g[4] << OracleAdd("Data", QStringLiteral("SavedSpeed"), "NUMBER(38,6)", "0");
    for (const char *c : {"Option", "Detection", "HPFilter", "LPFilter", "InstrumentType"})
        g[4] << OracleAdd("Data", column(c), n11, "0");
    g[5] << OracleAdd("Data", QStringLiteral("JX_BCFreqFilter"), "NUMBER(38,6)", "500")
         << OracleAdd("Data", QStringLiteral("JX_FreqRange"), "NUMBER(38,6)", "1600");
    // Holds what differs between the two signal tables, so that their common columns are written
    // once.
    struct Signal
    {
        // Index into `g`. It must stay below 8, where columns are first added to these tables.
        int group;
        const char *table, *pk, *fk, *sequence, *trigger;
    };
    for (const Signal &s : {Signal{6, "TimeSignalData", "pk_TimeSignalData", "fk_TimeSignalDATADIRECTION",
                                   "SEQ_TimeSignalDATA", "TRG_TimeSignalDATA"},
                            Signal{7, "EnvelopeData", "pk_EnvelopeData", "fk_EnvelopeDataDATADIRECTION",
                                   "SEQ_EnvelopeDATA", "TRG_EnvelopeDATA"}}) {
        // DataID and DirectionID are built apart from the rest: the first is filled by the
        // trigger, the second has a reference and no default, so an insert must supply a valid
        // DirectionID.
        QStringList columns{OracleKey("DataID", s.pk),
                            QStringLiteral("DirectionID NUMBER(11,0) NOT NULL CONSTRAINT ") + QLatin1String(s.fk)
                                + QStringLiteral(" REFERENCES DIRECTION(DIRECTIONID) ON DELETE CASCADE")};
        static const char *const rest[][2] = {
            {"PointID", "NUMBER(11,0)"},       {"MeasDate", "NUMBER(20,10)"},     {"TransDate", "NUMBER(20,10)"},
            {"Sensitivity", "NUMBER(38,6)"},   {"BC", "NUMBER(38,6)"},            {"Unit", "VARCHAR2(10)"},
            {"MeasSpeed", "NUMBER(38,6)"},     {"UnitCode", "NUMBER(3,0)"},       {"AverageCode", "NUMBER(3,0)"},
            {"BandWidth", "NUMBER(38,6)"},     {"NoLines", "NUMBER(11,0)"},       {"ValuePeakMaxV", "NUMBER(38,6)"},
            {"FreqPeakMaxV", "NUMBER(38,6)"},  {"TotalRMSD", "NUMBER(38,6)"},     {"TotalRMSV", "NUMBER(38,6)"},
            {"TotalRMSA", "NUMBER(38,6)"},     {"TotalPeakD", "NUMBER(38,6)"},    {"TotalPeakV", "NUMBER(38,6)"},
            {"TotalPeakA", "NUMBER(38,6)"},    {"BaseLine", "NUMBER(1,0)"},       {"DefectCursorType", "NUMBER(11,0)"},
            {"FlagLogic", "NUMBER(1,0)"},      {"FlagByte", "NUMBER(3,0)"},       {"FlagLong", "NUMBER(11,0)"},
            {"FlagKey", "VARCHAR2(255)"},
        };
        for (const auto &c : rest) {
            // The type decides the form of the default: Unit becomes VARCHAR2(10) DEFAULT '0' NOT
            // NULL, BC becomes NUMBER(38,6) DEFAULT 0 NOT NULL.
            const bool text = QLatin1String(c[1]).startsWith(QLatin1String("VARCHAR2"));
            columns << QLatin1String(c[0]) + QLatin1Char(' ') + QLatin1String(c[1])
                    + (text ? QStringLiteral(" DEFAULT '0' NOT NULL") : QStringLiteral(" DEFAULT 0 NOT NULL"));
        }
        // As on SQL Server, the column for the long data bears the table's name. Oracle allows one
        // LONG or LONG RAW column in a table, so no second one can be added later.
        columns << QLatin1String(s.table) + QStringLiteral(" LONG RAW");
        g[s.group] << OracleTable(QLatin1String(s.table), columns, QStringLiteral("DataID"), QLatin1String(s.sequence),
                                  QLatin1String(s.trigger));
    }
    // These texts are limited to 255 here, whereas ntext on SQL Server takes far longer ones; code
    // that writes to both has to keep to the smaller limit.
    for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"})
        g[8] << OracleAdd(table, QStringLiteral("UserComments"), "VARCHAR2(255)", nullptr);
    for (const char *table : {"TimeSignalData", "Data", "EnvelopeData"})
        g[9] << OracleAdd(table, QStringLiteral("LabelDetails"), "VARCHAR2(255)", nullptr);
    g[10] << OracleAdd("Direction", QStringLiteral("RCollectEnv_FRange"), "NUMBER(38,6)", "255");
    g[11] << OracleAdd("EnvelopeData", QStringLiteral("SavedSpeed"), "NUMBER(38,6)", "0");
    // The last argument drops NOT NULL: rows get 0 by default, but NULL can be stored.
    g[12] << OracleAdd("Notepad", QStringLiteral("IsBalancing"), "NUMBER(3,0)", "0", false);
    g[13] << OracleTable(QStringLiteral("InfoDB"), {QStringLiteral("Contents VARCHAR2(255) DEFAULT '0' NOT NULL"),
                                                    QStringLiteral("Value VARCHAR2(255) DEFAULT '0' NOT NULL")});
    // The key ID is numbered by SEQ_NarrowBand through its trigger, and deleting a Direction
    // removes its bands.
    g[14] << OracleTable(
        QStringLiteral("NarrowBand"),
        {OracleKey("ID", "pk_NarrowBand"),
         QStringLiteral("DirectionID NUMBER(11,0) NOT NULL CONSTRAINT fk_NarrowBandPoint REFERENCES Direction(DirectionID) ON DELETE CASCADE"),
         QStringLiteral("BandName VARCHAR2(255) DEFAULT '0' NOT NULL"), QStringLiteral("Multiply NUMBER(20,10) DEFAULT 0 NOT NULL"),
         QStringLiteral("Value NUMBER(38,6) DEFAULT 0 NOT NULL"), QStringLiteral("Gap NUMBER(20,10) DEFAULT 0 NOT NULL"),
         QStringLiteral("Warning NUMBER(20,10) DEFAULT 0 NOT NULL"), QStringLiteral("Danger NUMBER(20,10) DEFAULT 0 NOT NULL"),
         QStringLiteral("SpeedCalcID NUMBER(11,0) DEFAULT 0 NOT NULL"), QStringLiteral("SpeedTypeID NUMBER(11,0) DEFAULT 0 NOT NULL"),
         QStringLiteral("BandEnable NUMBER(1,0) DEFAULT '0' NOT NULL")},
        QStringLiteral("ID"), QStringLiteral("SEQ_NarrowBand"), QStringLiteral("TRG_NarrowBand"));
    return g;
}

void UpgradeSqlServerSchema(StatementRunner &connection)
{
    RunGroups(connection, SqlServerUpgradeGroups());
}

void UpgradeOracleSchema(StatementRunner &connection)
{
    RunGroups(connection, OracleUpgradeGroups());
}

// Picks the SQL dialect from the kind of server. Local and network SQL Server get the same
// upgrade.
void UpgradeServerSchema(DbConnection &connection, qint32 serverKind)
{
    // Any other kind matches neither branch, and the connection is left untouched, without an
    // error.
    if (serverKind == ServerKind::LocalSqlServer || serverKind == ServerKind::NetworkSqlServer)
        UpgradeSqlServerSchema(connection);
    else if (serverKind == ServerKind::Oracle)
        UpgradeOracleSchema(connection);
}
