#pragma once

#include "common/bytecodec.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/routestore.h"
#include "instruments/k9/routeitems.h"
#include "tests/database/measurement_fixture.h"

#include <QFile>

// A whole file ("<missing>" when it cannot be read), and a file written whole.
inline QByteArray RouteTestReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
inline bool RouteTestWriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A K9 route file laid out by hand from the file format: a header of 512
// bytes (length at 0, version 2 at 4, DatabaseID at 12, database name at 16
// and route name at 84 as texts of 32 UTF-16 characters, record count at 148,
// file mark 0x76E31947 at 160, check value of bytes 0..507 at 508) and
// `records` records of 512 bytes (record number at 0, PlantID, MachineID,
// PointID and DirectionID at 4, 64, 124, 168, plant, machine, point and
// direction names at 8, 68, 128, 172, kind at 216 (3, a manual-entry point),
// the unit text at 356, check value of bytes 0..507 at 508). All numbers are
// little-endian; `damagedHeader` leaves the header's check value wrong.
struct HandMadeRouteFile
{
    qint32 RegisterID = 77;
    QString DatabaseName = QStringLiteral("Test database");
    QString RouteName = QStringLiteral("Hand made");
    qint32 Records = 1;
    bool DamagedHeader = false;

    static void PutInt(QByteArray &b, int at, qint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
    }
    static void PutText(QByteArray &b, int at, const QString &text, int characters)
    {
        for (int i = 0; i < characters && i < text.size(); ++i) {
            b[at + 2 * i] = char(text.at(i).unicode() & 0xFF);
            b[at + 2 * i + 1] = char(text.at(i).unicode() >> 8);
        }
    }
    QByteArray Bytes() const
    {
        QByteArray b((Records + 1) * 512, '\0');
        PutInt(b, 0, qint32(b.size()));
        PutInt(b, 4, 2);
        PutInt(b, 12, RegisterID);
        PutText(b, 16, DatabaseName, 31);
        PutText(b, 84, RouteName, 31);
        PutInt(b, 148, Records);
        PutInt(b, 160, 0x76E31947);
        for (int n = 1; n <= Records; ++n) {
            const int p = n * 512;
            PutInt(b, p, n);
            PutText(b, p + 8, QStringLiteral("Plant A"), 27);
            PutText(b, p + 68, QStringLiteral("Pump 1"), 27);
            PutText(b, p + 128, QStringLiteral("Oil level %1").arg(n), 19);
            PutText(b, p + 172, QStringLiteral("Manual Entry point"), 19);
            b[p + 216] = char(3);
            PutText(b, p + 356, QStringLiteral("litres"), 15);
            PutInt(b, p + 508, RangeCrc16(b, p, p + 508));
        }
        PutInt(b, 508, DamagedHeader ? RangeCrc16(b, 0, 508) ^ 0x5A5A : RangeCrc16(b, 0, 508));
        return b;
    }
};

// The measurement fixture with a triaxial group, a temperature point in °F,
// a speed point in RPM, a manual-entry and a process point.
class K9RouteDb : public MeasurementDb
{
protected:
    void SetUp() override
    {
        MeasurementDb::SetUp();
        triPoint = AddPoint(QStringLiteral("Tri"), QStringLiteral("0"), 0, QString());
        for (int axis = 0; axis < 3; ++axis) {
            QVariant key;
            ASSERT_TRUE(db.Insert(QStringLiteral("Direction"),
                                  {{QStringLiteral("PointID"), triPoint},
                                   {QStringLiteral("Name"), QStringLiteral("Axis %1").arg(axis)},
                                   {QStringLiteral("AlarmUnit"), 3},
                                   {QStringLiteral("AlarmAverage"), 50},
                                   {QStringLiteral("Triaxial"), 1},
                                   {QStringLiteral("TriaxialNo"), axis}},
                                  &key));
            axes[axis] = key.toInt();
        }
        temperature = AddPoint(QStringLiteral("Bearing temp"), QStringLiteral("2"), 0, QStringLiteral("\u00B0F"));
        speed = AddPoint(QStringLiteral("Shaft speed"), QStringLiteral("3"), 0, QStringLiteral("rpm"));
        manual = AddPoint(QStringLiteral("Oil level"), QStringLiteral("1"), 0, QStringLiteral("  litres of oil here  "));
        process = AddPoint(QStringLiteral("Flow"), QStringLiteral("1"), 1, QStringLiteral("m3/h"));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET CoefBSF1 = 100, CoefFTF1 = 25, CoefFTF2 = 50.4, "
                                              "CoefBSF2 = 0, Z2ID = 2 WHERE PointID IN (?, ?)"),
                               {temperature, speed}));
    }

    qint32 AddPoint(const QString &name, const QString &kind, int processFlag, const QString &unit)
    {
        QVariant key;
        DbValues values{{QStringLiteral("MachineID"), machine},
                        {QStringLiteral("Name"), name},
                        {QStringLiteral("FlagKey"), kind},
                        {QStringLiteral("FlagByte"), processFlag}};
        if (!unit.isEmpty())
            values.append({QStringLiteral("BearType1"), unit});
        EXPECT_TRUE(db.Insert(QStringLiteral("Point"), values, &key));
        return key.toInt();
    }

    RouteItem Build(QChar kind, qint32 key, quint8 setting = 0)
    {
        auto items = BuildRouteItems(db, {{kind, key}}, DefaultRouteItemOptions(setting));
        EXPECT_TRUE(items);
        EXPECT_EQ(items->size(), 1u);
        return items && !items->empty() ? items->front() : RouteItem();
    }

    // A connection registry with its four named codes.
    void OpenRegistry()
    {
        const QString file = TestScratchFolder(QStringLiteral("registry")) + QStringLiteral("/Orvanta.dat");
        ASSERT_TRUE(CreateSettingsDatabase(file));
        ASSERT_TRUE(registry.OpenSqlite(file));
    }

    // The fixture's file opened as the program's database with the registry
    // beside it, named "Test database" of register 77, and the route "Morning
    // round" holding the whole machine. CloseProgramDatabase gives the
    // program's name and register back.
    void OpenProgramDatabase()
    {
        OpenRegistry();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        ASSERT_TRUE(CurrentDatabase.SettingsDatabase->OpenSqlite(registry.FilePath()));
        savedName = CurrentDatabase.OrvantaName;
        savedRegister = CurrentDatabase.RegisterID;
        CurrentDatabase.OrvantaName = QStringLiteral("Test database");
        CurrentDatabase.RegisterID = 77;
        qint32 rrid = 0, rfid = 0;
        ASSERT_TRUE(InsertRoute(db, QStringLiteral("Morning round"), RouteKind::Route, &rrid));
        ASSERT_EQ(AddMachineToRoute(db, rrid, machine, plant, rfid), RouteAddition::Added);
    }
    void CloseProgramDatabase()
    {
        CurrentDatabase.Connection->Close();
        CurrentDatabase.SettingsDatabase->Close();
        CurrentDatabase.OrvantaName = savedName;
        CurrentDatabase.RegisterID = savedRegister;
    }

    // Every node of the route in tree order: plant, machine and point nodes
    // are passed over, one axis stands before the others.
    std::vector<RouteNodeEntry> RouteNodes() const
    {
        return {{QLatin1Char('R'), 1},          {QLatin1Char('P'), point},        {QLatin1Char('D'), direction},
                {QLatin1Char('D'), other},      {QLatin1Char('P'), triPoint},     {QLatin1Char('D'), axes[2]},
                {QLatin1Char('D'), axes[0]},    {QLatin1Char('D'), axes[1]},      {QLatin1Char('T'), temperature},
                {QLatin1Char('Z'), speed},      {QLatin1Char('H'), manual},       {QLatin1Char('H'), process}};
    }

    DbConnection registry;
    QString savedName;
    qint32 savedRegister = 0;
    qint32 triPoint = 0, temperature = 0, speed = 0, manual = 0, process = 0;
    qint32 axes[3] = {};
};

using K9RouteItemsDb = K9RouteDb;
