#include "database/measurementheader.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/hierarchyrecords.h"
#include "database/measurementcommon.h"
#include "database/newestmeasurements.h"
#include "database/readsnapshot.h"
#include "database/spectrumstore.h"
#include "database/sqlitestatements.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// The columns of the header statement by position. The machine block is also
// the whole of the machine-speeds statement, in the same order.
enum MachineColumn : int {
    ValueRPM, ValueRPMs, MachSpeedRef, ValueLF, NosOfPole, NosOfBars, BeltInCoef, DriverDia, BeltLen, RefSpeedMult1,
    MachineColumnCount = RefSpeedMult1 + 5
};
// Seven columns per bearing, four bearings.
enum BearingColumn : int { BearProducer, BearType, BearInner, CoefFTF, CoefBSF, CoefBPFO, CoefBPFI, BearingColumnCount };
enum HeaderColumn : int {
    HMachine = 0, // the machine block
    HPlantID = HMachine + MachineColumnCount, HPlantName, HMachineID, HMachineName, HPointName, HPointID, HlblPointSpeed,
    HPointSpeedRef, HPointSpeedCoef, HGearPoints,
    HBearings, // the bearing blocks
    HDirectionID = HBearings + 4 * BearingColumnCount, HDirectionName, HAlarmUnit, HAlarmAverage, HOverallW, HOverallD,
    HOverallWg, HOverallDg, HSpeedOption, HNarrowAL1, HNarrowAL2,
    // The rest of the machine's kinematics (MachineKinematicsOfValues).
    HLblRPM, HLblRPMs, HLblLF, HLblPPFreq, HLblRBPFreq, HLblDriverDefFreq,
    HMultipliers, // MultCoef and LblMult of each multiplier 1 to 5
    HMeasurement = HMultipliers + 10 // the measurement row's block (MeasurementColumn)
};
// The columns of the measurement row itself, from its block's first.
enum MeasurementColumn : int {
    HMeasDate, HSensitivity, HUnit, HBC, HMeasSpeed, HBaseLine, HUnitCode, HTotalRMSD, HTotalRMSV, HTotalRMSA,
    HTotalPeakD, HTotalPeakV, HTotalPeakA, HSpeedSource,
    MeasurementColumnCount
};

QString MachineColumnList(const QString &prefix)
{
    QStringList columns;
    for (const char *name : {"ValueRPM", "ValueRPMs", "MachSpeedRef", "ValueLF", "NosOfPole", "NosOfBars", "BeltInCoef",
                             "DriverDia", "BeltLen", "RefSpeedMult1", "RefSpeedMult2", "RefSpeedMult3", "RefSpeedMult4",
                             "RefSpeedMult5"})
        columns << prefix + QLatin1String(name);
    return columns.join(QStringLiteral(", "));
}

// The columns of the hierarchy from the direction up (HeaderColumn up to
// HMeasurement) and the tables they come from, joined to the direction.
QString DirectionBlockColumns()
{
    QString columns = MachineColumnList(QStringLiteral("Machine."))
        + QStringLiteral(", Plant.PlantID, Plant.Name, Machine.MachineID, Machine.Name, Point.Name, Point.PointID, "
                         "Point.lblPointSpeed, Point.PointSpeedRef, Point.PointSpeedCoef, (SELECT count(*) FROM Point "
                         "AS GearPoint WHERE GearPoint.MachineID = Machine.MachineID AND GearPoint.Z1 <> 0)");
    for (int i = 1; i <= 4; ++i)
        columns += QStringLiteral(", Point.BearProducer%1, Point.BearType%1, Point.BearInner%1, Point.CoefFTF%1, "
                                  "Point.CoefBSF%1, Point.CoefBPFO%1, Point.CoefBPFI%1")
                       .arg(i);
    return columns
        + QStringLiteral(", Direction.DirectionID, Direction.Name, Direction.AlarmUnit, Direction.AlarmAverage, "
                         "Direction.OverallW, Direction.OverallD, Direction.OverallWg, Direction.OverallDg, "
                         "Machine.FlagLogic, Direction.NarrowAL1, Direction.NarrowAL2, Machine.LblRPM, Machine.LblRPMs, "
                         "Machine.LblLF, Machine.LblPPFreq, Machine.LblRBPFreq, Machine.LblDriverDefFreq")
        + [] {
              QString multipliers;
              for (int i = 1; i <= 5; ++i)
                  multipliers += QStringLiteral(", Machine.MultCoef%1, Machine.LblMult%1").arg(i);
              return multipliers;
          }();
}
const QString kDirectionBlockJoins = QStringLiteral(
    " INNER JOIN Point ON Point.PointID = Direction.PointID INNER JOIN Machine ON Machine.MachineID = "
    "Point.MachineID INNER JOIN Plant ON Plant.PlantID = Machine.PlantID");

// The columns of the measurement row of `table` (MeasurementColumn).
QString MeasurementBlockColumns(const QString &table)
{
    return QStringLiteral("%1.MeasDate, %1.Sensitivity, %1.Unit, %1.BC, %1.MeasSpeed, %1.BaseLine, %1.UnitCode, "
                          "%1.TotalRMSD, %1.TotalRMSV, %1.TotalRMSA, %1.TotalPeakD, %1.TotalPeakV, %1.TotalPeakA, "
                          "%1.FlagLong")
        .arg(table);
}

// The statement of one row: the row, its place in the hierarchy, the
// machine's speeds and the point's bearings, read by position (HeaderColumn,
// then the measurement block). The joins form a plain chain: SQLite plans a
// parenthesised join tree many times slower.
QString BuildHeaderStatement(const QString &table)
{
    return QStringLiteral("SELECT ") + DirectionBlockColumns() + QStringLiteral(", ") + MeasurementBlockColumns(table)
        + QStringLiteral(" FROM %1 INNER JOIN Direction ON Direction.DirectionID = %1.DirectionID").arg(table)
        + kDirectionBlockJoins + QStringLiteral(" WHERE %1.DataID = ?").arg(table);
}

const QString &HeaderStatement(bool spectrum)
{
    static const QString statements[2] = {BuildHeaderStatement(QStringLiteral("EnvelopeData")),
                                          BuildHeaderStatement(QStringLiteral("Data"))};
    return statements[spectrum ? 1 : 0];
}

// The hierarchy block of one direction (HeaderColumn up to HMeasurement).
const QString &DirectionBlockStatement()
{
    static const QString sql = QStringLiteral("SELECT ") + DirectionBlockColumns()
        + QStringLiteral(" FROM Direction") + kDirectionBlockJoins + QStringLiteral(" WHERE Direction.DirectionID = ?");
    return sql;
}

// The measurement blocks of the rows of `count` keys, each row ending with its
// key and its DirectionID; the texts of a few counts are kept (the kept
// statements find a text again by its address).
QString MeasurementBlockStatement(bool spectrum, int count)
{
    auto build = [](const QString &table, int n) {
        QStringList marks;
        for (int i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("SELECT ") + MeasurementBlockColumns(table)
            + QStringLiteral(", %1.DataID, %1.DirectionID FROM %1 WHERE %1.DataID IN (%2)")
                  .arg(table, marks.join(QLatin1Char(',')));
    };
    constexpr int kept = 16;
    static const auto statements = [&] {
        std::array<std::array<QString, kept + 1>, 2> texts;
        for (int n = 1; n <= kept; ++n) {
            texts[0][size_t(n)] = build(QStringLiteral("EnvelopeData"), n);
            texts[1][size_t(n)] = build(QStringLiteral("Data"), n);
        }
        return texts;
    }();
    if (count <= kept)
        return statements[spectrum ? 1 : 0][size_t(count)];
    return build(spectrum ? QStringLiteral("Data") : QStringLiteral("EnvelopeData"), count);
}

// The machine block from column `first` of a row.
template <typename Row>
void ReadMachineColumns(const Row &row, int first, MachineSpeedRecord &s)
{
    TakeIf(s.ValueRPM, row.Single(first + ValueRPM));
    TakeIf(s.ValueRPMs, row.Single(first + ValueRPMs));
    TakeIf(s.MachSpeedRef, row.Single(first + MachSpeedRef));
    TakeIf(s.ValueLF, row.Single(first + ValueLF));
    TakeIf(s.NosOfPole, row.Single(first + NosOfPole));
    TakeIf(s.NosOfBars, row.Single(first + NosOfBars));
    TakeIf(s.BeltInCoef, row.Long(first + BeltInCoef));
    TakeIf(s.DriverDia, row.Single(first + DriverDia));
    TakeIf(s.BeltLen, row.Single(first + BeltLen));
    for (int i = 0; i < 5; ++i)
        TakeIf(s.RefSpeedMult[i], row.Long(first + RefSpeedMult1 + i));
}

template <typename Row>
void ReadBearingColumns(const Row &row, std::array<KinematicsBearing, 4> &bearings)
{
    for (int i = 0; i < 4; ++i) {
        const int first = HBearings + i * BearingColumnCount;
        KinematicsBearing &b = bearings[static_cast<size_t>(i)];
        TakeIf(b.BearProducer, row.Text(first + BearProducer));
        TakeIf(b.BearType, row.Text(first + BearType));
        TakeIf(b.BearInner, row.Long(first + BearInner));
        TakeIf(b.CoefFTF, row.Single(first + CoefFTF));
        TakeIf(b.CoefBSF, row.Single(first + CoefBSF));
        TakeIf(b.CoefBPFO, row.Single(first + CoefBPFO));
        TakeIf(b.CoefBPFI, row.Single(first + CoefBPFI));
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

// The gear points ReadGearPoints read into `from`, into `to`.
void CopyGearPoints(const PointKinematics &from, PointKinematics &to)
{
    to.GearSpeedRef = from.GearSpeedRef;
    to.GearSpeedCoef = from.GearSpeedCoef;
    to.GearLblPointSpeed = from.GearLblPointSpeed;
    to.GearZ1 = from.GearZ1;
    to.GearLblZ1 = from.GearLblZ1;
    to.MateSpeedRef = from.MateSpeedRef;
    to.MateSpeedCoef = from.MateSpeedCoef;
    to.MateLblPointSpeed = from.MateLblPointSpeed;
    to.MateZ1 = from.MateZ1;
    to.MateLblZ1 = from.MateLblZ1;
}

// What the hierarchy block of a row gives a header: the header's fields and
// the two flags the measurement's own block and the gear points need.
struct DirectionBlock
{
    bool SpeedOption = false; // the machine's speed is not calculated (FlagLogic)
    bool AnyGearPoint = false;
};

// The machine's whole kinematics and the point's bearings of the hierarchy
// block of `row`, as their own statements read them (by position in those):
// what the header's MachineRecord and PointBearingRows become, whatever they held.
struct MachineAndBearings
{
    std::optional<MachineKinematicsRecord> Machine;
    std::optional<PointBearings> Bearings;
};
MachineAndBearings MachineAndBearingsOf(DbConnection &db, const MeasurementRowAt &row)
{
    static constexpr MachineKinematicsColumnsAt machine = [] {
        constexpr int M = HMachine;
        MachineKinematicsColumnsAt c{HMachineName,    M + ValueRPM,  M + MachSpeedRef, HLblRPM,
                                     M + ValueRPMs,   HLblRPMs,      M + ValueLF,      HLblLF,
                                     M + NosOfPole,   HLblPPFreq,    M + NosOfBars,    HLblRBPFreq,
                                     M + BeltInCoef,  M + DriverDia, M + BeltLen,      HLblDriverDefFreq};
        for (int n = 0; n < 5; ++n) {
            c[size_t(16 + 3 * n)] = M + RefSpeedMult1 + n;
            c[size_t(17 + 3 * n)] = HMultipliers + 2 * n;
            c[size_t(18 + 3 * n)] = HMultipliers + 2 * n + 1;
        }
        return c;
    }();
    static constexpr PointBearingColumnsAt bearing = [] {
        constexpr int order[7] = {BearProducer, BearType, CoefBPFO, CoefBPFI, CoefBSF, CoefFTF, BearInner};
        PointBearingColumnsAt c{};
        for (int n = 0; n < 4; ++n)
            for (int k = 0; k < 7; ++k)
                c[size_t(7 * n + k)] = HBearings + n * BearingColumnCount + order[k];
        return c;
    }();
    MachineAndBearings taken;
    if (MachineKinematicsRecord record; MachineKinematicsOfRow(db, row, machine, record))
        taken.Machine = std::move(record);
    if (PointBearings bearings; PointBearingsOfRow(db, row, bearing, bearings))
        taken.Bearings = std::move(bearings);
    return taken;
}

// The hierarchy block of `row` (from its column 0) into `h`; `row` a
// MeasurementRowAt or a ConvertedRow.
template <typename Row>
DirectionBlock TakeDirectionBlock(const Row &row, bool spectrum, quint8 envelopeInDb, SpectrumHeader &h)
{
    DirectionBlock block;
    block.SpeedOption = spectrum && row.Flag(HSpeedOption);
    TakeIf(h.PlantName, row.Text(HPlantName));
    TakeIf(h.MachineName, row.Text(HMachineName));
    TakeIf(h.PointName, row.Text(HPointName));
    TakeIf(h.DirectionName, row.Text(HDirectionName));
    TakeIf(h.PlantID, row.Long(HPlantID));
    TakeIf(h.MachineID, row.Long(HMachineID));
    TakeIf(h.PointID, row.Long(HPointID));
    TakeIf(h.DirectionID, row.Long(HDirectionID));
    TakeIf(h.Levels.OverallW, row.Single(HOverallW));
    TakeIf(h.Levels.OverallD, row.Single(HOverallD));
    TakeIf(h.Levels.OverallWg, row.Single(HOverallWg));
    TakeIf(h.Levels.OverallDg, row.Single(HOverallDg));
    // The envelope statement has no envelope pair: NARROWAL1/2 stay as held.
    if (spectrum) {
        TakeIf(h.Levels.NARROWAL1, row.Single(HNarrowAL1));
        TakeIf(h.Levels.NARROWAL2, row.Single(HNarrowAL2));
    }
    if (!spectrum && envelopeInDb == 1) {
        // An envelope window shows the four other levels on its dB scale too.
        const AlarmLevelUnits inDb{0, true, true};
        for (float *level : {&h.Levels.OverallW, &h.Levels.OverallD, &h.Levels.OverallWg, &h.Levels.OverallDg})
            *level = AlarmLevelShown(*level, AlarmQuantity::Envelope, inDb);
    }

    const auto ref = row.Long(HPointSpeedRef);
    const auto rpm = row.Single(int(HMachine) + ValueRPM);
    const auto rpms = row.Single(int(HMachine) + ValueRPMs);
    const auto coef = row.Single(HPointSpeedCoef);
    if (ref && *ref == 0 && rpm && coef)
        h.PointShaftSpeed = *rpm * *coef;
    else if (ref && *ref == 1 && rpm && rpms && coef)
        h.PointShaftSpeed = *rpm * *rpms * *coef;
    TakeIf(h.AlarmAverage, row.Long(HAlarmAverage));
    TakeIf(h.AlarmUnit, row.Long(HAlarmUnit));

    PointKinematics &k = h.Kinematics;
    TakeIf(k.PointSpeedRef, ref);
    TakeIf(k.PointSpeedCoef, coef);
    TakeIf(k.lblPointSpeed, row.Text(HlblPointSpeed));
    ReadMachineColumns(row, HMachine, k.MachineSpeeds);
    ReadBearingColumns(row, k.Bearings);
    block.AnyGearPoint = row.Long(HGearPoints).value_or(1) != 0;
    return block;
}

// The measurement block of `row` (from its column `first`) into `h`, which
// holds the row's hierarchy block.
void TakeMeasurementBlock(const MeasurementRowAt &row, int first, bool spectrum, quint8 envelopeInDb, bool metric,
                          const DirectionBlock &block, SpectrumHeader &h)
{
    TakeIf(h.ShaftSpeedSource, row.Long(first + HSpeedSource));
    if (block.SpeedOption && h.ShaftSpeedSource != ShaftSpeedSource::Measured
        && h.ShaftSpeedSource != ShaftSpeedSource::Saved)
        h.ShaftSpeedSource = ShaftSpeedSource::Defined;

    TakeIf(h.MeasDate, row.Double(first + HMeasDate));
    TakeIf(h.BC, row.Single(first + HBC));
    if (spectrum || h.MeasSpeed == 0.0f)
        TakeIf(h.MeasSpeed, row.Single(first + HMeasSpeed));
    h.BaseLine = row.Flag(first + HBaseLine);
    const auto unitCode = row.Long(first + HUnitCode);
    if (unitCode && *unitCode == UnitCode::MilliVolt)
        h.AlarmUnit = AlarmUnitKind::RawVoltage;

    TakeIf(h.TotalRMSD, row.Single(first + HTotalRMSD));
    TakeIf(h.TotalRMSV, row.Single(first + HTotalRMSV));
    TakeIf(h.TotalRMSA, row.Single(first + HTotalRMSA));
    TakeIf(h.TotalPeakD, row.Single(first + HTotalPeakD));
    TakeIf(h.TotalPeakV, row.Single(first + HTotalPeakV));
    TakeIf(h.TotalPeakA, row.Single(first + HTotalPeakA));
    TakeIf(h.Sensitivity, row.Single(first + HSensitivity));
    TakeIf(h.Unit, row.Text(first + HUnit));
    if (!spectrum && envelopeInDb == 1) {
        h.TotalRMSA = AmplitudeToDb(h.TotalRMSA);
        h.TotalPeakA = AmplitudeToDb(h.TotalPeakA);
    }

    SelectOverallValue(metric, h.AlarmUnit, h.AlarmAverage, h.TotalRMSD, h.TotalRMSV, h.TotalRMSA, h.TotalPeakD,
                       h.TotalPeakV, h.TotalPeakA, h.OverallValue, h.OverallUnitCode, h.OverallUnitText,
                       h.OverallDetectionText, h.Sensitivity, h.Unit);
}

// The columns of a row as MeasurementRowAt gives them, each column's number
// and text converted once, for a row taken again and again.
class ConvertedRow
{
public:
    ConvertedRow() = default;
    ConvertedRow(const MeasurementRowAt &row, int columns)
    {
        m_numbers.reserve(size_t(columns));
        m_texts.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            m_numbers.push_back(row.Double(c));
            m_texts.push_back(row.Text(c));
        }
    }
    std::optional<double> Double(int column) const { return m_numbers[size_t(column)]; }
    std::optional<float> Single(int column) const
    {
        const auto d = Double(column);
        return d ? std::optional<float>(static_cast<float>(*d)) : std::nullopt;
    }
    std::optional<qint32> Long(int column) const { return StoredLong(Double(column)); }
    const std::optional<QString> &Text(int column) const { return m_texts[size_t(column)]; }
    bool Flag(int column) const
    {
        const auto d = Double(column);
        return d && *d != 0.0;
    }

private:
    std::vector<std::optional<double>> m_numbers;
    std::vector<std::optional<QString>> m_texts;
};

// The hierarchy block of a direction read in one state of the file, with
// what the header takes of it whatever the header held. The block read last
// on this thread is kept: a trend's cursor loads measurement after
// measurement of one direction, whose block stays the same while the file does.
struct KeptDirectionBlock
{
    std::optional<SqliteFileState> State; // none: not to be used again
    qint32 DirectionID = 0;
    bool Found = false; // false when the direction lacks its point, machine or plant
    ConvertedRow Block;
    MachineAndBearings Records;
};

KeptDirectionBlock &LastDirectionBlock()
{
    thread_local KeptDirectionBlock kept;
    return kept;
}

// Reads the hierarchy block of `directionId` as the last one, kept for use
// again when the file's state tells; false when the statement failed.
bool ReadDirectionBlock(DbConnection &db, qint32 directionId)
{
    KeptDirectionBlock &kept = LastDirectionBlock();
    kept.State.reset();
    kept.DirectionID = 0;
    const std::optional<DbRows> rows = MeasurementSelect(db, Adapted(db, DirectionBlockStatement()), {directionId});
    if (!rows)
        return false;
    kept.DirectionID = directionId;
    kept.Found = !rows->IsEmpty();
    kept.Block = kept.Found ? ConvertedRow(MeasurementRowAt(*rows, 0), HMeasurement) : ConvertedRow();
    kept.Records = kept.Found ? MachineAndBearingsOf(db, MeasurementRowAt(*rows, 0)) : MachineAndBearings();
    kept.State = SqliteFileStateOf(db);
    return true;
}

bool ReadHeader(DbConnection &db, qint32 dataId, bool spectrum, quint8 envelopeInDb, bool metric, SpectrumHeader &h)
{
    // The row, its hierarchy and the gear points of one state of the file.
    const ReadSnapshot snapshot(db);
    DirectionBlock block;
    auto take = [&](const auto &direction, const MachineAndBearings &records,
                    const MeasurementRowAt &measurement, int first) {
        block = TakeDirectionBlock(direction, spectrum, envelopeInDb, h);
        h.MachineRecord = records.Machine;
        h.PointBearingRows = records.Bearings;
        TakeMeasurementBlock(measurement, first, spectrum, envelopeInDb, metric, block, h);
    };
    if (db.KeptStatements() != nullptr) {
        // The measurement row alone, in one step, with its direction's block
        // as kept from an earlier row while the file is unchanged; for
        // another direction or a changed file the block is read and the row
        // taken again.
        const QString &sql = Adapted(db, MeasurementBlockStatement(spectrum, 1));
        std::optional<qint32> unread;
        bool taken = false;
        const auto takeRow = [&](bool justRead) {
            return [&, justRead](const MeasurementRowAt &row) {
                const std::optional<qint32> directionId = row.Long(MeasurementColumnCount + 1);
                if (!directionId)
                    return;
                const KeptDirectionBlock &kept = LastDirectionBlock();
                if (kept.DirectionID != *directionId
                    || !(justRead || (kept.State && kept.State == SqliteFileStateOf(db)))) {
                    unread = *directionId;
                    return;
                }
                if (kept.Found) {
                    take(kept.Block, kept.Records, row, 0);
                    taken = true;
                }
            };
        };
        if (!MeasurementFirstRow(db, sql, {dataId}, takeRow(false)))
            return false;
        if (unread) {
            if (!ReadDirectionBlock(db, *std::exchange(unread, std::nullopt))
                || !MeasurementFirstRow(db, sql, {dataId}, takeRow(true)))
                return false;
        }
        if (!taken)
            return false;
    } else if (!MeasurementFirstRow(db, Adapted(db, HeaderStatement(spectrum)), {dataId},
                                    [&](const MeasurementRowAt &row) {
                                        take(row, MachineAndBearingsOf(db, row), row, HMeasurement);
                                    })) {
        return false;
    }
    // The gear statement runs only for a machine that has gear points.
    ReadGearPoints(db, h.MachineID, block.AnyGearPoint, h.Kinematics);
    return true;
}

bool ReadHeaders(DbConnection &db, const std::vector<qint32> &dataIds, bool spectrum, quint8 envelopeInDb,
                 bool metric, std::vector<std::optional<SpectrumHeader>> &headers)
{
    headers.assign(dataIds.size(), std::nullopt);
    if (dataIds.empty())
        return true;
    // The measurement rows in one statement, the hierarchy block once for
    // each direction they belong to (the rows of a load share one), all of one
    // state of the file.
    const ReadSnapshot snapshot(db);
    QVariantList values;
    values.reserve(qsizetype(dataIds.size()));
    for (qint32 id : dataIds)
        values << id;
    struct DirectionHeader
    {
        qint32 DirectionID = 0;
        std::optional<SpectrumHeader> Header; // the hierarchy block's fields on a default header
        DirectionBlock Block;
    };
    std::vector<DirectionHeader> directions;
    bool failed = false;
    auto directionOf = [&](qint32 directionId) -> const DirectionHeader & {
        for (const DirectionHeader &d : directions)
            if (d.DirectionID == directionId)
                return d;
        DirectionHeader &d = directions.emplace_back();
        d.DirectionID = directionId;
        // A direction without its point, machine or plant gives no row and
        // its measurements no header, as the one-row statement's joins do.
        if (!MeasurementEachRow(db, Adapted(db, DirectionBlockStatement()), {directionId},
                                [&](const MeasurementRowAt &row) {
                                    if (d.Header)
                                        return;
                                    d.Header.emplace();
                                    d.Block = TakeDirectionBlock(row, spectrum, envelopeInDb, *d.Header);
                                }))
            failed = true;
        return d;
    };
    // Each key's row where it is asked for (a key asked twice gets it twice).
    std::vector<bool> anyGearPoint(dataIds.size(), false);
    const QString sql = MeasurementBlockStatement(spectrum, int(dataIds.size()));
    const bool ran = MeasurementEachRow(db, Adapted(db, sql), values, [&](const MeasurementRowAt &row) {
        const auto id = row.Long(MeasurementColumnCount);
        const auto directionId = row.Long(MeasurementColumnCount + 1);
        if (!id || !directionId)
            return;
        const DirectionHeader *direction = nullptr;
        for (size_t i = 0; i < dataIds.size(); ++i) {
            if (dataIds[i] != *id || headers[i])
                continue;
            if (!direction)
                direction = &directionOf(qint32(*directionId));
            if (!direction->Header)
                return;
            SpectrumHeader h = *direction->Header;
            TakeMeasurementBlock(row, 0, spectrum, envelopeInDb, metric, direction->Block, h);
            headers[i] = std::move(h);
            anyGearPoint[i] = direction->Block.AnyGearPoint;
        }
    });
    if (!ran || failed) {
        headers.assign(dataIds.size(), std::nullopt);
        return false;
    }
    // The gear statements run after the rows, only for machines that have gear
    // points, once a machine: the rows of one read are of one state of the file.
    for (size_t i = 0; i < dataIds.size(); ++i) {
        if (!headers[i])
            continue;
        PointKinematics &k = headers[i]->Kinematics;
        size_t j = 0;
        while (j < i && !(headers[j] && anyGearPoint[j] && headers[j]->MachineID == headers[i]->MachineID))
            ++j;
        if (anyGearPoint[i] && j < i)
            CopyGearPoints(headers[j]->Kinematics, k);
        else
            ReadGearPoints(db, headers[i]->MachineID, anyGearPoint[i], k);
    }
    return true;
}

} // namespace

bool ReadMachineSpeeds(DbConnection &db, qint32 machineId, MachineSpeedRecord &s)
{
    static const QString sql =
        QStringLiteral("SELECT %1 FROM Machine WHERE MachineID = ?").arg(MachineColumnList(QString()));
    return MeasurementFirstRow(db, sql, {machineId},
                               [&s](const MeasurementRowAt &row) { ReadMachineColumns(row, 0, s); });
}

bool ReadSpectrumHeader(DbConnection &db, qint32 dataId, bool metric, SpectrumHeader &header)
{
    return ReadHeader(db, dataId, true, 0, metric, header);
}

bool ReadEnvelopeHeader(DbConnection &db, qint32 dataId, quint8 envelopeInDb, bool metric, SpectrumHeader &header)
{
    return ReadHeader(db, dataId, false, envelopeInDb, metric, header);
}

bool ReadSpectrumHeaders(DbConnection &db, const std::vector<qint32> &dataIds, bool metric,
                         std::vector<std::optional<SpectrumHeader>> &headers)
{
    return ReadHeaders(db, dataIds, true, 0, metric, headers);
}

bool ReadEnvelopeHeaders(DbConnection &db, const std::vector<qint32> &dataIds, quint8 envelopeInDb, bool metric,
                         std::vector<std::optional<SpectrumHeader>> &headers)
{
    return ReadHeaders(db, dataIds, false, envelopeInDb, metric, headers);
}

namespace {

// The newest ordinary spectra of a direction on an SQLite file: the
// measurement block (MeasurementColumn), then BandWidth, NoLines, SpecData
// and the key, newest first as ReadNewestSpectrumKeys orders them (the same
// walk of the same index), at most as many rows as the bound limit.
enum NewestSpectrumColumn : int { NSpectrum = MeasurementColumnCount, NDataID = NSpectrum + 3 };
const QString &NewestSpectraStatement()
{
    static const QString sql = QStringLiteral("SELECT ") + MeasurementBlockColumns(QStringLiteral("Data"))
        + QStringLiteral(", Data.BandWidth, Data.NoLines, Data.SpecData, Data.DataID FROM Data WHERE "
                         "Data.DirectionID = ? AND Data.FlagByte = 0 AND Data.UnitCode <= 8 ORDER BY Data.MeasDate "
                         "DESC LIMIT ?");
    return sql;
}

// The same through the readers of keys, headers and lines, for a connection
// that is no SQLite file (no statement there stops after `limit` rows of blobs).
bool ReadNewestSpectraByKey(DbConnection &db, qint32 directionId, int limit, bool metric,
                            const std::function<NewestSpectrumPlace(size_t index)> &placeOf,
                            std::vector<NewestSpectrumRead> &read)
{
    const auto keys = ReadNewestSpectrumKeys(db, directionId, limit);
    if (!keys)
        return false;
    std::vector<std::optional<SpectrumHeader>> headers;
    ReadSpectrumHeaders(db, *keys, metric, headers);
    std::vector<NewestSpectrumPlace> places;
    std::vector<StoredSpectrum> spectra(keys->size());
    for (size_t i = 0; i < keys->size(); ++i) {
        places.push_back(placeOf(i));
        std::swap(spectra[i], *places[i].Spectrum);
    }
    std::vector<bool> linesRead;
    if (!ReadSpectraData(db, *keys, spectra, linesRead))
        linesRead.assign(keys->size(), false);
    for (size_t i = 0; i < keys->size(); ++i) {
        std::swap(spectra[i], *places[i].Spectrum);
        NewestSpectrumRead &r = read.emplace_back();
        r.DataID = (*keys)[i];
        r.HeaderRead = i < headers.size() && headers[i];
        if (r.HeaderRead)
            *places[i].Header = std::move(*headers[i]);
        r.LinesRead = i < linesRead.size() && linesRead[i];
    }
    return true;
}

} // namespace

bool ReadNewestSpectraWithHeaders(DbConnection &db, qint32 directionId, int limit, bool metric,
                                  const std::function<NewestSpectrumPlace(size_t index)> &placeOf,
                                  std::vector<NewestSpectrumRead> &read)
{
    read.clear();
    if (limit <= 0)
        return true;
    const ReadSnapshot snapshot(db);
    if (!db.IsSqlite())
        return ReadNewestSpectraByKey(db, directionId, limit, metric, placeOf, read);
    read.reserve(size_t(std::min(limit, 64)));
    // The hierarchy block and the gear points once: every row is of this
    // direction. A direction without its point, machine or plant gives no
    // row here and its measurements no header, as the one-row statement's
    // joins do.
    SpectrumHeader direction;
    DirectionBlock block;
    bool directionFound = false;
    if (!MeasurementEachRow(db, Adapted(db, DirectionBlockStatement()), {directionId},
                            [&](const MeasurementRowAt &row) {
                                if (directionFound)
                                    return;
                                directionFound = true;
                                block = TakeDirectionBlock(row, true, 0, direction);
                            }))
        return false;
    if (directionFound)
        ReadGearPoints(db, direction.MachineID, block.AnyGearPoint, direction.Kinematics);
    const bool ran = MeasurementEachRow(db, NewestSpectraStatement(), {directionId, limit},
                                        [&](const MeasurementRowAt &row) {
        if (int(read.size()) >= limit)
            return;
        const auto id = row.Long(NDataID);
        if (!id)
            return;
        const NewestSpectrumPlace place = placeOf(read.size());
        NewestSpectrumRead &r = read.emplace_back();
        r.DataID = *id;
        if (directionFound) {
            *place.Header = direction;
            TakeMeasurementBlock(row, 0, true, 0, metric, block, *place.Header);
            r.HeaderRead = true;
        }
        r.LinesRead = DecodeSpectrumColumns(row, NSpectrum, *place.Spectrum);
    });
    if (!ran) {
        read.clear();
        return false;
    }
    return true;
}
