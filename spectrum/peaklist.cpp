#include "spectrum/peaklist.h"

#include "common/units.h"
#include "spectrum/peaksearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The candidates of a list, packed: their indices (rising, line 1 first),
// frequencies and amplitudes.
struct Candidates
{
    std::vector<qsizetype> At;
    std::vector<float> Frequency;
    std::vector<float> Amplitude;
    // With Keep above 0, for lines all above 0: a candidate above index Keep
    // whose amplitude is sure to stay below the Keep-th largest one gets no
    // entry (its nudges are made all the same).
    qsizetype Keep = 0;
    std::vector<float> Largest; // the Keep largest candidate lines so far, smallest first (a heap)
    // An amplitude the Keep-th largest is sure to reach (0 while none is known).
    float Reached = 0;
    // A line below which a candidate above index Keep that nudges neither
    // neighbour (both strictly below it) can be passed over without a look:
    // sqrt 3 times it, with room for rounding, stays below Reached.
    // -infinity while there is no such line.
    float PassOver = -std::numeric_limits<float>::infinity();

    void Reach(float amplitude)
    {
        if (!(amplitude > Reached))
            return;
        Reached = amplitude;
        const float cut = float(double(Reached) / (std::sqrt(3.0) * (1.0 + 1e-5)));
        PassOver = cut > 1e-8f ? cut : -std::numeric_limits<float>::infinity();
    }
};

// Whether the candidate of line c (above index Keep) can be left out. Its
// amplitude is at least c and at most sqrt 3 times the larger of c and 1e-8
// (no nudged neighbour exceeds that), so the Keep largest candidate lines
// bound the Keep-th largest amplitude from below; a candidate that cannot
// reach that bound is never among the Keep largest.
bool OutOfReach(float c, Candidates &out)
{
    const bool unreachable = std::sqrt(3.0) * std::max(double(c), 1e-8) * (1.0 + 1e-6) < double(out.Reached);
    std::vector<float> &largest = out.Largest;
    if (qsizetype(largest.size()) < out.Keep) {
        largest.push_back(c);
        std::push_heap(largest.begin(), largest.end(), std::greater<float>());
    } else if (c > largest.front()) {
        std::pop_heap(largest.begin(), largest.end(), std::greater<float>());
        largest.back() = c;
        std::push_heap(largest.begin(), largest.end(), std::greater<float>());
    } else {
        return unreachable;
    }
    if (qsizetype(largest.size()) == out.Keep)
        out.Reach(largest.front());
    return unreachable;
}

// A first bound for Reached, before any candidate is taken: a line above
// 1e-8 and strictly above both neighbours as converted is a candidate (a
// nudge never raises a line above the larger of itself and 1e-8), with that
// line at least as its amplitude. So when the largest lines of `keep` blocks
// of 64, all at least the keep-th largest block line B, are such lines, the
// keep-th largest amplitude reaches B; 0 when they are not.
float FirstReach(const float *w, qsizetype n, qsizetype keep)
{
    constexpr qsizetype Block = 64;
    std::vector<float> tops;
    for (qsizetype first = 2; first <= n - 1; first += Block)
        tops.push_back(LargestValue(w + first, std::min(Block, n - first)));
    if (keep < 1 || qsizetype(tops.size()) < keep)
        return 0;
    std::vector<float> order = tops;
    std::nth_element(order.begin(), order.begin() + (keep - 1), order.end(), std::greater<float>());
    const float bound = order[size_t(keep - 1)];
    if (!(bound > 1e-8f))
        return 0;
    qsizetype found = 0;
    for (size_t b = 0; b < tops.size() && found < keep; ++b) {
        if (!(tops[b] >= bound))
            continue;
        qsizetype k = 2 + qsizetype(b) * Block;
        while (!(w[k] == tops[b]))
            ++k;
        found += w[k] > w[k - 1] && w[k] > w[k + 1];
    }
    return found == keep ? bound : 0;
}

// The PassOver line for the lines from `first` on: none before index Keep.
float PassOverBelow(const Candidates &out, qsizetype first)
{
    return first > out.Keep ? out.PassOver : -std::numeric_limits<float>::infinity();
}

// Line k of w as a candidate: not below either neighbour (a NaN never is).
inline bool IsCandidate(const float *w, qsizetype k)
{
    return w[k] >= w[k + 1] && w[k] >= w[k - 1];
}

// The candidate at line k: its neighbours nudged in place, its entry added.
inline void TakeCandidate(float *w, qsizetype k, float spacing, float rightNudge, Candidates &out)
{
    const float c = w[k];
    float &r = w[k + 1];
    float &l = w[k - 1];
    if (r == 0.0f)
        r = 1e-8f;
    if (l == 0.0f)
        l = 1e-8f;
    if (l == c)
        l -= 1e-9f;
    if (l < 0)
        l = 1e-8f;
    if (r == c)
        r -= rightNudge;
    if (r < 0)
        r = 1e-8f;
    if (out.Keep > 0 && k > out.Keep && OutOfReach(c, out))
        return;
    const float delta = PeakLineOffset(c / r, c / l);
    out.At.push_back(k);
    out.Frequency.push_back(float(double(spacing) * (double(k) + double(delta))));
    out.Amplitude.push_back(float(std::sqrt(double(l) * l + double(c) * c + double(r) * r)));
}

// Bit j set for each of the `size` (at most 64) lines c[j] not below either
// neighbour that is also at least `cut` or equal to a neighbour.
quint64 PassedLines(const float *c, qsizetype size, float cut)
{
    quint64 bits = 0;
    qsizetype j = 0;
#if defined(__SSE2__)
    // Four lines a step, their results as four bits.
    const __m128 bound = _mm_set1_ps(cut);
    for (; j + 4 <= size; j += 4) {
        const __m128 centre = _mm_loadu_ps(c + j);
        const __m128 right = _mm_loadu_ps(c + j + 1);
        const __m128 left = _mm_loadu_ps(c + j - 1);
        const __m128 top = _mm_and_ps(_mm_cmpge_ps(centre, right), _mm_cmpge_ps(centre, left));
        const __m128 wanted = _mm_or_ps(_mm_cmpge_ps(centre, bound),
                                        _mm_or_ps(_mm_cmpeq_ps(centre, right), _mm_cmpeq_ps(centre, left)));
        bits |= quint64(unsigned(_mm_movemask_ps(_mm_and_ps(top, wanted)))) << j;
    }
#endif
    for (; j < size; ++j) {
        const bool top = c[j] >= c[j + 1] && c[j] >= c[j - 1];
        const bool wanted = c[j] >= cut || c[j] == c[j + 1] || c[j] == c[j - 1];
        bits |= quint64(top && wanted) << j;
    }
    return bits;
}

// Tests lines 2 .. n - 1 of w[0 .. n] (n >= 1) as candidates, in rising
// order. A candidate nudges its neighbours in place, and the test of the next
// two lines sees the nudged values; line 1 is always an entry, as it stands.
//
// Most lines are no candidate. So the lines of a block are first tested
// against their neighbours as they stand before the block's candidates are
// taken, several at a time; only the lines that passed are visited after
// that. A candidate's nudges reach the tests of the two lines after it (the
// line after it is the right neighbour it nudges), and those two are tested
// again as they then stand; the left neighbour it nudges is behind every test
// still to come. With Keep, the block's test also passes over the candidates
// that can neither reach the Keep largest nor nudge a neighbour: lines above 0
// that no nudge has touched are only nudged when equal to the candidate line.
void FindCandidates(float *w, qsizetype n, float spacing, float rightNudge, Candidates &out)
{
    out.At.assign(1, 1);
    out.Frequency.assign(1, spacing);
    out.Amplitude.assign(1, w[1]);
    constexpr qsizetype Block = 64;
    qsizetype nudged = 0; // lines up to this one are tested again as they stand
    for (qsizetype first = 2; first <= n - 1; first += Block) {
        const qsizetype end = std::min(first + Block, n);
        const quint64 passed = PassedLines(w + first, end - first, PassOverBelow(out, first));
        qsizetype k = first;
        while (k < end) {
            if (k <= nudged) {
                if (IsCandidate(w, k)) {
                    TakeCandidate(w, k, spacing, rightNudge, out);
                    nudged = k + 2;
                }
                ++k;
                continue;
            }
            // No candidate was taken within two lines before these: their
            // tests stand as the block made them.
            const quint64 rest = passed & (~quint64(0) << (k - first));
            if (rest == 0)
                break;
            k = first + std::countr_zero(rest);
            TakeCandidate(w, k, spacing, rightNudge, out);
            nudged = k + 2;
            ++k;
        }
    }
}

// The ordering one position at a time swaps smaller entries further back, so
// equal amplitudes do not keep their line order and the entries behind the
// first `count` are left shuffled; both are kept, since reports read the list
// beyond its first entries. Most indices of a peak list hold no candidate
// (amplitude and frequency +0), and such an entry never trades with a later
// one while no amplitude is below 0 (there is nothing it beats): it only moves
// when it stands at d itself. So the passes run over the other entries alone,
// packed together, an index d without an entry counting as +0 there.
//
// The passes for positions 1 .. last over the packed entries a, f at the
// rising indices `at` (within 1 .. n - 1, n > last; every index left out must
// hold +0 and +0, and no amplitude may be below 0): position d's result goes
// to headAmplitude[d] and headFrequency[d]. Returns the first entry no pass
// took; the entries from there on stay in a and f as the passes left them.
qsizetype OrderPacked(qsizetype last, std::vector<float> &a, std::vector<float> &f, const std::vector<qsizetype> &at,
                      float *headAmplitude, float *headFrequency)
{
    const qsizetype m = qsizetype(at.size());
    qsizetype next = 0; // the first entry not yet taken, at index d or later
    for (qsizetype d = 1; d <= last; ++d) {
        const bool held = next < m && at[size_t(next)] == d;
        float amplitude = held ? a[size_t(next)] : 0.0f;
        float frequency = held ? f[size_t(next)] : 0.0f;
        if (held)
            ++next;
        for (qsizetype j = next; j < m; ++j) {
            if (a[size_t(j)] > amplitude) {
                std::swap(a[size_t(j)], amplitude);
                std::swap(f[size_t(j)], frequency);
            }
        }
        headAmplitude[d] = amplitude;
        headFrequency[d] = frequency;
    }
    return next;
}

// The passes over a whole list (indices 0 .. n) whose entries stand at `at`,
// packed into a and f; the entries no pass took go back to their indices.
void OrderList(qint32 count, std::vector<float> &amplitude, std::vector<float> &frequency, std::vector<float> &a,
               std::vector<float> &f, const std::vector<qsizetype> &at)
{
    const qsizetype n = qsizetype(std::min(amplitude.size(), frequency.size())) - 1;
    const qsizetype last = std::min(qsizetype(count), n - 1);
    if (last < 1 || n < 3 || at.empty())
        return;
    const qsizetype next = OrderPacked(last, a, f, at, amplitude.data(), frequency.data());
    for (qsizetype j = next; j < qsizetype(at.size()); ++j) {
        amplitude[size_t(at[size_t(j)])] = a[size_t(j)];
        frequency[size_t(at[size_t(j)])] = f[size_t(j)];
    }
}

void Build(qint32 count, float *w, qsizetype n, float spacing, float rightNudge, PeakList &list)
{
    list.PeakFrequency.assign(size_t(n + 1), 0.0f);
    list.PeakAmplitude.assign(size_t(n + 1), 0.0f);
    if (n < 1)
        return;
    Candidates c;
    FindCandidates(w, n, spacing, rightNudge, c);
    for (size_t j = 0; j < c.At.size(); ++j) {
        list.PeakFrequency[size_t(c.At[j])] = c.Frequency[j];
        list.PeakAmplitude[size_t(c.At[j])] = c.Amplitude[j];
    }
    // Candidate amplitudes are never below 0; envelope line 1 may be.
    if (list.PeakAmplitude[1] < 0)
        OrderPeakCandidates(count, list.PeakAmplitude, list.PeakFrequency);
    else
        OrderList(count, list.PeakAmplitude, list.PeakFrequency, c.Amplitude, c.Frequency, c.At);
}

// The lines as BuildPeakList tests them: line 0 as 0, the others converted.
std::unique_ptr<float[]> ConvertedLines(const SpectrumLineArray &lines, float spacing, qint32 unit, quint8 detection)
{
    std::unique_ptr<float[]> w(new float[lines.size()]);
    w[0] = 0;
    ConvertLineAmplitudes(lines.data(), 1, qsizetype(lines.size()), spacing, unit, detection, 1.0f, w.get());
    return w;
}

} // namespace

void OrderPeakCandidates(qint32 count, std::vector<float> &amplitude, std::vector<float> &frequency)
{
    const qsizetype n = qsizetype(std::min(amplitude.size(), frequency.size())) - 1;
    const qsizetype last = std::min(qsizetype(count), n - 1);
    if (last < 1 || n < 3)
        return;
    // A list with an amplitude below 0 keeps every index.
    std::vector<qsizetype> at;
    bool below = false;
    for (qsizetype i = 1; i <= n - 1; ++i) {
        const float v = amplitude[size_t(i)];
        below = below || v < 0;
        if (v != 0 || std::signbit(v) || frequency[size_t(i)] != 0 || std::signbit(frequency[size_t(i)]))
            at.push_back(i);
    }
    if (below) {
        at.resize(size_t(n - 1));
        for (qsizetype i = 1; i <= n - 1; ++i)
            at[size_t(i - 1)] = i;
    }
    std::vector<float> a(at.size()), f(at.size());
    for (size_t j = 0; j < at.size(); ++j) {
        a[j] = amplitude[size_t(at[j])];
        f[j] = frequency[size_t(at[j])];
    }
    OrderList(count, amplitude, frequency, a, f, at);
}

void BuildPeakList(qint32 count, const SpectrumLineArray &lines, float spacing, qint32 unit, quint8 detection,
                   PeakList &list)
{
    if (lines.empty())
        return;
    const auto w = ConvertedLines(lines, spacing, unit, detection);
    Build(count, w.get(), qsizetype(lines.size()) - 1, spacing, 1e-7f, list);
}

void BuildEnvelopePeakList(qint32 count, const SpectrumLineArray &lines, float spacing, PeakList &list)
{
    if (lines.empty())
        return;
    std::vector<float> w(lines.begin(), lines.end());
    w[0] = 0;
    Build(count, w.data(), qsizetype(w.size()) - 1, spacing, 1e-9f, list);
}

void BuildHighestPeaks(qint32 count, const SpectrumLineArray &lines, float spacing, qint32 unit, quint8 detection,
                       PeakList &list)
{
    if (lines.empty())
        return;
    const qsizetype n = qsizetype(lines.size()) - 1;
    const qsizetype last = std::min(qsizetype(count), n - 1);
    if (last < 1 || n < 3 || last == n - 1) {
        // Every index counts, or none is ordered: the whole list, cut.
        BuildPeakList(count, lines, spacing, unit, detection, list);
        const size_t kept = size_t(std::min(n, std::max(qsizetype(count), qsizetype(0))) + 1);
        list.PeakFrequency.resize(kept);
        list.PeakAmplitude.resize(kept);
        return;
    }
    const auto w = ConvertedLines(lines, spacing, unit, detection);
    Candidates c;
    c.Keep = last;
    c.Reach(FirstReach(w.get(), n, last));
    FindCandidates(w.get(), n, spacing, 1e-7f, c);
    // Every result of the passes for 1 .. last is one of the `last` largest
    // amplitudes, and an entry below the last-largest (T) never changes which
    // entry the passes take or where an entry of T or more goes: at or above
    // T beats anything below it, and below T beats nothing at or above it.
    // So only those entries and the ones at indices 1 .. last (which start
    // their pass) need to run through the passes; the candidates sure to stay
    // below T got no entry at all. Amplitudes here are above 0 (the
    // conversion's floor at least), so the +0 of an index without entry is
    // below T as well.
    const bool comparable = std::none_of(c.Amplitude.begin(), c.Amplitude.end(), [](float v) { return std::isnan(v); });
    if (qsizetype(c.At.size()) > last && comparable) {
        std::vector<float> sorted = c.Amplitude;
        std::nth_element(sorted.begin(), sorted.begin() + (last - 1), sorted.end(), std::greater<float>());
        const float threshold = sorted[size_t(last - 1)];
        if (threshold > 0) {
            size_t kept = 0;
            for (size_t j = 0; j < c.At.size(); ++j) {
                if (c.At[j] > last && !(c.Amplitude[j] >= threshold))
                    continue;
                c.At[kept] = c.At[j];
                c.Frequency[kept] = c.Frequency[j];
                c.Amplitude[kept] = c.Amplitude[j];
                ++kept;
            }
            c.At.resize(kept);
            c.Frequency.resize(kept);
            c.Amplitude.resize(kept);
        }
    }
    list.PeakFrequency.assign(size_t(last + 1), 0.0f);
    list.PeakAmplitude.assign(size_t(last + 1), 0.0f);
    OrderPacked(last, c.Amplitude, c.Frequency, c.At, list.PeakAmplitude.data(), list.PeakFrequency.data());
}
