/*
 * Turns the stored measurements of a machine into rows of formatted cells, either the latest
 * values or those of one day. The latest list starts from sorted tree keys, the day list from the
 * day's spectra and manual points. Both builders look an item up in values read together for the
 * machine and read it on its own when it is not held there. The rows pass through one RowSink,
 * which numbers and formats them. While the rows are built, database reads run inside a
 * ReadSnapshot and the progress callback runs outside it. The path argument follows the items as
 * they are handled.
 */
#include "reports/measurementlist.h"

#include "common/alarmlevels.h"
#include "common/formats.h"
#include "database/hierarchykeys.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytree.h"
#include "database/manualvalues.h"
#include "database/measurementcommon.h"
#include "database/measurementdaylist.h"
#include "database/measurementlatest.h"
#include "database/readsnapshot.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace {

const QString kNone = QStringLiteral("(none)");

QString Level(float level)
{
    return FormatNumber(double(level), 2);
}

QString Value(float value)
{
    return FormatNumber(double(value), 3);
}

// The level cells of the last pair of levels given: the directions of a
// machine mostly share their levels, and each cell is a formatted number.
class LevelCellsMemo
{
public:
    using Make = std::array<QString, 4> (*)(float, float);
    explicit LevelCellsMemo(Make make) : m_make(make) {}
    // The reference stays good until a call with another pair of levels, which overwrites the
    // cells. RowSink::Add copies them into the row straight away.
    const std::array<QString, 4> &Of(float warning, float danger)
    {
        // Compared by their bits: -0 and 0 may format apart.
        const quint64 key = (quint64(std::bit_cast<quint32>(warning)) << 32) | std::bit_cast<quint32>(danger);
        // The test for empty cells matters on the first call: two levels of 0 give the key 0,
        // which equals the initial m_key.
        if (!m_cells || key != m_key) {
            m_key = key;
            m_cells = m_make(warning, danger);
        }
        return *m_cells;
    }

private:
    Make m_make;
    quint64 m_key = 0;
    std::optional<std::array<QString, 4>> m_cells;
};

// The row under construction and the running number.
class RowSink
{
public:
    RowSink(const MeasurementListOptions &options, qint32 machineId) : m_options(options), m_machineId(machineId) {}

    bool Shows(ValueRowKind kind) const
    {
        // The show options count for the Window variant alone; the other variants list the four
        // kinds whatever the options say.
        if (m_options.Variant != MeasurementListVariant::Window)
            return true;
        switch (kind) {
        case ValueRowKind::Overall:
            return m_options.ShowOverallRows;
        case ValueRowKind::Bearing:
            return m_options.ShowBearingRows;
        case ValueRowKind::Envelope:
            return m_options.ShowEnvelopeRows;
        case ValueRowKind::Manual:
            return m_options.ShowManualRows;
        }
        return false;
    }

    // Adds a row; the cells past the value are set by the caller's lists.
    void Add(ValueRowKind kind, const QString &text, int state, int pointKind, double date, float value,
             const QString &unit, const std::array<QString, 4> &levels, qint32 dataId, qint32 keyId)
    {
        MeasurementListRow row;
        row.Kind = kind;
        // Numbers count the rows added, not the items visited. Callers ask Shows first, so a
        // hidden row leaves no gap in the numbering.
        row.Number = m_next++;
        row.Text = text;
        row.Date = date;
        if (m_options.Variant == MeasurementListVariant::Window)
            row.Icon = ListStateIcon(kind, state, pointKind);
        row.Cells[0] = ShortDate(date);
        row.Cells[1] = Value(value);
        row.Cells[2] = unit;
        // Cells 3 to 6 hold warning and danger, then two cells that vibration rows fill with
        // "(none)" and manual rows with the low warning and low danger.
        for (int i = 0; i < 4; ++i)
            row.Cells[3 + i] = levels[size_t(i)];
        row.Cells[7] = QString::number(dataId);
        row.Cells[8] = QString::number(keyId);
        // Cell 9 has two meanings: the machine's ID in the list of several machines, the state
        // colour in the other variants. TotalValueRowsOf hands it on unchanged.
        row.Cells[9] = QString::number(m_options.Variant == MeasurementListVariant::SeveralMachines
                                           ? m_machineId
                                           : ListStateColour(state));
        m_rows << row;
    }

    // Moves the rows out, so this is the last call made on a sink.
    QList<MeasurementListRow> Take() { return std::move(m_rows); }

    LevelCellsMemo OverallLevels{OverallLevelCells}, BearingLevels{BearingLevelCells},
        EnvelopeLevels{EnvelopeLevelCells};

private:
    // ListShortDate, its text kept for the day of the last row (the rows of
    // a list share a few days).
    const QString &ShortDate(double serial)
    {
        const QDate day = std::isfinite(serial) ? SerialCalendarDate(serial) : QDate();
        // A serial that is not finite gives an invalid day, which equals the initial m_day. The
        // optional text tells that case from having nothing kept yet.
        if (!m_dateText || day != m_day) {
            m_day = day;
            m_dateText = ListShortDate(serial);
        }
        return *m_dateText;
    }

    QDate m_day;
    std::optional<QString> m_dateText;
    // Held by reference, so the options must outlive the sink. Both builders keep the sink as a
    // local and return its rows, not the sink.
    const MeasurementListOptions &m_options;
    qint32 m_machineId;
    int m_next = 1;
    QList<MeasurementListRow> m_rows;
};

void TakePath(MeasurementListPath &path, const DirectionPath &p)
{
    path.PlantID = p.PlantID;
    path.MachineID = p.MachineID;
    path.PlantName = p.PlantName;
    path.MachineName = p.MachineName;
    path.PointName = p.PointName;
    path.DirectionName = p.DirectionName;
}

void TakePath(MeasurementListPath &path, const PointNames &p)
{
    path.PlantID = p.PlantID;
    path.MachineID = p.MachineID;
    path.PlantName = p.PlantName;
    path.MachineName = p.MachineName;
    path.PointName = p.PointName;
}

// The three vibration rows of one measurement. `marks` adds the day list's
// baseline marks to the texts.
struct VibrationRowsInput
{
    const LatestValues *values = nullptr;
    QString pointName, directionName;
    qint32 directionId = 0;
    bool metric = true;
    bool marks = false;
};

void AddOverallAndBearing(RowSink &sink, const VibrationRowsInput &in)
{
    const LatestValues &v = *in.values;
    QString text = in.pointName + QLatin1Char('/') + in.directionName;
    if (in.marks && v.Overall.Baseline)
        text += QStringLiteral(" [BL]");
    // A missing value is stored as -1 and a measured 0 is real, so the limit lies between them: -1
    // gives no row, 0 gives one.
    if (v.Overall.Value > -0.1f) {
        const AlarmLevelUnits units{v.AlarmUnit, in.metric, false};
        // The overall levels are converted to the unit of the list before the value is compared
        // with them. The stored levels go along to VibrationLevelState, which needs them to tell
        // whether a level is set at all.
        const float w = AlarmLevelShown(v.Levels.OverallW, AlarmQuantity::Overall, units);
        const float d = AlarmLevelShown(v.Levels.OverallD, AlarmQuantity::Overall, units);
        const int state = VibrationLevelState(v.Overall.Value, v.Levels.OverallW, v.Levels.OverallD, w, d);
        if (sink.Shows(ValueRowKind::Overall))
            sink.Add(ValueRowKind::Overall, text, state, 0, v.Overall.MeasDate, v.Overall.Value,
                     v.UnitText + QLatin1Char(' ') + v.DetectionText, sink.OverallLevels.Of(w, d), v.Overall.DataID,
                     in.directionId);
    }
    if (v.Bearing.Value > -0.1f) {
        // Bearing levels need no conversion, so the same pair serves as the stored and the shown
        // levels. The envelope row does likewise.
        const float w = v.Levels.OverallWg, d = v.Levels.OverallDg;
        const int state = VibrationLevelState(v.Bearing.Value, w, d, w, d);
        if (sink.Shows(ValueRowKind::Bearing))
            sink.Add(ValueRowKind::Bearing, text, state, 0, v.Bearing.MeasDate, v.Bearing.Value,
                     QStringLiteral("gBC"), sink.BearingLevels.Of(w, d), v.Bearing.DataID, in.directionId);
    }
}

void AddEnvelope(RowSink &sink, const VibrationRowsInput &in)
{
    const LatestValues &v = *in.values;
    if (v.Envelope.Value <= -0.1f)
        return;
    QString text = in.pointName + QLatin1Char('/') + in.directionName;
    if (in.marks && v.Envelope.Baseline)
        text += QStringLiteral("[BL] ");
    const float w = v.Levels.NARROWAL1, d = v.Levels.NARROWAL2;
    const int state = VibrationLevelState(v.Envelope.Value, w, d, w, d);
    if (sink.Shows(ValueRowKind::Envelope))
        sink.Add(ValueRowKind::Envelope, text, state, 0, v.Envelope.MeasDate, v.Envelope.Value, QStringLiteral("gEN"),
                 sink.EnvelopeLevels.Of(w, d), v.Envelope.DataID, in.directionId);
}

// The "M" row of a manual value `value` (already scaled) of a point.
void AddManual(RowSink &sink, const ManualValueReading &reading, const QString &text, int pointKind, double date,
               float value, qint32 dataId, qint32 pointId)
{
    // The value is compared with the limits as given, so both must be on the same scale. For a
    // speed in RPM the caller multiplies the value first.
    const int state = ManualLimitState(value, reading.Limits());
    if (sink.Shows(ValueRowKind::Manual))
        sink.Add(ValueRowKind::Manual, text, state, pointKind, date, value, reading.UnitStr,
                 ManualLevelCells(reading.DangerHI, reading.AlertHI, reading.DangerLO, reading.AlertLO), dataId,
                 pointId);
}

// A LatestValues whose three values read as missing until a row sets them.
LatestValues EmptyValues()
{
    LatestValues v;
    // Below the -0.1 limit of the row functions, so a value the reader does not fill in produces
    // no row. A 0 here would be listed as a measured value.
    v.Overall.Value = v.Bearing.Value = v.Envelope.Value = -1;
    return v;
}

} // namespace

std::optional<ValueRowKind> ValueRowKindOf(QChar letter)
{
    // Small letters count as capitals, so "v" and "V" both give the overall kind; a letter outside
    // the four gives no kind.
    switch (letter.toUpper().unicode()) {
    case 'V':
        return ValueRowKind::Overall;
    case 'B':
        return ValueRowKind::Bearing;
    case 'E':
        return ValueRowKind::Envelope;
    case 'M':
        return ValueRowKind::Manual;
    default:
        return std::nullopt;
    }
}

int PlotKindOf(ValueRowKind kind)
{
    switch (kind) {
    case ValueRowKind::Overall:
        return 1;
    case ValueRowKind::Bearing:
        return 2;
    case ValueRowKind::Envelope:
        return 3;
    case ValueRowKind::Manual:
        return 4;
    }
    return 0;
}

qint32 ListStateColour(int state)
{
    // States 0 (no levels) and 1 (normal) share the normal colour. In the window list the icon
    // still tells them apart.
    switch (state) {
    case 2:
        return ListColour::Warning;
    case 3:
        return ListColour::Danger;
    default:
        return ListColour::Normal;
    }
}

int ListStateIcon(ValueRowKind kind, int state, int pointKind)
{
    // Columns: no levels, normal, warning, danger.
    static constexpr int overall[4] = {6, 52, 51, 50};
    static constexpr int bearing[4] = {31, 28, 29, 30};
    static constexpr int envelope[4] = {57, 60, 59, 58};
    static constexpr int process[4] = {53, 56, 55, 54};
    static constexpr int temperature[4] = {66, 65, 63, 64};
    static constexpr int speed[4] = {67, 70, 68, 69};
    // Keeps the state inside the four columns: -1 reads column 0 and 5 reads column 3.
    const int s = std::clamp(state, 0, 3);
    switch (kind) {
    case ValueRowKind::Overall:
        return overall[s];
    case ValueRowKind::Bearing:
        return bearing[s];
    case ValueRowKind::Envelope:
        return envelope[s];
    case ValueRowKind::Manual:
        // The point kind matters for manual rows alone, and vibration rows pass 0. A manual speed
        // point (kind 3) in warning (state 2) gets speed[2], icon 68; a temperature point (kind 2)
        // in the same state gets 63.
        return pointKind == 2 ? temperature[s] : pointKind == 3 ? speed[s] : process[s];
    }
    return -1;
}

// Hands AlarmLevelNotSet on in place of the shown form of an unset level, so a converted marker
// cannot pass for a real limit.
int VibrationLevelState(float value, float storedWarning, float storedDanger, float shownWarning, float shownDanger)
{
    // Whether a level is set is read from its stored form.
    return AlarmLevelState(value, AlarmLevelIsSet(storedWarning) ? shownWarning : AlarmLevelNotSet,
                           AlarmLevelIsSet(storedDanger) ? shownDanger : AlarmLevelNotSet);
}

std::array<QString, 4> OverallLevelCells(float shownWarning, float shownDanger)
{
    return {Level(shownWarning), Level(shownDanger), kNone, kNone};
}

std::array<QString, 4> BearingLevelCells(float warning, float danger)
{
    auto cell = [](float level) { return level == AlarmLevelNotSet ? kNone : Level(level); };
    return {cell(warning), cell(danger), kNone, kNone};
}

std::array<QString, 4> EnvelopeLevelCells(float warning, float danger)
{
    // A 0 counts as no level here, while BearingLevelCells prints it as a number.
    auto cell = [](float level) { return (level == 0 || level == AlarmLevelNotSet) ? kNone : Level(level); };
    return {cell(warning), cell(danger), kNone, kNone};
}

std::array<QString, 4> ManualLevelCells(float dangerHigh, float warningHigh, float dangerLow, float warningLow)
{
    // A limit of 0 reads as "(none)" once another limit is set; with the four at 0 they are
    // printed as zeros. The arguments come danger first and the cells go out warning first: danger
    // high 10, warning high 8 and no low limits give 8, 10, "(none)", "(none)".
    const bool noneSet = dangerHigh == 0 && warningHigh == 0 && dangerLow == 0 && warningLow == 0;
    auto cell = [noneSet](float limit) { return (limit == 0 && !noneSet) ? kNone : Level(limit); };
    return {cell(warningHigh), cell(dangerHigh), cell(warningLow), cell(dangerLow)};
}

QString ListShortDate(double serial)
{
    if (!std::isfinite(serial))
        return QString();
    // The serial's own calendar day, counted without the time zone: a local
    // date-time would ask the zone for every row, and on the day the clocks
    // go forward it would carry a late-evening time into the next day.
    const QDate date = SerialCalendarDate(serial);
    if (!date.isValid())
        return QString();
    // Days repeat from row to row and machine to machine: each is formatted
    // once for the locale in use (the locale's own formatting parses its
    // format anew for every date).
    struct Formatted
    {
        QLocale Locale;
        QHash<qint64, QString> Texts;
    };
    // One memo for each thread, so lists built on different threads need no lock.
    thread_local Formatted memo;
    const QLocale locale;
    // A change of the default locale makes the kept texts wrong, so they are dropped before the
    // lookup.
    if (!(memo.Locale == locale)) {
        memo.Locale = locale;
        memo.Texts.clear();
    }
    const qint64 day = date.toJulianDay();
    const auto known = memo.Texts.constFind(day);
    if (known != memo.Texts.cend())
        return *known;
    // Bounds the memo by emptying it whole. Earlier results are unaffected, because the function
    // returns its text by value.
    if (memo.Texts.size() >= 4096)
        memo.Texts.clear();
    return *memo.Texts.insert(day, locale.toString(date, QLocale::ShortFormat));
}

namespace {

// The keys of the direction list's rows, sorted by their order text; equal
// texts keep their order.
QStringList MeasurementListKeysOf(QVector<DirectionListRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DirectionListRow &a, const DirectionListRow &b) { return a.Order < b.Order; });
    QStringList keys;
    keys.reserve(rows.size());
    for (const DirectionListRow &row : rows) {
        // A direction keeps its letter D. A point's letter is made from its flag key, and a kind
        // below 1 is treated as 1, so BuildLatestValueRows can tell the point kinds apart by the
        // key alone.
        const QChar letter = row.Letter == QLatin1Char('D')
            ? row.Letter
            : PointKeyLetter(std::max(1, PointKindFromFlagKey(row.PointKind)));
        keys << MakeTreeNodeKey(letter, row.Id);
    }
    return keys;
}

} // namespace

std::optional<QStringList> ReadMeasurementListKeys(DbConnection &db, qint32 machineId, qint32 routeKey)
{
    // The directions and the points under one lock of the file.
    const ReadSnapshot snapshot(db);
    auto rows = ReadDirectionListEntries(db, machineId, routeKey);
    // No value means the list could not be read; a machine without entries gives an empty list
    // instead.
    if (!rows)
        return std::nullopt;
    return MeasurementListKeysOf(*rows);
}

// The values of one machine, read together: Directions is keyed by DirectionID and Manual by
// PointID. If a map is absent, its items are read one by one. If a map is there but lacks a key,
// that one item is read on its own.
struct MachineLatestReads
{
    std::optional<QHash<qint32, MachineDirectionValues>> Directions;
    std::optional<QHash<qint32, MachineManualPoint>> Manual;
};

std::shared_ptr<const MachineLatestReads> ReadMachineLatest(DbConnection &db, qint32 machineId,
                                                           const MeasurementListOptions &options)
{
    // A null result is a valid answer: BuildLatestValueRows then reads the items one by one.
    if (machineId == 0 || options.ReadItemByItem)
        return nullptr;
    const ReadSnapshot snapshot(db);
    auto read = std::make_shared<MachineLatestReads>();
    read->Directions = ReadMachineLatestValues(db, machineId, options.Metric);
    read->Manual = ReadMachineManualValues(db, machineId);
    return read;
}

MeasurementListRead ReadMeasurementListAndLatest(DbConnection &db, qint32 machineId, qint32 routeKey,
                                                 const MeasurementListOptions &options)
{
    MeasurementListRead out;
    // Spans the keys and the values, so both come from the same state of the database. The
    // functions called below open their own snapshots within this one.
    const ReadSnapshot snapshot(db);
    // The shortcut below builds the keys from the machine's values, and that read takes no route.
    // A list limited to a route therefore gets its keys from the direction list.
    if (machineId == 0 || routeKey != 0 || options.ReadItemByItem) {
        out.Keys = ReadMeasurementListKeys(db, machineId, routeKey);
        out.Latest = ReadMachineLatest(db, machineId, options);
        return out;
    }
    auto read = std::make_shared<MachineLatestReads>();
    // Filled by the read of the values with the directions to list, which saves a second query for
    // them.
    QVector<qint32> measured;
    read->Directions = ReadMachineLatestValues(db, machineId, options.Metric, measured);
    // No direction read (none, no plant row, or no SQLite file): the direction list reads its own.
    if (read->Directions && !read->Directions->isEmpty()) {
        QVector<DirectionListRow> rows;
        rows.reserve(measured.size());
        // The directions share one order text, so the stable sort leaves them in the order of
        // `measured`. Their place among the points follows from the order texts of the points.
        const QString directionOrder = QStringLiteral("1");
        for (qint32 id : measured) {
            DirectionListRow row;
            row.Id = id;
            row.Letter = QLatin1Char('D');
            row.Order = directionOrder;
            row.Picture = TreePicture::ListDirection;
            rows << row;
        }
        if (auto points = ReadDirectionListPointEntries(db, machineId))
            rows << *points;
        out.Keys = MeasurementListKeysOf(rows);
    } else {
        out.Keys = ReadMeasurementListKeys(db, machineId, routeKey);
    }
    read->Manual = ReadMachineManualValues(db, machineId);
    out.Latest = std::move(read);
    return out;
}

QList<MeasurementListRow> BuildLatestValueRows(DbConnection &db, const QStringList &keys,
                                               const MeasurementListOptions &options, qint32 machineId,
                                               MeasurementListPath &path, const MeasurementListProgress &progress)
{
    return BuildLatestValueRows(db, keys, options, machineId, path, progress, ReadMachineLatest(db, machineId, options));
}

QList<MeasurementListRow> BuildLatestValueRows(DbConnection &db, const QStringList &keys,
                                               const MeasurementListOptions &options, qint32 machineId,
                                               MeasurementListPath &path, const MeasurementListProgress &progress,
                                               const std::shared_ptr<const MachineLatestReads> &read)
{
    RowSink sink(options, machineId);
    // The machine's directions read together; an item it does not hold is
    // read on its own.
    static const std::optional<QHash<qint32, MachineDirectionValues>> kNoDirections;
    static const std::optional<QHash<qint32, MachineManualPoint>> kNoManual;
    // Both sides of the choice are existing objects of the same type, so the reference binds to
    // one of them and the map is not copied.
    const std::optional<QHash<qint32, MachineDirectionValues>> &machine = read ? read->Directions : kNoDirections;
    const std::optional<QHash<qint32, MachineManualPoint>> &manual = read ? read->Manual : kNoManual;
    for (const QString &itemKey : keys) {
        if (progress)
            progress();
        QChar letter;
        qint32 key = 0;
        // A key that does not parse is passed over and leaves the path as it was.
        if (!ParseTreeNodeKey(itemKey, &letter, &key))
            continue;
        // Set before the values are looked up, so an item without rows still changes it. For a
        // manual point the field holds the PointID.
        path.DirectionID = key;
        if (letter == QLatin1Char('D')) {
            // The default iterator is a mere placeholder: without a machine read the test below
            // stops at `machine` and does not compare it.
            const auto read =
                machine ? machine->constFind(key) : QHash<qint32, MachineDirectionValues>::const_iterator();
            if (machine && read != machine->constEnd()) {
                // Follows the steps of the single read further down: an item that is not placed
                // leaves the names in the path alone, while one that is placed but has no values
                // sets them and adds no row.
                if (!read->Placed)
                    continue;
                TakePath(path, read->Path);
                if (!read->Found)
                    continue;
                const VibrationRowsInput in{&read->Values, read->Path.PointName, read->Path.DirectionName, key,
                                            options.Metric, false};
                AddOverallAndBearing(sink, in);
                AddEnvelope(sink, in);
                continue;
            }
            // An item's reads under one lock of the file (the progress, which
            // may let the interface run, stays outside).
            const ReadSnapshot snapshot(db);
            DirectionPath p;
            if (!GetDirectionPath(db, key, p))
                continue;
            TakePath(path, p);
            LatestValues values = EmptyValues();
            if (!ReadTrendValues(db, key, options.Metric, values))
                continue;
            const VibrationRowsInput in{&values, p.PointName, p.DirectionName, key, options.Metric, false};
            AddOverallAndBearing(sink, in);
            AddEnvelope(sink, in);
        } else if (letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z')) {
            // The key letter decides the point kind: T gives 2, Z gives 3 and H gives 1. The kind
            // in turn picks the temperature, speed or process icons.
            const int pointKind = letter == QLatin1Char('T') ? 2 : letter == QLatin1Char('Z') ? 3 : 1;
            auto add = [&](const ManualValueReading &reading, const PointNames &names) {
                TakePath(path, names);
                // Needs at least one row; both callers test for that before they call.
                const ManualValueRow &newest = reading.Rows.first();
                AddManual(sink, reading, names.PointName, pointKind, newest.MeasDate, float(newest.MEValue),
                          newest.DataID, key);
            };
            // A point the machine's read does not hold (no machine or plant
            // row above it) is read on its own.
            const auto read = manual ? manual->constFind(key) : QHash<qint32, MachineManualPoint>::const_iterator();
            if (manual && read != manual->constEnd()) {
                if (!read->Reading.Rows.isEmpty())
                    add(read->Reading, read->Names);
                // Reached also when the point is held but has no rows. The read has answered for
                // it, so it is not read again on its own.
                continue;
            }
            const ReadSnapshot snapshot(db);
            ManualValueReading reading;
            // One reading is enough, since the row is made from the first one.
            qint32 count = 1;
            if (!ReadManualValues(db, key, count, reading) || reading.Rows.isEmpty())
                continue;
            PointNames names;
            GetPointNames(db, key, names);
            add(reading, names);
        }
    }
    return sink.Take();
}

QList<MeasurementListRow> BuildDayRows(DbConnection &db, qint32 machineId, double day,
                                       const MeasurementListOptions &options, MeasurementListPath &path,
                                       const MeasurementListProgress &progress)
{
    RowSink sink(options, machineId);
    // Without a machine or a usable day the list is empty and the database is not touched.
    if (machineId == 0 || !std::isfinite(day))
        return sink.Take();
    std::optional<QVector<DaySpectrum>> spectra;
    std::optional<MachineDayValues> machine;
    {
        // The block ends the snapshot before the loop, so the progress callback does not run under
        // it.
        const ReadSnapshot snapshot(db);
        const auto read = ReadDaySpectra(db, machineId, day);
        if (read) {
            spectra = *read;
            // The day's measurements of the machine read together; a
            // direction they do not hold is read on its own.
            if (!options.ReadItemByItem)
                machine = ReadMachineDayValues(db, machineId, day, options.Metric);
        }
    }
    // When the spectra could not be read the manual points further down are still listed.
    if (spectra) {
        for (const DaySpectrum &spectrum : *spectra) {
            if (progress)
                progress();
            path.DirectionID = spectrum.DirectionID;
            const auto direction = machine ? machine->Directions.constFind(spectrum.DirectionID)
                                           : QHash<qint32, MachineDirectionValues>::const_iterator();
            if (machine && direction != machine->Directions.constEnd()) {
                if (!direction->Placed)
                    continue;
                const DirectionPath &p = direction->Path;
                TakePath(path, p);
                // Spectra are looked up by DataID and envelopes by DirectionID, because the
                // envelope is a separate measurement of that day. Either may be missing while the
                // other still gives its rows.
                const auto values = machine->Spectra.constFind(spectrum.DataID);
                if (values != machine->Spectra.constEnd())
                    AddOverallAndBearing(sink, {&*values, p.PointName, p.DirectionName, spectrum.DirectionID,
                                                options.Metric, true});
                const auto envelope = machine->Envelopes.constFind(spectrum.DirectionID);
                if (envelope != machine->Envelopes.constEnd())
                    AddEnvelope(sink, {&*envelope, p.PointName, p.DirectionName, spectrum.DirectionID,
                                       options.Metric, true});
                continue;
            }
            const ReadSnapshot snapshot(db);
            DirectionPath p;
            const bool placed = GetDirectionPath(db, spectrum.DirectionID, p);
            if (placed) {
                TakePath(path, p);
                LatestValues values = EmptyValues();
                if (ReadTrendValuesOfRecord(db, spectrum.DirectionID, spectrum.DataID, options.Metric, values))
                    AddOverallAndBearing(sink, {&values, p.PointName, p.DirectionName, spectrum.DirectionID,
                                                options.Metric, true});
            }
            const auto envelope = ReadDayEnvelope(db, machineId, spectrum.DirectionID, day);
            // The result has two layers: the outer one is empty when the read gave no answer, the
            // inner one when the direction has no envelope that day. Past this test the double
            // dereference yields the DataID of the envelope.
            if (!envelope || !envelope->has_value())
                continue;
            // Inside the snapshot the direction's row reads as it did above.
            DirectionPath again = p;
            if (!placed && !GetDirectionPath(db, spectrum.DirectionID, again))
                continue;
            TakePath(path, again);
            LatestValues values = EmptyValues();
            if (!ReadTrendValuesOfRecord(db, spectrum.DirectionID, **envelope, options.Metric, values))
                continue;
            AddEnvelope(sink, {&values, again.PointName, again.DirectionName, spectrum.DirectionID, options.Metric,
                               true});
        }
    }
    std::optional<QVector<DayManualPoint>> points;
    std::optional<QHash<qint32, MachineManualPoint>> manual;
    {
        const ReadSnapshot snapshot(db);
        const auto read = ReadDayManualPoints(db, machineId, day);
        // A failed read of the points still returns the vibration rows gathered so far.
        if (!read)
            return sink.Take();
        points = *read;
        if (!options.ReadItemByItem && !points->isEmpty())
            manual = ReadMachineManualValues(db, machineId, day);
    }
    for (const DayManualPoint &point : *points) {
        if (progress)
            progress();
        const int pointKind = PointKindFromFlagKey(point.FlagKey);
        auto add = [&](const ManualValueReading &reading, const ManualValueRow &value, const PointNames &names) {
            path.DirectionID = point.PointID;
            TakePath(path, names);
            // The RPM rule of ReadManualValues, which gave the limits.
            const bool rpm = pointKind == 3 && reading.UnitStr == QLatin1String("RPM");
            // Both conditions must hold. A speed point stored as 25 is shown as 1500 when its unit
            // is RPM and stays 25 in another unit.
            const float shown = float(value.MEValue) * (rpm ? 60.0f : 1.0f);
            QString text = names.PointName;
            if (value.BaseLine)
                text += QStringLiteral(" [BL]");
            // The row carries the day without its time: a day of 45000.75 is passed as 45000.
            AddManual(sink, reading, text, pointKind, std::floor(day), shown, value.DataID, point.PointID);
        };
        // A point the machine's read does not hold is read on its own.
        const auto read = manual ? manual->constFind(point.PointID)
                                 : QHash<qint32, MachineManualPoint>::const_iterator();
        if (manual && read != manual->constEnd()) {
            // A point that is held but has no value on this day gets no row and is not read a
            // second time.
            if (read->DayValue)
                add(read->Reading, *read->DayValue, read->Names);
            continue;
        }
        const ReadSnapshot snapshot(db);
        ManualValueReading reading;
        qint32 count = 1;
        // This read supplies the limits and the unit; the value itself comes from
        // ReadDayManualValue. Unlike in the latest list, an empty set of rows is therefore no
        // reason to skip the point.
        if (!ReadManualValues(db, point.PointID, count, reading))
            continue;
        const auto value = ReadDayManualValue(db, point.PointID, day);
        if (!value || !value->has_value())
            continue;
        PointNames names;
        GetPointNames(db, point.PointID, names);
        add(reading, **value, names);
    }
    return sink.Take();
}

QList<TotalValueReportRow> TotalValueRowsOf(const QList<MeasurementListRow> &rows)
{
    QList<TotalValueReportRow> result;
    result.reserve(rows.size());
    // Keeps the date, value, unit and four level cells (0 to 6) and cell 9, and leaves out the two
    // ID cells between them.
    for (const MeasurementListRow &row : rows)
        result.push_back({row.Text, row.Cells.mid(0, 7), row.Cells.value(9)});
    return result;
}
