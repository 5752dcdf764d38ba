/*
 * Builds the rows and texts of the frequency list from input gathered beforehand. TypeGrafic
 * selects the peak lists, the threshold and the scale, after which one loop filters and formats
 * the peaks for both kinds. Frequencies stay in Hz until they are formatted, and Identify is given
 * Hz too. FrequencyListCopyText works on finished rows and relies on their column order and on the
 * "?" mark set here.
 */
#include "machine/frequencylist.h"

#include "common/formats.h"
#include "common/messages.h"
#include "machine/machinefrequencies.h"

void FrequencyGapText(const FrequencyListInput &in, QString &text, QString &unit)
{
    const QString pm = QStringLiteral(" \u00B1 ");
    if (in.InHz) {
        text = pm + FormatFixed(in.Gap, 3);
        unit = in.HzText;
    } else {
        // The default gap of 0.125 Hz reads 0.125 in Hz and 0.125 x 60 = 7.5 in RPM.
        text = pm + FormatGrouped(double(in.Gap) * 60.0, 1);
        unit = in.RpmText;
    }
}

FrequencyListContent BuildFrequencyList(const FrequencyListInput &in)
{
    FrequencyListContent out;
    out.Headers << GetMessageText(QStringLiteral("Nos"), 325) << (in.InHz ? in.HzText : in.RpmText) << QString()
                << GetMessageText(QStringLiteral("Observation"), 326);
    // Headers and gap text are filled before the early returns, so a list without rows still has
    // them.
    FrequencyGapText(in, out.GapText, out.GapUnit);
    const std::vector<float> *freq = nullptr, *amp = nullptr;
    // Declared at function level because freq and amp may point at them until the loop ends.
    std::vector<float> searchedFrequencies, searchedAmplitudes;
    float threshold = 0, scale = 1;
    if (in.TypeGrafic == 1 || in.TypeGrafic == 2) {
        out.Headers[2] = in.UnitText + QLatin1Char(' ') + in.DetectionText;
        if (in.SpectruID == 0)
            return out;
        freq = &in.PeakFrequencies;
        amp = &in.PeakAmplitudes;
        if (in.SpectrumPeaks) {
            // Reached only with a non-zero SpectruID, so no search runs when there is no spectrum.
            in.SpectrumPeaks(searchedFrequencies, searchedAmplitudes);
            freq = &searchedFrequencies;
            amp = &searchedAmplitudes;
        }
        threshold = 1e-15f;
        scale = in.SpectruRange;
    } else if (in.TypeGrafic == 3) {
        out.Headers[2] = in.EnvelopeUnit == 1 ? QStringLiteral("dB") : QStringLiteral("gEN");
        if (in.EnvelopeID == 0)
            return out;
        freq = &in.EnvelopePeakFrequencies;
        amp = &in.EnvelopePeakAmplitudes;
        threshold = 1e-17f;
        scale = in.EnvelopeRange;
    } else {
        return out;
    }
    // The limit of 30 counts positions looked at, not rows written: a skipped peak is not replaced
    // by the one at position 31. The shorter of the two lists also ends the loop.
    for (size_t i = 1; i <= 30 && i < amp->size() && i < freq->size(); ++i) {
        const float a = (*amp)[i];
        // Written as a negation so that a NaN amplitude is skipped as well.
        if (!(a > threshold))
            continue;
        const float f = (*freq)[i];
        QString identified = in.Identify ? in.Identify(f) : QString();
        if (identified.trimmed().isEmpty())
            identified = QStringLiteral(" ?");
        // Numbering follows the rows written, so if position 2 is skipped, position 3 becomes row
        // 2.
        out.Rows.append({QString::number(out.Rows.size() + 1),
                         in.InHz ? FormatFixed(f, 2) : FormatGrouped(double(f) * 60.0, 1), FormatValueFine(a, scale),
                         identified});
    }
    return out;
}

QString FrequencyListCopyText(const QVector<QStringList> &rows, bool labeledOnly)
{
    QString text;
    const QString tab = QStringLiteral("\t");
    for (const QStringList &r : rows) {
        const auto cell = [&r](int c) { return c < r.size() ? r.at(c) : QString(); };
        if (labeledOnly && cell(3).trimmed() == QStringLiteral("?"))
            continue;
        // Justifying pads but does not cut: "7" becomes " 7", and a frequency longer than 8
        // characters stays whole.
        text += cell(0).rightJustified(2) + tab + cell(1).rightJustified(8) + tab + cell(2) + tab + cell(3)
            + QStringLiteral("\r\n");
    }
    return text;
}
