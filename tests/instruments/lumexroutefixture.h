/*
 * Sets up a database with one route and, next to it, the collector files and the transfer file
 * that belong to that route. SetUp builds the database, AddRouteFiles loads the simulator on
 * request, and MakeLumexRouteFile writes a separate SQLite file. They share the route name and the
 * direction ids 101 and 102, and the date 46000.5 stands both in the database and in the transfer
 * file, so a test can tell new records, duplicates and foreign ones apart. These values have to
 * change together.
 */
#pragma once

#include "database/currentdatabase.h"
#include "database/exportdatabase.h"
#include "database/measurementcommon.h"
#include "database/measurementwriters.h"
#include "database/routestore.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/serial/instrumentseriallink.h"
#include "simulatedlumex.h"
#include "tests/database/measurement_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <vector>

// A measurement database holding the route "Line 1 weekly": plant "Mill",
// machine "Pump 3", point "Motor DE", directions "Horizontal" (101: mm/s RMS,
// 3,200 Hz, 8 samples, slot 0, envelope band 2 with 4 samples, BC, no time
// signal, levels 4.5 and 7.1, a newest spectrum of 2.35 mm/s) and "Vertical"
// (102: no envelope, no spectrum, time signal); and the simulated Lumex.
class LumexRouteDb : public MeasurementDb
{
protected:
    void SetUp() override
    {
        // The base goes first, since the statements below use its db and its plant, machine and
        // point.
        MeasurementDb::SetUp();
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Direction")));
        // Without a WHERE clause this renames every plant, and the next statement every machine,
        // so both rely on a single row.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Plant SET Name = 'Mill'")));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Name = 'Pump 3'")));
        AddLumexDirection(101, QStringLiteral("Horizontal"), 2, 1, 0);
        AddLumexDirection(102, QStringLiteral("Vertical"), 255, 0, 1);
        // Its date 46000.5 is repeated by one record of the transfer file, which makes that record
        // a duplicate.
        MeasurementRecord newest = Spectrum(46000.5, {1, 2, 3}, 1.25f, 2.35f);
        ASSERT_TRUE(SaveSpectrumData(db, 101, newest).IsWritten());
        qint32 rrid = 0;
        ASSERT_TRUE(InsertRoute(db, QStringLiteral("Line 1 weekly"), RouteKind::Route, &rrid));
        route = rrid;
        qint32 rfid = 0;
        ASSERT_EQ(AddMachineToRoute(db, route, machine, plant, rfid), RouteAddition::Added);
    }

    void AddLumexDirection(qint32 id, const QString &name, int band, int bc, int time)
    {
        // Both directions get the same levels, range, sample count and slot, so differences
        // between their route entries come from id, name, band, bc and time. A band of 255 stands
        // for no envelope.
        ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("DirectionID"), id},
                                                           {QStringLiteral("PointID"), point},
                                                           {QStringLiteral("Name"), name},
                                                           {QStringLiteral("OverallW"), 4.5},
                                                           {QStringLiteral("OverallD"), 7.1},
                                                           {QStringLiteral("AlarmUnit"), 1},
                                                           {QStringLiteral("AlarmAverage"), 50},
                                                           {QStringLiteral("RFmax"), 3200},
                                                           {QStringLiteral("RSampleNos"), 8},
                                                           {QStringLiteral("RTransdID"), 0},
                                                           {QStringLiteral("RCollectEnv_FRange"), band},
                                                           {QStringLiteral("NARROWAL3"), 4},
                                                           {QStringLiteral("RCollectBC"), bc},
                                                           {QStringLiteral("RCollectTime"), time}}));
    }

    // A measurement date of the collector's files and its day serial.
    static double Serial(int y, int m, int d, int hh, int mm, int ss)
    {
        return DateTimeToSerial(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
    }
    static QList<float> Lines(int n, float value)
    {
        QList<float> lines;
        // A sawtooth of seven steps: Lines(6400, 0.5f) runs 0.5, 1.0 up to 3.5 and starts over, so
        // the first peak is at index 6.
        for (int i = 0; i < n; ++i)
            lines << value * float(1 + i % 7);
        return lines;
    }
    static float Sample(int i) { return float(i % 50) / 10.0f; }

    // The collector's files of the route: a spectrum of 101 (17 December
    // 2026, 09:30:15, 3,200 Hz), a codes-only file of 102, a time signal and
    // an envelope of 101; and a spectrum of another route.
    void AddRouteFiles()
    {
        const QByteArray spectrum =
            SimulatedLumex::SpectrumFile(20261217, 93015, 2, 3200, 24.5f, 6400, 1.5f, "", Lines(6400, 0.5f));
        const QByteArray codes = SimulatedLumex::SpectrumFile(0, 0, 2, 3200, 0, 0, 0, " 3 5 ", {});
        lumex.AddFile("TR", "Line_1_weekly 101", spectrum);
        lumex.AddFile("TR", "Line_1_weekly 102", codes);
        // Directory lines carry name, direction and size. Line_1_weekly_b starts with the wanted
        // name but has no file added for it, so a match by prefix would ask for a file that is not
        // there.
        lumex.SetDirectory("TR", "Line_1_weekly 101 " + QByteArray::number(spectrum.size())
                                     + "\r\nLine_1_weekly 102 100\r\nLine_1_weekly_b 101 5\r\n");
        const QByteArray time = SimulatedLumex::TimeSignalFile(24.0f, 2, 1.25f, &LumexRouteDb::Sample);
        lumex.AddFile("TH", "Line_1_weekly 101", time);
        lumex.SetDirectory("TH", "Line_1_weekly 101 " + QByteArray::number(time.size()) + "\r\n");
        const QByteArray envelope = SimulatedLumex::EnvelopeFile(24.0f, 1, 0, Lines(1024, 0.01f));
        lumex.AddFile("TG", "Line_1_weekly 101", envelope);
        lumex.SetDirectory("TG", "Line_1_weekly 101 " + QByteArray::number(envelope.size()) + "\r\n");
    }

    qint32 route = 0;
    // SetUp neither fills nor starts it; a test that reads these files from the collector calls
    // AddRouteFiles and Start itself.
    SimulatedLumex lumex;
};

// A route transfer file: route "Line_1_weekly" of register 1 (a spectrum,
// its time signal and envelope of 101, a codes-only record of 102, and a
// spectrum of 101 at the date the database holds already), the same route of
// register 2 and a second route.
inline QString MakeLumexRouteFile(const QString &folder)
{
    const QString file = folder + QStringLiteral("/route.tr4");
    // EXPECT and not ASSERT, because ASSERT needs a function returning void; after a failure the
    // function goes on.
    EXPECT_TRUE(CreateExportDatabase(file));
    DbConnection tr4;
    EXPECT_TRUE(tr4.OpenSqlite(file));
    const std::vector<float> values(400, 1.5f);
    const QByteArray samples(reinterpret_cast<const char *>(values.data()), qsizetype(values.size() * 4));
    auto add = [&](int kind, const QString &route, int database, int direction, double date, const QVariant &blob,
                   const QString &codes) {
        // General columns carry the keys: Band1Val is the register, Band3Val the direction and
        // FlagByte the kind, with 4 for a spectrum, 81 for a time signal and 82 for an envelope.
        // The measured values are the same throughout, so they cannot tell two records apart.
        EXPECT_TRUE(tr4.Insert(QStringLiteral("Data"), {{QStringLiteral("FlagByte"), kind},
                                                        {QStringLiteral("Unit"), route},
                                                        {QStringLiteral("Band1Val"), database},
                                                        {QStringLiteral("Band2Val"), 4},
                                                        {QStringLiteral("Band3Val"), direction},
                                                        {QStringLiteral("MeasDate"), date},
                                                        {QStringLiteral("UnitCode"), 2},
                                                        {QStringLiteral("NoLines"), 400},
                                                        {QStringLiteral("BandWidth"), 0.5},
                                                        {QStringLiteral("TotalRMSV"), 2.5},
                                                        {QStringLiteral("TotalRMSA"), 0.2},
                                                        {QStringLiteral("TotalRMSD"), 0.01},
                                                        {QStringLiteral("Specdata"), blob},
                                                        {QStringLiteral("Destination"), codes}}));
    };
    const QString name = QStringLiteral("Line_1_weekly");
    add(4, name, 1, 101, 46370.5, samples, QStringLiteral(" 7 "));
    add(81, name, 1, 101, 46370.5, samples, QString());
    add(82, name, 1, 101, 46370.5, samples, QString());
    // A null variant of byte-array type stores NULL: the record has codes but no samples, though
    // NoLines still says 400.
    add(4, name, 1, 102, 46370.5, QVariant(QMetaType(QMetaType::QByteArray)), QStringLiteral(" 3 5 "));
    add(4, name, 1, 101, 46000.5, samples, QString()); // stored already
    // The records of the other register and the other route have dates of their own, 46371.5 and
    // 46372.5, so one taken by mistake shows by its date.
    add(4, name, 2, 101, 46371.5, samples, QString()); // another register
    add(4, QStringLiteral("Other_route"), 1, 101, 46372.5, samples, QString());
    add(4, name, 1, 9999, 46370.5, samples, QString()); // a direction that is gone
    // Closed before the path goes out, so that the caller can open the file with its own
    // connection.
    tr4.Close();
    return file;
}

