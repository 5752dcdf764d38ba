/*
 * Builds the table of named reference frequencies that narrow bands are centred on, and holds the
 * number reading and writing shared by the band code. Reading and computing are separate:
 * ReadBandFrequencyInputs collects the machine, point and bearing records, and FillBandFrequency
 * computes the rows from them without touching the database. GetBandFrequency runs both in turn.
 * Rows are kept as text, so a frequency read back from the table has the precision of its text.
 * The row number is the code stored with a band, so rows must not be moved.
 */
#include "spectrum/bandreference.h"

#include "common/formats.h"
#include "common/inisettings.h"
#include "common/machinefrequency.h"
#include "common/messages.h"
#include "database/hierarchyrecords.h"

#include <cmath>

namespace {

const BandReferenceRow EmptyRow;

QString Hz(double value)
{
    return BandNumberText(value, 3);
}

} // namespace

float ReadBandNumber(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = LeadingNumberValue(t);
    // The limit lies just below the largest float, so the cast cannot overflow; larger or
    // non-finite numbers count as 0.
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38)
        return 0.0f;
    return float(v);
}

QString BandNumberText(double value, int decimals)
{
    return FormatNumber(value, decimals);
}

const BandReferenceRow &BandReferenceTable::Row(int code) const
{
    return code >= 1 && code <= RowCount ? m_rows[size_t(code)] : EmptyRow;
}

BandReferenceRow &BandReferenceTable::Row(int code)
{
    // Writes to a code outside 1 to 32 land in this throwaway row instead of the table. It is
    // shared by all tables and cleared at each such request, so nothing written there lasts.
    static BandReferenceRow scratch;
    if (code >= 1 && code <= RowCount)
        return m_rows[size_t(code)];
    scratch = BandReferenceRow();
    return scratch;
}

float BandReferenceTable::Frequency(int code) const
{
    // Parsed from the text, so a computed 24.98765 Hz comes back as 24.988.
    return ReadBandNumber(Row(code).FrequencyText);
}

int BandReferenceTable::FindLabel(const QString &label) const
{
    if (label.isEmpty())
        return -1;
    // When two rows carry the same label the lower code wins, so a band saved under that name gets
    // the lower code.
    for (int code = 1; code <= RowCount; ++code)
        if (m_rows[size_t(code)].Label == label)
            return code;
    return 0;
}

QStringList BandReferenceTable::Labels() const
{
    QStringList out;
    for (int code = 1; code <= RowCount; ++code)
        if (!m_rows[size_t(code)].Label.trimmed().isEmpty())
            out << m_rows[size_t(code)].Label;
    return out;
}

void BandReferenceTable::Clear()
{
    for (auto &row : m_rows)
        row = BandReferenceRow();
}

BandFrequencyInputs ReadBandFrequencyInputs(DbConnection &db, qint32 machineId, qint32 pointId)
{
    BandFrequencyInputs in;
    in.MachineID = machineId;
    if (machineId <= 0)
        return in;
    in.HasMachine = ReadMachineKinematics(db, machineId, in.Machine);
    // A failed read must not leave partial data behind, because the point's shaft speed row is
    // computed from this record even without a machine.
    if (!in.HasMachine)
        in.Machine = MachineKinematicsRecord();
    in.HasPoint = ReadPointSpeed(db, pointId, in.Point);
    // Bearings are read only once the point itself was found.
    in.HasBearings = in.HasPoint && ReadPointBearings(db, pointId, in.Bearings);
    return in;
}

void GetBandFrequency(DbConnection &db, qint32 machineId, qint32 pointId, BandReferenceTable &table,
                      qint32 fallbackSpeed)
{
    if (machineId <= 0)
        return;
    FillBandFrequency(ReadBandFrequencyInputs(db, machineId, pointId), table, fallbackSpeed);
}

void FillBandFrequency(const BandFrequencyInputs &in, BandReferenceTable &table, qint32 fallbackSpeed)
{
    if (in.MachineID <= 0)
        return;
    table.Clear();

    // Works on a copy, so the fallback speed does not leak into `in`, which may serve several
    // directions in turn.
    MachineKinematicsRecord m = in.Machine;
    const bool hasMachine = in.HasMachine;
    // Has to come before the derived speeds. With a stored speed of 0, a fallback of 25 and a
    // ratio ValueRPMs of 0.5, the second shaft gets 12.5 Hz.
    if (hasMachine && m.ValueRPM == 0.0f)
        m.ValueRPM = float(fallbackSpeed);

    const float s2 = m.ValueRPM * m.ValueRPMs;
    // MachSpeedRef 0 puts the motor on the first shaft and 1 on the second; with any other value
    // the motor rows get no speed. BeltInCoef selects the belt's driving shaft in the same way.
    const bool hasMotor = m.MachSpeedRef == 0.0f || m.MachSpeedRef == 1.0f;
    const float motor = m.MachSpeedRef == 0.0f ? m.ValueRPM : s2;
    const bool hasDriver = m.BeltInCoef == 0 || m.BeltInCoef == 1;
    const float driver = m.BeltInCoef == 0 ? m.ValueRPM : s2;

    if (hasMachine) {
        table.Row(1) = {m.LblRPM, Hz(m.ValueRPM)};
        // At a ratio of exactly 1 both shafts turn alike, so the label is blanked and Labels does
        // not offer the same speed twice. The frequency is still filled in.
        table.Row(2) = {m.ValueRPMs == 1.0f ? QString() : m.LblRPMs, Hz(s2)};
        // Component k fills row k + 2 and uses array index k - 1, so k = 3 gives row 5 with
        // LblMult[2]. A failed or non-finite calculation counts as 0, and a product of 0 leaves
        // the label empty.
        for (int k = 1; k <= 5; ++k) {
            bool ok = true;
            float f = ComponentFaultFrequency(qint16(k), m, &ok);
            if (!ok || !std::isfinite(f))
                f = 0.0f;
            const float value = f * m.MultCoef[k - 1];
            table.Row(k + 2) = value == 0.0f ? BandReferenceRow{QString(), Hz(0)}
                                             : BandReferenceRow{m.LblMult[k - 1], Hz(value)};
        }
        table.Row(8) = {m.LblLF, Hz(m.ValueLF)};
        // The pole test also guards the division. With 50 Hz line frequency, 4 poles and a motor
        // at 24.5 Hz the result is 4 * (2 * 50 / 4 - 24.5) = 2 Hz.
        if (m.NosOfPole > 0.0f && hasMotor)
            table.Row(9) = {m.LblPPFreq, Hz(m.NosOfPole * (2.0f * m.ValueLF / m.NosOfPole - motor))};
        else
            table.Row(9) = {QString(), Hz(0)};
        table.Row(10) = {m.LblRBPFreq, Hz(hasMotor ? m.NosOfBars * motor : 0.0f)};
        // Belt length 0 would divide by zero. A driver at 25 Hz with diameter 200 and belt length
        // 2000 gives 25 * 3.142 * 200 / 2000 = 7.855 Hz.
        if (m.BeltLen != 0.0f && hasDriver)
            table.Row(11) = {m.LblDriverDefFreq,
                             Hz(double(driver) * 3.142 * double(m.DriverDia) / double(m.BeltLen))};
        else
            table.Row(11) = {QString(), Hz(0)};
    }

    const PointSpeedRecord &point = in.Point;
    const bool hasPoint = in.HasPoint;
    // Without a point record the row falls back to the second shaft's speed and label, with a
    // coefficient of 1.
    const quint8 speedRef = hasPoint ? point.PointSpeedRef : 1;
    const float coef = hasPoint ? point.PointSpeedCoef : 1.0f;
    const QString ownLabel = hasPoint ? point.lblPointSpeed : QStringLiteral("0");
    const QString label12 = ownLabel == QLatin1String("0") ? (speedRef == 0 ? m.LblRPM : m.LblRPMs) : ownLabel;
    table.Row(BandSpeedType::PointShaftSpeed) = {label12, Hz(speedRef == 0 ? m.ValueRPM * coef : s2 * coef)};

    if (hasPoint && point.Z1 > 0.0f)
        table.Row(13) = {point.LBLZ1, Hz(point.PointSpeed * point.Z1)};

    const PointBearings &bearings = in.Bearings;
    if (in.HasBearings) {
        // The defect frequencies start from the point speed as row 12 shows it.
        const double p = table.Frequency(BandSpeedType::PointShaftSpeed);
        for (int b = 0; b < 4; ++b) {
            const PointBearingRecord &r = bearings[size_t(b)];
            // A producer of "-" marks an unused bearing position. Its four rows stay empty and
            // later bearings keep their places: b = 2 always starts at row 14 + 4 * 2 = 22, with
            // the labels ending in 3.
            if (r.BearProducer == QLatin1String("-"))
                continue;
            const QString n = QString::number(b + 1);
            const int row = 14 + 4 * b;
            table.Row(row) = {QStringLiteral("FTF") + n, Hz(p * r.CoefFTF)};
            table.Row(row + 1) = {QStringLiteral("BSF") + n, Hz(p * r.CoefBSF)};
            table.Row(row + 2) = {QStringLiteral("BPFI") + n, Hz(p * r.CoefBPFI)};
            table.Row(row + 3) = {QStringLiteral("BPFO") + n, Hz(p * r.CoefBPFO)};
        }
    }

    table.Row(BandSpeedType::Fixed1Hz) = {GetMessageText(QStringLiteral("Fixed"), 9087) + QStringLiteral("(1Hz)"),
                                          QStringLiteral("1.00")};
}
