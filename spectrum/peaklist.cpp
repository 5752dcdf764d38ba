#include "spectrum/peaklist.h"

#include "common/units.h"
#include "spectrum/peaksearch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The ordering one position at a time swaps smaller entries further back, so
// equal amplitudes do not keep their line order and the entries behind the
// first `count` are left shuffled; both are kept, since reports read the list
// beyond its first entries. Most indices of a peak list hold no candidate
// (amplitude and frequency +0), and such an entry never trades with a later
// one while no amplitude is below 0 (there is nothing it beats): it only moves
// when it stands at d itself. So the passes run over the other entries alone,
// packed together, an index d without an entry counting as +0 there.
//
// The entries at the rising indices `at` (within 1 .. n - 1): every index left
// out must hold +0 and +0, and no amplitude may be below 0.
void OrderEntries(qint32 count, std::vector<float> &amplitude, std::vector<float> &frequency,
                  const std::vector<qsizetype> &at)
{
    const qsizetype n = qsizetype(std::min(amplitude.size(), frequency.size())) - 1;
    const qsizetype last = std::min(qsizetype(count), n - 1);
    if (last < 1 || n < 3)
        return;
    const qsizetype m = qsizetype(at.size());
    if (m == 0)
        return;
    std::vector<float> a(static_cast<size_t>(m)), f(static_cast<size_t>(m));
    for (qsizetype j = 0; j < m; ++j) {
        a[size_t(j)] = amplitude[size_t(at[size_t(j)])];
        f[size_t(j)] = frequency[size_t(at[size_t(j)])];
    }
    qsizetype next = 0; // the first entry not yet taken, at index d or later
    for (qsizetype d = 1; d <= last; ++d) {
        const bool held = next < m && at[size_t(next)] == d;
        float headAmplitude = held ? a[size_t(next)] : 0.0f;
        float headFrequency = held ? f[size_t(next)] : 0.0f;
        if (held)
            ++next;
        for (qsizetype j = next; j < m; ++j) {
            if (a[size_t(j)] > headAmplitude) {
                std::swap(a[size_t(j)], headAmplitude);
                std::swap(f[size_t(j)], headFrequency);
            }
        }
        amplitude[size_t(d)] = headAmplitude;
        frequency[size_t(d)] = headFrequency;
    }
    for (qsizetype j = next; j < m; ++j) {
        amplitude[size_t(at[size_t(j)])] = a[size_t(j)];
        frequency[size_t(at[size_t(j)])] = f[size_t(j)];
    }
}

void Build(qint32 count, std::vector<float> w, float spacing, float rightNudge, PeakList &list)
{
    const qsizetype n = qsizetype(w.size()) - 1;
    list.PeakFrequency.assign(size_t(n + 1), 0.0f);
    list.PeakAmplitude.assign(size_t(n + 1), 0.0f);
    if (n < 1)
        return;
    list.PeakFrequency[1] = spacing;
    list.PeakAmplitude[1] = w[1];
    std::vector<qsizetype> entries{1};
    for (qsizetype k = 2; k <= n - 1; ++k) {
        float &c = w[size_t(k)];
        float &r = w[size_t(k + 1)];
        float &l = w[size_t(k - 1)];
        if (!(c >= r && c >= l))
            continue;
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
        const float delta = PeakLineOffset(c / r, c / l);
        list.PeakFrequency[size_t(k)] = float(double(spacing) * (double(k) + double(delta)));
        list.PeakAmplitude[size_t(k)] = float(std::sqrt(double(l) * l + double(c) * c + double(r) * r));
        entries.push_back(k);
    }
    // Candidate amplitudes are never below 0; envelope line 1 may be.
    if (list.PeakAmplitude[1] < 0)
        OrderPeakCandidates(count, list.PeakAmplitude, list.PeakFrequency);
    else
        OrderEntries(count, list.PeakAmplitude, list.PeakFrequency, entries);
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
    OrderEntries(count, amplitude, frequency, at);
}

void BuildPeakList(qint32 count, const SpectrumLineArray &lines, float spacing, qint32 unit, quint8 detection,
                   PeakList &list)
{
    if (lines.empty())
        return;
    std::vector<float> w(lines.size(), 0.0f);
    ConvertLineAmplitudes(lines.data(), 1, qsizetype(lines.size()), spacing, unit, detection, 1.0f, w.data());
    Build(count, std::move(w), spacing, 1e-7f, list);
}

void BuildEnvelopePeakList(qint32 count, const SpectrumLineArray &lines, float spacing, PeakList &list)
{
    if (lines.empty())
        return;
    std::vector<float> w(lines.begin(), lines.end());
    w[0] = 0;
    Build(count, std::move(w), spacing, 1e-9f, list);
}
