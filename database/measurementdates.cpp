/*
 * Builds SQL conditions on day serials and uses them to tell whether a measurement is already
 * stored for a direction at a date. Dates are matched as a narrow range instead of by equality,
 * with the bounds either written into the text or bound to placeholders. The single look-ups ask
 * one table each, and FindStoredAtDate asks them together in one SQLite statement.
 * StoredAtDateIndex answers the same question from memory: Read loads a window of dates, Find
 * answers from it, and Written and NotesWritten mark what later writes have made uncertain. An
 * empty result from Find or FindStoredAtDate means the question is unanswered, not that nothing is
 * stored.
 */
#include "database/measurementdates.h"

#include "database/connection.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// A column name cannot be bound as a value and goes into the statement text itself, so only a
// plain name or one qualifier and a name pass: "MeasDate" and "Data.MeasDate" do, "a.b.c" and
// "Meas Date" do not.
bool IsColumnName(const QString &column)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(column).hasMatch();
}

// `upper` is the comparison of the upper bound: "<=" (included) or "<".
QString Range(const QString &column, const QString &low, const QString &high, const char *upper = " <=")
{
    // A refused name gives a condition that is valid SQL and matches no row, so the surrounding
    // statement still runs.
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    // The condition begins and ends with a blank, and callers rely on that when they join it
    // directly to "AND" or "ORDER BY".
    return QLatin1Char(' ') + column + QStringLiteral(" >= ") + low + QStringLiteral(" AND ") + column
        + QLatin1String(upper) + high + QLatin1Char(' ');
}

QString BoundRange(const QString &column, double low, double high, QVariantList &values, const char *upper = " <=")
{
    // The name is checked before the bounds are appended: the refused condition has no
    // placeholders, and two extra values would shift those bound after it.
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    values << low << high;
    return Range(column, QStringLiteral("?"), QStringLiteral("?"), upper);
}
} // namespace

// Writes a number as an SQL literal with up to 15 significant digits. A serial with five digits
// before the point, such as 45000.1234567891, so keeps ten decimals, which the bounds of the
// equal-date range need.
QString SqlNumberText(double value)
{
    // QString::number is locale independent; 'g' drops trailing zeros.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        QChar sign = QLatin1Char('+');
        if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
            sign = exponent.at(0);
            exponent.remove(0, 1);
        }
        // Leading zeros are dropped only down to two exponent digits: "1e-07" becomes "1E-07" and
        // "1e+20" becomes "1E+20".
        while (exponent.size() > 2 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + sign + exponent;
    }
    return text;
}

QString SqlDateEquals(const QString &column, double date)
{
    return Range(column, SqlNumberText(date - kDateEqualTolerance), SqlNumberText(date + kDateEqualTolerance));
}

// Unlike the form without `values`, this one binds the bounds as doubles, so they are not rounded
// to 15 digits. The text depends on the column alone and can be built once, with fresh bounds
// appended for each run through AppendDateEqualsBounds.
QString SqlDateEquals(const QString &column, double date, QVariantList &values)
{
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    AppendDateEqualsBounds(date, values);
    return Range(column, QStringLiteral("?"), QStringLiteral("?"));
}

namespace {
// The bounds of a date within kDateEqualTolerance, both included.
std::pair<double, double> DateEqualsBounds(double date)
{
    return {date - kDateEqualTolerance, date + kDateEqualTolerance};
}
} // namespace

// Appends exactly two values, low then high, matching the order of the placeholders in the bound
// SqlDateEquals.
void AppendDateEqualsBounds(double date, QVariantList &values)
{
    const auto [low, high] = DateEqualsBounds(date);
    values << low << high;
}

// Both ends are included here, in contrast to GetSQLDate, so the length added to `day` decides how
// late a time still counts.
QString SqlDateDay(const QString &column, double day)
{
    return Range(column, SqlNumberText(day), SqlNumberText(day + kDayRangeLength));
}

QString SqlDateDay(const QString &column, double day, QVariantList &values)
{
    return BoundRange(column, day, day + kDayRangeLength, values);
}

QString GetSQLDate(const QString &column, double day)
{
    return Range(column, SqlNumberText(day), SqlNumberText(day + 1), " <");
}

QString GetSQLDate(const QString &column, double day, QVariantList &values)
{
    return BoundRange(column, day, day + 1, values, " <");
}

namespace {

// The duplicate checks' statements, made once: `table` (Data, TimeSignalData,
// EnvelopeData) with the FlagByte condition when `kind` is set.
QString FindByDateText(const QString &table, bool kind, bool sqlite)
{
    // Only the text with its placeholders is wanted here; the bounds collected for date 0 are
    // thrown away and FindByDate binds the real ones.
    QVariantList scratch;
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %1.DirectionID = ? AND ").arg(table);
    if (kind)
        sql += QStringLiteral("FlagByte = ? AND ");
    sql += SqlDateEquals(QStringLiteral("MeasDate"), 0, scratch);
    if (sqlite)
        sql += QStringLiteral(" LIMIT 1");
    return sql;
}

// Whether the table of `texts` (FindByDateText for a plain connection and for
// SQLite) holds a row of the direction at the date; `kind` is bound to the
// FlagByte condition of the Data table.
DbResult<bool> FindByDate(DbConnection &db, const QString (&texts)[2], qint32 directionId, double measDate,
                          std::optional<int> kind)
{
    // The values must follow the placeholders of FindByDateText: direction, then FlagByte if the
    // text has it, then the two date bounds. `kind` must therefore be set exactly when the text
    // was made with its kind condition.
    QVariantList values{directionId};
    if (kind)
        values << *kind;
    AppendDateEqualsBounds(measDate, values);
    // False from MeasurementFirstRow means either no row or a failure, and LastError tells them
    // apart. Clearing it first keeps an error of an earlier statement from being taken for one of
    // this query.
    db.ClearError();
    const bool found = MeasurementFirstRow(db, texts[db.IsSqlite() ? 1 : 0], values, [](const MeasurementRowAt &) {});
    if (!found && db.LastError().IsSet())
        return FailureOf(db);
    return found;
}

} // namespace

DbResult<bool> FindRunOutByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("Data"), true, false),
                                     FindByDateText(QStringLiteral("Data"), true, true)};
    // Coast-downs and spectra share the Data table; FlagByte 1 selects the coast-downs and 0, in
    // FindDataByDate, the spectra.
    return FindByDate(db, texts, directionId, measDate, 1);
}

DbResult<bool> FindDataByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("Data"), true, false),
                                     FindByDateText(QStringLiteral("Data"), true, true)};
    return FindByDate(db, texts, directionId, measDate, 0);
}

DbResult<bool> FindTimeSignalByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("TimeSignalData"), false, false),
                                     FindByDateText(QStringLiteral("TimeSignalData"), false, true)};
    // This table is searched without a FlagByte condition, so no kind is passed and three values
    // are bound.
    return FindByDate(db, texts, directionId, measDate, std::nullopt);
}

DbResult<bool> FindEnvelopeByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("EnvelopeData"), false, false),
                                     FindByDateText(QStringLiteral("EnvelopeData"), false, true)};
    return FindByDate(db, texts, directionId, measDate, std::nullopt);
}

// Answers all the questions in one statement of five columns, read by position below. A block that
// was not asked for reads as false in the result, which says nothing about its table.
std::optional<StoredAtDate> FindStoredAtDate(DbConnection &db, qint32 directionId, double measDate, bool timeSignal,
                                             bool envelope)
{
    if (!db.IsSqlite())
        return std::nullopt;
    // The statement of each choice of blocks, made once: absent blocks read 0.
    static const std::array<QString, 4> texts = [] {
        QVariantList scratch;
        const QString date = SqlDateEquals(QStringLiteral("MeasDate"), 0, scratch);
        auto stored = [&date](const char *table, bool kind) {
            return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE DirectionID = ? AND %2%3)")
                .arg(QLatin1String(table), kind ? QStringLiteral("FlagByte = 0 AND ") : QString(), date);
        };
        std::array<QString, 4> made;
        // Bit 1 of the choice adds the time signal block and bit 2 the envelope block, so choice 3
        // holds both. The index computed for the call below must use the same bits.
        for (int choice = 0; choice < 4; ++choice)
            made[size_t(choice)] = QStringLiteral("SELECT (SELECT COUNT(*) FROM Direction WHERE DirectionID = ?), ")
                + stored("Data", true) + QStringLiteral(", ")
                + ((choice & 1) ? stored("TimeSignalData", false) : QStringLiteral("0")) + QStringLiteral(", ")
                + ((choice & 2) ? stored("EnvelopeData", false) : QStringLiteral("0"))
                + QStringLiteral(", EXISTS (SELECT 1 FROM Direction INNER JOIN Point ON Point.PointID = "
                                 "Direction.PointID INNER JOIN Machine ON Machine.MachineID = Point.MachineID "
                                 "INNER JOIN NotePad ON NotePad.MachineID = Point.MachineID WHERE "
                                 "Direction.DirectionID = ? AND NotePad.NoteDate = ?)");
        return made;
    }();
    QVariantList values{directionId};
    // The leading `true` stands for the Data block, which is in every choice. Each block takes the
    // direction and two bounds, so with the first direction and the closing direction and note
    // day, choice 0 binds 6 values and choice 3 binds 12.
    for (const bool asked : {true, timeSignal, envelope}) {
        if (!asked)
            continue;
        values << directionId;
        AppendDateEqualsBounds(measDate, values);
    }
    // Notes are compared with the day by plain equality, without the tolerance used for
    // measurement dates.
    values << directionId << NoteDay(measDate);
    std::optional<StoredAtDate> found;
    db.ClearError();
    // The statement selects only scalar subqueries and constants, so it yields one row even for an
    // unknown direction. `found` therefore stays empty only when the statement failed, and
    // LastError then holds the reason.
    MeasurementFirstRow(db, texts[size_t((timeSignal ? 1 : 0) | (envelope ? 2 : 0))], values,
                        [&found](const MeasurementRowAt &row) {
                            StoredAtDate s;
                            s.DirectionExists = row.Long(0).value_or(0) > 0;
                            s.Spectrum = row.Long(1).value_or(0) != 0;
                            s.TimeSignal = row.Long(2).value_or(0) != 0;
                            s.Envelope = row.Long(3).value_or(0) != 0;
                            s.DayNote = row.Long(4).value_or(0) != 0;
                            found = s;
                        });
    return found;
}

namespace {

// The JSON array of `keys` in ascending order (the look-ups of a statement
// going through them then walk its tables forward), bound for json_each(?).
QString JsonKeyList(QList<qint32> keys)
{
    std::sort(keys.begin(), keys.end());
    QByteArray text = "[";
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            text += ',';
        text += QByteArray::number(keys.at(i));
    }
    return QString::fromLatin1(text + ']');
}

} // namespace

// Replaces the whole content of the index. It is marked unread first and read again only at the
// end, so after a false return Find answers nothing and callers have to ask the database.
bool StoredAtDateIndex::Read(DbConnection &db, const std::vector<qint32> &directions, double firstDate,
                             double lastDate, bool timeSignals, bool envelopes)
{
    m_read = false;
    m_directions.clear();
    m_machines.clear();
    // The negated comparison refuses a reversed window and NaN alike; infinite bounds are turned
    // away separately.
    if (!db.IsSqlite() || !(firstDate <= lastDate) || !std::isfinite(firstDate) || !std::isfinite(lastDate))
        return false;
    m_directions.reserve(qsizetype(directions.size()));
    // Going through the map removes repeated directions, which would otherwise return their rows
    // once per repetition. A direction that the database does not hold keeps its entry, so Find
    // can report it as not existing.
    for (const qint32 id : directions)
        m_directions.insert(id, Direction());
    const QString directionKeys = JsonKeyList(m_directions.keys());
    db.ClearError();
    // Each direction read, with its machine where its point and machine exist.
    // The statements go through the keys in turn (no table of them is built).
    static const QString directionsText = QStringLiteral(
        "SELECT Direction.DirectionID, Machine.MachineID FROM json_each(?) AS Keys INNER JOIN Direction ON "
        "Direction.DirectionID = Keys.value LEFT JOIN Point ON Point.PointID = Direction.PointID LEFT JOIN Machine ON "
        "Machine.MachineID = Point.MachineID");
    bool ok = MeasurementEachRow(db, directionsText, {directionKeys}, [this](const MeasurementRowAt &row) {
        const auto id = row.Long(0);
        const auto machine = row.Long(1);
        if (!id || !m_directions.contains(*id))
            return;
        Direction &d = m_directions[*id];
        d.Exists = true;
        // The left joins keep a direction whose point or machine is missing; its machine column is
        // null and it takes no part in the search for notes.
        d.HasMachine = machine.has_value();
        d.Machine = machine.value_or(0);
        if (machine)
            m_machines.insert(*machine, Machine());
    });
    // The rows of each table within the window: the bounds of the first
    // date's range to the last one's.
    const double low = DateEqualsBounds(firstDate).first, high = DateEqualsBounds(lastDate).second;
    // One reader serves the three tables: the member pointer selects the list to fill, and each
    // statement passed in must take the keys, the low bound and the high bound in this order and
    // return direction and date.
    auto rowsOf = [&](const QString &sql, std::vector<double> Direction::*dates) {
        return MeasurementEachRow(db, sql, {directionKeys, low, high}, [this, dates](const MeasurementRowAt &row) {
            const auto id = row.Long(0);
            const auto date = row.Double(1);
            const auto d = id ? m_directions.find(*id) : m_directions.end();
            if (date && d != m_directions.end())
                ((*d).*dates).push_back(*date);
        });
    };
    static const QString spectraText = QStringLiteral(
        "SELECT Data.DirectionID, Data.MeasDate FROM json_each(?) AS Keys INNER JOIN Data ON Data.DirectionID = "
        "Keys.value WHERE Data.FlagByte = 0 AND Data.MeasDate >= ? AND Data.MeasDate <= ?");
    static const QString timeSignalsText = QStringLiteral(
        "SELECT TimeSignalData.DirectionID, TimeSignalData.MeasDate FROM json_each(?) AS Keys INNER JOIN "
        "TimeSignalData ON TimeSignalData.DirectionID = Keys.value WHERE TimeSignalData.MeasDate >= ? AND "
        "TimeSignalData.MeasDate <= ?");
    static const QString envelopesText = QStringLiteral(
        "SELECT EnvelopeData.DirectionID, EnvelopeData.MeasDate FROM json_each(?) AS Keys INNER JOIN EnvelopeData ON "
        "EnvelopeData.DirectionID = Keys.value WHERE EnvelopeData.MeasDate >= ? AND EnvelopeData.MeasDate <= ?");
    // The chain stops at the first failure, so no later statement runs after it. A table that was
    // not asked for counts as success here and is remembered below, so that Find declines
    // questions about it.
    ok = ok && rowsOf(spectraText, &Direction::Spectra);
    ok = ok && (!timeSignals || rowsOf(timeSignalsText, &Direction::TimeSignals));
    ok = ok && (!envelopes || rowsOf(envelopesText, &Direction::Envelopes));
    // The notes of the machines on the days of the window.
    static const QString notesText = QStringLiteral(
        "SELECT MachineID, NoteDate FROM NotePad WHERE MachineID IN (SELECT value FROM json_each(?)) AND "
        "NoteDate >= ? AND NoteDate <= ?");
    ok = ok
        && MeasurementEachRow(db, notesText, {JsonKeyList(m_machines.keys()), NoteDay(firstDate), NoteDay(lastDate)},
                              [this](const MeasurementRowAt &row) {
                                  const auto id = row.Long(0);
                                  const auto day = row.Double(1);
                                  const auto m = id ? m_machines.find(*id) : m_machines.end();
                                  if (day && m != m_machines.end())
                                      m->NoteDays.push_back(*day);
                              });
    if (!ok) {
        // A half-filled index is dropped, as its empty lists would look like measurements that are
        // not stored.
        m_directions.clear();
        m_machines.clear();
        return false;
    }
    m_read = true;
    m_timeSignals = timeSignals, m_envelopes = envelopes;
    m_first = firstDate, m_last = lastDate;
    return true;
}

// Gives the answer of FindStoredAtDate from memory, or nothing when the index cannot know it: not
// read, date outside the window, a table not loaded, or a direction not read or written to since.
// Callers must treat nothing as a reason to ask the database.
std::optional<StoredAtDate> StoredAtDateIndex::Find(qint32 directionId, double measDate, bool timeSignal,
                                                    bool envelope) const
{
    // The window test is negated so that a NaN date is declined as well.
    if (!m_read || !(measDate >= m_first && measDate <= m_last) || (timeSignal && !m_timeSignals)
        || (envelope && !m_envelopes))
        return std::nullopt;
    const auto d = m_directions.constFind(directionId);
    if (d == m_directions.cend() || !d->Known)
        return std::nullopt;
    const auto [low, high] = DateEqualsBounds(measDate);
    const auto within = [low, high](const std::vector<double> &dates) {
        return std::any_of(dates.begin(), dates.end(), [low, high](double x) { return x >= low && x <= high; });
    };
    StoredAtDate s;
    s.DirectionExists = d->Exists;
    s.Spectrum = within(d->Spectra);
    s.TimeSignal = timeSignal && within(d->TimeSignals);
    s.Envelope = envelope && within(d->Envelopes);
    if (d->HasMachine) {
        const auto m = m_machines.constFind(d->Machine);
        if (m == m_machines.cend())
            return std::nullopt;
        const double day = NoteDay(measDate);
        s.DayNote = std::find(m->NoteDays.begin(), m->NoteDays.end(), day) != m->NoteDays.end();
        // A day in the list counts as noted even after the machine was marked as not known. Only a
        // missing day is uncertain then, because a note may have been added since the read.
        if (!s.DayNote && !m->Known)
            return std::nullopt;
    }
    return s;
}

// Takes over from a database answer only that the machine has a note on that day. Notes belong to
// machines, so if directions 5 and 6 share one, an answer for 5 also settles the day's note for 6.
// An answer without a note changes nothing, and the Known marks stay as they are.
void StoredAtDateIndex::Learn(qint32 directionId, double measDate, const StoredAtDate &stored)
{
    const auto d = m_directions.constFind(directionId);
    if (!stored.DayNote || d == m_directions.cend() || !d->HasMachine)
        return;
    const auto m = m_machines.find(d->Machine);
    const double day = NoteDay(measDate);
    if (m != m_machines.end() && std::find(m->NoteDays.begin(), m->NoteDays.end(), day) == m->NoteDays.end())
        m->NoteDays.push_back(day);
}

// To be called after a write for the direction: its loaded dates no longer count as complete, and
// neither do its machine's notes. Find then declines the direction until the next Read.
void StoredAtDateIndex::Written(qint32 directionId, qint32 machineId)
{
    const auto d = m_directions.find(directionId);
    if (d != m_directions.end()) {
        d->Known = false;
        if (d->HasMachine)
            if (const auto m = m_machines.find(d->Machine); m != m_machines.end())
                m->Known = false;
    }
    // The machine given is marked on its own account, since the direction may not be in the index
    // or may be held there without this machine; 0 stands for no machine.
    if (const auto m = m_machines.find(machineId); machineId != 0 && m != m_machines.end())
        m->Known = false;
}

void StoredAtDateIndex::NotesWritten()
{
    // Only the machines are marked; the loaded measurement dates are unaffected by notes, so
    // directions stay answerable wherever the day's note is already listed.
    for (Machine &m : m_machines)
        m.Known = false;
}

// Finds the spectrum belonging to a time signal by shared direction and equal date. `dataId` is
// written only on success; false covers a missing row, a null direction or date, and a failed
// statement alike.
bool FindSpectrumOfTimeSignal(DbConnection &db, qint32 timeSignalId, qint32 &dataId)
{
    const auto signal = db.Select(
        QStringLiteral("SELECT DirectionID, MeasDate FROM TimeSignalData WHERE DataID = ?"), {timeSignalId});
    if (!signal || signal->IsEmpty())
        return false;
    const QVariant direction = signal->rows.at(0).at(0);
    const QVariant date = signal->rows.at(0).at(1);
    if (direction.isNull() || date.isNull())
        return false;
    QVariantList values{direction.toInt()};
    // The nearest row wins should two lie within the tolerance.
    QString sql = QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND")
        + SqlDateEquals(QStringLiteral("MeasDate"), date.toDouble(), values)
        + QStringLiteral("ORDER BY ABS(MeasDate - ?)");
    // Elsewhere all matches come back, and the ordering still puts the nearest one in the first
    // row, the only one read.
    if (db.IsSqlite())
        sql += QStringLiteral(" LIMIT 1");
    // The date is bound a second time for the ORDER BY, whose placeholder comes last, so it must
    // follow the direction and the two bounds.
    values << date.toDouble();
    const auto spectrum = db.Select(sql, values);
    if (!spectrum || spectrum->IsEmpty() || spectrum->rows.at(0).at(0).isNull())
        return false;
    dataId = spectrum->rows.at(0).at(0).toInt();
    return true;
}
