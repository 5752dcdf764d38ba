/*
 * Turns the stored bytes of a spectrum into a line array and fits a plot range to whole lines;
 * neither function keeps any state.
 */
#include "instruments/transfer/transferspectrum.h"

#include <cmath>
#include <cstring>

bool DecodeCollectorSpectrum(const QByteArray &blob, qint32 lineCount, SpectrumLineArray &lines)
{
    lines.assign(static_cast<size_t>(std::max(lineCount, 0)) + 6, 0.0f);
    if (lineCount < 0)
        return false;
    const qsizetype held = blob.size() / 4;
    const qint32 read = static_cast<qint32>(std::min<qsizetype>(held, lineCount));
    // Stored line i goes to element i + 1; the one that lands on element
    // lineCount is cleared below.
    for (qint32 i = 0; i < read; ++i) {
        quint32 bits = 0;
        // Putting the value together from the highest byte down makes the result independent of
        // the host's byte order.
        for (int b = 3; b >= 0; --b)
            bits = (bits << 8) | quint8(blob.at(4 * qsizetype(i) + b));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        lines[static_cast<size_t>(i) + 1] = value;
    }
    if (read < lineCount)
        return false;
    lines[static_cast<size_t>(lineCount)] = 0.0f;
    return true;
}

void LimitSpectrumRange(float &fStart, float &fEnd, float spacing, float fMax)
{
    // Written as a negation so that a NaN spacing returns here too.
    if (!(spacing > 0))
        return;
    const float minimum = 20 * spacing;
    if (fMax < minimum) {
        fStart = 0;
        fEnd = fMax;
        return;
    }
    if (fStart < 0)
        fStart = 0;
    if (fEnd > fMax)
        fEnd = fMax;
    fStart = std::floor(fStart / spacing) * spacing;
    fEnd = std::floor(fEnd / spacing) * spacing;
    // With spacing 0.5 and fMax 100, a range of 97.3 to 99.8 is floored to 97 to 99.5; 20 lines
    // are 10 Hz, so the start moves to 89.5.
    if (fEnd - minimum < fStart)
        fStart = fEnd - minimum;
    if (fStart < 0)
        fStart = 0;
    if (fStart + minimum > fEnd)
        fEnd = fStart + minimum;
}
