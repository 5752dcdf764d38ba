/*
 * Names a frequency by walking the defect table once and testing the harmonics and sidebands of
 * the shown entries against it, so one frequency can collect several labels. Each hit adds the
 * separator and a label to one growing string, whose front is trimmed at the end; an empty string
 * becomes the fixed text for no match.
 */
#include "spectrum/identify.h"

namespace {

bool Matches(float term, float gap, float f)
{
    const float lo = term - gap;
    const float hi = term + gap;
    return lo <= f && hi >= f;
}

// The first harmonic gets no prefix, so labels run BPFO, 2XBPFO; sideband orders are written
// without this helper and do show 1X.
QString Times(int n)
{
    return n >= 2 ? QString::number(n) + QLatin1Char('X') : QString();
}

} // namespace

QString IdentifyFrequency(float f, float gap, const QString &sep, const DefectFrequencyTable &table)
{
    QString result;
    const int last = int(table.size()) - 1;
    for (int i = 1; i <= last; ++i) {
        const DefectFrequencyEntry &e = table[size_t(i)];
        if (!e.Shown)
            continue;
        if (i == DefectEntry::PolePass) {
            if (last < DefectEntry::LineFrequency)
                continue;
            // Here the harmonic count runs over the line frequency and the sideband count over
            // multiples of the pole pass: with 50 Hz and 1.5 Hz, j = 2 and k = 1 test 101.5 and
            // 98.5 Hz. The line entry is used even when it is not itself shown.
            const DefectFrequencyEntry &lf = table[DefectEntry::LineFrequency];
            const float f4 = lf.Frequency;
            const float f5 = e.Frequency;
            if (f4 == 0.0f || f5 == 0.0f)
                continue;
            for (int j = 1; j <= e.HarmonicCount; ++j) {
                for (int k = 1; k <= e.SidebandCount; ++k) {
                    const QString tail = QString::number(k) + QLatin1Char('X') + e.Label;
                    if (Matches(float(j) * f4 + float(k) * f5, gap, f))
                        result += sep + Times(j) + lf.Label + QLatin1Char('+') + tail;
                    if (Matches(float(j) * f4 - float(k) * f5, gap, f))
                        result += sep + Times(j) + lf.Label + QLatin1Char('-') + tail;
                }
            }
            continue;
        }
        for (int j = 1; j <= e.HarmonicCount; ++j) {
            const float h = float(j) * e.Frequency;
            const QString label = Times(j) + e.Label;
            if (Matches(h, gap, f))
                result += sep + label;
            for (int k = 1; k <= e.SidebandCount; ++k) {
                const QString tail = QString::number(k) + QLatin1Char('X') + e.SidebandLabel;
                if (Matches(h + float(k) * e.SidebandFrequency, gap, f))
                    result += sep + label + QLatin1Char('+') + tail;
                if (Matches(h - float(k) * e.SidebandFrequency, gap, f))
                    result += sep + label + QLatin1Char('-') + tail;
            }
        }
    }
    if (!sep.isEmpty() && result.startsWith(sep)) {
        result.remove(0, sep.size() - 1);
        while (result.startsWith(QLatin1Char(' ')))
            result.remove(0, 1);
        while (result.endsWith(QLatin1Char(' ')))
            result.chop(1);
    }
    if (result.isEmpty())
        return UnidentifiedText;
    return result;
}
