#include "trend/bandlist.h"

#include "common/alarmlevels.h"
#include "database/hierarchyrecords.h"
#include "database/measurementlatest.h"
#include "database/narrowband.h"
#include "database/readsnapshot.h"
#include "database/spectrumstore.h"
#include "spectrum/bandreference.h"
#include "spectrum/bandtrend.h"
#include "trend/bandreports.h"
#include "trend/trendplot.h"

#include <QHash>
#include <QStringBuilder>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

QString General(double value)
{
    return QString::number(value, 'g', 7);
}

// The text of a number the bands of a direction mostly share (their gap and
// levels): made again only when the value differs from the one before.
class SharedNumberText
{
public:
    explicit SharedNumberText(int decimals) : m_decimals(decimals) {}
    const QString &Of(double value)
    {
        if (!m_made || !(value == m_value)) {
            m_value = value;
            m_text = BandNumberText(value, m_decimals);
            m_made = true;
        }
        return m_text;
    }

private:
    int m_decimals;
    bool m_made = false;
    double m_value = 0;
    QString m_text;
};

// The text of a whole number, written straight into the string (the keys
// and small codes of every band row).
QString BandWholeText(qint64 value, QChar prefix = QChar())
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    const qsizetype count = ec == std::errc() ? end - digits : 0;
    const qsizetype lead = prefix.isNull() ? 0 : 1;
    QString text(lead + count, Qt::Uninitialized);
    QChar *out = text.data();
    if (lead)
        *out++ = prefix;
    for (qsizetype i = 0; i < count; ++i)
        *out++ = QLatin1Char(digits[i]);
    return text;
}

// The texts of the numbers the directions of a point and the points of a
// machine share (a band's frequency and centre follow from the machine's
// speeds and the line spacing, its codes repeat from band to band): each
// made once, kept while the lists are built one after the other (a few
// thousand at most, then made afresh).
class BandListTexts
{
public:
    void Bound()
    {
        constexpr qsizetype most = 4096;
        if (m_numbers.size() > most || m_centres.size() > most || m_wholes.size() > most
            || m_generals.size() > most) {
            m_numbers.clear();
            m_centres.clear();
            m_wholes.clear();
            m_generals.clear();
        }
    }
    const QString &Number(double value, int decimals)
    {
        const auto key = qMakePair(std::bit_cast<quint64>(value), decimals);
        auto it = m_numbers.find(key);
        if (it == m_numbers.end())
            it = m_numbers.insert(key, BandNumberText(value, decimals));
        return *it;
    }
    // The key of row n of a list: the prefix ('V' or 'B') and n. The keys of
    // one place are the same in every list.
    const QString &Key(QChar prefix, qint64 n)
    {
        std::vector<QString> &keys = prefix == QLatin1Char('V') ? m_overallKeys : m_bandKeys;
        if (n < 0 || n > 100000)
            return m_key = BandWholeText(n, prefix);
        if (size_t(n) >= keys.size())
            keys.resize(size_t(n) + 1);
        QString &key = keys[size_t(n)];
        if (key.isEmpty())
            key = BandWholeText(n, prefix);
        return key;
    }
    // A speed as general number text.
    const QString &General(double value)
    {
        const quint64 key = std::bit_cast<quint64>(value);
        auto it = m_generals.find(key);
        if (it == m_generals.end())
            it = m_generals.insert(key, ::General(value));
        return *it;
    }
    // "centre ± gap"
    const QString &CentreAndGap(double centre, const QString &gapText, float gap)
    {
        const auto key = qMakePair(std::bit_cast<quint64>(centre), std::bit_cast<quint32>(gap));
        auto it = m_centres.find(key);
        if (it == m_centres.end())
            it = m_centres.insert(key, Number(centre, 2) % QStringLiteral(" ± ") % gapText);
        return *it;
    }
    const QString &Whole(qint64 value)
    {
        // The codes and colour numbers are mostly small.
        if (value >= -1 && value < qint64(m_small.size()) - 1) {
            std::optional<QString> &text = m_small[size_t(value + 1)];
            if (!text)
                text = BandWholeText(value);
            return *text;
        }
        auto it = m_wholes.find(value);
        if (it == m_wholes.end())
            it = m_wholes.insert(value, BandWholeText(value));
        return *it;
    }

private:
    QHash<QPair<quint64, int>, QString> m_numbers;
    QHash<QPair<quint64, quint32>, QString> m_centres;
    QHash<qint64, QString> m_wholes;
    QHash<quint64, QString> m_generals;
    std::vector<QString> m_overallKeys, m_bandKeys;
    QString m_key; // a key past the kept ones
    std::array<std::optional<QString>, 66> m_small; // -1 to 64
};

// The table of band frequencies the directions of a list share, with the
// frequencies read from its texts. Filled from the point's inputs, the table
// depends on a direction's speed estimate only for a machine without a speed
// of its own: it is filled again only when that would change it.
struct BandTableState
{
    BandReferenceTable Table;
    std::optional<qint32> FilledFor; // the estimate it holds (0 where the estimate plays no part)
    std::array<std::optional<float>, BandReferenceTable::RowCount + 1> Frequencies;

    void Forget()
    {
        FilledFor.reset();
        Frequencies.fill(std::nullopt);
    }
};

// `spectra`: the newest spectra of the point's directions read together,
// std::nullopt to read the direction's own.
void AddBandRows(DbConnection &db, qint32 machineId, qint32 pointId, qint32 directionId,
                 const std::vector<NarrowBandDefinition> *definitions, const BandFrequencyInputs *frequencyInputs,
                 const std::optional<QHash<qint32, NewestBandSpectrum>> &spectra, const BandListRow &overall,
                 qint32 &highestLine, BandTableState &state, BandListTexts &texts, BandListResult &out)
{
    if (!definitions || definitions->empty())
        return;
    BandSpectrumRow row;
    StoredSpectrum own;
    const StoredSpectrum *read = &own;
    if (spectra && highestLine == 0) {
        // Read with the highest line searched, as a HighestLine of 0 asks.
        const auto it = spectra->constFind(directionId);
        if (it == spectra->constEnd())
            return;
        row = it->Row;
        read = &it->Spectrum;
    } else {
        const auto newest = ReadBandSpectrumRows(db, directionId, 1, false);
        if (!newest || newest->empty())
            return;
        row = newest->front();
        own.HighestLine = highestLine;
        if (!ReadSpectrumData(db, row.DataID, own))
            return;
    }
    BandUnit unit;
    if (!ReadBandUnit(db, directionId, unit))
        return;
    const StoredSpectrum &stored = *read;
    highestLine = stored.HighestLine;
    const double estimate = std::nearbyint(double(stored.LineSpacing) * highestLine + stored.LineSpacing);
    const qint32 fallbackSpeed = qint32(std::clamp(estimate, -2.0e9, 2.0e9));
    BandReferenceTable &table = state.Table;
    if (frequencyInputs) {
        const bool byEstimate = frequencyInputs->HasMachine && frequencyInputs->Machine.ValueRPM == 0.0f;
        const qint32 filledFor = byEstimate ? fallbackSpeed : 0;
        if (state.FilledFor != filledFor) {
            state.Forget();
            FillBandFrequency(*frequencyInputs, table, fallbackSpeed);
            state.FilledFor = filledFor;
        }
    } else {
        state.Forget();
        GetBandFrequency(db, machineId, pointId, table, fallbackSpeed);
    }

    BandSpectrum spectrum;
    spectrum.Lines = &stored.Lines;
    spectrum.LineSpacing = stored.LineSpacing;
    spectrum.Unit = unit.Unit;
    spectrum.Detection = unit.Detection;
    spectrum.MeasSpeed = row.MeasSpeed;
    spectrum.SavedSpeed = row.SavedSpeed;
    // The table holds its frequencies as texts: each is read once while the
    // table stays as it is, not once for every band that uses it.
    auto frequency = [&](int code) {
        std::optional<float> &f = state.Frequencies[size_t(code)];
        if (!f)
            f = table.Frequency(code);
        return *f;
    };
    const float pointSpeed = frequency(BandSpeedType::PointShaftSpeed);
    const float lineFrequency = frequency(BandSpeedType::LineFrequency);
    // What every band row of the direction shares, taken before the rows
    // grow (`overall` is a row of `out`).
    const QString date = overall.Cells.at(BandListColumn::Date);
    const double overallDate = overall.Date;
    const QString unitText = unit.UnitText % QLatin1Char(' ') % unit.DetectionText;
    const QString dataIdText = BandWholeText(row.DataID);
    const QString directionText = BandWholeText(directionId);
    const QString pointSpeedText = texts.General(pointSpeed);
    const QString measSpeedText = texts.General(row.MeasSpeed);
    SharedNumberText gapTexts(1), warningTexts(2), dangerTexts(2);
    for (const NarrowBandDefinition &d : *definitions) {
        if (!d.BandEnable || d.SpeedCalcID == -1 || d.SpeedTypeID <= 0 || d.SpeedTypeID > BandReferenceTable::RowCount)
            continue;
        BandParameters band;
        band.Freq = frequency(d.SpeedTypeID) * d.Multiply;
        band.Gap = d.Gap;
        band.Multiply = d.Multiply;
        band.ShaftSpeed = pointSpeed;
        band.CalcType = d.SpeedCalcID;
        band.DefectNo = d.SpeedTypeID;
        const BandEvaluation e = EvaluateBand(band, spectrum, BandCentreRule::List);
        const int state = BandAlarmState(e.Value, d.Warning, d.Danger);
        const QString &gapText = gapTexts.Of(d.Gap);
        BandListRow &r = out.Rows.emplace_back();
        r.Key = texts.Key(QLatin1Char('B'), qint64(out.Rows.size()));
        r.Image = BandListImage(false, state);
        r.Date = overallDate;
        r.Multiply = d.Multiply;
        r.LF = lineFrequency;
        r.Cells = QStringList{QLatin1Char('[') % d.BandName % QLatin1Char(']'),
                              date,
                              texts.CentreAndGap(e.Centre, gapText, d.Gap),
                              BandNumberText(e.Value, 3),
                              unitText,
                              warningTexts.Of(d.Warning),
                              dangerTexts.Of(d.Danger),
                              texts.Number(band.Freq, 3),
                              gapText,
                              dataIdText,
                              directionText,
                              texts.Whole(BandStateColourNumber(state)),
                              pointSpeedText,
                              texts.Whole(d.SpeedCalcID),
                              measSpeedText,
                              texts.Whole(d.SpeedTypeID)};
    }
}

} // namespace

int BandListImage(bool overall, int state)
{
    static constexpr int overallImages[] = {6, 52, 51, 50};
    static constexpr int bandImages[] = {76, 79, 77, 78};
    const int s = state >= 0 && state <= 3 ? state : 0;
    return overall ? overallImages[s] : bandImages[s];
}

BandListResult BuildBandList(DbConnection &db, qint32 machineId, qint32 pointId, qint32 routeKey, bool metric,
                             const std::function<void()> &eachDirection, bool readItemByItem)
{
    BandListResult out;
    // Without pending events to let run between the directions, the whole
    // list is read under one lock of the file.
    std::optional<ReadSnapshot> listSnapshot;
    if (!eachDirection)
        listSnapshot.emplace(db);
    const auto directions = ReadBandDirections(db, pointId, routeKey);
    if (!directions)
        return out;
    // The point's directions (path, levels, newest values) and bands read
    // together, the point's alone: a machine's band lists are read one point
    // after the other. A direction that read does not hold is read on its own.
    std::optional<QHash<qint32, MachineDirectionValues>> machine;
    std::optional<QHash<qint32, std::vector<NarrowBandDefinition>>> bands;
    std::optional<BandFrequencyInputs> frequencyInputs; // the machine's and point's speeds and bearings
    std::optional<QHash<qint32, NewestBandSpectrum>> spectra; // each direction's newest spectrum
    if (!readItemByItem && machineId != 0 && !directions->isEmpty()) {
        const ReadSnapshot snapshot(db);
        // The list shows no envelope values.
        machine = ReadMachineLatestValues(db, machineId, metric, pointId, false);
        if (auto read = ReadPointNarrowBands(db, pointId))
            bands = std::move(*read);
        if (machine) {
            frequencyInputs = ReadBandFrequencyInputs(db, machineId, pointId);
            if (auto read = ReadPointNewestBandSpectra(db, pointId))
                spectra = std::move(*read);
        }
    }
    BandTableState table;
    // The directions of a point measured together share their date's text.
    std::optional<double> lastDate;
    QString lastDateText;
    auto dateText = [&](double date) -> const QString & {
        if (!lastDate || std::bit_cast<quint64>(*lastDate) != std::bit_cast<quint64>(date)) {
            lastDateText = TrendShortDate(date);
            lastDate = date;
        }
        return lastDateText;
    };
    // Kept by the thread that builds the lists (the window's).
    thread_local BandListTexts texts;
    texts.Bound();
    for (const BandDirectionEntry &entry : *directions) {
        // Each direction's speed estimate searches its own spectrum.
        qint32 highestLine = 0;
        if (eachDirection)
            eachDirection();
        // The direction's reads under one lock of the file (after the
        // pending events have run).
        std::optional<ReadSnapshot> directionSnapshot;
        if (!listSnapshot)
            directionSnapshot.emplace(db);
        DirectionPath path;
        LatestValues latest;
        const auto read =
            machine ? machine->constFind(entry.DirectionID) : QHash<qint32, MachineDirectionValues>::const_iterator();
        if (machine && read != machine->constEnd()) {
            if (!read->Placed)
                continue;
            path = read->Path;
            latest = read->Values;
        } else {
            if (!GetDirectionPath(db, entry.DirectionID, path))
                continue;
            ReadTrendValues(db, entry.DirectionID, metric, latest);
        }
        out.PlantName = path.PlantName;
        out.MachineName = path.MachineName;
        out.PointName = path.PointName;
        const AlarmLevelUnits units{latest.AlarmUnit, metric, false};
        const float w = AlarmLevelShown(latest.Levels.OverallW, AlarmQuantity::Overall, units);
        const float d = AlarmLevelShown(latest.Levels.OverallD, AlarmQuantity::Overall, units);
        const float value = latest.Overall.Value;
        const int state = BandAlarmState(value, w, d);
        const bool measured = latest.Overall.DataID != 0;
        BandListRow &r = out.Rows.emplace_back();
        r.Key = texts.Key(QLatin1Char('V'), qint64(out.Rows.size()));
        r.Overall = true;
        r.Image = BandListImage(true, state);
        r.Date = measured ? latest.Overall.MeasDate : 0;
        r.Cells = QStringList{path.DirectionName,
                              measured ? dateText(r.Date) : QString(),
                              QStringLiteral("(ALL)"),
                              BandNumberText(std::max(value, 0.0f), 3),
                              latest.UnitText + QLatin1Char(' ') + latest.DetectionText,
                              BandNumberText(w, 2),
                              BandNumberText(d, 2),
                              QStringLiteral("0.000"),
                              QStringLiteral("0.000"),
                              QString::number(latest.Overall.DataID),
                              QString::number(entry.DirectionID),
                              QString::number(BandStateColourNumber(state)),
                              QStringLiteral("0.000"),
                              QStringLiteral("0.000"),
                              QStringLiteral("0.000"),
                              QStringLiteral("0.000")};
        std::optional<std::vector<NarrowBandDefinition>> own;
        const std::vector<NarrowBandDefinition> *definitions = nullptr;
        if (bands) {
            const auto it = bands->constFind(entry.DirectionID);
            definitions = it != bands->constEnd() ? &*it : nullptr;
        } else if (auto readBands = ReadNarrowBands(db, entry.DirectionID)) {
            own = std::move(*readBands);
            definitions = &*own;
        }
        AddBandRows(db, machineId != 0 ? machineId : path.MachineID, pointId, entry.DirectionID, definitions,
                    frequencyInputs ? &*frequencyInputs : nullptr, spectra, r, highestLine, table, texts, out);
    }
    return out;
}
