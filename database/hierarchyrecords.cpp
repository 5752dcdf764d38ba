/*
 * Moves the settings of the Machine, Point and Direction tables between database rows and plain
 * records, and derives values such as point speeds and bearing geometry on the way. Readers select
 * fixed column lists and take the values by position, so a list and the code that consumes it must
 * keep the same order. A null in a column that needs a value is reported through the connection's
 * error, while the caller sees just a false result. Bearings pass through DeriveBearingGeometry
 * after a read, and the save writes back the forms it keeps for storage. Alarm settings can spread
 * beyond one row, to a triaxial group or a whole machine, and those writes run in a transaction.
 */
#include "database/hierarchyrecords.h"
#include "common/messages.h"

#include "database/byteflags.h"
#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"

#include <array>
#include <functional>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

QString Num(int n)
{
    return QString::number(n);
}

// Records the error and nothing else: callers still have to return false themselves. The column
// name goes into the message, so the user can see which value to supply.
void SetMissing(DbConnection &connection, const QString &column)
{
    connection.SetError(DbErrorNumber::RequiredValue, GetMessageText(QStringLiteral("A value the database needs (%1) is missing."), 14337).arg(column));
}

// ------------------------------------------------------------ machine

// The columns of a machine's kinematics (FillKinematics), and of a point's four
// bearings (ReadPointBearings): the readers select these, not the whole row.
QString MachineKinematicsColumns()
{
    // The order is a contract with FillKinematics, which takes places 0 to 15 for these sixteen
    // names and then three places for each multiplier.
    QString columns = QStringLiteral("Name, ValueRPM, MachSpeedRef, LblRPM, ValueRPMs, LblRPMs, ValueLF, LblLF, "
                                     "NosOfPole, LblPPFreq, NosOfBars, LblRBPFreq, BeltInCoef, DriverDia, BeltLen, "
                                     "LblDriverDefFreq");
    // Five multipliers of three columns bring the list to 16 + 15 = 31, the size
    // ReadMachineKinematics gives InOrder. A column added here changes that number and the places
    // after it.
    for (int n = 1; n <= 5; ++n)
        columns += QStringLiteral(", RefSpeedMult%1, MultCoef%1, LblMult%1").arg(n);
    return columns;
}

QString PointBearingColumns()
{
    QStringList columns;
    // Seven columns for each of four bearings make 28. FillPointBearings finds column k of bearing
    // n (both from 0) at 7 * n + k, so the order inside a group matters as much as the number.
    for (int n = 1; n <= 4; ++n)
        columns << QStringLiteral("BearProducer%1, BearType%1, CoefBPFO%1, CoefBPFI%1, CoefBSF%1, CoefFTF%1, "
                                  "BearInner%1")
                       .arg(n);
    return columns.join(QStringLiteral(", "));
}

// The value of a column of `row` as QtSql gives it, read as a number or a text
// (QVariant::toDouble, toString): the engine's numbers and texts straight, any
// other stored value through its QVariant. Nothing for a null.
std::optional<double> NumberAt(const MeasurementRowAt &row, int column)
{
    // The engine's own number spares building a QVariant. The fallback below serves values held in
    // another form, such as a number stored as text.
    if (const auto n = row.EngineNumber(column))
        return n;
    const QVariant v = row.Raw(column);
    if (v.isNull())
        return std::nullopt;
    // Text that is no number becomes 0 here, not a missing value: only a null makes the caller
    // report the column.
    return v.toDouble();
}

// Reads the columns of MachineKinematicsColumns, the i-th at columns[i] of
// `row`; the name of a column is only made for the message of a missing value.
bool FillKinematics(DbConnection &connection, const MeasurementRowAt &row, const MachineKinematicsColumnsAt &columns,
                    MachineKinematicsRecord &r)
{
    // Splitting the select list gives each name the same index as its place in `columns`, so an
    // error can name the column without a second list to maintain.
    static const QStringList names = MachineKinematicsColumns().split(QStringLiteral(", "));
    // Returning false lets the readers below report and fail in one expression.
    auto missing = [&](int column) {
        SetMissing(connection, names.value(column));
        return false;
    };
    auto text = [&](int column, QString &out) {
        auto t = row.Text(columns[size_t(column)]);
        if (!t)
            return missing(column);
        out = std::move(*t);
        return true;
    };
    // One reader serves fields of different types. Floating-point fields take the value converted
    // directly; the others are rounded first, because a bare cast would cut 2.9 down to 2. In the
    // default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    auto number = [&](int column, auto &out) {
        const auto v = NumberAt(row, columns[size_t(column)]);
        if (!v)
            return missing(column);
        using T = std::remove_reference_t<decltype(out)>;
        if constexpr (std::is_floating_point_v<T>)
            out = static_cast<T>(*v);
        else
            out = static_cast<T>(std::nearbyint(*v));
        return true;
    };
    // The chain stops at the first missing value, so the error names that column. Fields before it
    // have been overwritten by then, which is why MachineKinematicsOfRow passes a copy.
    if (!text(0, r.Name) || !number(1, r.ValueRPM) || !number(2, r.MachSpeedRef) || !text(3, r.LblRPM)
        || !number(4, r.ValueRPMs) || !text(5, r.LblRPMs) || !number(6, r.ValueLF) || !text(7, r.LblLF)
        || !number(8, r.NosOfPole) || !text(9, r.LblPPFreq) || !number(10, r.NosOfBars) || !text(11, r.LblRBPFreq)
        || !number(12, r.BeltInCoef) || !number(13, r.DriverDia) || !number(14, r.BeltLen)
        || !text(15, r.LblDriverDefFreq))
        return false;
    for (int n = 0; n < 5; ++n) {
        // For n = 2 this is 22, so places 22, 23 and 24 hold RefSpeedMult3, MultCoef3 and
        // LblMult3.
        const int first = 16 + 3 * n; // RefSpeedMult, MultCoef, LblMult of multiplier n + 1
        if (!number(first, r.RefSpeedMult[n]) || !number(first + 1, r.MultCoef[n]))
            return false;
        // A null label is no failure here, unlike the labels above: it becomes a single space and
        // the read goes on.
        r.LblMult[n] = row.Text(columns[size_t(first + 2)]).value_or(QStringLiteral(" "));
    }
    return true;
}

// Reads the columns of PointBearingColumns, the i-th at columns[i] of `row`.
bool FillPointBearings(DbConnection &connection, const MeasurementRowAt &row, const PointBearingColumnsAt &columns,
                       PointBearings &bearings)
{
    // A blank name and the text "0" both mean no bearing is named, and both come back as "-".
    // SavePointBearings writes the same "-" for a blank name.
    auto name = [](const QString &text) {
        const QString t = text.trimmed();
        return t.isEmpty() || t == QLatin1String("0") ? QStringLiteral("-") : t;
    };
    // Seven columns per bearing.
    for (int n = 0; n < 4; ++n) {
        PointBearingRecord &b = bearings[static_cast<size_t>(n)];
        const char *names[] = {"BearProducer", "BearType", "CoefBPFO", "CoefBPFI", "CoefBSF", "CoefFTF", "BearInner"};
        for (int k = 0; k < 7; ++k) {
            // For the second bearing (n = 1) and k = 2 this is place 9, CoefBPFO2. `columns` then
            // gives where that value sits in the row, which may be part of a wider select.
            const int column = columns[size_t(7 * n + k)];
            std::optional<QString> text;
            std::optional<double> number;
            if (k < 2)
                text = row.Text(column);
            else
                number = NumberAt(row, column);
            // Just one of the two optionals was tried for this k, so both being empty means the
            // column was null. The dereferences in the switch rely on this check.
            if (!text && !number) {
                // The database numbers the bearings from 1, the array from 0.
                SetMissing(connection, QLatin1String(names[k]) + Num(n + 1));
                return false;
            }
            switch (k) {
            case 0:
                b.BearProducer = name(*text);
                break;
            case 1:
                b.BearType = name(*text);
                break;
            case 2:
                b.CoefBPFO = *number;
                break;
            case 3:
                b.CoefBPFI = *number;
                break;
            case 4:
                b.CoefBSF = *number;
                break;
            case 5:
                b.CoefFTF = *number;
                break;
            default:
                // The last of the seven is a flag: any non-zero number counts as true.
                b.BearInner = *number != 0;
                break;
            }
        }
        // Must follow the whole inner loop, since the derivation needs the four coefficients and
        // BearInner together.
        DeriveBearingGeometry(b);
    }
    return true;
}

// Each column in its own place.
template <size_t N>
constexpr std::array<int, N> InOrder()
{
    // InOrder<3>() gives {0, 1, 2}: the mapping for a statement that selects exactly the listed
    // columns. Callers with a wider select pass their own places instead.
    std::array<int, N> c{};
    for (size_t i = 0; i < N; ++i)
        c[i] = int(i);
    return c;
}

// ------------------------------------------------------------ direction settings

bool RowExists(DbConnection &connection, const QString &table, const QString &keyColumn, qint32 key)
{
    // The table and column names are pasted into the statement, so they must be fixed names from
    // the code; only the key is bound. A failed query gives false just as a count of 0 does, so
    // callers cannot tell the two apart from the result.
    auto v = connection.SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
    return v && v->toLongLong() > 0;
}

// Tells whether row `i` is the member of the point's triaxial group expected at `place`. A null
// PointID or Triaxial rules the row out, while a null TriaxialNo counts as place 0.
bool TriaxialMember(const DbRows &rows, qsizetype i, qint32 pointId, int place)
{
    const QVariant p = rows.Value(i, QStringLiteral("PointID"));
    const QVariant t = rows.Value(i, QStringLiteral("Triaxial"));
    const QVariant n = rows.Value(i, QStringLiteral("TriaxialNo"));
    return !p.isNull() && p.toLongLong() == pointId && !t.isNull() && t.toInt() != 0
        && (n.isNull() ? 0 : n.toInt()) == place;
}

} // namespace

// False covers a failed query, a key without a row and a null in a needed column; `record` is
// unchanged in each case. The callback's result is what counts, and it stays false when no row
// reaches it.
bool ReadMachineKinematics(DbConnection &connection, qint32 machineKey, MachineKinematicsRecord &record)
{
    static const QString sql =
        QStringLiteral("SELECT %1 FROM Machine WHERE MachineID = ?").arg(MachineKinematicsColumns());
    // 31 is the sixteen single columns plus five groups of three, as MachineKinematicsColumns
    // lists them.
    static constexpr MachineKinematicsColumnsAt columns = InOrder<31>();
    bool filled = false;
    MeasurementFirstRow(connection, sql, {machineKey}, [&](const MeasurementRowAt &row) {
        filled = MachineKinematicsOfRow(connection, row, columns, record);
    });
    return filled;
}

// For callers that have the machine's columns inside a row of their own; `columns` says where each
// one lies.
bool MachineKinematicsOfRow(DbConnection &connection, const MeasurementRowAt &row,
                            const MachineKinematicsColumnsAt &columns, MachineKinematicsRecord &record)
{
    // Filling a copy keeps the caller's record whole when a column turns out to be null halfway
    // through. Starting from the caller's values also preserves fields that the row does not
    // supply.
    MachineKinematicsRecord read = record;
    if (!FillKinematics(connection, row, columns, read))
        return false;
    record = std::move(read);
    return true;
}

// The variant for callers that need just the speed part. It runs the full read, so a null in a
// column outside MachineSpeedRecord, such as BeltLen, makes it fail too.
bool ReadMachineKinematics(DbConnection &connection, qint32 machineKey, MachineSpeedRecord &record)
{
    MachineKinematicsRecord full;
    // Seeds the base part with the caller's values, so that a base field the read does not set
    // survives the copy back.
    static_cast<MachineSpeedRecord &>(full) = record;
    if (!ReadMachineKinematics(connection, machineKey, full))
        return false;
    // Copies the base part alone; the multipliers and the other fields of the derived record are
    // dropped here.
    record = full;
    return true;
}

bool SaveMachineKinematics(DbConnection &connection, qint32 machineKey, const MachineKinematicsRecord &r)
{
    // A key without a row ends here, before any value is prepared.
    if (!RowExists(connection, QStringLiteral("Machine"), QStringLiteral("MachineID"), machineKey))
        return false;
    // MachSpeedRef, NosOfPole and NosOfBars are rounded to whole numbers before they are stored,
    // halves going to the even neighbour in the default mode: 4.5 poles are saved as 4.
    DbValues v{{QStringLiteral("Name"), r.Name},
               {QStringLiteral("MachSpeedRef"), static_cast<qint32>(std::nearbyint(r.MachSpeedRef))},
               {QStringLiteral("ValueRPM"), r.ValueRPM},
               {QStringLiteral("LblRPM"), r.LblRPM},
               {QStringLiteral("ValueRPMs"), r.ValueRPMs},
               {QStringLiteral("LblRPMs"), r.LblRPMs},
               {QStringLiteral("ValueLF"), r.ValueLF},
               {QStringLiteral("LblLF"), r.LblLF},
               {QStringLiteral("NosOfPole"), static_cast<qint32>(std::nearbyint(r.NosOfPole))},
               {QStringLiteral("LblPPFreq"), r.LblPPFreq},
               {QStringLiteral("NosOfBars"), static_cast<qint32>(std::nearbyint(r.NosOfBars))},
               {QStringLiteral("LblRBPFreq"), r.LblRBPFreq},
               {QStringLiteral("BeltInCoef"), r.BeltInCoef},
               {QStringLiteral("DriverDia"), r.DriverDia},
               {QStringLiteral("BeltLen"), r.BeltLen},
               {QStringLiteral("LblDriverDefFreq"), r.LblDriverDefFreq}};
    for (int n = 0; n < 5; ++n) {
        v << qMakePair(QStringLiteral("RefSpeedMult") + Num(n + 1), QVariant(r.RefSpeedMult[n]))
          << qMakePair(QStringLiteral("MultCoef") + Num(n + 1), QVariant(r.MultCoef[n]))
          << qMakePair(QStringLiteral("LblMult") + Num(n + 1), QVariant(r.LblMult[n]));
    }
    qint64 changed = 0;
    // A statement that runs but matches no row is a failure as well, for instance when the machine
    // disappeared after the check above.
    return connection.Update(QStringLiteral("Machine"), v, QStringLiteral("MachineID = ?"), {machineKey}, &changed)
        && changed == 1;
}

// Has three outcomes: a failed query, a machine that no longer exists, and the flag itself.
// Callers must look at the result's state before using the value, since a false flag is a proper
// answer.
DbResult<bool> ReadMachineSpeedFlag(DbConnection &connection, qint32 machineKey)
{
    const auto rows = connection.Select(QStringLiteral("SELECT FlagLogic FROM Machine WHERE MachineID = ?"),
                                        {machineKey});
    if (!rows)
        return FailureOf(connection);
    if (rows->IsEmpty())
        return MissingRow(GetMessageText(QStringLiteral("The machine is no longer in the database."), 14776));
    const QVariant v = rows->rows.at(0).at(0);
    // A null flag reads as false; any non-zero number, -1 as well as 1, reads as true.
    return !v.isNull() && v.toDouble() != 0.0;
}

bool SaveMachineSpeedFlag(DbConnection &connection, qint32 machineKey, bool flag)
{
    qint64 changed = 0;
    return connection.Update(QStringLiteral("Machine"), {{QStringLiteral("FlagLogic"), QVariant(flag)}},
                             QStringLiteral("MachineID = ?"), {machineKey}, &changed)
        && changed == 1;
}

// Works out the point's speed and label from the machine's speeds and copies the raw fields beside
// them. False has two meanings: after a failed query `r` is untouched and the connection holds the
// error, while for a key without a row the speed, the gear values and their labels are reset.
bool ReadPointSpeed(DbConnection &connection, qint32 pointKey, PointSpeedRecord &r)
{
    static const QString sql = QStringLiteral(
        "SELECT Machine.ValueRPM, Machine.LblRPM, Machine.ValueRPMs, Machine.LblRPMs, Point.PointID, "
        "Point.PointSpeedRef, Point.PointSpeedCoef, Point.lblPointSpeed, Point.Z1, Point.LBLZ1, Point.Z2Id FROM "
        "Machine INNER JOIN Point ON Machine.MachineID = Point.MachineID WHERE Point.PointID = ?");
    // Read once for every direction of a diagnosis run: a kept statement.
    // The columns by their place in the statement.
    enum Column {
        // The names double as indexes into `row`, so their order must match the select list above;
        // Count follows the last one and gives the size.
        ValueRPM, LblRPM, ValueRPMs, LblRPMs, PointID, PointSpeedRef, PointSpeedCoef, lblPointSpeed, Z1, LBLZ1, Z2Id,
        Count
    };
    // The values are copied out inside the callback, so the rest of the method can use them after
    // the row has gone.
    QVector<QVariant> row(Count);
    const bool found =
        MeasurementFirstRow(connection, Adapted(connection, sql), {pointKey}, [&row](const MeasurementRowAt &at) {
            for (int c = 0; c < Count; ++c)
                row[c] = at.Raw(c);
        });
    // No row and a failed query both leave `found` false; the connection's error is what separates
    // them.
    if (!found && connection.LastError().IsSet())
        return false;
    if (!found) {
        r.PointSpeed = 0;
        r.PointSpeedLabel = QStringLiteral(" ");
        r.Z1 = 0;
        r.LBLZ1 = QStringLiteral(" ");
        r.Z2Id = 0;
        return false;
    }
    auto val = [&row](Column column) { return row.value(column); };
    const QVariant ref = val(PointSpeedRef);
    const QVariant coef = val(PointSpeedCoef);
    const QVariant rpm = val(ValueRPM);
    const QVariant rpms = val(ValueRPMs);
    // The reference picks the base speed. With 0 it is ValueRPM times the coefficient. With 1,
    // ValueRPMs acts as a factor on ValueRPM: 1500, 0.4 and a coefficient of 2 give 1200. With
    // another reference, or a null in a value it needs, PointSpeed keeps what the caller had in
    // it.
    if (!ref.isNull() && !coef.isNull()) {
        const double c = coef.toDouble();
        // Compared in single precision, the precision SavePointSpeed takes the coefficient in. At
        // exactly 1 the point turns at the machine's speed and shows the machine's label;
        // SavePointSpeed leaves lblPointSpeed alone in that case, so the column may still hold an
        // older text.
        const bool unity = static_cast<float>(c) == 1.0F;
        if (ref.toInt() == 0 && !rpm.isNull()) {
            r.PointSpeed = static_cast<float>(rpm.toDouble() * c);
            const QVariant label = unity ? val(LblRPM) : val(lblPointSpeed);
            if (!label.isNull())
                r.PointSpeedLabel = label.toString();
        } else if (ref.toInt() == 1 && !rpm.isNull() && !rpms.isNull()) {
            r.PointSpeed = static_cast<float>(c * (rpms.toDouble() * rpm.toDouble()));
            const QVariant label = unity ? val(LblRPMs) : val(lblPointSpeed);
            if (!label.isNull())
                r.PointSpeedLabel = label.toString();
        }
    }
    // Null columns leave the field as the caller passed it, so one record reused for several
    // points can carry values over unless it is reset in between.
    auto setFloat = [&](Column column, float &out) {
        const QVariant v = val(column);
        if (!v.isNull())
            out = static_cast<float>(v.toDouble());
    };
    auto setText = [&](Column column, QString &out) {
        const QVariant v = val(column);
        if (!v.isNull())
            out = v.toString();
    };
    setFloat(Z1, r.Z1);
    setText(LBLZ1, r.LBLZ1);
    if (!val(Z2Id).isNull())
        r.Z2Id = static_cast<qint32>(val(Z2Id).toLongLong());
    setText(lblPointSpeed, r.lblPointSpeed);
    setFloat(PointSpeedCoef, r.PointSpeedCoef);
    // The field is one byte wide. A reference outside 0 to 255 leaves the field alone, where a
    // cast would wrap 256 round to 0 and turn it into a valid reference.
    if (!ref.isNull() && ref.toInt() >= 0 && ref.toInt() <= 255)
        r.PointSpeedRef = static_cast<quint8>(ref.toInt());
    setFloat(ValueRPM, r.ValueRPM);
    setText(LblRPM, r.LblRPM);
    setFloat(ValueRPMs, r.ValueRPMs);
    setText(LblRPMs, r.LblRPMs);
    return true;
}

// Sets how the point's speed follows from its machine's. False means the update failed or did not
// change exactly one row.
bool SavePointSpeed(DbConnection &connection, qint32 pointKey, float coefficient, quint8 reference,
                    const QString &label)
{
    DbValues v{{QStringLiteral("PointSpeedCoef"), coefficient}, {QStringLiteral("PointSpeedRef"), reference}};
    // With a coefficient of 1 ReadPointSpeed takes the machine's label, so the point's own is left
    // as stored. A blank label is written as one space; another is written as given, outer spaces
    // included.
    if (coefficient != 1.0F)
        v << qMakePair(QStringLiteral("lblPointSpeed"),
                       QVariant(label.trimmed().isEmpty() ? QStringLiteral(" ") : label));
    qint64 changed = 0;
    return connection.Update(QStringLiteral("Point"), v, QStringLiteral("PointID = ?"), {pointKey}, &changed)
        && changed == 1;
}

bool SavePointGear(DbConnection &connection, qint32 pointKey, float z1, qint32 z2Id, const QString &label,
                   const QString &defaultLabel)
{
    // The default replaces a blank label before the length is checked, so the limit applies to the
    // text that is really stored, whichever of the two it is.
    QString stored = label.trimmed();
    if (stored.isEmpty())
        stored = defaultLabel;
    // Refused with an error before anything is written, so Z1 and Z2ID stay unchanged too.
    if (stored.size() > GearLabelLength) {
        connection.SetError(DbErrorNumber::FieldTooSmall,
                            GetMessageText(QStringLiteral("The gear label is longer than %1 characters."), 14777).arg(GearLabelLength));
        return false;
    }
    qint64 changed = 0;
    return connection.Update(QStringLiteral("Point"),
                             {{QStringLiteral("Z1"), QVariant(double(z1))},
                              {QStringLiteral("Z2ID"), QVariant(z2Id)},
                              {QStringLiteral("LBLZ1"), QVariant(stored)}},
                             QStringLiteral("PointID = ?"), {pointKey}, &changed)
        && changed == 1;
}

void DeriveBearingGeometry(PointBearingRecord &b)
{
    const double bpfo = b.CoefBPFO;
    const double bpfi = b.CoefBPFI;
    const double bsf = b.CoefBSF;
    const double ftf = b.CoefFTF;
    // One zero among the four means the coefficients are incomplete. The geometry is zeroed rather
    // than divided by zero, and the two stored values are kept exactly as read, so that a later
    // save does not alter them. FTF takes part only in this test; below it is recomputed.
    if (bpfo == 0 || bpfi == 0 || bsf == 0 || ftf == 0) {
        b.BallPitchRatio = b.BallPitchCos = b.NosOfBalls = b.CosAngle = 0;
        b.StoredFTF = ftf;
        b.StoredBSF = bsf;
        return;
    }
    // A result that is infinite or not a number is dropped and the field keeps its earlier value.
    // This happens, for example, when bpfi is the negative of bpfo and their sum is 0.
    auto finite = [](double v) { return std::isfinite(v); };
    double x = (bpfi - bpfo) / (bpfi + bpfo);
    if (finite(x))
        b.BallPitchCos = static_cast<float>(x);
    // Goes on with the field's own value, rounded to single precision or left over from before, so
    // the steps below agree with what the record holds.
    x = b.BallPitchCos;
    const double r = (1.0 - x * x) / (2.0 * bsf);
    if (finite(r))
        b.BallPitchRatio = static_cast<float>(r);
    const double c = x / static_cast<double>(b.BallPitchRatio);
    if (finite(c))
        b.CosAngle = static_cast<float>(c);
    const double n = 2.0 * bpfo / (1.0 - x);
    if (finite(n))
        b.NosOfBalls = static_cast<float>(n);
    const double ratio = b.BallPitchRatio;
    // The product of ratio and cosine, taken from the rounded fields: 0.2 again in the example.
    const double p = ratio * static_cast<double>(b.CosAngle);
    // The form kept in the database whichever way BearInner is set: 0.4 in the example, with
    // innerBsf 0.96 / 0.5 = 1.92.
    const double innerFtf = (1.0 - p) / 2.0;
    const double innerBsf = (1.0 - p * p) / (2.0 * ratio);
    // With BearInner set, the working and the stored coefficients are the same numbers.
    if (b.BearInner) {
        if (finite(innerFtf))
            b.CoefFTF = b.StoredFTF = innerFtf;
        if (finite(innerBsf))
            b.CoefBSF = b.StoredBSF = innerBsf;
    } else {
        // Otherwise the working values use the plus sign, 0.6 and 2.08 in the example, while the
        // stored ones keep the inner form. Saving the working values instead would make the next
        // read derive a different ratio from them.
        const double outerFtf = (1.0 + p) / 2.0;
        const double outerBsf = (1.0 + p * p) / (2.0 * ratio);
        if (finite(outerFtf))
            b.CoefFTF = outerFtf;
        if (finite(outerBsf))
            b.CoefBSF = outerBsf;
        if (finite(innerFtf))
            b.StoredFTF = innerFtf;
        if (finite(innerBsf))
            b.StoredBSF = innerBsf;
    }
}

// Returns true only when a row was found and all four bearings were complete. A point without a
// row gives false without a missing-value error from here.
bool ReadPointBearings(DbConnection &connection, qint32 pointKey, PointBearings &bearings)
{
    static const QString sql = QStringLiteral("SELECT %1 FROM Point WHERE PointID = ?").arg(PointBearingColumns());
    static constexpr PointBearingColumnsAt columns = InOrder<28>();
    bool filled = false;
    MeasurementFirstRow(connection, sql, {pointKey}, [&](const MeasurementRowAt &row) {
        filled = PointBearingsOfRow(connection, row, columns, bearings);
    });
    return filled;
}

// Fills the caller's array directly, unlike MachineKinematicsOfRow. After false, the bearings
// before the incomplete one already hold new values, so the array should not be used.
bool PointBearingsOfRow(DbConnection &connection, const MeasurementRowAt &row, const PointBearingColumnsAt &columns,
                        PointBearings &bearings)
{
    return FillPointBearings(connection, row, columns, bearings);
}

// Writes one bearing, `number` from 1 to 4, or all four for 0. The columns of the other bearings
// are left out of the update, so they keep what the database holds.
bool SavePointBearings(DbConnection &connection, qint32 pointKey, const PointBearings &bearings, quint8 number)
{
    if (!RowExists(connection, QStringLiteral("Point"), QStringLiteral("PointID"), pointKey))
        return false;
    auto text = [](const QString &t) { return t.trimmed().isEmpty() ? QStringLiteral("-") : t; };
    DbValues v;
    for (int n = 0; n < 4; ++n) {
        if (number != 0 && number != n + 1)
            continue;
        const PointBearingRecord &b = bearings[static_cast<size_t>(n)];
        const QString d = Num(n + 1);
        // CoefBSF and CoefFTF receive the Stored values, not the working fields of the same names,
        // because ReadPointBearings derives the geometry from the stored form again. Whoever
        // changes a bearing's coefficients must therefore run DeriveBearingGeometry before saving.
        v << qMakePair(QStringLiteral("BearProducer") + d, QVariant(text(b.BearProducer)))
          << qMakePair(QStringLiteral("BearType") + d, QVariant(text(b.BearType)))
          << qMakePair(QStringLiteral("CoefBPFO") + d, QVariant(b.CoefBPFO))
          << qMakePair(QStringLiteral("CoefBPFI") + d, QVariant(b.CoefBPFI))
          << qMakePair(QStringLiteral("CoefBSF") + d, QVariant(b.StoredBSF))
          << qMakePair(QStringLiteral("CoefFTF") + d, QVariant(b.StoredFTF))
          << qMakePair(QStringLiteral("BearInner") + d, ByteFlag(b.BearInner));
    }
    // Reached when `number` is none of 0 to 4: nothing is written and the call counts as a
    // success.
    if (v.isEmpty())
        return true;
    qint64 changed = 0;
    return connection.Update(QStringLiteral("Point"), v, QStringLiteral("PointID = ?"), {pointKey}, &changed)
        && changed == 1;
}

namespace {

// The columns ReadDirectionSettings reads, in the order it takes them.
constexpr const char *kDirectionSettingColumns[] = {
    "AlarmUnit", "AlarmAverage", "OverallW", "OverallD", "OverallWg", "OverallDg", "RCollectBC",
    "RCollectEnv_FRange", "NarrowAL3", "RCollectTime", "RSampleNos", "RTransdID", "RFmax", "RResolution",
    "NarrowAL1", "NarrowAL2", "NarrowAL4", "NarrowAL5", "NarrowAL6", "Triaxial", "TriaxialNo", "REVIV_Transducer",
    "REVIV_TransType", "REVIV_TransSensitivity", "REVIV_Trans_Power", "REVIV_SP_AverageType", "REVIV_FreqRange",
    "REVIV_SP_HI_PASS", "REVIV_Resolution", "REVIV_SP_Sync", "REVIV_Tacho_Speed", "REVIV_MeasureRPM",
    "REVIV_Speed_Teeth", "REVIV_SP_Window", "TotalHPF", "SpectraHPF", "TotalLPF", "REVIV_UnitName"};
// Taken from the list itself, so the buffers below grow with it. REVIV_UnitName has to stay last,
// as the read loop treats the final column as the text one.
constexpr int kDirectionSettingCount = int(std::size(kDirectionSettingColumns));

} // namespace

// Fills the record from one Direction row, with defaults for many null columns. Others are
// required: a null there fails the read, unless the caller passes `nullColumns` and turns
// `emptyRequiredFails` off, in which case the field keeps its value. On success `nullColumns`
// names each null column, including those given a default. On false neither output changes.
bool ReadDirectionSettings(DbConnection &connection, qint32 directionKey, DirectionSettingsRecord &record,
                           DirectionNullColumns *nullColumns, bool emptyRequiredFails)
{
    // The row's columns by position, through a kept statement on an SQLite file.
    static const QString sql = [] {
        QStringList columns;
        for (const char *column : kDirectionSettingColumns)
            columns << QLatin1String(column);
        return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "))
            + QStringLiteral(" FROM Direction WHERE DirectionID = ?");
    }();
    QVector<QVariant> row(kDirectionSettingCount);
    // The numbers the engine holds, taken as they are (a value stored in
    // another form is taken as the row's QVariant is).
    std::array<std::optional<double>, kDirectionSettingCount> numbers;
    if (!MeasurementFirstRow(connection, sql, {directionKey}, [&](const MeasurementRowAt &at) {
            for (int c = 0; c < kDirectionSettingCount; ++c) {
                if (c + 1 < kDirectionSettingCount) // REVIV_UnitName is text
                    numbers[size_t(c)] = at.EngineNumber(c);
                // Each column ends up in one place: `numbers` when the engine holds a number,
                // otherwise `row`. An entry of `row` is therefore also null where a number was
                // found, and `numbers` has to be looked at first.
                if (!numbers[size_t(c)])
                    row[c] = at.Raw(c);
            }
        }))
        return false;
    // A search from the start, for a column asked out of turn. An unknown name gives
    // kDirectionSettingCount, which both readers below treat as no value.
    auto columnOf = [](const char *column) {
        int c = 0;
        while (c < kDirectionSettingCount && qstrcmp(kDirectionSettingColumns[c], column) != 0)
            ++c;
        return c;
    };
    // The columns are taken in the list's order: the next one is found at once.
    int next = 0;
    auto valueOf = [&](const char *column) -> QVariant {
        const int c = next < kDirectionSettingCount && qstrcmp(kDirectionSettingColumns[next], column) == 0
                          ? next
                          : columnOf(column);
        // The cursor moves on even after a search, so one call out of order costs a single search
        // and the following ones run straight again.
        next = c + 1;
        return c < kDirectionSettingCount ? row[c] : QVariant();
    };
    // All fields are read into a copy, so a failure at a late column does not leave the caller
    // with half a record.
    DirectionSettingsRecord r = record;
    DirectionNullColumns empty;
    bool ok = true;
    // Set when the last value read was an empty required column that the
    // caller takes as such: the field keeps its value and the read goes on.
    bool keepField = false;
    // Gives the number, the default for a null, or nothing when a null has no default. In that
    // last case `keepField` tells the caller which of two things happened: carry on with the field
    // as it is, or stop because an error was set.
    auto value = [&](const char *column, std::optional<double> nullValue) -> std::optional<double> {
        keepField = false;
        const int c = next < kDirectionSettingCount && qstrcmp(kDirectionSettingColumns[next], column) == 0
                          ? next
                          : columnOf(column);
        if (c < kDirectionSettingCount && numbers[size_t(c)]) {
            next = c + 1;
            return numbers[size_t(c)];
        }
        const QVariant v = valueOf(column);
        if (v.isNull()) {
            empty.insert(QLatin1String(column));
            if (!nullValue) {
                // Leniency needs both conditions: a caller that gave no list would have no way to
                // learn that the field was not read.
                if (nullColumns && !emptyRequiredFails)
                    keepField = true;
                else
                    SetMissing(connection, QLatin1String(column));
            }
            return nullValue;
        }
        return v.toDouble();
    };
    // This and the readers after it do nothing once `ok` is false. The first problem stops the
    // rest, so its error is the one that stays on the connection.
    auto byte = [&](const char *column, quint8 &out, std::optional<double> nullValue = std::nullopt) {
        if (!ok)
            return;
        const auto v = value(column, nullValue);
        if (!v) {
            // Either the read goes on and `out` keeps its value, or the missing column has been
            // reported and the read ends.
            ok = keepField;
            return;
        }
        // The range is tested after rounding: 255.4 becomes 255 and passes, 255.6 becomes 256 and
        // is refused. Without the test the cast to a byte would quietly change the number.
        const double rounded = std::nearbyint(*v);
        if (rounded < 0 || rounded > 255) {
            connection.SetError(DbErrorNumber::ValidationRule,
                                GetMessageText(QStringLiteral("The column %1 holds a value outside 0 to 255."), 14778).arg(QLatin1String(column)));
            ok = false;
            return;
        }
        out = static_cast<quint8>(rounded);
    };
    auto int16 = [&](const char *column, qint16 &out, std::optional<double> nullValue, bool viaFloat) {
        if (!ok)
            return;
        const auto v = value(column, nullValue);
        if (!v) {
            ok = keepField;
            return;
        }
        // `viaFloat` narrows to single precision before rounding, which can change the outcome
        // next to a half: 2.50000001 becomes 2.5 and rounds to 2, while the double itself rounds
        // to 3.
        const double rounded = std::nearbyint(viaFloat ? static_cast<double>(static_cast<float>(*v)) : *v);
        if (rounded < -32768 || rounded > 32767) {
            connection.SetError(DbErrorNumber::ValidationRule,
                                GetMessageText(QStringLiteral("The column %1 holds a value outside the 16-bit range."), 14779)
                                    .arg(QLatin1String(column)));
            ok = false;
            return;
        }
        out = static_cast<qint16>(rounded);
    };
    auto single = [&](const char *column, float &out, std::optional<double> nullValue = std::nullopt) {
        if (!ok)
            return;
        const auto v = value(column, nullValue);
        if (!v) {
            ok = keepField;
            return;
        }
        out = static_cast<float>(*v);
    };
    // Takes no default, so a null flag is a missing required value rather than false.
    auto flag = [&](const char *column, bool &out) {
        if (!ok)
            return;
        const auto v = value(column, std::nullopt);
        if (!v) {
            ok = keepField;
            return;
        }
        out = *v != 0;
    };
    // An empty alarm column is a level (or unit) that was never set.
    byte("AlarmUnit", r.AlarmUnit, 0.0);
    // The calls follow the order of kDirectionSettingColumns, which keeps the cursor on the next
    // column. A call without a default, or with nullopt, marks a required column.
    byte("AlarmAverage", r.AlarmAverage, 0.0);
    single("OverallW", r.Levels.OverallW, 0.0);
    single("OverallD", r.Levels.OverallD, 0.0);
    single("OverallWg", r.Levels.OverallWg, 0.0);
    single("OverallDg", r.Levels.OverallDg, 0.0);
    flag("RCollectBC", r.RCollectBC);
    // The default for a null is 255 here and for NarrowAL6 below, not 0, so an unset value can be
    // told from a stored 0.
    int16("RCollectEnv_FRange", r.RCollectEnv_FRange, 255.0, true);
    int16("NarrowAL3", r.NarrowAL3, 0.0, true);
    flag("RCollectTime", r.RCollectTime);
    int16("RSampleNos", r.RSampleNos, std::nullopt, false);
    byte("RTransdID", r.RTransdID);
    single("RFmax", r.RFmax);
    single("RResolution", r.RResolution);
    single("NarrowAL1", r.Levels.NARROWAL1, 0.0);
    single("NarrowAL2", r.Levels.NARROWAL2, 0.0);
    single("NarrowAL4", r.NarrowAL4);
    single("NarrowAL5", r.NarrowAL5);
    single("NarrowAL6", r.NarrowAL6, 255.0);
    byte("Triaxial", r.Triaxial, 0.0);
    byte("TriaxialNo", r.TriaxialNo, 0.0);
    byte("REVIV_Transducer", r.REVIV_Transducer, 0.0);
    byte("REVIV_TransType", r.REVIV_TransType, 0.0);
    single("REVIV_TransSensitivity", r.REVIV_TransSensitivity, 0.0);
    byte("REVIV_Trans_Power", r.REVIV_Trans_Power, 0.0);
    byte("REVIV_SP_AverageType", r.REVIV_SP_AverageType, 0.0);
    // This setting and the two after it have non-zero defaults, 2 and 3; a record read from a row
    // with nulls then holds these values, and saving the collection part writes them to the row.
    byte("REVIV_FreqRange", r.REVIV_FreqRange, 2.0);
    byte("REVIV_SP_HI_PASS", r.REVIV_SP_HI_PASS, 3.0);
    byte("REVIV_Resolution", r.REVIV_Resolution, 3.0);
    byte("REVIV_SP_Sync", r.REVIV_SP_Sync, 0.0);
    byte("REVIV_Tacho_Speed", r.REVIV_Tacho_Speed, 0.0);
    byte("REVIV_MeasureRPM", r.REVIV_MeasureRPM, 0.0);
    int16("REVIV_Speed_Teeth", r.REVIV_Speed_Teeth, 0.0, false);
    byte("REVIV_SP_Window", r.REVIV_SP_Window, 0.0);
    byte("TotalHPF", r.TotalHPF, 0.0);
    byte("SpectraHPF", r.SpectraHPF, 0.0);
    byte("TotalLPF", r.TotalLPF, 0.0);
    // Checked before the text column, which cannot fail: from here on the read succeeds.
    if (!ok)
        return false;
    const QVariant unitName = valueOf("REVIV_UnitName");
    if (unitName.isNull())
        empty.insert(QStringLiteral("REVIV_UnitName"));
    // The name is brought to exactly 32 characters, padded with spaces or cut; a null gives 32
    // spaces. Code that compares or shows it has to allow for the padding.
    r.REVIV_UnitName = (unitName.isNull() ? QString() : unitName.toString()).leftJustified(32, QLatin1Char(' '), true);
    // Callers get a count of at least 1: a stored 0 becomes 8, and a negative one such as -4
    // becomes 1 below.
    if (r.RSampleNos == 0)
        r.RSampleNos = 8;
    if (r.RSampleNos < 1)
        r.RSampleNos = 1;
    record = r;
    if (nullColumns)
        *nullColumns = empty;
    return true;
}

// Writes the alarm part, the collection part or both for one direction. With the alarm part, the
// average and the unit are also copied to the other members of its triaxial group. A direction
// without a row gives false.
bool SaveDirectionSettings(DbConnection &connection, qint32 directionKey, const DirectionSettingsRecord &r,
                           bool alarmPart, bool collectionPart)
{
    // Read before the update because the stored transducer decides which columns may be written,
    // and the point and triaxial columns find the group afterwards.
    auto rows = connection.Select(
        QStringLiteral("SELECT PointID, Triaxial, TriaxialNo, REVIV_Transducer FROM Direction WHERE DirectionID = ?"),
        {directionKey});
    if (!rows || rows->IsEmpty())
        return false;
    DbValues v;
    auto add = [&v](const char *column, const QVariant &value) { v << qMakePair(QLatin1String(column), value); };
    if (alarmPart) {
        add("AlarmAverage", r.AlarmAverage);
        add("AlarmUnit", r.AlarmUnit);
        v << AlarmLevelValues(r.Levels);
    }
    if (collectionPart) {
        add("RCollectBC", ByteFlag(r.RCollectBC));
        add("RCollectTime", ByteFlag(r.RCollectTime));
        add("RFmax", r.RFmax);
        add("RResolution", r.RResolution);
        add("RSampleNos", r.RSampleNos == 256 ? 255 : r.RSampleNos);
        add("RTransdID", r.RTransdID);
        // The route files carry both counts in one byte each: 256 is kept as 255.
        add("NarrowAL3", r.NarrowAL3 == 256 ? 255 : r.NarrowAL3);
        add("NarrowAL4", r.NarrowAL4);
        add("NarrowAL5", r.NarrowAL5);
        add("NarrowAL6", r.NarrowAL6);
        add("RCollectEnv_FRange", r.RCollectEnv_FRange);
        add("REVIV_FreqRange", r.REVIV_FreqRange);
        add("REVIV_Resolution", r.REVIV_Resolution);
        const QVariant stored = rows->Value(0, QStringLiteral("REVIV_Transducer"));
        // The transducer's four columns are written only when the stored and the new value are
        // both 3 or both something else. Going from 1 to 2 writes them; going from 3 to 1, or from
        // a null, leaves all four as stored, while the rest of the collection part is still saved.
        // They stay together so that type, sensitivity and unit fit the transducer they belong to.
        if (!stored.isNull() && (stored.toInt() == 3) == (r.REVIV_Transducer == 3)) {
            add("REVIV_Transducer", r.REVIV_Transducer);
            add("REVIV_TransType", r.REVIV_TransType);
            add("REVIV_TransSensitivity", r.REVIV_TransSensitivity);
            add("REVIV_UnitName", r.REVIV_UnitName.leftJustified(32, QLatin1Char(' '), true));
        }
        add("REVIV_Trans_Power", r.REVIV_Trans_Power);
        add("REVIV_SP_HI_PASS", r.REVIV_SP_HI_PASS);
        add("REVIV_SP_Sync", r.REVIV_SP_Sync);
        add("REVIV_Tacho_Speed", r.REVIV_Tacho_Speed);
        add("REVIV_MeasureRPM", r.REVIV_MeasureRPM);
        add("REVIV_SP_AverageType", r.REVIV_SP_AverageType);
        add("REVIV_SP_Window", r.REVIV_SP_Window);
        add("REVIV_Speed_Teeth", r.REVIV_Speed_Teeth);
        add("TotalHPF", r.TotalHPF);
        add("SpectraHPF", r.SpectraHPF);
        add("TotalLPF", r.TotalLPF);
    }
    // Reached when the caller asked for neither part: success, with no transaction opened.
    if (v.isEmpty())
        return true;
    // Keeps the direction and its group in step: the updates count only with the Commit at the
    // end. SaveMachineAlarmSettings calls this inside a transaction of its own, so
    // HierarchyTransaction has to work nested.
    HierarchyTransaction transaction(connection);
    if (!connection.Update(QStringLiteral("Direction"), v, QStringLiteral("DirectionID = ?"), {directionKey}))
        return false;
    const QVariant triaxial = rows->Value(0, QStringLiteral("Triaxial"));
    // Levels belong to a single direction, but the average and the unit are shared by a triaxial
    // group, so an alarm save has to reach the other members as well.
    if (alarmPart && !triaxial.isNull() && triaxial.toInt() != 0) {
        const qint32 pointId = static_cast<qint32>(rows->Value(0, QStringLiteral("PointID")).toLongLong());
        const QVariant placeValue = rows->Value(0, QStringLiteral("TriaxialNo"));
        const int place = placeValue.isNull() ? 0 : placeValue.toInt();
        // The members of a group have consecutive keys in the order of TriaxialNo. Key 42 at place
        // 1 gives first = 41, and the query below covers 41 to 43.
        const qint32 first = directionKey - place;
        auto group = connection.Select(QStringLiteral("SELECT DirectionID, PointID, Triaxial, TriaxialNo FROM Direction "
                                                      "WHERE DirectionID >= ? AND DirectionID <= ?"),
                                       {first, first + 2});
        if (!group)
            return false;
        for (qsizetype i = 0; i < group->Count(); ++i) {
            const qint32 key = static_cast<qint32>(group->Value(i, QStringLiteral("DirectionID")).toLongLong());
            // A key in the range proves nothing, as a neighbouring row may belong to another
            // point. The row must have the same point, be marked triaxial and carry the place its
            // key implies: key 43 must have TriaxialNo 2.
            if (key == directionKey || !TriaxialMember(*group, i, pointId, static_cast<int>(key - first)))
                continue;
            // Only these two columns are copied; the member's own alarm levels stay as they are.
            if (!connection.Update(QStringLiteral("Direction"),
                                   {{QStringLiteral("AlarmAverage"), r.AlarmAverage}, {QStringLiteral("AlarmUnit"), r.AlarmUnit}},
                                   QStringLiteral("DirectionID = ?"), {key}))
                return false;
        }
    }
    return transaction.Commit();
}

// Gives every direction of the machine that owns `directionKey` the same alarm average, unit and
// levels, or changes none of them. `failedDirection` names the direction whose save failed; a
// Failed result with 0 there means a query or the commit failed.
MachineAlarmWrite SaveMachineAlarmSettings(DbConnection &connection, qint32 directionKey,
                                           const DirectionSettingsRecord &record, qint32 *failedDirection)
{
    if (failedDirection)
        *failedDirection = 0;
    // Shared by both queries, which differ only in their condition. The machine's key is column 0
    // and the direction's column 1, as the code below takes them.
    const QString join = QStringLiteral(
        "SELECT Machine.MachineID, Direction.DirectionID FROM Machine INNER JOIN (Point INNER JOIN Direction ON "
        "Point.PointID = Direction.PointID) ON Machine.MachineID = Point.MachineID WHERE ");
    auto owner = connection.Select(AdaptSqlDialect(join + QStringLiteral("Direction.DirectionID = ?"), connection),
                                   {directionKey});
    if (!owner)
        return MachineAlarmWrite::Failed;
    // The inner joins give no row when the direction, its point or its machine is absent; that
    // becomes key 0 and is reported as NoMachine, apart from a failed query.
    const qint32 machineKey = owner->IsEmpty() ? 0 : static_cast<qint32>(owner->rows.at(0).value(0).toLongLong());
    if (machineKey <= 0)
        return MachineAlarmWrite::NoMachine;
    // The whole list is read before the first write, and the fixed order makes a failure name the
    // lowest key that could not be saved.
    auto directions = connection.Select(
        AdaptSqlDialect(join + QStringLiteral("Machine.MachineID = ? ORDER BY Direction.DirectionID"), connection),
        {machineKey});
    if (!directions)
        return MachineAlarmWrite::Failed;
    HierarchyTransaction transaction(connection);
    for (const auto &row : directions->rows) {
        const qint32 key = static_cast<qint32>(row.value(1).toLongLong());
        // The flags select the alarm part alone, so each direction keeps its own collection
        // settings. Members of a triaxial group are written again by their siblings, with the same
        // average and unit.
        if (!SaveDirectionSettings(connection, key, record, true, false)) {
            if (failedDirection)
                *failedDirection = key;
            transaction.Rollback();
            return MachineAlarmWrite::Failed;
        }
    }
    return transaction.Commit() ? MachineAlarmWrite::Written : MachineAlarmWrite::Failed;
}

// Builds "Plant\Machine\Point\Direction" for display. The result is empty when the query fails or
// a level of the chain is absent; a null name leaves an empty part between the separators.
QString GetDirectionNames(DbConnection &connection, qint32 directionKey)
{
    const QString sql = QStringLiteral(
        "SELECT Plant.Name AS PlantName, Machine.Name AS MachineName, Point.Name AS PointName, Direction.Name AS "
        "DirectionName FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID INNER JOIN Point ON "
        "Machine.MachineID = Point.MachineID INNER JOIN Direction ON Point.PointID = Direction.PointID WHERE "
        "Direction.DirectionID = ?");
    auto rows = connection.Select(AdaptSqlDialect(sql, connection), {directionKey});
    if (!rows || rows->IsEmpty())
        return QString();
    const auto &r = rows->rows.at(0);
    const QString sep = QStringLiteral("\\");
    return r.value(0).toString() + sep + r.value(1).toString() + sep + r.value(2).toString() + sep
        + r.value(3).toString();
}

// Eleven columns that DirectionPathOfRow takes by their distance from the first. They can stand
// anywhere in a wider select as long as they stay together and in this order.
QString DirectionPathColumns()
{
    return QStringLiteral("Plant.Name AS PlantName, Machine.Name AS MachineName, Point.Name AS PointName, "
                          "Direction.Name AS DirectionName, Plant.PlantID, Machine.MachineID, Point.PointID, "
                          "Point.PointSpeedCoef, Point.PointSpeedRef, Machine.ValueRPM, Machine.ValueRPMs");
}

// Returns -1 after filling `path`, otherwise the index of the column that was null, counted from
// the start of the row and not from `first`, so the caller can look up its name directly.
int DirectionPathOfRow(const QVector<QVariant> &r, int first, DirectionPath &path)
{
    // Covers the first ten columns; the eleventh, ValueRPMs, is examined separately because many
    // points do not need it. A row that is too short fails here too, since QVector's value() gives
    // a null QVariant past the end.
    for (int i = first; i < first + 10; ++i) {
        if (r.value(i).isNull())
            return i;
    }
    // The machine's second speed counts only for a point that refers to it.
    const bool secondSpeed = r.value(first + 8).toInt() != 0;
    if (secondSpeed && r.value(first + 10).isNull())
        return first + 10;
    DirectionPath p;
    p.PlantName = r.value(first).toString();
    p.MachineName = r.value(first + 1).toString();
    p.PointName = r.value(first + 2).toString();
    p.DirectionName = r.value(first + 3).toString();
    p.PlantID = static_cast<qint32>(r.value(first + 4).toLongLong());
    p.MachineID = static_cast<qint32>(r.value(first + 5).toLongLong());
    p.PointID = static_cast<qint32>(r.value(first + 6).toLongLong());
    const double coef = r.value(first + 7).toDouble();
    const double rpm = r.value(first + 9).toDouble();
    // With ValueRPM 1500 and a coefficient of 0.5 the speed is 750; a second speed of 2 makes it
    // 1500. Any non-zero reference selects the second speed here, whereas ReadPointSpeed accepts
    // just 0 and 1.
    p.PointSpeed = !secondSpeed ? static_cast<float>(rpm * coef)
                                : static_cast<float>(rpm * r.value(first + 10).toDouble() * coef);
    // Assigned after the checks, so a row with a missing value leaves the caller's path as it was.
    path = p;
    return -1;
}

// False means a failed query, a direction without a complete chain of parents, or a null among the
// needed columns; only for the last does this method set an error itself.
bool GetDirectionPath(DbConnection &connection, qint32 directionKey, DirectionPath &path)
{
    const QString sql = QStringLiteral("SELECT ") + DirectionPathColumns()
        + QStringLiteral(" FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID INNER JOIN Point ON "
                         "Machine.MachineID = Point.MachineID INNER JOIN Direction ON Point.PointID = "
                         "Direction.PointID WHERE Direction.DirectionID = ?");
    // A kept statement: the measurement lists ask it for every row they show.
    auto rows = MeasurementSelect(connection, AdaptSqlDialect(sql, connection), {directionKey});
    if (!rows || rows->IsEmpty())
        return false;
    // The path columns start the select, hence 0, and the returned index fits `rows->columns`
    // without adjustment.
    const int missing = DirectionPathOfRow(rows->rows.at(0), 0, path);
    if (missing >= 0) {
        SetMissing(connection, rows->columns.value(missing));
        return false;
    }
    return true;
}
