/*
 * Creates, upgrades and opens a measurement database before each test, and fills it through small
 * helpers. Rows are built from the top down, because each helper needs the key its parent's helper
 * returned: plant, machine, point, then direction. Spectrum and envelope rows hang below a
 * direction, manual values directly below a point. The inserts all run through Add, so a failed
 * one is reported in one place. Flag and SetFlag read and preset the stored alarm state, and
 * RegisterOdbcSource makes the same file reachable through ODBC.
 */
#pragma once

#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// A fresh measurement database and helpers that add hierarchy rows and
// measurement rows with only what the alarm grading reads.
class AlarmDb : public ::testing::Test
{
protected:
    // The schema is created and upgraded by path before db opens the file. A failed ASSERT here
    // ends SetUp, and googletest then does not run the test body.
    void SetUp() override
    {
        path = TestScratchFolder(QStringLiteral("alarms")) + QStringLiteral("/a.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db.OpenSqlite(path));
    }

    qint32 Add(const QString &table, DbValues values)
    {
        QVariant key;
        // EXPECT, not ASSERT, since ASSERT macros need a function returning void. After a failed
        // insert the test goes on, and a key left unset reads as 0.
        EXPECT_TRUE(db.Insert(table, values, &key)) << db.LastError().description.toStdString();
        return key.toInt();
    }
    qint32 AddPlant(const QString &name = QStringLiteral("Plant")) { return Add(QStringLiteral("Plant"), {{QStringLiteral("Name"), name}}); }
    qint32 AddMachine(qint32 plant)
    {
        return Add(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("M")}});
    }
    // A vibration point (kind "0"), or a manual-entry point of `kind` with its four limits.
    qint32 AddPoint(qint32 machine, const QString &kind = QStringLiteral("0"), float dangerHigh = 0, float warningHigh = 0,
                    float dangerLow = 0, float warningLow = 0)
    {
        // The limits of a manual-entry point sit in columns named for other things: danger high in
        // CoefBSF1, warning high in CoefFTF1, danger low in CoefBPFI1, warning low in CoefBPFO1.
        // The parameters take danger before warning, the reverse of AddDirection.
        return Add(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                            {QStringLiteral("Name"), QStringLiteral("P")},
                                            {QStringLiteral("FlagKey"), kind},
                                            {QStringLiteral("CoefBSF1"), dangerHigh},
                                            {QStringLiteral("CoefFTF1"), warningHigh},
                                            {QStringLiteral("CoefBPFI1"), dangerLow},
                                            {QStringLiteral("CoefBPFO1"), warningLow}});
    }
    // Velocity RMS overall levels 4.5/7.1 mm/s, bearing condition 3/6 g, envelope 0.5/1 gE unless given.
    qint32 AddDirection(qint32 point, float ow = 4.5f, float od = 7.1f, float bw = 3, float bd = 6, float ew = 0.5f,
                        float ed = 1, int unit = 1, int detection = 50)
    {
        // Each pair is warning first, then danger: AddDirection(point, 2, 4) stores OverallW 2 and
        // OverallD 4, and leaves the bearing and envelope levels at their defaults.
        return Add(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point},
                                                {QStringLiteral("Name"), QStringLiteral("H")},
                                                {QStringLiteral("OverallW"), ow},
                                                {QStringLiteral("OverallD"), od},
                                                {QStringLiteral("OverallWg"), bw},
                                                {QStringLiteral("OverallDg"), bd},
                                                {QStringLiteral("NarrowAL1"), ew},
                                                {QStringLiteral("NarrowAL2"), ed},
                                                {QStringLiteral("AlarmUnit"), unit},
                                                {QStringLiteral("AlarmAverage"), detection}});
    }
    void AddSpectrum(qint32 direction, double date, float rmsV, float bc = 0, int kind = 0, int unitCode = 2)
    {
        // Peak velocity is derived as 1.5 times the RMS value, so the two can grade differently:
        // rmsV 5 lies between the default 4.5 and 7.1, while its peak of 7.5 lies above both. The
        // displacement and acceleration totals stay 0.
        Add(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                    {QStringLiteral("MeasDate"), date},
                                    {QStringLiteral("FlagByte"), kind},
                                    {QStringLiteral("UnitCode"), unitCode},
                                    {QStringLiteral("BC"), bc},
                                    {QStringLiteral("TotalRMSD"), 0.0},
                                    {QStringLiteral("TotalRMSV"), rmsV},
                                    {QStringLiteral("TotalRMSA"), 0.0},
                                    {QStringLiteral("TotalPeakD"), 0.0},
                                    {QStringLiteral("TotalPeakV"), rmsV * 1.5},
                                    {QStringLiteral("TotalPeakA"), 0.0},
                                    {QStringLiteral("Specdata"), QByteArray(16, '\0')}});
    }
    void AddEnvelope(qint32 direction, double date, float value, int kind = 0)
    {
        // The level goes into TotalRMSA of EnvelopeData; AddSpectrum writes 0 to the column of
        // that name in Data.
        Add(QStringLiteral("EnvelopeData"), {{QStringLiteral("DirectionID"), direction},
                                            {QStringLiteral("MeasDate"), date},
                                            {QStringLiteral("FlagByte"), kind},
                                            {QStringLiteral("TotalRMSA"), value}});
    }
    void AddManualValue(qint32 point, double date, float value)
    {
        Add(QStringLiteral("MEData"), {{QStringLiteral("PointID"), point},
                                      {QStringLiteral("MeasDate"), date},
                                      {QStringLiteral("MEValue"), value}});
    }
    int Flag(const char *table, const char *key, qint32 id)
    {
        // SQL cannot bind table or column names, so these two are put into the text and must be
        // plain identifiers; only the id is bound.
        auto v = db.SelectValue(QStringLiteral("SELECT FlagAlarm FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key)),
                                {id});
        // -1 marks a query that gave no value, which keeps it apart from a stored state of 0.
        return v ? v->toInt() : -1;
    }
    void SetFlag(const char *table, const char *key, qint32 id, int state)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on, marked as failed.
        // In SQL an UPDATE that matches no row is no error, so a wrong id goes unnoticed here.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE %1 SET FlagAlarm = ? WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key)),
                               {state, id}));
    }

    // Registers the database file as the ODBC data source `name` of the SQLite
    // ODBC driver, in private ini files. False when the driver is not installed.
    bool RegisterOdbcSource(const QString &name)
    {
        const QLatin1String driver("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
        // The path is that of one Linux layout on x86-64; elsewhere the result is false and the
        // environment stays untouched.
        if (!QFileInfo::exists(driver))
            return false;
        const QString folder = TestScratchFolder(QStringLiteral("odbc"));
        auto write = [](const QString &file, const QString &text) {
            QFile f(file);
            // The count is compared in UTF-8 bytes, not characters, so a non-ASCII path does not
            // look like a short write.
            return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
        };
        // The section name "SQLite3" in the first file and the Driver entry in the second must
        // match, as that is how the data source finds its driver.
        if (!write(folder + QStringLiteral("/odbcinst.ini"), QStringLiteral("[SQLite3]\nDriver=%1\n").arg(driver))
            || !write(folder + QStringLiteral("/odbc.ini"),
                      QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\n").arg(name, path)))
            return false;
        // ODBCSYSINI names a folder and ODBCINSTINI a file name inside it, while ODBCINI takes a
        // full path. They are set once both files are written and stay set for the rest of the
        // process.
        qputenv("ODBCSYSINI", folder.toLocal8Bit());
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("ODBCINI", (folder + QStringLiteral("/odbc.ini")).toLocal8Bit());
        return true;
    }

    // Filled in by SetUp; RegisterOdbcSource writes it as the Database entry, so ODBC and db work
    // on the same file.
    QString path;
    DbConnection db;
};
