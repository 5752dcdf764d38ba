/*
 * Runs the read-only queries behind the diagnosis, from the list of measured directions down to
 * one spectrum's header, its predecessor, the trend and the machine's multiplier speeds. The
 * previous-spectrum lookup and the trend share one statement builder, so both see the same rows in
 * the same order. Functions that return a DbResult hand back FailureOf(db) when a select fails,
 * which keeps a database error apart from an empty answer.
 */
#include "database/diagnosisdata.h"

#include "common/formats.h"
#include "common/machinefrequency.h"
#include "common/units.h"
#include "database/connection.h"
#include "database/hierarchyrecords.h"
#include "database/measurementcommon.h"
#include "database/measurementheader.h"

namespace {

// The ordinary spectra of a direction, newest first.
const QString &OrdinarySpectraNewestFirst(const QString &columns)
{
    // Keyed by the column list, so each distinct list is formatted once and later calls find the
    // finished text.
    static QHash<QString, QString> statements;
    auto it = statements.find(columns);
    if (it == statements.end())
        it = statements.insert(columns, QStringLiteral("SELECT %1 FROM Data WHERE Data.DirectionID = ? AND "
                                                       "Data.FlagByte = 0 AND Data.UnitCode <= 8 "
                                                       "ORDER BY Data.MeasDate DESC")
                                            .arg(columns));
    return *it;
}

} // namespace

// The inner join to Data drops directions without measurements but yields one row per measurement;
// GROUP BY folds these back, so a direction with 24 spectra is listed once. The sort columns stand
// in GROUP BY too, because ORDER BY uses them after the grouping.
DbResult<QList<DirectionListEntry>> ListMachineDirections(DbConnection &db, qint32 machineId, qint32 routeKey)
{
    QList<DirectionListEntry> out;
    if (machineId == 0)
        return out;
    // The joins form one plain chain, which the dialect adapter turns into
    // comma joins under ODBC with the route tables kept.
    QString sql;
    QVariantList values;
    if (routeKey != 0) {
        // Grouping includes RPID and RDID, so a direction entered in the route under two RDID
        // values is listed twice, at both places. The test on Direction.PointID keeps a route
        // direction only under the point it belongs to.
        sql = QStringLiteral(
            "SELECT Machine.Name, Point.Name, Direction.DirectionID, Point.PointID, Direction.Name FROM RPlant "
            "INNER JOIN RMachine ON RPlant.RFID = RMachine.RFID INNER JOIN Machine ON Machine.MachineID = "
            "RMachine.MachineID INNER JOIN RPoint ON RPoint.RMID = RMachine.RMID INNER JOIN Point ON Point.PointID "
            "= RPoint.PointID INNER JOIN RDirection ON RDirection.RPID = RPoint.RPID INNER JOIN Direction ON "
            "Direction.DirectionID = RDirection.DirectionID INNER JOIN Data ON Data.DirectionID = "
            "Direction.DirectionID WHERE RDirection.RDSpBoolean <> 0 AND Point.PointID = Direction.PointID AND "
            "RMachine.MachineID = ? AND RPlant.RRID = ? GROUP BY Machine.Name, Point.Name, Direction.DirectionID, "
            "Point.PointID, Direction.Name, RPoint.RPIndex, RPoint.RPID, RDirection.RDIndex, RDirection.RDID "
            "ORDER BY RPoint.RPIndex, RPoint.RPID, RDirection.RDIndex, RDirection.RDID");
        // Bound by position: the machine's placeholder comes before the route's in the statement.
        values << machineId << routeKey;
    } else {
        sql = QStringLiteral(
            "SELECT Machine.Name, Point.Name, Direction.DirectionID, Point.PointID, Direction.Name FROM Machine "
            "INNER JOIN Point ON Machine.MachineID = Point.MachineID INNER JOIN Direction ON Point.PointID = "
            "Direction.PointID INNER JOIN Data ON Direction.DirectionID = Data.DirectionID WHERE "
            "Machine.MachineID = ? GROUP BY Machine.Name, Point.Name, Direction.DirectionID, Point.PointID, "
            "Direction.Name, Point.TreeOrder, Direction.TreeOrder ORDER BY Point.TreeOrder, Point.PointID, "
            "Direction.TreeOrder, Direction.DirectionID");
        values << machineId;
    }
    const auto rows = MeasurementSelect(db, Adapted(db, sql), values);
    if (!rows)
        return FailureOf(db);
    // Both statements select the same five columns in the order of the entry's fields, so a change
    // to one select list must be made in the other and here.
    for (const auto &r : rows->rows)
        out << DirectionListEntry{StoredText(r.at(0)), StoredText(r.at(1)), r.at(2).toInt(), r.at(3).toInt(),
                                  StoredText(r.at(4))};
    return out;
}

bool ReadDiagnosisDetails(DbConnection &db, qint32 dataId, bool metric, DiagnosisDetails &details)
{
    if (dataId == 0)
        return false;
    // Work goes on in a copy that replaces the caller's object only at the end, so a failed header
    // read changes nothing there.
    DiagnosisDetails read = details;
    // The measured speed is the row's own: the header takes it when it comes in as 0.
    read.Header.MeasSpeed = 0;
    if (!ReadSpectrumHeader(db, dataId, metric, read.Header))
        return false;
    MeasurementFirstRow(db, QStringLiteral("SELECT SavedSpeed FROM Data WHERE DataID = ?"), {dataId},
                        [&read](const MeasurementRowAt &row) { TakeIf(read.SavedSpeed, row.Single(0)); });
    details = std::move(read);
    return true;
}

DbResult<qint32> GetPreviousDataID(DbConnection &db, qint32 directionId)
{
    const auto rows = MeasurementSelect(db, Adapted(db, OrdinarySpectraNewestFirst(QStringLiteral("Data.DataID"))),
                                        {directionId});
    if (!rows)
        return FailureOf(db);
    // Rows come newest first, so index 1 is the predecessor: with dates 100, 130 and 160 the row
    // dated 130 is returned.
    return rows->Count() < 2 ? 0 : rows->rows.at(1).at(0).toInt();
}

DbResult<QList<TrendPoint>> GetOverallHistory(DbConnection &db, qint32 directionId, qint32 count, bool metric)
{
    DirectionSettingsRecord settings;
    // A false result without a database error does not end the call; the history is then made with
    // the record's values as they stand. Only a real error is returned.
    if (!ReadDirectionSettings(db, directionId, settings) && db.LastError().IsSet())
        return FailureOf(db);
    const auto rows = MeasurementSelect(
        db, Adapted(db, OrdinarySpectraNewestFirst(QStringLiteral(
                            "Data.DataID, Data.MeasDate, Data.TotalRMSD, Data.TotalRMSV, Data.TotalRMSA, "
                            "Data.TotalPeakD, Data.TotalPeakV, Data.TotalPeakA"))),
        {directionId});
    if (!rows)
        return FailureOf(db);
    // A negative count becomes 0 and gives an empty list; a count above the number of rows gives
    // all of them.
    const qsizetype n = std::min<qsizetype>(rows->Count(), std::max(count, 0));
    QList<TrendPoint> history(n);
    for (qsizetype r = 0; r < n; ++r) {
        const MeasurementRow row(*rows, r);
        // A total stored as null counts as 0.
        auto total = [&row](const char *column) { return row.Single(QLatin1String(column)).value_or(0.0f); };
        // Turns newest first into oldest first: with n = 12, row 0 goes to index 11 and row 11 to
        // index 0.
        TrendPoint &p = history[n - 1 - r];
        TakeIf(p.DataID, row.Long(QStringLiteral("DataID")));
        TakeIf(p.MeasDate, row.Double(QStringLiteral("MeasDate")));
        // Set afresh for each row, so nothing the call does to it can carry over to the next
        // point. The unit code and both texts are received but not used; only p.Value is kept.
        quint8 detection = settings.AlarmAverage;
        qint32 unitCode = 0;
        QString unitText, detectionText;
        SelectOverallValue(metric, settings.AlarmUnit, detection, total("TotalRMSD"), total("TotalRMSV"),
                           total("TotalRMSA"), total("TotalPeakD"), total("TotalPeakV"), total("TotalPeakA"), p.Value,
                           unitCode, unitText, detectionText, 0, QString());
    }
    return history;
}

std::array<MultiplierSpeed, 5> GetMultiplierSpeeds(DbConnection &db, qint32 machineId)
{
    std::array<MultiplierSpeed, 5> out;
    MachineKinematicsRecord machine;
    // On this early return SpeedText stays empty too, whereas a multiplier of speed 0 on a
    // readable machine gets a formatted zero.
    if (machineId == 0 || !ReadMachineKinematics(db, machineId, machine))
        return out;
    for (int k = 0; k < 5; ++k) {
        MultiplierSpeed &m = out[size_t(k)];
        // The component number counts from 1 while MultCoef and LblMult count from 0. A reference
        // frequency of 25 Hz with a coefficient of 2 gives 50 Hz; a zero in either factor gives 0
        // and so blanks the label.
        m.Speed = ComponentFaultFrequency(qint16(k + 1), machine) * machine.MultCoef[k];
        m.Label = m.Speed != 0 ? machine.LblMult[k] : QString();
        m.SpeedText = FormatNumber(m.Speed, 3);
    }
    return out;
}
