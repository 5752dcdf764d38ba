#include "spectrum/peaklist.h"

#include "common/units.h"
#include "spectrum/peaksearch.h"

#include <cmath>
#include <utility>

namespace {

void Build(qint32 count, std::vector<float> w, float spacing, float rightNudge, PeakList &list)
{
    const qsizetype n = qsizetype(w.size()) - 1;
    list.PeakFrequency.assign(size_t(n + 1), 0.0f);
    list.PeakAmplitude.assign(size_t(n + 1), 0.0f);
    if (n < 1)
        return;
    list.PeakFrequency[1] = spacing;
    list.PeakAmplitude[1] = w[1];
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
    }
    for (qsizetype d = 1; d <= qsizetype(count) && d <= n - 1; ++d) {
        for (qsizetype a = d + 1; a <= n - 1; ++a) {
            if (list.PeakAmplitude[size_t(a)] > list.PeakAmplitude[size_t(d)]) {
                std::swap(list.PeakAmplitude[size_t(a)], list.PeakAmplitude[size_t(d)]);
                std::swap(list.PeakFrequency[size_t(a)], list.PeakFrequency[size_t(d)]);
            }
        }
    }
}

} // namespace

void BuildPeakList(qint32 count, const SpectrumLineArray &lines, float spacing, qint32 unit, quint8 detection,
                   PeakList &list)
{
    if (lines.empty())
        return;
    std::vector<float> w(lines.size(), 0.0f);
    for (size_t g = 1; g < lines.size(); ++g)
        w[g] = ConvertLineAmplitude(lines[g], float(double(g) * spacing), unit, detection, 1.0f);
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
