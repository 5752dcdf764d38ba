#include "database/serverschema.h"

#include <QHash>

namespace {

// One column as "name:type[:default]". Types: I int identity, i int,
// s smallint, t tinyint, b bit, r real, f float, d decimal (20,10),
// n<size> nvarchar (size), N ntext, X image. A default in quotes is a text.
ServerColumn Parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    ServerColumn c;
    c.name = parts.value(0);
    const QString type = parts.value(1);
    switch (type.at(0).toLatin1()) {
    case 'I': c.type = ServerType::Int; c.identity = true; break;
    case 'i': c.type = ServerType::Int; break;
    case 's': c.type = ServerType::SmallInt; break;
    case 't': c.type = ServerType::TinyInt; break;
    case 'b': c.type = ServerType::Bit; break;
    case 'r': c.type = ServerType::Real; break;
    case 'f': c.type = ServerType::Float; break;
    case 'd': c.type = ServerType::Decimal; break;
    case 'n': c.type = ServerType::NVarChar; c.size = type.mid(1).toInt(); break;
    case 'N': c.type = ServerType::NText; break;
    default: c.type = ServerType::Image; break;
    }
    const QString def = parts.value(2);
    c.def = def.startsWith(QLatin1Char('\'')) ? QLatin1Char('N') + def : def;
    return c;
}

void Add(ServerTable &t, std::initializer_list<const char *> specs)
{
    for (const char *s : specs)
        t.columns << Parse(QLatin1String(s));
}

void AddRepeated(ServerTable &t, int count, std::initializer_list<const char *> specs)
{
    for (int k = 1; k <= count; ++k) {
        for (const char *s : specs)
            t.columns << Parse(QString::fromLatin1(s).replace(QLatin1Char('#'), QString::number(k)));
    }
}

// The position, line and background columns of the three tag tables.
void AddTag(ServerTable &t, const char *prefix)
{
    for (const char *s : {"#Name:n255:0", "#Coments:n255:0", "#LineX1:r:0", "#Linex2:r:0", "#LineY1:r:0", "#LineY2:r:0",
                          "#LabelTop:r:0", "#LabelLeft:r:0", "#BackStyle:t:0", "#BackColor:i:0", "#SpText:n255:0",
                          "#SpLong:i:0", "#SpBoolean:b:0"})
        t.columns << Parse(QString::fromLatin1(s).replace(QLatin1Char('#'), QLatin1String(prefix)));
}

ServerTable Table(const char *name)
{
    ServerTable t;
    t.name = QLatin1String(name);
    return t;
}

QVector<ServerTable> BuildTables()
{
    QVector<ServerTable> tables;
    ServerTable t = Table("Plant");
    Add(t, {"PlantID:I", "Name:n255:0", "TreeOrder:i:2147480000", "FlagLogic:b:0", "FlagLong:i:0", "FlagByte:t:0",
            "FlagKey:n255:0"});
    tables << t;

    t = Table("Machine");
    Add(t, {"PlantID:i:0", "MachineID:I", "Name:n255:0", "LblRPM:n12:'RPM'", "ValueRPM:f:50", "LblRPMs:n12:'RPMs'",
            "ValueRPMs:f:1", "MachSpeedRef:s:2"});
    AddRepeated(t, 5, {"RefSpeedMult#:s:0", "MultCoef#:f:1", "LblMult#:n12:'Multiply#'"});
    Add(t, {"ValueLF:f:50", "LblLF:n12:'LineFreq'", "NosOfPole:s:1", "LblPPFreq:n12:'PP'", "NosOfBars:s:1",
            "LblRBPFreq:n12:'RBP'", "BeltInCoef:s:2", "DriverDia:f:10", "BeltLen:f:100", "LblDriverDefFreq:n12:'BF'",
            "Note:n255:' '", "TreeOrder:i:2147480000", "FlagLogic:b:0", "FlagByte:t:0", "FlagLong:i:0",
            "FlagKey:n255:0", "MachPicture:X"});
    tables << t;

    t = Table("MachDesc");
    Add(t, {"MachineID:i:0", "Description:N"});
    tables << t;

    t = Table("NotePad");
    Add(t, {"MachineID:i:0", "NoteDate:d:0", "FlagLogic:b:0", "FlagLong:i:0", "FlagByte:t:0", "Notes:N"});
    t.primaryKey = QStringList{QStringLiteral("MACHINEID"), QStringLiteral("NoteDate")};
    tables << t;

    t = Table("Point");
    Add(t, {"PointID:I", "MachineID:i:0", "Name:n255:0", "lblPointSpeed:n50:'Speed'", "Z1:r:0", "LBLZ1:n25:'GM'",
            "Z2ID:i:0", "PointSpeedCoef:r:1", "PointSpeedRef:s:0"});
    AddRepeated(t, 4, {"BearProducer#:n25:0", "BearType#:n25:0", "BearInner#:b:1", "CoefFTF#:f:0", "CoefBSF#:f:0",
                       "CoefBPFO#:f:0", "CoefBPFI#:f:0"});
    Add(t, {"TreeOrder:i:2147480000", "FlagByte:t:0", "FlagLogic:b:0", "FlagKey:n255:0", "FlagLong:i:0"});
    tables << t;

    t = Table("Direction");
    Add(t, {"PointID:i:0", "DirectionID:I", "Name:n255:0", "OverallW:f:0", "OverallD:f:0", "OverallWg:f:0",
            "OverallDg:f:0", "RSampleNos:t:1", "RTransdID:t:1", "RFmax:f:2000", "RResolution:f:0.5", "AlarmUnit:s:1",
            "AlarmAverage:f:50", "RCollectBC:b:0", "RCollectEnv:b:0", "RcollectTime:b:0", "TreeOrder:i:2147480000"});
    AddRepeated(t, 5, {"NarrowAL#:r:0"});
    Add(t, {"NarrowAL6:r:255", "FlagLogic:b:0", "FlagByte:t:0", "FlagLong:i:0", "FlagKey:n255:0"});
    tables << t;

    t = Table("Data");
    Add(t, {"DataID:I", "DirectionID:i:0", "PointID:i:0", "MeasDate:d:0", "TransDate:d:0", "Sensitivity:r:0",
            "BC:f:0", "Unit:n10:0", "MeasSpeed:f:0", "UnitCode:t:0", "AverageCode:t:0", "BandWidth:r:0",
            "NoLines:i:0", "ValuePeakMaxV:r:0", "FreqPeakMaxV:r:0", "TotalRMSD:r:0", "TotalRMSV:r:0",
            "TotalRMSA:r:0", "TotalPeakD:r:0", "TotalPeakV:r:0", "TotalPeakA:r:0", "BaseLine:b:0",
            "DefectCursorType:i:0", "FlagLogic:b:0", "FlagByte:t:0", "FlagLong:i:0", "FlagKey:n255:0",
            "Specdata:X"});
    tables << t;

    t = Table("GraphDatabase");
    Add(t, {"GGID:I", "GGName:n255:0", "GGComents:n255:0", "GGSpText:n255:0", "GGSpLong:i:0", "GGSpBoolean:b:0",
            "GPLineColor:i:0", "GPLabelSize:i:0", "GPIsLine:b:0", "GGPicture:X"});
    tables << t;

    t = Table("GPlant");
    Add(t, {"GPID:I", "GGID:i:0", "PlantID:i:0"});
    AddTag(t, "GP");
    Add(t, {"GMLineColor:i:0", "GMLabelSize:i:0", "GMIsLine:b:0", "GPPicture:X"});
    tables << t;

    t = Table("GMachine");
    Add(t, {"GMID:I", "GPID:i:0", "MachineID:i:0"});
    AddTag(t, "GM");
    Add(t, {"GDLineColor:i:0", "GDLabelSize:i:0", "GDIsLine:b:0", "GMPicture:X"});
    tables << t;

    t = Table("GDirection");
    Add(t, {"GMID:i:0", "DirectionID:i:0"});
    AddTag(t, "GD");
    tables << t;

    t = Table("Route");
    Add(t, {"RRID:I", "RRName:n255:0", "RRMach:i:0", "RRPoint:i:0", "RRDir:i:0", "RRSpText:n255:0", "RRSpLong:i:0",
            "RRSpBoolean:b:0"});
    tables << t;

    struct RouteLevel
    {
        const char *table, *p, *key, *parentKey, *child;
    };
    for (const RouteLevel &r : {RouteLevel{"RPlant", "RF", "RFID", "RRID", "PlantID"},
                                RouteLevel{"RMachine", "RM", "RMID", "RFID", "MachineID"},
                                RouteLevel{"RPoint", "RP", "RPID", "RMID", "PointID"},
                                RouteLevel{"RDirection", "RD", "RDID", "RPID", "DirectionID"}}) {
        t = Table(r.table);
        const QString p = QLatin1String(r.p);
        t.columns << Parse(QLatin1String(r.key) + QStringLiteral(":I")) << Parse(QLatin1String(r.parentKey) + QStringLiteral(":i:0"))
                  << Parse(QLatin1String(r.child) + QStringLiteral(":i:0")) << Parse(p + QStringLiteral("Index:i:0"))
                  << Parse(p + QStringLiteral("SpText:n255:0")) << Parse(p + QStringLiteral("SpLong:i:0"))
                  << Parse(p + QStringLiteral("SpBoolean:b:0"));
        tables << t;
    }

    for (ServerTable &table : tables) {
        for (const ServerColumn &c : std::as_const(table.columns)) {
            if (c.identity)
                table.primaryKey = QStringList{c.name};
            if (c.type == ServerType::NText || c.type == ServerType::Image)
                table.longData = true;
        }
    }
    return tables;
}

QVector<ServerRelation> BuildRelations()
{
    static const char *const rows[][3] = {
        {"Machine", "PlantID", "Plant"},          {"MachDesc", "MachineID", "Machine"},
        {"NotePad", "MachineID", "Machine"},      {"Point", "MachineID", "Machine"},
        {"Direction", "PointID", "Point"},        {"Data", "DirectionID", "Direction"},
        {"GPlant", "GGID", "GraphDatabase"},      {"GPlant", "PlantID", "Plant"},
        {"GMachine", "GPID", "GPlant"},           {"GMachine", "MachineID", "Machine"},
        {"GDirection", "DirectionID", "Direction"}, {"GDirection", "GMID", "GMachine"},
        {"RPlant", "PlantID", "Plant"},           {"RPlant", "RRID", "Route"},
        {"RMachine", "MachineID", "Machine"},     {"RMachine", "RFID", "RPlant"},
        {"RPoint", "PointID", "Point"},           {"RPoint", "RMID", "RMachine"},
        {"RDirection", "DirectionID", "Direction"}, {"RDirection", "RPID", "RPoint"},
    };
    QVector<ServerRelation> relations;
    for (const auto &r : rows) {
        const QString table = QLatin1String(r[0]), referenced = QLatin1String(r[2]);
        relations << ServerRelation{QStringLiteral("FK_") + table + QLatin1Char('_') + referenced, table,
                                    QLatin1String(r[1]), referenced};
    }
    return relations;
}

QString SqlServerType(const ServerColumn &c)
{
    switch (c.type) {
    case ServerType::Int: return c.identity ? QStringLiteral("int IDENTITY (1, 1)") : QStringLiteral("int");
    case ServerType::SmallInt: return QStringLiteral("smallint");
    case ServerType::TinyInt: return QStringLiteral("tinyint");
    case ServerType::Bit: return QStringLiteral("bit");
    case ServerType::Real: return QStringLiteral("real");
    case ServerType::Float: return QStringLiteral("float");
    case ServerType::Decimal: return QStringLiteral("decimal (20, 10)");
    case ServerType::NVarChar: return QStringLiteral("nvarchar (%1)").arg(c.size);
    case ServerType::NText: return QStringLiteral("ntext");
    case ServerType::Image: return QStringLiteral("image");
    }
    return {};
}

bool IsLong(const ServerColumn &c)
{
    return c.type == ServerType::NText || c.type == ServerType::Image;
}

QString Dbo(const QString &table)
{
    return QStringLiteral("[dbo].") + SqlServerName(table);
}

} // namespace

QString SqlServerCreateTableSql(const ServerTable &t, const QString &prefix)
{
    QStringList columns;
    for (const ServerColumn &c : t.columns)
        columns << SqlServerName(c.name) + QLatin1Char(' ') + SqlServerType(c) + (IsLong(c) ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    QString sql = QStringLiteral("CREATE TABLE ") + prefix + SqlServerName(t.name) + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
        + QStringLiteral(") ON [PRIMARY]");
    if (t.longData)
        sql += QStringLiteral(" TEXTIMAGE_ON [OrvImage]");
    return sql;
}

QString SqlServerDefaultsSql(const ServerTable &t, const QString &prefix)
{
    QStringList parts;
    for (const ServerColumn &c : t.columns) {
        if (c.identity || IsLong(c))
            continue;
        QString constraint = QStringLiteral("DF_") + t.name + QLatin1Char('_') + c.name;
        QString column = c.name;
        if (t.name == QLatin1String("Point") && c.name == QLatin1String("FlagLogic"))
            constraint = QStringLiteral("DF_Point_FlagLOGIC"), column = QStringLiteral("FlagLOGIC");
        // Named after another column since the table's first form.
        if (t.name == QLatin1String("MEData") && c.name == QLatin1String("MEValue"))
            constraint = QStringLiteral("DF_MEData_TotalRMSD");
        parts << QStringLiteral("CONSTRAINT ") + SqlServerName(constraint) + QStringLiteral(" DEFAULT (") + c.def
                + QStringLiteral(") FOR ") + SqlServerName(column);
    }
    if (!t.primaryKey.isEmpty()) {
        QStringList keys;
        for (const QString &k : t.primaryKey)
            keys << SqlServerName(k);
        parts << QStringLiteral("CONSTRAINT ") + SqlServerName(QStringLiteral("PK_") + t.name)
                + QStringLiteral(" PRIMARY KEY NONCLUSTERED (") + keys.join(QStringLiteral(", "))
                + QStringLiteral(") ON [OrvIndex]");
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("ALTER TABLE ") + prefix + SqlServerName(t.name) + QStringLiteral(" ADD ") + parts.join(QStringLiteral(", "));
}

QString SqlServerForeignKeySql(const QString &table, const QString &name, const QString &column,
                               const QString &referenced, const QString &prefix)
{
    return QStringLiteral("ALTER TABLE ") + prefix + SqlServerName(table) + QStringLiteral(" ADD CONSTRAINT ")
        + SqlServerName(name) + QStringLiteral(" FOREIGN KEY (") + SqlServerName(column) + QStringLiteral(") REFERENCES ")
        + prefix + SqlServerName(referenced) + QStringLiteral(" (") + SqlServerName(column) + QLatin1Char(')');
}

ServerTable ServerTableOf(const QString &name, const QStringList &columns)
{
    ServerTable t;
    t.name = name;
    for (const QString &c : columns)
        t.columns << Parse(c);
    for (const ServerColumn &c : std::as_const(t.columns)) {
        if (c.identity)
            t.primaryKey = QStringList{c.name};
        if (IsLong(c))
            t.longData = true;
    }
    return t;
}

namespace {

QString RelationsSql(const QString &table)
{
    QStringList parts;
    for (const ServerRelation &r : ServerRelations()) {
        if (r.table != table)
            continue;
        parts << QStringLiteral("CONSTRAINT ") + SqlServerName(r.name) + QStringLiteral(" FOREIGN KEY (")
                + SqlServerName(r.column) + QStringLiteral(") REFERENCES ") + Dbo(r.referenced) + QStringLiteral(" (")
                + SqlServerName(r.column) + QLatin1Char(')');
    }
    return QStringLiteral("ALTER TABLE ") + Dbo(table) + QStringLiteral(" ADD ") + parts.join(QStringLiteral(", "));
}

const ServerTable &TableNamed(const QString &name)
{
    for (const ServerTable &t : ServerBaseTables()) {
        if (t.name == name)
            return t;
    }
    static const ServerTable none;
    return none;
}

// Oracle: the constraint names of the keys and of the references.
const QHash<QString, QString> &OraclePrimaryKeys()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("Plant"), QStringLiteral("pk_plant")},       {QStringLiteral("Machine"), QStringLiteral("pk_machine")},
        {QStringLiteral("Point"), QStringLiteral("pk_point")},       {QStringLiteral("Direction"), QStringLiteral("pk_direction")},
        {QStringLiteral("Data"), QStringLiteral("pk_data")},         {QStringLiteral("GraphDatabase"), QStringLiteral("pk_graf")},
        {QStringLiteral("GPlant"), QStringLiteral("pk_gplant")},     {QStringLiteral("GMachine"), QStringLiteral("pk_gmachine")},
        {QStringLiteral("Route"), QStringLiteral("pk_route")},       {QStringLiteral("RPlant"), QStringLiteral("pk_rplant")},
        {QStringLiteral("RMachine"), QStringLiteral("pk_rmachine")}, {QStringLiteral("RPoint"), QStringLiteral("pk_rpoint")},
        {QStringLiteral("RDirection"), QStringLiteral("pk_rdirection")},
    };
    return names;
}

QString OracleReferenceName(const QString &table, const QString &column)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("Machine.PlantID"), QStringLiteral("fk_MachinePlant")},
        {QStringLiteral("MachDesc.MachineID"), QStringLiteral("MachDescMachine")},
        {QStringLiteral("Point.MachineID"), QStringLiteral("fk_pointMachine")},
        {QStringLiteral("Direction.PointID"), QStringLiteral("fk_DIRECTIONPOINT")},
        {QStringLiteral("Data.DirectionID"), QStringLiteral("fk_DATADIRECTION")},
        {QStringLiteral("GPlant.GGID"), QStringLiteral("fk_gplantgraf")},
        {QStringLiteral("GPlant.PlantID"), QStringLiteral("fk_gplantplant")},
        {QStringLiteral("GMachine.GPID"), QStringLiteral("fk_gmachinegplant")},
        {QStringLiteral("GMachine.MachineID"), QStringLiteral("fk_gmachinemachine")},
        {QStringLiteral("GDirection.GMID"), QStringLiteral("GDIRECTIONMACHINE")},
        {QStringLiteral("GDirection.DirectionID"), QStringLiteral("GDIRECTION2DIRECTION")},
        {QStringLiteral("RPlant.RRID"), QStringLiteral("RPlantpoute")},
        {QStringLiteral("RPlant.PlantID"), QStringLiteral("RPlantplant")},
        {QStringLiteral("RMachine.RFID"), QStringLiteral("rmachineRPlant")},
        {QStringLiteral("RMachine.MachineID"), QStringLiteral("Rmachinemachine")},
        {QStringLiteral("RPoint.RMID"), QStringLiteral("RPointrmachine")},
        {QStringLiteral("RPoint.PointID"), QStringLiteral("RPointpoint")},
        {QStringLiteral("RDirection.RPID"), QStringLiteral("Rdirrpoint")},
        {QStringLiteral("RDirection.DirectionID"), QStringLiteral("Rdirdir")},
    };
    return names.value(table + QLatin1Char('.') + column);
}

QString OracleType(const QString &table, const ServerColumn &c)
{
    switch (c.type) {
    case ServerType::Int: return QStringLiteral("NUMBER (11,0)");
    case ServerType::SmallInt:
        return table == QLatin1String("Machine") && c.name.startsWith(QLatin1String("RefSpeedMult"))
            ? QStringLiteral("NUMBER (3,0)")
            : QStringLiteral("NUMBER (6,0)");
    case ServerType::TinyInt: return QStringLiteral("NUMBER (3,0)");
    case ServerType::Bit: return QStringLiteral("NUMBER (1,0)");
    case ServerType::Real:
    case ServerType::Float: return QStringLiteral("NUMBER (38,6)");
    case ServerType::Decimal: return QStringLiteral("NUMBER (20,10)");
    case ServerType::NVarChar: return QStringLiteral("VARCHAR2 (%1)").arg(c.size);
    case ServerType::NText: return QStringLiteral("LONG");
    case ServerType::Image: return QStringLiteral("LONG RAW");
    }
    return {};
}

QString OracleColumnSql(const ServerTable &t, const ServerColumn &c)
{
    QString sql = c.name + QLatin1Char(' ') + OracleType(t.name, c);
    const QString reference = OracleReferenceName(t.name, c.name);
    if (c.identity) {
        return sql + QStringLiteral(" CONSTRAINT ") + OraclePrimaryKeys().value(t.name)
            + QStringLiteral(" PRIMARY KEY USING INDEX TABLESPACE orv_INDEX storage (MAXEXTENTS UNLIMITED)");
    }
    if (IsLong(c) || c.name == QLatin1String("RMSpBoolean") || c.name == QLatin1String("RPSpBoolean")
        || c.name == QLatin1String("RDSpBoolean"))
        return sql;
    const bool text = c.type == ServerType::NVarChar;
    const bool noDefault = (!reference.isEmpty() && t.name != QLatin1String("MachDesc"))
        || (t.name == QLatin1String("NotePad") && c.name == QLatin1String("MachineID"));
    if (!noDefault) {
        const QString def = c.name == QLatin1String("NarrowAL6") ? QStringLiteral("255")
                                                                  : (text ? QStringLiteral("'0'") : QStringLiteral("0"));
        sql += QStringLiteral(" DEFAULT ") + def;
    }
    sql += QStringLiteral(" NOT NULL");
    if (!reference.isEmpty()) {
        for (const ServerRelation &r : ServerRelations()) {
            if (r.table == t.name && r.column == c.name) {
                sql += QStringLiteral(" CONSTRAINT ") + reference + QStringLiteral(" REFERENCES ") + r.referenced
                    + QLatin1Char('(') + r.column + QStringLiteral(") ON DELETE CASCADE");
            }
        }
    }
    return sql;
}

} // namespace

const QVector<ServerTable> &ServerBaseTables()
{
    static const QVector<ServerTable> tables = BuildTables();
    return tables;
}

const QVector<ServerRelation> &ServerRelations()
{
    static const QVector<ServerRelation> relations = BuildRelations();
    return relations;
}

QString SqlServerName(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + escaped + QLatin1Char(']');
}

QString SqlServerLiteral(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("N'") + escaped + QLatin1Char('\'');
}

QString SqlServerCreateDatabaseSql(const QString &name, const QString &folder)
{
    auto file = [&](const char *logical, const char *suffix, const char *maxSize) {
        return QStringLiteral("(NAME = N'%1', FILENAME = %2, SIZE = 10MB, MAXSIZE = %3, FILEGROWTH = 10%)")
            .arg(QLatin1String(logical), SqlServerLiteral(folder + name + QLatin1String(suffix)), QLatin1String(maxSize));
    };
    return QStringLiteral("CREATE DATABASE ") + SqlServerName(name) + QStringLiteral(" ON PRIMARY ")
        + file("OrvTable_dat", "_table.ov7", "UNLIMITED") + QStringLiteral(", FILEGROUP [OrvIndex] ")
        + file("OrvIndex_dat", "_index.ov7", "UNLIMITED") + QStringLiteral(", FILEGROUP [OrvImage] ")
        + file("OrvImage_dat", "_image.ov7", "UNLIMITED") + QStringLiteral(" LOG ON ")
        + file("Orv_log", "_log.ov7", "100");
}

QString SqlServerRecoverySimpleSql(const QString &name)
{
    return QStringLiteral("ALTER DATABASE ") + SqlServerName(name) + QStringLiteral(" SET RECOVERY SIMPLE");
}

QVector<CreationStep> SqlServerSchemaSteps()
{
    QVector<CreationStep> steps;
    for (const ServerTable &t : ServerBaseTables()) {
        steps << CreationStep{SqlServerCreateTableSql(t, QStringLiteral("[dbo].")), QStringLiteral("Table '%1' created ...").arg(t.name),
                              QStringLiteral("Table '%1' failed to create ...").arg(t.name)};
    }
    // Defaults and key (D), or relations (R), with the texts of each statement.
    struct Row
    {
        const char *table;
        char kind;
        const char *log;
        const char *failure;
    };
    static const Row rows[] = {
        {"Plant", 'D', "Alter table 'Plant' OK,", "Alter 'Plant' failed  ..."},
        {"Machine", 'D', "Alter table 'Machine' OK,", "Alter 'Machine' failed  ..."},
        {"Machine", 'R', "Relation on table 'Machine' OK,", "Fail to relate 'Machine' ..."},
        {"MachDesc", 'D', "Alter table 'MachDesc' OK,", "Fail to alter 'MachDesc' ..."},
        {"MachDesc", 'R', "Relation on table 'MachDesc' OK,", "Fail to relate 'MachDesc' ..."},
        {"NotePad", 'D', "Alter table 'NotePad' OK,", "Alter 'NotePad' failed  ..."},
        {"NotePad", 'R', "Relation on table 'Notepad' OK,", "Fail to relate 'NotePad' ..."},
        {"Point", 'D', "Alter table 'Point' OK,", "Alter 'Point' failed  ..."},
        {"Point", 'R', "Relation on table 'Point' OK,", "Fail to relate 'Point' ..."},
        {"Direction", 'D', "Alter table 'Direction' OK,", "Alter 'Direction' failed  ..."},
        {"Direction", 'R', "Relation on table 'Direction' OK,", "Fail to relate 'Direction' ..."},
        {"Data", 'D', "Alter table 'Data' OK,", "Alter 'Data' failed  ..."},
        {"Data", 'R', "Relation on table 'Data' OK,", "Fail to relate 'Data' ..."},
        {"GraphDatabase", 'D', "Alter table 'GraphDatabase' OK,", "Alter 'GraphDatabase' failed  ..."},
        {"GPlant", 'D', "Alter table 'GPlant' OK,", "Alter 'GPlant' failed  ..."},
        {"GPlant", 'R', "Relations on table 'GPlant' OK,", "Fail to relate 'GPlant' ..."},
        {"GMachine", 'D', "Alter table 'GMachine' OK,", "Alter 'GMachine' failed  ..."},
        {"GMachine", 'R', "Relations on table 'GMachine' OK,", "Fail to relate 'GMachine' ..."},
        {"GDirection", 'D', "Alter table 'GDirection' OK,", "Fail to alter 'GDirection' ..."},
        {"GDirection", 'R', "Relations on table 'GDirection' OK,", "Fail to relate 'GDirection' ..."},
        {"Route", 'D', "Alter table 'Route' OK,", "Alter 'Route' failed  ..."},
        {"RPlant", 'D', "Alter table 'RPlant' OK,", "Alter 'RPlant' failed  ..."},
        {"RPlant", 'R', "Relations on table 'RPlant' OK,", "Fail to relate 'RPlant' ..."},
        {"RMachine", 'D', "Alter table 'RMachine' OK,", "Alter 'RMachine' failed  ..."},
        {"RMachine", 'R', "Relations on table 'RMachine' OK,", "Fail to relate 'RMachine' ..."},
        {"RPoint", 'D', "Alter table 'RPoint' OK,", "Alter 'RPoint' failed  ..."},
        {"RPoint", 'R', "Relations on table 'RPoint' OK,", "Fail to relate 'RPoint' ..."},
        {"RDirection", 'D', "Alter table 'RDirection' OK,", "Fail to alter 'RDirection' ..."},
        {"RDirection", 'R', "Relations on table 'RDirection' OK,", "Fail to relate 'RDirection' ..."},
    };
    for (const Row &r : rows) {
        const QString table = QLatin1String(r.table);
        steps << CreationStep{r.kind == 'D' ? SqlServerDefaultsSql(TableNamed(table), QStringLiteral("[dbo].")) : RelationsSql(table),
                              QLatin1String(r.log), QLatin1String(r.failure)};
    }
    return steps;
}

QString OracleSequenceSql(const QString &sequence)
{
    return QStringLiteral("CREATE SEQUENCE ") + sequence + QStringLiteral(" INCREMENT BY 1 START WITH 1");
}

QString OracleTriggerSql(const QString &trigger, const QString &table, const QString &keyColumn, const QString &sequence)
{
    return QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW\n"
                          "DECLARE\n"
                          "  iCounter %2.%3%TYPE;\n"
                          "  cannot_change_counter EXCEPTION;\n"
                          "BEGIN\n"
                          "  IF INSERTING THEN\n"
                          "    SELECT %4.NEXTVAL INTO iCounter FROM Dual;\n"
                          "    :NEW.%3 := iCounter;\n"
                          "  END IF;\n"
                          "  IF UPDATING THEN\n"
                          "    IF NOT (:NEW.%3 = :OLD.%3) THEN\n"
                          "      RAISE cannot_change_counter;\n"
                          "    END IF;\n"
                          "  END IF;\n"
                          "EXCEPTION\n"
                          "  WHEN cannot_change_counter THEN\n"
                          "    raise_application_error(-20000, 'Cannot Change Counter Value');\n"
                          "END;")
        .arg(trigger, table, keyColumn, sequence);
}

QVector<OracleGroup> OracleSchemaGroups()
{
    QVector<OracleGroup> groups;
    for (const ServerTable &t : ServerBaseTables()) {
        QStringList columns;
        for (const ServerColumn &c : t.columns)
            columns << OracleColumnSql(t, c);
        OracleGroup g;
        g.statements << QStringLiteral("CREATE TABLE ") + t.name + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                + QStringLiteral(") TABLESPACE Orv_table");
        if (t.name == QLatin1String("NotePad"))
            g.statements << QStringLiteral("ALTER TABLE NOTEPAD ADD PRIMARY KEY  (MACHINEID,NOTEDATE ) USING INDEX TABLESPACE orv_INDEX");
        g.progress = QStringLiteral("Table '%1' created ...").arg(t.name == QLatin1String("Route") ? QStringLiteral("ROute") : t.name);
        groups << g;
    }
    OracleGroup keys;
    for (const char *name : {"Data", "Direction", "GMachine", "GPlant", "GraphDatabase", "Machine", "Plant", "Point",
                             "RDirection", "RMachine", "Route", "RPlant", "RPoint"}) {
        const ServerTable &t = TableNamed(QLatin1String(name));
        const QString upper = t.name.toUpper();
        keys.statements << OracleSequenceSql(QStringLiteral("SEQ_") + upper)
                        << OracleTriggerSql(QStringLiteral("TRG_") + upper, t.name, t.primaryKey.value(0),
                                            QStringLiteral("SEQ_") + upper);
    }
    keys.progress = QStringLiteral("Triggers created ...");
    groups << keys;
    return groups;
}
