/*
 * Describes the measurement, template and registry databases as table, relation and index data,
 * and turns that data into SQLite DDL text; nothing here runs a statement. Short column builders
 * feed the table builders, whose results are held in function-local statics and handed out by
 * reference. A caller takes a table list and its relation list, passes them to CreateTableSql,
 * then adds the Boolean triggers and the indexes from the other generators. Defaults and
 * identifiers go into the SQL as plain text, so a default has to be a valid SQL literal already.
 * Relations take effect in CreateTableSql only when the parent table is known to exist, which
 * makes creation order matter.
 */
#include "database/schemadefinition.h"

namespace {

// Quotes an identifier for SQL. Nothing is escaped, so a name must not contain a double quote
// itself.
QString Q(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Column builders: the default of the base schema is the literal "0".
ColumnDef Key(const char *name)
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.type = ColumnType::Counter;
    // Names the primary key constraint, e.g. PlantID gives PlantIDIndex. Table builders may
    // replace or clear it afterwards; ColumnSql leaves out the CONSTRAINT part when it is empty.
    c.keyName = c.name + QStringLiteral("Index");
    return c;
}
// Shared by the numeric builders. `def` is SQL text, not a value; a null pointer leaves defaultSql
// empty, ColumnSql then writes no DEFAULT, and an omitted column becomes NULL instead of 0.
ColumnDef Num(const char *name, ColumnType type, const char *def = "0")
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.type = type;
    c.defaultSql = def ? QLatin1String(def) : QString();
    return c;
}
ColumnDef L(const char *name, const char *def = "0") { return Num(name, ColumnType::Long, def); }
ColumnDef I(const char *name, const char *def = "0") { return Num(name, ColumnType::Integer, def); }
ColumnDef B(const char *name, const char *def = "0") { return Num(name, ColumnType::Byte, def); }
ColumnDef Yn(const char *name, const char *def = "0") { return Num(name, ColumnType::Boolean, def); }
ColumnDef S(const char *name, const char *def = "0") { return Num(name, ColumnType::Single, def); }
ColumnDef D(const char *name, const char *def = "0") { return Num(name, ColumnType::Double, def); }
// The default carries its own SQL quotes: an omitted text column reads as the character 0, which
// also satisfies the not-empty check ColumnSql adds. `size` ends up both in the declared type and
// in a length check. `allowEmpty` drops only the not-empty check.
ColumnDef T(const char *name, int size, const char *def = "'0'", bool allowEmpty = false)
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.type = ColumnType::Text;
    c.size = size;
    c.defaultSql = def ? QLatin1String(def) : QString();
    c.allowEmpty = allowEmpty;
    return c;
}
// Unlimited text without a default: an omitted value is NULL, which the not-empty check lets
// through, while an empty string is refused.
ColumnDef Memo(const char *name)
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.type = ColumnType::Memo;
    return c;
}
ColumnDef Bin(const char *name, const char *def = nullptr)
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.type = ColumnType::Binary;
    c.defaultSql = def ? QLatin1String(def) : QString();
    return c;
}

// Text columns that the engine created "without a size" get 255 here.
constexpr int kDefaultTextSize = 255;

// `p` prefixes the thirteen common columns; `child`, when given, prefixes three more that hold
// line and label settings under the next level's prefix. With "GP" and "GM" the list runs from
// GPName to GPSpBoolean, then GMLineColor, GMLabelSize and GMIsLine. The last level passes null
// and gets the thirteen alone.
QVector<ColumnDef> GraphTagColumns(const char *p, const char *child)
{
    // The position, line and background columns shared by the three tag tables.
    const QString pre = QLatin1String(p);
    auto n = [&](const char *suffix) { return (pre + QLatin1String(suffix)).toLatin1(); };
    QVector<ColumnDef> cols;
    // The byte arrays are named locals because the builders take a const char pointer, which must
    // stay valid until the builder has copied it. The spellings "Coments" and "Linex2" become real
    // column names, so correcting them here would change the schema.
    const QByteArray name = n("Name"), coments = n("Coments"), x1 = n("LineX1"), x2 = n("Linex2"),
                     y1 = n("LineY1"), y2 = n("LineY2"), top = n("LabelTop"), left = n("LabelLeft"),
                     style = n("BackStyle"), color = n("BackColor"), text = n("SpText"), lng = n("SpLong"),
                     bol = n("SpBoolean");
    cols << T(name.constData(), 255) << T(coments.constData(), 255) << S(x1.constData()) << S(x2.constData())
         << S(y1.constData()) << S(y2.constData()) << S(top.constData()) << S(left.constData())
         << B(style.constData()) << L(color.constData()) << T(text.constData(), 255) << L(lng.constData())
         << B(bol.constData());
    if (child) {
        const QString c = QLatin1String(child);
        const QByteArray lc = (c + QLatin1String("LineColor")).toLatin1(), ls = (c + QLatin1String("LabelSize")).toLatin1(),
                         il = (c + QLatin1String("IsLine")).toLatin1();
        cols << L(lc.constData()) << L(ls.constData()) << B(il.constData());
    }
    return cols;
}

// Each parent table stands before its children. A caller that creates the tables in this order and
// reports the ones made so far to CreateTableSql gets every foreign key of MeasurementRelations;
// moving a child ahead of its parent would drop that key. Column order is also the physical order,
// seen by SELECT * and by inserts without a column list.
QVector<TableDef> BuildMeasurementTables()
{
    QVector<TableDef> t;
    t << TableDef{QStringLiteral("Plant"),
                  {Key("PlantID"), T("Name", 255), L("TreeOrder"), Yn("FlagLogic"), L("FlagLong"), B("FlagByte"),
                   T("FlagKey", kDefaultTextSize)}};

    TableDef machine{QStringLiteral("Machine"),
                     {Key("MachineID"), L("PlantID"), T("Name", 255), T("LblRPM", 12), S("ValueRPM"),
                      T("LblRPMs", 12), S("ValueRPMs"), I("MachSpeedRef")}};
    // Five groups of three columns, kept together by number: RefSpeedMult1, MultCoef1, LblMult1,
    // then RefSpeedMult2 and so on.
    for (int i = 1; i <= 5; ++i) {
        const QByteArray r = QByteArray("RefSpeedMult") + QByteArray::number(i);
        const QByteArray m = QByteArray("MultCoef") + QByteArray::number(i);
        const QByteArray l = QByteArray("LblMult") + QByteArray::number(i);
        machine.columns << I(r.constData()) << S(m.constData()) << T(l.constData(), 12);
    }
    machine.columns << S("ValueLF") << T("LblLF", 12) << I("NosOfPole") << T("LblPPFreq", 12) << I("NosOfBars")
                    << T("LblRBPFreq", 12) << I("BeltInCoef") << S("DriverDia") << S("BeltLen")
                    << T("LblDriverDefFreq", 12) << T("Note", 255) << L("TreeOrder") << Yn("FlagLogic")
                    << B("FlagByte") << L("FlagLong") << T("FlagKey", 255) << Bin("MachPicture");
    t << machine;

    // MachineID is a plain column here, not a key, so the table itself does not limit a machine to
    // one row. The default is a one-byte blob literal, so a row inserted without a Description
    // holds one byte, not NULL.
    t << TableDef{QStringLiteral("MachDesc"), {L("MachineID"), Bin("Description", "X'30'")}};
    t << TableDef{QStringLiteral("NotePad"),
                  {L("MachineID"), D("NoteDate"), Yn("FlagLogic"), L("FlagLong"), B("FlagByte"), Bin("Notes")}};

    TableDef point{QStringLiteral("Point"),
                   {Key("PointID"), L("MachineID"), T("Name", 255), T("lblPointSpeed", 50), S("Z1"), T("LBLZ1", 25),
                    L("Z2ID"), S("PointSpeedCoef"), I("PointSpeedRef")}};
    // Seven columns for each of four bearings. BearInner is a byte column, so its range check
    // accepts 0 to 255 and refuses -1.
    for (int i = 1; i <= 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray a = "BearProducer" + n, b = "BearType" + n, c = "BearInner" + n, d = "CoefFTF" + n,
                         e = "CoefBSF" + n, f = "CoefBPFO" + n, g = "CoefBPFI" + n;
        point.columns << T(a.constData(), 25) << T(b.constData(), 25) << B(c.constData()) << S(d.constData())
                      << S(e.constData()) << S(f.constData()) << S(g.constData());
    }
    point.columns << L("TreeOrder") << B("FlagByte") << Yn("FlagLogic") << T("FlagKey", 255) << L("FlagLong");
    t << point;

    // The RCollect columns are bytes in this table, so they get a range check and no Boolean
    // trigger: a stored 1 stays 1, and -1 is refused. RSampleNos is a byte too and cannot hold
    // 256.
    t << TableDef{QStringLiteral("Direction"),
                  {Key("DirectionID"), L("PointID"), T("Name", 255), S("OverallW"), S("OverallD"), S("OverallWg"),
                   S("OverallDg"), B("RSampleNos"), B("RTransdID"), S("RFmax"), S("RResolution"), I("AlarmUnit"),
                   S("AlarmAverage"), B("RCollectBC"), B("RCollectEnv"), B("RcollectTime"), L("TreeOrder"),
                   S("NarrowAL1"), S("NarrowAL2"), S("NarrowAL3"), S("NarrowAL4"), S("NarrowAL5"),
                   S("NarrowAL6", "255"), B("FlagLogic"), B("FlagByte"), L("FlagLong"), T("FlagKey", 255)}};

    // Only DirectionID has a relation. PointID is an unconstrained copy, so rows go with their
    // direction, and with a deleted point only because its directions cascade.
    t << TableDef{QStringLiteral("Data"),
                  {Key("DataID"), L("DirectionID"), L("PointID"), D("MeasDate"), D("TransDate"), S("Sensitivity"),
                   S("BC"), T("Unit", 10), S("MeasSpeed"), B("UnitCode"), B("AverageCode"), S("BandWidth"),
                   L("NoLines"), S("ValuePeakMaxV"), S("FreqPeakMaxV"), S("TotalRMSD"), S("TotalRMSV"),
                   S("TotalRMSA"), S("TotalPeakD"), S("TotalPeakV"), S("TotalPeakA"), B("BaseLine"),
                   L("DefectCursorType"), B("FlagLogic"), B("FlagByte"), L("FlagLong"), T("FlagKey", 255),
                   Bin("Specdata")}};

    // Holds the line and label settings under the GP prefix, the same pattern GraphTagColumns
    // continues with its `child` argument: each level stores those three columns for the level
    // below it.
    t << TableDef{QStringLiteral("GraphDatabase"),
                  {Key("GGID"), T("GGName", 255), T("GGComents", 255), T("GGSpText", 255), L("GGSpLong"),
                   B("GGSpBoolean"), L("GPLineColor"), L("GPLabelSize"), B("GPIsLine"), Bin("GGPicture")}};

    TableDef gplant{QStringLiteral("GPlant"), {Key("GPID"), L("GGID"), L("PlantID")}};
    gplant.columns << GraphTagColumns("GP", "GM") << Bin("GPPicture");
    t << gplant;
    TableDef gmachine{QStringLiteral("GMachine"), {Key("GMID"), L("GPID"), L("MachineID")}};
    gmachine.columns << GraphTagColumns("GM", "GD") << Bin("GMPicture");
    t << gmachine;
    // No key of its own: a row is identified by its GMID and DirectionID, and nothing in the
    // schema keeps that pair unique.
    TableDef gdirection{QStringLiteral("GDirection"), {L("GMID"), L("DirectionID")}};
    gdirection.columns << GraphTagColumns("GD", nullptr);
    t << gdirection;

    // RRDir holds the RouteKind value, so its default of 0 makes a row inserted without a kind a
    // filter. The size of RRName is enforced by a check and has to be at least RouteNameLength, or
    // names that InsertRoute accepts would be refused by the database.
    t << TableDef{QStringLiteral("Route"),
                  {Key("RRID"), T("RRName", 255), L("RRMach"), L("RRPoint"), L("RRDir"), T("RRSpText", 255),
                   L("RRSpLong"), Yn("RRSpBoolean")}};
    // The four route levels share one shape: own key, parent route row, hierarchy row, index. The
    // index defaults to 0, so a row stored without one sorts ahead of rows numbered from 1 by
    // SaveRouteOrder and of those added with 1000000.
    t << TableDef{QStringLiteral("RPlant"),
                  {Key("RFID"), L("RRID"), L("PlantID"), L("RFIndex"), T("RFSpText", 255), L("RFSpLong"),
                   B("RFSpBoolean")}};
    t << TableDef{QStringLiteral("RMachine"),
                  {Key("RMID"), L("RFID"), L("MachineID"), L("RMIndex"), T("RMSpText", 255), L("RMSpLong"),
                   Yn("RMSpBoolean")}};
    t << TableDef{QStringLiteral("RPoint"),
                  {Key("RPID"), L("RMID"), L("PointID"), L("RPIndex"), T("RPSpText", 255), L("RPSpLong"),
                   Yn("RPSpBoolean")}};
    t << TableDef{QStringLiteral("RDirection"),
                  {Key("RDID"), L("RPID"), L("DirectionID"), L("RDIndex"), T("RDSpText", 255), L("RDSpLong"),
                   Yn("RDSpBoolean")}};
    return t;
}

// One column name serves both ends of the relation: the child's foreign key column must be named
// exactly like the parent's key column.
RelationDef Rel(const char *name, const char *parent, const char *child, const char *column)
{
    return RelationDef{QLatin1String(name), QLatin1String(parent), QLatin1String(child), QLatin1String(column)};
}

// Tables added on top of the measurement base tables; their relations point at Point, Direction
// and GMachine, which are defined there.
QVector<TableDef> BuildUpgradeTables()
{
    QVector<TableDef> t;
    t << TableDef{QStringLiteral("AlarmStatus"),
                  {Key("AlarmID"), D("LastUpDate"), B("FlagMustUpdate"), B("FlagLogic"), B("FlagByte"),
                   L("FlagLong"), T("FlagKey", 255)}};
    // An empty name makes ColumnSql write the primary key without a CONSTRAINT name. This line and
    // the similar ones below address the key as column 0, so the key has to stay first in each
    // list.
    t.last().columns[0].keyName.clear(); // no index of its own
    t << TableDef{QStringLiteral("MEData"),
                  {Key("DataID"), L("PointID"), D("MeasDate"), D("TransDate"), S("MEValue"), B("BaseLine"),
                   B("FlagLogic"), B("FlagByte"), L("FlagLong"), T("FlagKey", 255)}};
    // Replaces the derived name DataIDIndex, which the key of Data already carries.
    t.last().columns[0].keyName = QStringLiteral("MEDataIDIndex");
    // Uses the GD column names of GDirection, including the three line and label columns, but
    // links a GMachine row to a point. Like GDirection it has no key of its own.
    t << TableDef{QStringLiteral("GMEData"),
                  {L("GMID"), L("PointID"), T("GDName", 255), T("GDComents", 255), S("GDLineX1"), S("GDLinex2"),
                   S("GDLineY1"), S("GDLineY2"), S("GDLabelTop"), S("GDLabelLeft"), B("GDBackStyle"),
                   L("GDBackColor"), T("GDSpText", 255), L("GDSpLong"), B("GDSpBoolean"), L("GDLineColor"),
                   L("GDLabelSize"), B("GDIsLine"), Bin("GDPicture")}};
    // The neutral factors are the defaults: Multiply and Gap start at 1 and not 0. The two speed
    // IDs start at -1, which their signed 16-bit range allows.
    t << TableDef{QStringLiteral("NarrowBand"),
                  {Key("ID"), L("DirectionID"), T("BandName", 255), S("Multiply", "1"), S("Value"), S("Gap", "1"),
                   S("Warning"), S("Danger"), I("SpeedCalcID", "-1"), I("SpeedTypeID", "-1"), Yn("BandEnable")}};
    t.last().columns[0].keyName = QStringLiteral("NarrowIDIndex");
    // Both tables have the same columns except the last, a blob named like the table itself, so
    // EnvelopeData has a column EnvelopeData. A third name added to this list would fall into the
    // Envelope branch of the key name below.
    for (const char *name : {"TimeSignalData", "EnvelopeData"}) {
        TableDef signal{QLatin1String(name),
                        {Key("DataID"), L("DirectionID"), L("PointID"), D("MeasDate"), D("TransDate"),
                         S("Sensitivity"), S("BC"), T("Unit", 10), S("MeasSpeed"), B("UnitCode"), B("AverageCode"),
                         S("BandWidth"), L("NoLines"), S("ValuePeakMaxV"), S("FreqPeakMaxV"), S("TotalRMSD"),
                         S("TotalRMSV"), S("TotalRMSA"), S("TotalPeakD"), S("TotalPeakV"), S("TotalPeakA"),
                         B("BaseLine"), L("DefectCursorType"), B("FlagLogic"), B("FlagByte"), L("FlagLong"),
                         T("FlagKey", 255), Bin(name)}};
        signal.columns[0].keyName = QLatin1String(name) == QLatin1String("TimeSignalData")
            ? QStringLiteral("TimeSignal_DataIDIndex")
            : QStringLiteral("Envelope_DataIDIndex");
        t << signal;
    }
    // Pairs of texts without a key: the schema does not stop the same Contents from appearing
    // twice. An empty Value is refused by the not-empty check; NULL is accepted.
    t << TableDef{QStringLiteral("InfoDB"), {T("Contents", 255), T("Value", 255)}};
    return t;
}

// Here the defaults are the content: a row inserted with little more than its parent key comes out
// filled in, e.g. a direction named D with RFmax 2000 and RResolution 0.5. TreeOrder starts at
// 2147480000, close under the 32-bit limit of 2147483647, so in ascending order such a row follows
// normally numbered ones.
QVector<TableDef> BuildTemplateTables()
{
    QVector<TableDef> t;
    // Children come before parents in this list, unlike the measurement tables. CreateTableSql
    // writes the foreign keys of Direction and Point only if `existingTables` already names Point
    // and Machine at that moment.
    t << TableDef{QStringLiteral("Direction"),
                  {Key("DirectionID"), L("PointID"), T("Name", 255, "'D'"), S("OverallW"), S("OverallD"),
                   S("OverallWg"), S("OverallDg"), B("RSampleNos", "1"), B("RTransdID", "1"), S("RFmax", "2000"),
                   S("RResolution", "0.5"), I("AlarmUnit", "1"), S("AlarmAverage", "50"), Yn("RCollectBC"),
                   Yn("RCollectEnv"), Yn("RCollectTime"), S("NarrowAL1"), S("NarrowAL2"), S("NarrowAL3"),
                   S("NarrowAL4"), S("NarrowAL5"), S("NarrowAL6", "255"), L("TreeOrder", "2147480000"),
                   Yn("FlagLogic"), B("FlagByte"), L("FlagLong"), T("FlagKey", kDefaultTextSize)}};

    TableDef point{QStringLiteral("Point"),
                   {Key("PointID"), L("MachineID"), T("Name", 255, "'P'"), T("LblPointSpeed", 50, "'Speed'"),
                    S("Z1"), T("lblZ1", 25, "'GM'"), L("Z2Id"), S("PointSpeedCoef", "1"), I("PointSpeedRef")}};
    // Column order and one type differ from the measurement Point table: type comes before
    // producer, and BearInner is last. Copy between the two by name, not by position. BearInner is
    // a Boolean defaulting to -1 here, a value the byte column of the measurement table refuses,
    // so it has to be converted.
    for (int i = 1; i <= 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray a = "BearType" + n, b = "BearProducer" + n, c = "CoefFTF" + n, d = "CoefBSF" + n,
                         e = "CoefBPFO" + n, f = "CoefBPFI" + n, g = "BearInner" + n;
        point.columns << T(a.constData(), 25) << T(b.constData(), 25) << S(c.constData()) << S(d.constData())
                      << S(e.constData()) << S(f.constData()) << Yn(g.constData(), "-1");
    }
    point.columns << B("FlagByte") << L("TreeOrder", "2147480000") << Yn("FlagLogic") << L("FlagLong")
                  << T("FlagKey", kDefaultTextSize);
    t << point;

    // MachineID has no default, so leaving it out stores NULL. TemplateRelations has no entry for
    // this table, so deleting a template machine does not remove its row here.
    t << TableDef{QStringLiteral("MachDesc"), {L("MachineID", nullptr), Bin("Description")}};

    TableDef machine{QStringLiteral("Machine"),
                     {Key("MachineID"), L("PlantID"), T("Name", kDefaultTextSize, "'M'"), T("LblRPM", 12),
                      S("ValueRPM", "50"), T("LblRPMs", 12), S("ValueRPMs", "1"), B("MachSpeedRef", "2")}};
    for (int i = 1; i <= 5; ++i) {
        const QByteArray r = "RefSpeedMult" + QByteArray::number(i);
        const QByteArray m = "MultCoef" + QByteArray::number(i);
        const QByteArray l = "LblMult" + QByteArray::number(i);
        // The quotes belong to the default because it is pasted into the SQL as it stands. For i =
        // 3 the column LblMult3 defaults to 'Multiply3', nine characters, within the size of 12.
        const QByteArray d = "'Multiply" + QByteArray::number(i) + "'";
        machine.columns << B(r.constData()) << S(m.constData(), "1") << T(l.constData(), 12, d.constData());
    }
    machine.columns << S("ValueLF", "50") << T("LblLF", 12, "'LineFreq'") << I("NosOfPole", "1")
                    << T("LblPPFreq", 12, "'PP'") << I("NosOfBars", "1") << T("LblRBPFreq", 12, "'RBP'")
                    << I("BeltInCoef", "2") << S("DriverDia", "10") << S("BeltLen", "100")
                    << T("LblDriverDefFreq", 12, "'BF'") << T("Note", kDefaultTextSize)
                    << L("TreeOrder", "2147480000") << Yn("FlagLogic") << B("FlagByte") << L("FlagLong")
                    << T("FlagKey", kDefaultTextSize) << Bin("MachPicture");
    t << machine;
    return t;
}

QVector<TableDef> BuildRegistryTables()
{
    QVector<TableDef> t;
    // A key without AUTOINCREMENT. As an INTEGER PRIMARY KEY it is still SQLite's rowid, so an
    // omitted ServerID is assigned, but a number freed by deleting the highest row can come back.
    // `keyName` must be set, since ColumnSql always writes it for `primaryKey`.
    ColumnDef serverId = L("ServerID", nullptr);
    serverId.primaryKey = true;
    serverId.keyName = QStringLiteral("ServerIDIndex");
    t << TableDef{QStringLiteral("Server"),
                  {serverId, T("ServerName", kDefaultTextSize, "'(Local)'"),
                   T("Driver", kDefaultTextSize, "'SQL Server'"), Yn("IsActive", "-1")}};

    ColumnDef registerId = Key("RegisterID");
    registerId.keyName.clear();
    // No default on purpose of the constraint: an insert that omits the name fails on NOT NULL,
    // whereas a default would succeed once and then collide on UNIQUE.
    ColumnDef orvantaName = T("OrvantaName", kDefaultTextSize, nullptr);
    orvantaName.uniqueNotNull = true;
    orvantaName.keyName = QStringLiteral("OrvantaNameIndex");
    // Password is the one text column that accepts an empty string; omitted, it is NULL. ReadOnly
    // defaults to -1, the stored form of yes.
    t << TableDef{QStringLiteral("Register"),
                  {registerId, orvantaName, L("ServerID", nullptr), T("Name", kDefaultTextSize),
                   T("Password", kDefaultTextSize, nullptr, true), T("Service", kDefaultTextSize),
                   Yn("ReadOnly", "-1")}};

    TableDef setting{QStringLiteral("Setting"), {}};
    // The list order is the column order of the table, with Header10 ahead of Header8 and Header9;
    // only access by name is independent of it.
    for (const char *name : {"Header1", "Body1", "Header2", "Body2", "Header3", "Header4", "Header5", "Header6",
                             "Header7", "Header10", "Header8", "Header9"})
        setting.columns << Memo(name);
    t << setting;

    t << TableDef{QStringLiteral("Code"), {I("CodeNo", nullptr), T("CodeName", 39)}};
    return t;
}

// Derives a constraint name from the column, e.g. RRName with "_Size" gives "RRName_Size", already
// quoted.
QString CheckName(const ColumnDef &c, const char *suffix)
{
    return Q(c.name + QLatin1String(suffix));
}

} // namespace

// Built on the first call and kept for the life of the program, so references to it and pointers
// from FindTable into it stay valid. The other accessors work the same way.
const QVector<TableDef> &MeasurementBaseTables()
{
    static const QVector<TableDef> tables = BuildMeasurementTables();
    return tables;
}

// Each entry becomes a cascading foreign key. Deleting a plant therefore reaches its machines,
// points, directions and measurements, and also the route and graph rows that refer to them. A
// child can have two parents: an RPlant row goes with its route or with its plant. SQLite applies
// this only on connections with foreign key enforcement switched on.
const QVector<RelationDef> &MeasurementRelations()
{
    static const QVector<RelationDef> relations{
        Rel("PlantMachine", "Plant", "Machine", "PlantID"),
        Rel("MachinePoint", "Machine", "Point", "MachineID"),
        Rel("PointDirection", "Point", "Direction", "PointID"),
        Rel("DirectionData", "Direction", "Data", "DirectionID"),
        Rel("MachineNotePad", "Machine", "NotePad", "MachineID"),
        Rel("MachineMachDesc", "Machine", "MachDesc", "MachineID"),
        Rel("GraphDatabaseGPlant", "GraphDatabase", "GPlant", "GGID"),
        Rel("GPlantGMachine", "GPlant", "GMachine", "GPID"),
        Rel("GMachineGDirection", "GMachine", "GDirection", "GMID"),
        Rel("RouteRPlant", "Route", "RPlant", "RRID"),
        Rel("RPlantRMachine", "RPlant", "RMachine", "RFID"),
        Rel("RMachineRPoint", "RMachine", "RPoint", "RMID"),
        Rel("RPointRDirection", "RPoint", "RDirection", "RPID"),
        Rel("PlantRPLant", "Plant", "RPlant", "PlantID"),
        Rel("MachineRMachine", "Machine", "RMachine", "MachineID"),
        Rel("PointRPoint", "Point", "RPoint", "PointID"),
        Rel("DirectionRDirection", "Direction", "RDirection", "DirectionID"),
        Rel("PlantGPLant", "Plant", "GPlant", "PlantID"),
        Rel("MachineGMachine", "Machine", "GMachine", "MachineID"),
        Rel("DirectionGDirection", "Direction", "GDirection", "DirectionID"),
    };
    return relations;
}

const QVector<TableDef> &UpgradeTables()
{
    static const QVector<TableDef> tables = BuildUpgradeTables();
    return tables;
}

// The names are only constraint labels: GMEData2MEData ties GMEData to Point, not to MEData. All
// parents are base tables, so they have to be listed as existing when the upgrade tables are
// created.
const QVector<RelationDef> &UpgradeRelations()
{
    static const QVector<RelationDef> relations{
        Rel("PointMEData", "Point", "MEData", "PointID"),
        Rel("GMachine2MEData", "GMachine", "GMEData", "GMID"),
        Rel("GMEData2MEData", "Point", "GMEData", "PointID"),
        Rel("Direction2Narrow", "Direction", "NarrowBand", "DirectionID"),
        Rel("GDirection2TimeSignalData", "Direction", "TimeSignalData", "DirectionID"),
        Rel("GDirection2Envelope", "Direction", "EnvelopeData", "DirectionID"),
    };
    return relations;
}

// Some entries cover EnvelopeData, TimeSignalData and MEData, so the upgrade tables have to exist
// before these indexes are created. Column order matters: the columns compared for equality lead,
// the date follows, and the carried values come last.
const QVector<IndexDef> &MeasurementReadIndexes()
{
    // Measurements are read by direction (or point), kind and date; transfers by date.
    static const QVector<IndexDef> indexes{
        // The unit and the totals ride along, so the alarm roll-up finds every
        // direction's newest values in the index without reading the rows,
        // which carry their spectra.
        {QStringLiteral("Data_DirectionKindDate"), QStringLiteral("Data"),
         {QStringLiteral("DirectionID"), QStringLiteral("FlagByte"), QStringLiteral("MeasDate"), QStringLiteral("UnitCode"),
          QStringLiteral("BC"), QStringLiteral("TotalRMSD"), QStringLiteral("TotalRMSV"), QStringLiteral("TotalRMSA"),
          QStringLiteral("TotalPeakD"), QStringLiteral("TotalPeakV"), QStringLiteral("TotalPeakA")}},
        {QStringLiteral("Data_TransDate"), QStringLiteral("Data"), {QStringLiteral("TransDate")}},
        // Listed instrument files are matched to stored measurements by date
        // alone, whatever their direction.
        {QStringLiteral("Data_MeasDate"), QStringLiteral("Data"), {QStringLiteral("MeasDate")}},
        {QStringLiteral("EnvelopeData_MeasDate"), QStringLiteral("EnvelopeData"), {QStringLiteral("MeasDate")}},
        {QStringLiteral("TimeSignalData_DirectionDate"), QStringLiteral("TimeSignalData"),
         {QStringLiteral("DirectionID"), QStringLiteral("MeasDate")}},
        {QStringLiteral("EnvelopeData_DirectionDate"), QStringLiteral("EnvelopeData"),
         {QStringLiteral("DirectionID"), QStringLiteral("MeasDate"), QStringLiteral("FlagByte"),
          QStringLiteral("TotalRMSA")}},
        {QStringLiteral("MEData_PointDate"), QStringLiteral("MEData"),
         {QStringLiteral("PointID"), QStringLiteral("MeasDate")}},
        {QStringLiteral("NotePad_MachineDate"), QStringLiteral("NotePad"),
         {QStringLiteral("MachineID"), QStringLiteral("NoteDate")}},
    };
    return indexes;
}

const QVector<TableDef> &TemplateTables()
{
    static const QVector<TableDef> tables = BuildTemplateTables();
    return tables;
}

const QVector<RelationDef> &TemplateRelations()
{
    static const QVector<RelationDef> relations{
        Rel("DirectionPoint", "Point", "Direction", "PointID"),
        Rel("PointMachine", "Machine", "Point", "MachineID"),
    };
    return relations;
}

const QVector<TableDef> &RegistryTables()
{
    static const QVector<TableDef> tables = BuildRegistryTables();
    return tables;
}

// Deleting a server cascades to its registered entries.
const QVector<RelationDef> &RegistryRelations()
{
    static const QVector<RelationDef> relations{Rel("SerReg", "Server", "Register", "ServerID")};
    return relations;
}

// Writes one column definition: name, type, key or unique constraint, default, then checks. SQLite
// does not enforce declared sizes or integer widths by itself, so the checks are what keep values
// in range.
QString ColumnSql(const ColumnDef &c)
{
    QString sql = Q(c.name) + QLatin1Char(' ');
    switch (c.type) {
    // Returns early because AUTOINCREMENT is accepted only on a column declared INTEGER PRIMARY
    // KEY; a default or range check is never added to such a key.
    case ColumnType::Counter:
        sql += QStringLiteral("INTEGER");
        if (!c.keyName.isEmpty())
            sql += QStringLiteral(" CONSTRAINT ") + Q(c.keyName);
        sql += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        return sql;
    case ColumnType::Long:
        sql += QStringLiteral("INTEGER");
        break;
    case ColumnType::Integer:
        sql += QStringLiteral("SMALLINT");
        break;
    case ColumnType::Byte:
        sql += QStringLiteral("BYTE");
        break;
    case ColumnType::Boolean:
        sql += QStringLiteral("BOOLEAN");
        break;
    case ColumnType::Single:
        sql += QStringLiteral("FLOAT");
        break;
    case ColumnType::Double:
        sql += QStringLiteral("DOUBLE");
        break;
    case ColumnType::Text:
        // NOCASE makes comparisons, sorting and UNIQUE ignore the case of ASCII letters, so two
        // OrvantaName values that differ only in case collide.
        sql += QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(c.size);
        break;
    case ColumnType::Memo:
        sql += QStringLiteral("TEXT COLLATE NOCASE");
        break;
    case ColumnType::Binary:
        sql += QStringLiteral("BLOB");
        break;
    }
    if (c.primaryKey)
        sql += QStringLiteral(" CONSTRAINT ") + Q(c.keyName) + QStringLiteral(" PRIMARY KEY");
    if (c.uniqueNotNull)
        sql += QStringLiteral(" NOT NULL CONSTRAINT ") + Q(c.keyName) + QStringLiteral(" UNIQUE");
    // Appended unquoted; this is why text defaults bring their own quotes.
    if (!c.defaultSql.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + c.defaultSql;
    const QString col = Q(c.name);
    switch (c.type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        // A check fails only when its result is false. With NULL the comparison yields NULL, so
        // these checks refuse empty or over-long text but still allow a missing value.
        if (!c.allowEmpty)
            sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2 <> '')").arg(CheckName(c, "_NotEmpty"), col);
        if (c.type == ColumnType::Text)
            sql += QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)").arg(CheckName(c, "_Size"), col).arg(c.size);
        break;
    case ColumnType::Byte:
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2 BETWEEN 0 AND 255)").arg(CheckName(c, "_Range"), col);
        break;
    case ColumnType::Integer:
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2 BETWEEN -32768 AND 32767)").arg(CheckName(c, "_Range"), col);
        break;
    case ColumnType::Long:
        sql += QStringLiteral(" CONSTRAINT %1 CHECK (%2 BETWEEN -2147483648 AND 2147483647)")
                   .arg(CheckName(c, "_Range"), col);
        break;
    // Boolean columns deliberately get no check here: it would refuse a 1 before the triggers of
    // BooleanTriggerSql could turn it into -1.
    default:
        break;
    }
    return sql;
}

// `existingTables` decides which relations are written. A relation whose parent is neither listed
// there nor the table itself is left out silently, so a wrong list gives a table that works but
// does not cascade. The statement has no IF NOT EXISTS and fails when the table is already there.
QString CreateTableSql(const TableDef &table, const QVector<RelationDef> &relations, const QStringList &existingTables)
{
    QStringList parts;
    for (const ColumnDef &c : table.columns)
        parts << QStringLiteral("  ") + ColumnSql(c);
    for (const RelationDef &r : relations) {
        // Names are compared without case, as SQLite does.
        if (r.child.compare(table.name, Qt::CaseInsensitive) != 0)
            continue;
        if (r.parent.compare(table.name, Qt::CaseInsensitive) != 0 && !existingTables.contains(r.parent, Qt::CaseInsensitive))
            continue;
        parts << QStringLiteral("  CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%2) ON DELETE CASCADE")
                     .arg(Q(r.name), Q(r.column), Q(r.parent));
    }
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(Q(table.name), parts.join(QStringLiteral(",\n")));
}

// Gives two triggers that keep a Boolean column at 0, -1 or NULL, and an empty list for any other
// type.
QStringList BooleanTriggerSql(const QString &table, const ColumnDef &c)
{
    QStringList sql;
    if (c.type != ColumnType::Boolean)
        return sql;
    const QString col = Q(c.name);
    // Storing 1 fires the trigger, which rewrites the value to -1; 0, -1 and NULL do not match the
    // WHEN clause. The rewrite is itself an update of the column, but the new value -1 no longer
    // matches, so it ends there. Finding the row by rowid requires an ordinary table, which
    // CreateTableSql produces.
    const QString body = QStringLiteral("WHEN NEW.%1 IS NOT NULL AND NEW.%1 NOT IN (0, -1) BEGIN UPDATE %2 SET %1 = -1 "
                                        "WHERE rowid = NEW.rowid; END")
                             .arg(col, Q(table));
    sql << QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 %3")
               .arg(Q(table + QLatin1Char('_') + c.name + QStringLiteral("_YesOnInsert")), Q(table), body);
    // UPDATE OF limits the trigger to updates that set this column, so other writes to the row do
    // not run it.
    sql << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 %4")
               .arg(Q(table + QLatin1Char('_') + c.name + QStringLiteral("_YesOnUpdate")), col, Q(table), body);
    return sql;
}

QStringList BooleanTriggerSql(const TableDef &table)
{
    QStringList sql;
    for (const ColumnDef &c : table.columns)
        sql << BooleanTriggerSql(table.name, c);
    return sql;
}

// SQLite does not index a foreign key column on its own; without this index each cascading delete
// would scan the whole child table. RouteRPlant gives RPlant_RRID. The name depends only on child
// and column, so two relations on the same child column would clash.
IndexDef RelationIndex(const RelationDef &relation)
{
    return IndexDef{relation.child + QLatin1Char('_') + relation.column, relation.child, {relation.column}};
}

// Keeps the given column order, which decides which queries can use the index. Creating an index
// whose name exists already fails.
QString CreateIndexSql(const IndexDef &index)
{
    QStringList cols;
    for (const QString &c : index.columns)
        cols << Q(c);
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(Q(index.name), Q(index.table), cols.join(QStringLiteral(", ")));
}

// Finds a table by name regardless of case; null when there is none. The pointer leads into
// `tables`, so the vector must outlive it and stay unchanged; do not pass a temporary.
const TableDef *FindTable(const QVector<TableDef> &tables, const QString &name)
{
    for (const TableDef &t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}
