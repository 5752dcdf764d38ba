#include "database/spectrumstore.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"

#include <QtGlobal>

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool CountIsUsable(qint64 noLines)
{
    return noLines >= 0 && noLines <= MaxStoredValues;
}

// Value i of the blob, 0 for a value that is not a finite number (counted).
float ReadValue(const QByteArray &blob, qsizetype i, qint32 &invalid)
{
    const float v = StoredFloatAt(blob.constData(), i);
    if (!std::isfinite(v)) {
        ++invalid;
        return 0.0f;
    }
    return v;
}

// Stored values [from, to) of `blob` into lines[from..to), a value that is
// not a finite number as 0; gives how many were not.
qint32 DecodeStoredValues(const char *blob, qsizetype from, qsizetype to, float *lines)
{
    qint32 invalid = 0;
    for (qsizetype i = from; i < to; ++i) {
        const float v = StoredFloatAt(blob, i);
        const bool finite = std::isfinite(v);
        invalid += finite ? 0 : 1;
        lines[i] = finite ? v : 0.0f;
    }
    return invalid;
}

// The highest of the values decoded and the last place holding it (-1 when
// none was decoded).
struct StoredHighest
{
    float Value = 0;
    qsizetype At = -1;
};

// DecodeStoredValues, also finding the highest value (of equal ones, the last).
// The values are taken in blocks: the highest of a block in lanes without a
// branch, and only the last block holding the highest is searched again for
// its place, from its end.
StoredHighest DecodeStoredValuesFindingHighest(const char *blob, qsizetype from, qsizetype to, float *lines,
                                               qint32 &invalid)
{
    constexpr qsizetype BlockLength = 64;
    StoredHighest h;
    h.Value = -std::numeric_limits<float>::infinity();
    qsizetype block = -1; // the last block holding the highest, while its place is not known
    qsizetype i = from;
#if defined(__GNUC__) && Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    using Floats = float __attribute__((vector_size(16)));
    using Ints = qint32 __attribute__((vector_size(16)));
    Ints bad = {0, 0, 0, 0};
    // Four values at `at` into lines; all exponent bits set (an infinity or no
    // number) reads as +0 and is counted (-1 a lane in `bad`).
    const auto decodeFour = [&](qsizetype at) {
        constexpr qint32 exponent = 0x7f800000;
        Ints bits;
        std::memcpy(&bits, blob + 4 * at, sizeof bits);
        const Ints notFinite = (bits & exponent) == exponent;
        bad += notFinite;
        bits &= ~notFinite;
        Floats x;
        std::memcpy(&x, &bits, sizeof x);
        std::memcpy(lines + at, &x, sizeof x);
        return x;
    };
    for (; i + BlockLength <= to; i += BlockLength) {
        constexpr float none = -std::numeric_limits<float>::infinity();
        Floats a = {none, none, none, none};
        Floats b = a;
        for (qsizetype j = i; j < i + BlockLength; j += 8) {
            const Floats x = decodeFour(j);
            const Floats y = decodeFour(j + 4);
            a = x > a ? x : a;
            b = y > b ? y : b;
        }
        a = b > a ? b : a;
        float top = a[0];
        for (int lane = 1; lane < 4; ++lane)
            top = a[lane] > top ? a[lane] : top;
        if (top >= h.Value) {
            h.Value = top;
            block = i;
        }
    }
    for (int lane = 0; lane < 4; ++lane)
        invalid -= bad[lane];
#endif
    for (; i < to; ++i) {
        const float v = StoredFloatAt(blob, i);
        const bool finite = std::isfinite(v);
        invalid += finite ? 0 : 1;
        const float x = finite ? v : 0.0f;
        lines[i] = x;
        if (x >= h.Value) {
            h.Value = x;
            h.At = i;
            block = -1;
        }
    }
    if (block >= 0) {
        qsizetype at = block + BlockLength - 1;
        while (!(lines[at] == h.Value))
            --at;
        h.At = at;
    }
    return h;
}

void ExpandPeakPairs(const float pairs[20], StoredSpectrum &out)
{
    // The expanded length depends on the data only: both readers use 12800
    // lines of 0.25 Hz, so a baseline read never loses peaks above 1000 Hz.
    out.PeakPair = true;
    out.LineSpacing = PeakPairLineSpacing;
    out.LineCount = PeakPairLineCount;
    out.Lines.assign(static_cast<size_t>(PeakPairLineCount) + 6, 0.0f);
    for (int p = 0; p < 10; ++p) {
        const float a = pairs[2 * p];
        const float f = pairs[2 * p + 1];
        if (!(a > 0.0f && f > 0.0f))
            continue;
        const double n = std::nearbyint(static_cast<double>(f) / PeakPairLineSpacing);
        if (n > PeakPairLineCount + 5)
            continue;
        out.Lines[static_cast<size_t>(n)] = a;
    }
}

} // namespace

qint32 NormalisedLineCount(float bandWidth, qint32 noLines)
{
    if (bandWidth == 5.0f && noLines == 1024)
        return 1280;
    if (bandWidth == 3.5f && noLines == 914)
        return 914;
    if (noLines >= 501 && noLines <= 1000)
        return 1000;
    return noLines;
}

bool DecodeStoredSpectrum(const QByteArray &blob, qint32 noLines, float bandWidth, StoredSpectrum &out)
{
    if (!CountIsUsable(noLines))
        return false;
    out.LineSpacing = bandWidth;
    out.StoredLines = noLines;
    out.MissingLines = 0;
    out.InvalidLines = 0;
    const qint32 count = NormalisedLineCount(bandWidth, noLines);
    out.LineCount = count;

    const double spacing = bandWidth;
    const bool search = static_cast<double>(out.HighestLine) * spacing <= 1.5;
    const qsizetype held = std::min<qsizetype>(noLines, blob.size() / 4);
    out.MissingLines = static_cast<qint32>(noLines - held);
    // Every element is written once: line 0, the values held, then zeros (the
    // storage a caller hands in is reused as it is).
    out.Lines.resize(static_cast<size_t>(count) + 6);
    float *lines = out.Lines.data() + 1;
    out.Lines[0] = 0.0f;
    std::fill(lines + held, out.Lines.data() + out.Lines.size(), 0.0f);
    // The lines above 1.5 Hz take part in the search for the highest line:
    // with a spacing above 0, all from the first one on; with any other
    // spacing, none.
    qsizetype above = held;
    if (search) {
        above = 0;
        while (above < held && !(static_cast<double>(above) * spacing > 1.5))
            ++above;
    }
    // The values are decoded and the highest line found in one pass: the last
    // line not below every one before it, when that is 0 or more (the lines
    // are numbers here).
    qint32 invalid = DecodeStoredValues(blob.constData(), 0, above, lines);
    const StoredHighest highest = DecodeStoredValuesFindingHighest(blob.constData(), above, held, lines, invalid);
    out.InvalidLines = invalid;
    if (highest.At >= 0 && highest.Value >= 0.0f)
        out.HighestLine = static_cast<qint32>(highest.At);
    float pairs[20] = {};
    std::copy(lines, lines + std::clamp<qsizetype>(held, 0, 20), pairs);
    out.Lines[static_cast<size_t>(noLines)] = 0.0f;
    out.PeakPair = false;
    if (count == 20)
        ExpandPeakPairs(pairs, out);
    return true;
}

bool DecodeSpectrumRow(const MeasurementRowAt &row, bool withLabel, StoredSpectrum &out, int first)
{
    const auto spacing = row.Single(first);
    const auto noLines = row.Long(first + 1);
    // The blob is decoded where the engine holds it, without a copy.
    const auto blob = row.BytesView(first + 2);
    if (!blob || !spacing || !noLines)
        return false;
    if (withLabel)
        out.LabelDetails = row.Text(first + 3).value_or(QString());
    return DecodeStoredSpectrum(*blob, *noLines, *spacing, out);
}

namespace {

// The spectrum of the first row of `sql` (the columns of DecodeSpectrumRow).
// False without a row or with one of the first three columns null.
bool ReadFirstSpectrumRow(DbConnection &db, const QString &sql, const QVariantList &values, bool withLabel,
                          StoredSpectrum &out)
{
    bool decoded = false;
    MeasurementFirstRow(db, sql, values,
                        [&](const MeasurementRowAt &row) { decoded = DecodeSpectrumRow(row, withLabel, out); });
    return decoded;
}

// The statement of the spectra of `count` keys, each row ending with its key;
// the texts of a few counts are kept (the kept statements find a text again
// by its address).
QString SpectraStatement(int count)
{
    auto build = [](int n) {
        QStringList marks;
        for (int i = 0; i < n; ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("SELECT BandWidth, NoLines, SpecData, DataID FROM Data WHERE DataID IN (%1)")
            .arg(marks.join(QLatin1Char(',')));
    };
    constexpr int kept = 16;
    static const auto texts = [&] {
        std::array<QString, kept + 1> t;
        for (int n = 1; n <= kept; ++n)
            t[size_t(n)] = build(n);
        return t;
    }();
    return count <= kept ? texts[size_t(count)] : build(count);
}

} // namespace

bool DecodeSpectrumColumns(const MeasurementRowAt &row, int first, StoredSpectrum &out)
{
    out.PeakPair = false;
    return DecodeSpectrumRow(row, false, out, first);
}

bool ReadSpectrumData(DbConnection &db, qint32 dataId, StoredSpectrum &out)
{
    out.PeakPair = false;
    return ReadFirstSpectrumRow(
        db, Adapted(db, QStringLiteral("SELECT BandWidth, NoLines, SpecData, LabelDetails FROM Data WHERE DataID = ?")),
        {dataId}, true, out);
}

bool ReadSpectraData(DbConnection &db, const std::vector<qint32> &dataIds, std::vector<StoredSpectrum> &out,
                     std::vector<bool> &read)
{
    read.assign(dataIds.size(), false);
    if (dataIds.empty())
        return true;
    QVariantList values;
    values.reserve(qsizetype(dataIds.size()));
    for (qint32 id : dataIds)
        values << id;
    return MeasurementEachRow(db, Adapted(db, SpectraStatement(int(dataIds.size()))), values,
                              [&](const MeasurementRowAt &row) {
                                  const auto id = row.Long(3);
                                  if (!id)
                                      return;
                                  for (size_t i = 0; i < dataIds.size() && i < out.size(); ++i) {
                                      if (dataIds[i] != *id || read[i])
                                          continue;
                                      out[i].PeakPair = false;
                                      read[i] = DecodeSpectrumRow(row, false, out[i]);
                                  }
                              });
}

bool ReadBaselineSpectrum(DbConnection &db, qint32 directionId, StoredSpectrum &out)
{
    out.PeakPair = false;
    return ReadFirstSpectrumRow(db,
                                Adapted(db, QStringLiteral("SELECT BandWidth, NoLines, SpecData FROM Data WHERE "
                                                           "Baseline <> 0 AND DirectionID = ?")),
                                {directionId}, false, out);
}

bool ReadEnvelopeData(DbConnection &db, qint32 dataId, quint8 decibelMode, StoredEnvelope &out)
{
    const auto rows = MeasurementSelect(db, 
        Adapted(db, QStringLiteral("SELECT LabelDetails, UnitCode, AverageCode, ValuePeakMaxV, FreqPeakMaxV, "
                                   "TotalRMSA, BandWidth, EnvelopeData, NoLines FROM EnvelopeData WHERE DataID = ?")),
        {dataId});
    if (!rows || rows->IsEmpty())
        return false;
    const MeasurementRow row(*rows, 0);
    out.LabelDetails = row.Text(QStringLiteral("LabelDetails")).value_or(QString());
    TakeIf(out.UnitCode, row.Long(QStringLiteral("UnitCode")));
    TakeIf(out.AverageCode, row.Long(QStringLiteral("AverageCode")));
    TakeIf(out.ValuePeakMaxV, row.Single(QStringLiteral("ValuePeakMaxV")));
    TakeIf(out.FreqPeakMaxV, row.Single(QStringLiteral("FreqPeakMaxV")));
    TakeIf(out.TotalRMSA, row.Single(QStringLiteral("TotalRMSA")));
    TakeIf(out.BandWidth, row.Single(QStringLiteral("BandWidth")));
    const auto blob = row.Bytes(QStringLiteral("EnvelopeData"));
    const auto noLines = row.Long(QStringLiteral("NoLines"));
    if (!blob || !noLines || !CountIsUsable(*noLines))
        return false;
    out.NoLines = *noLines;
    out.InvalidLines = 0;
    out.Lines.assign(4 * (static_cast<size_t>(*noLines) + 1) + 1, 0.0f);
    if (blob->size() / 4 < *noLines)
        return false;
    for (qint32 i = 0; i < *noLines; ++i)
        out.Lines[static_cast<size_t>(i)] = ReadValue(*blob, i, out.InvalidLines);
    if (decibelMode == 1) {
        for (qint32 i = 0; i < *noLines; ++i)
            out.Lines[static_cast<size_t>(i)] = AmplitudeToDb(out.Lines[static_cast<size_t>(i)]);
        out.ValuePeakMaxV = AmplitudeToDb(out.ValuePeakMaxV);
        out.TotalRMSA = AmplitudeToDb(out.TotalRMSA);
    }
    return true;
}

bool ReadBaselineEnvelope(DbConnection &db, qint32 directionId, quint8 decibelMode, StoredEnvelope &out)
{
    const auto rows = MeasurementSelect(db, 
        Adapted(db, QStringLiteral("SELECT BandWidth, NoLines, EnvelopeData FROM EnvelopeData WHERE Baseline <> 0 "
                                   "AND DirectionID = ?")),
        {directionId});
    if (!rows || rows->IsEmpty())
        return false;
    const MeasurementRow row(*rows, 0);
    const auto blob = row.Bytes(QStringLiteral("EnvelopeData"));
    const auto noLines = row.Long(QStringLiteral("NoLines"));
    if (!blob || !noLines || !CountIsUsable(*noLines))
        return false;
    out.NoLines = *noLines;
    TakeIf(out.BandWidth, row.Single(QStringLiteral("BandWidth")));
    out.InvalidLines = 0;
    out.Lines.assign(static_cast<size_t>(*noLines) + 6, 0.0f);
    if (blob->size() / 4 < *noLines)
        return false;
    const bool search = static_cast<double>(out.HighestLine) * static_cast<double>(out.BandWidth) <= 1.5;
    float highest = 0.0f;
    for (qint32 i = 0; i < *noLines; ++i) {
        const float v = ReadValue(*blob, i, out.InvalidLines);
        out.Lines[static_cast<size_t>(i)] = v;
        if (search && v >= highest) {
            out.HighestLine = i;
            highest = v;
        }
    }
    if (decibelMode == 1) {
        for (qint32 i = 0; i < *noLines; ++i)
            out.Lines[static_cast<size_t>(i)] = AmplitudeToDb(out.Lines[static_cast<size_t>(i)]);
    }
    out.Lines[static_cast<size_t>(*noLines)] = 0.0f;
    return true;
}

bool ReadTimeSignalByDate(DbConnection &db, qint32 directionId, double measDate, float sensitivity,
                          StoredTimeSignal &out)
{
    // One text for every date: the date's bounds are bound values.
    static const QString sql = [] {
        QVariantList bounds;
        return QStringLiteral("SELECT DataID, NoLines, TimeSignalData, UnitCode, LabelDetails, BandWidth "
                              "FROM TimeSignalData WHERE DirectionID = ? AND")
            + BoundDateEquals(QStringLiteral("MeasDate"), 0, bounds);
    }();
    QVariantList values{directionId};
    AppendDateEqualsBounds(measDate, values);
    // The columns by their place in the statement.
    enum Column { DataID, NoLines, TimeSignalData, UnitCode, LabelDetails, BandWidth };
    bool read = false;
    MeasurementFirstRow(db, Adapted(db, sql), values, [&](const MeasurementRowAt &row) {
        const auto blob = row.BytesView(TimeSignalData);
        const auto noLines = row.Long(NoLines);
        TakeIf(out.UnitCode, row.Long(UnitCode));
        TakeIf(out.BandWidth, row.Single(BandWidth));
        TakeIf(out.DataID, row.Long(DataID));
        out.LabelDetails = row.Text(LabelDetails).value_or(QString());
        if (!blob || !noLines || !CountIsUsable(*noLines))
            return;
        out.NoLines = *noLines;
        out.InvalidLines = 0;
        out.Samples.assign(4 * (static_cast<size_t>(*noLines) + 1) + 1, 0.0f);
        if (blob->size() / 4 < *noLines)
            return;
        // Every stored sample is read, the last three included.
        float largest = 0.0f;
        for (qint32 i = 0; i < *noLines; ++i) {
            float v = ReadValue(*blob, i, out.InvalidLines);
            if (sensitivity > 0.0f)
                v /= sensitivity;
            out.Samples[static_cast<size_t>(i)] = v;
            if (std::fabs(v) > largest)
                largest = std::fabs(v);
        }
        out.LargestAbs = largest;
        read = true;
    });
    return read;
}
