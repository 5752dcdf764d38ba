#include "database/measurementheader.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

namespace {

QString BuildHeaderStatement(const QString &table, bool spectrum);

const QString &HeaderStatement(bool spectrum)
{
    static const QString statements[2] = {BuildHeaderStatement(QStringLiteral("EnvelopeData"), false),
                                          BuildHeaderStatement(QStringLiteral("Data"), true)};
    return statements[spectrum ? 1 : 0];
}

QString BuildHeaderStatement(const QString &table, bool spectrum)
{
    // One statement gives the row, its place in the hierarchy, the machine's
    // speeds and the point's bearings. The joins form a plain chain: SQLite
    // plans a parenthesised join tree many times slower.
    QString columns = QStringLiteral(
        "SELECT Plant.PlantID AS PlantID, Plant.Name AS PlantName, Machine.MachineID AS MachineID, "
        "Machine.Name AS MachineName, Machine.ValueRPM AS ValueRPM, Machine.ValueRPMs AS ValueRPMs, "
        "Machine.MachSpeedRef AS MachSpeedRef, Machine.ValueLF AS ValueLF, Machine.NosOfPole AS NosOfPole, "
        "Machine.NosOfBars AS NosOfBars, Machine.BeltInCoef AS BeltInCoef, Machine.DriverDia AS DriverDia, "
        "Machine.BeltLen AS BeltLen, Machine.RefSpeedMult1 AS RefSpeedMult1, Machine.RefSpeedMult2 AS RefSpeedMult2, "
        "Machine.RefSpeedMult3 AS RefSpeedMult3, Machine.RefSpeedMult4 AS RefSpeedMult4, "
        "Machine.RefSpeedMult5 AS RefSpeedMult5, Point.Name AS PointName, Point.PointID AS PointID, "
        "Point.lblPointSpeed AS lblPointSpeed, Point.PointSpeedRef AS PointSpeedRef, "
        "Point.PointSpeedCoef AS PointSpeedCoef, (SELECT count(*) FROM Point AS GearPoint WHERE "
        "GearPoint.MachineID = Machine.MachineID AND GearPoint.Z1 <> 0) AS GearPoints, ");
    for (int i = 1; i <= 4; ++i)
        columns += QStringLiteral("Point.BearProducer%1 AS BearProducer%1, Point.BearType%1 AS BearType%1, "
                                  "Point.BearInner%1 AS BearInner%1, Point.CoefFTF%1 AS CoefFTF%1, "
                                  "Point.CoefBSF%1 AS CoefBSF%1, Point.CoefBPFO%1 AS CoefBPFO%1, "
                                  "Point.CoefBPFI%1 AS CoefBPFI%1, ")
                       .arg(i);
    columns += QStringLiteral(
        "Direction.DirectionID AS DirectionID, Direction.Name AS DirectionName, Direction.AlarmUnit AS AlarmUnit, "
        "Direction.AlarmAverage AS AlarmAverage, Direction.OverallW AS OverallW, Direction.OverallD AS OverallD, "
        "Direction.OverallWg AS OverallWg, Direction.OverallDg AS OverallDg, ");
    if (spectrum)
        columns += QStringLiteral("Machine.FlagLogic AS SpeedOption, Direction.NarrowAL1 AS NarrowAL1, "
                                  "Direction.NarrowAL2 AS NarrowAL2, ");
    columns += QStringLiteral("%1.MeasDate AS MeasDate, %1.Sensitivity AS Sensitivity, %1.Unit AS Unit, %1.BC AS BC, "
                              "%1.MeasSpeed AS MeasSpeed, %1.BaseLine AS BaseLine, %1.UnitCode AS UnitCode, "
                              "%1.TotalRMSD AS TotalRMSD, %1.TotalRMSV AS TotalRMSV, %1.TotalRMSA AS TotalRMSA, "
                              "%1.TotalPeakD AS TotalPeakD, %1.TotalPeakV AS TotalPeakV, %1.TotalPeakA AS TotalPeakA, "
                              "%1.FlagLong AS SpeedSource")
                   .arg(table);
    return columns
        + QStringLiteral(" FROM %1 INNER JOIN Direction ON Direction.DirectionID = %1.DirectionID INNER JOIN Point ON "
                         "Point.PointID = Direction.PointID INNER JOIN Machine ON Machine.MachineID = Point.MachineID "
                         "INNER JOIN Plant ON Plant.PlantID = Machine.PlantID WHERE %1.DataID = ?")
              .arg(table);
}

void ReadMachineColumns(const MeasurementRow &row, MachineSpeedRecord &s)
{
    TakeIf(s.ValueRPM, row.Single(QStringLiteral("ValueRPM")));
    TakeIf(s.ValueRPMs, row.Single(QStringLiteral("ValueRPMs")));
    TakeIf(s.MachSpeedRef, row.Single(QStringLiteral("MachSpeedRef")));
    TakeIf(s.ValueLF, row.Single(QStringLiteral("ValueLF")));
    TakeIf(s.NosOfPole, row.Single(QStringLiteral("NosOfPole")));
    TakeIf(s.NosOfBars, row.Single(QStringLiteral("NosOfBars")));
    TakeIf(s.BeltInCoef, row.Long(QStringLiteral("BeltInCoef")));
    TakeIf(s.DriverDia, row.Single(QStringLiteral("DriverDia")));
    TakeIf(s.BeltLen, row.Single(QStringLiteral("BeltLen")));
    for (int i = 0; i < 5; ++i)
        TakeIf(s.RefSpeedMult[i], row.Long(QStringLiteral("RefSpeedMult") + QString::number(i + 1)));
}

void ReadBearingColumns(const MeasurementRow &row, std::array<KinematicsBearing, 4> &bearings)
{
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        KinematicsBearing &b = bearings[static_cast<size_t>(i)];
        TakeIf(b.BearProducer, row.Text(QStringLiteral("BearProducer") + n));
        TakeIf(b.BearType, row.Text(QStringLiteral("BearType") + n));
        TakeIf(b.BearInner, row.Long(QStringLiteral("BearInner") + n));
        TakeIf(b.CoefFTF, row.Single(QStringLiteral("CoefFTF") + n));
        TakeIf(b.CoefBSF, row.Single(QStringLiteral("CoefBSF") + n));
        TakeIf(b.CoefBPFO, row.Single(QStringLiteral("CoefBPFO") + n));
        TakeIf(b.CoefBPFI, row.Single(QStringLiteral("CoefBPFI") + n));
    }
}

void ReadGearPoints(DbConnection &db, qint32 machineId, bool any, PointKinematics &k)
{
    auto reset = [&k](size_t n) {
        k.GearSpeedRef.assign(n + 1, 0);
        k.GearSpeedCoef.assign(n + 1, 0.0f);
        k.GearLblPointSpeed.assign(n + 1, QString());
        k.GearZ1.assign(n + 1, 0);
        k.GearLblZ1.assign(n + 1, QString());
        k.MateSpeedRef.assign(n + 1, 0);
        k.MateSpeedCoef.assign(n + 1, 0.0f);
        k.MateLblPointSpeed.assign(n + 1, QString());
        k.MateZ1.assign(n + 1, 0);
        k.MateLblZ1.assign(n + 1, QString());
    };
    reset(0);
    if (!any)
        return;
    const auto rows = MeasurementSelect(db, 
        Adapted(db, QStringLiteral("SELECT Point.Z1, Point.lblZ1, Point.PointSpeedRef, Point.PointSpeedCoef, "
                                   "Point.lblPointSpeed, Point.Z2ID FROM Point WHERE Point.Z1<>0 AND "
                                   "Point.MachineID = ? ORDER BY Point.PointID")),
        {machineId});
    if (!rows || rows->IsEmpty())
        return;
    const size_t n = static_cast<size_t>(rows->Count());
    reset(n);
    for (size_t i = 0; i < n; ++i) {
        const MeasurementRow row(*rows, static_cast<qsizetype>(i));
        const size_t e = i + 1;
        TakeIf(k.GearZ1[e], row.Long(QStringLiteral("Z1")));
        TakeIf(k.GearLblZ1[e], row.Text(QStringLiteral("lblZ1")));
        TakeIf(k.GearSpeedRef[e], row.Long(QStringLiteral("PointSpeedRef")));
        TakeIf(k.GearSpeedCoef[e], row.Single(QStringLiteral("PointSpeedCoef")));
        TakeIf(k.GearLblPointSpeed[e], row.Text(QStringLiteral("lblPointSpeed")));
        const auto mate = row.Long(QStringLiteral("Z2ID"));
        if (!mate)
            continue;
        const auto mates = MeasurementSelect(db, QStringLiteral("SELECT Point.PointSpeedRef, Point.PointSpeedCoef, "
                                                    "Point.lblPointSpeed, Point.Z1, Point.lblZ1, Point.Z2ID "
                                                    "FROM Point WHERE Point.PointId = ?"),
                                     {*mate});
        if (!mates || mates->IsEmpty())
            continue;
        const MeasurementRow m(*mates, 0);
        TakeIf(k.MateZ1[e], m.Long(QStringLiteral("Z1")));
        TakeIf(k.MateLblZ1[e], m.Text(QStringLiteral("lblZ1")));
        TakeIf(k.MateSpeedRef[e], m.Long(QStringLiteral("PointSpeedRef")));
        TakeIf(k.MateSpeedCoef[e], m.Single(QStringLiteral("PointSpeedCoef")));
        TakeIf(k.MateLblPointSpeed[e], m.Text(QStringLiteral("lblPointSpeed")));
    }
}

bool ReadHeader(DbConnection &db, qint32 dataId, bool spectrum, quint8 envelopeInDb, bool metric, SpectrumHeader &h)
{
    const auto rows = MeasurementSelect(db, Adapted(db, HeaderStatement(spectrum)), {dataId});
    if (!rows || rows->IsEmpty())
        return false;
    const MeasurementColumns columns(*rows);
    const MeasurementRow row(*rows, 0, &columns);

    TakeIf(h.ShaftSpeedSource, row.Long(QStringLiteral("SpeedSource")));
    if (spectrum && row.Flag(QStringLiteral("SpeedOption")) && h.ShaftSpeedSource != ShaftSpeedSource::Measured
        && h.ShaftSpeedSource != ShaftSpeedSource::Saved)
        h.ShaftSpeedSource = ShaftSpeedSource::Defined;

    TakeIf(h.MeasDate, row.Double(QStringLiteral("MeasDate")));
    TakeIf(h.PlantName, row.Text(QStringLiteral("PlantName")));
    TakeIf(h.MachineName, row.Text(QStringLiteral("MachineName")));
    TakeIf(h.PointName, row.Text(QStringLiteral("PointName")));
    TakeIf(h.DirectionName, row.Text(QStringLiteral("DirectionName")));
    TakeIf(h.PlantID, row.Long(QStringLiteral("PlantID")));
    TakeIf(h.MachineID, row.Long(QStringLiteral("MachineID")));
    TakeIf(h.PointID, row.Long(QStringLiteral("PointID")));
    TakeIf(h.DirectionID, row.Long(QStringLiteral("DirectionID")));
    // The envelope statement has no envelope pair: NARROWAL1/2 stay as held.
    TakeAlarmLevels(row, h.Levels);
    if (!spectrum && envelopeInDb == 1) {
        // An envelope window shows the four other levels on its dB scale too.
        const AlarmLevelUnits inDb{0, true, true};
        for (float *level : {&h.Levels.OverallW, &h.Levels.OverallD, &h.Levels.OverallWg, &h.Levels.OverallDg})
            *level = AlarmLevelShown(*level, AlarmQuantity::Envelope, inDb);
    }
    TakeIf(h.BC, row.Single(QStringLiteral("BC")));

    const auto ref = row.Long(QStringLiteral("PointSpeedRef"));
    const auto rpm = row.Single(QStringLiteral("ValueRPM"));
    const auto rpms = row.Single(QStringLiteral("ValueRPMs"));
    const auto coef = row.Single(QStringLiteral("PointSpeedCoef"));
    if (ref && *ref == 0 && rpm && coef)
        h.PointShaftSpeed = *rpm * *coef;
    else if (ref && *ref == 1 && rpm && rpms && coef)
        h.PointShaftSpeed = *rpm * *rpms * *coef;

    if (spectrum || h.MeasSpeed == 0.0f)
        TakeIf(h.MeasSpeed, row.Single(QStringLiteral("MeasSpeed")));
    h.BaseLine = row.Flag(QStringLiteral("BaseLine"));
    TakeIf(h.AlarmAverage, row.Long(QStringLiteral("AlarmAverage")));
    TakeIf(h.AlarmUnit, row.Long(QStringLiteral("AlarmUnit")));
    const auto unitCode = row.Long(QStringLiteral("UnitCode"));
    if (unitCode && *unitCode == UnitCode::MilliVolt)
        h.AlarmUnit = AlarmUnitKind::RawVoltage;

    TakeIf(h.TotalRMSD, row.Single(QStringLiteral("TotalRMSD")));
    TakeIf(h.TotalRMSV, row.Single(QStringLiteral("TotalRMSV")));
    TakeIf(h.TotalRMSA, row.Single(QStringLiteral("TotalRMSA")));
    TakeIf(h.TotalPeakD, row.Single(QStringLiteral("TotalPeakD")));
    TakeIf(h.TotalPeakV, row.Single(QStringLiteral("TotalPeakV")));
    TakeIf(h.TotalPeakA, row.Single(QStringLiteral("TotalPeakA")));
    TakeIf(h.Sensitivity, row.Single(QStringLiteral("Sensitivity")));
    TakeIf(h.Unit, row.Text(QStringLiteral("Unit")));
    if (!spectrum && envelopeInDb == 1) {
        h.TotalRMSA = AmplitudeToDb(h.TotalRMSA);
        h.TotalPeakA = AmplitudeToDb(h.TotalPeakA);
    }

    SelectOverallValue(metric, h.AlarmUnit, h.AlarmAverage, h.TotalRMSD, h.TotalRMSV, h.TotalRMSA, h.TotalPeakD,
                       h.TotalPeakV, h.TotalPeakA, h.OverallValue, h.OverallUnitCode, h.OverallUnitText,
                       h.OverallDetectionText, h.Sensitivity, h.Unit);

    PointKinematics &k = h.Kinematics;
    TakeIf(k.PointSpeedRef, ref);
    TakeIf(k.PointSpeedCoef, coef);
    TakeIf(k.lblPointSpeed, row.Text(QStringLiteral("lblPointSpeed")));
    ReadMachineColumns(row, k.MachineSpeeds);
    ReadBearingColumns(row, k.Bearings);
    // The gear statement runs only for a machine that has gear points.
    ReadGearPoints(db, h.MachineID, row.Long(QStringLiteral("GearPoints")).value_or(1) != 0, k);
    return true;
}

} // namespace

bool ReadMachineSpeeds(DbConnection &db, qint32 machineId, MachineSpeedRecord &s)
{
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT * FROM Machine WHERE MachineID = ?"), {machineId});
    if (!rows || rows->IsEmpty())
        return false;
    ReadMachineColumns(MeasurementRow(*rows, 0), s);
    return true;
}

bool ReadSpectrumHeader(DbConnection &db, qint32 dataId, bool metric, SpectrumHeader &header)
{
    return ReadHeader(db, dataId, true, 0, metric, header);
}

bool ReadEnvelopeHeader(DbConnection &db, qint32 dataId, quint8 envelopeInDb, bool metric, SpectrumHeader &header)
{
    return ReadHeader(db, dataId, false, envelopeInDb, metric, header);
}
