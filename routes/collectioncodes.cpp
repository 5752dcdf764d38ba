/*
 * Translates between the positions and codes stored for collection settings and the frequencies,
 * counts and texts they stand for. The functions keep no changeable state. The position of an
 * entry is its meaning, so a list and the switch or table that reads its positions must change
 * together. Values outside a table give nullopt or a stated default, depending on the function.
 */
#include "routes/collectioncodes.h"

#include <cmath>

std::optional<int> AverageCountPosition(int storedCount)
{
    // Both 255 and 256 lead to position 8; 3 is in no place of the table and gives nullopt.
    const int count = storedCount == 255 ? 256 : storedCount;
    for (int i = 0; i < int(AverageCountTable.size()); ++i) {
        if (AverageCountTable[i] == count)
            return i;
    }
    return std::nullopt;
}

QStringList TremoFrequencyRanges()
{
    return {QStringLiteral("  400 Hz"), QStringLiteral(" 1600 Hz"), QStringLiteral(" 3200 Hz"),
            QStringLiteral("12800 Hz"), QStringLiteral("25600 Hz")};
}

QStringList TremoLineCounts()
{
    return {QStringLiteral("  800"), QStringLiteral(" 1600"), QStringLiteral(" 3200"), QStringLiteral(" 6400")};
}

QStringList TremoHighPassFilters()
{
    return {QStringLiteral(" (none)"), QStringLiteral("  2 Hz"), QStringLiteral("  5 Hz"), QStringLiteral("  10 Hz"),
            QStringLiteral("  20 Hz")};
}

QStringList TremoEnvelopeBands(TremoFamily family)
{
    // Both families share the ten positions; only the texts at positions 3, 4 and 6 depend on the
    // family.
    const bool k8 = family == TremoFamily::K8;
    return {QStringLiteral("1.2 - 2.2 KHz"),
            QStringLiteral("2.2 - 3.2 KHz"),
            QStringLiteral("3.2 - 4.2 KHz"),
            k8 ? QStringLiteral("3.2 -  20 KHz") : QStringLiteral("3.2 - 20 KHz"),
            k8 ? QStringLiteral("0.6 -  1.2 KHz") : QStringLiteral("0.6 - 1.2 KHz"),
            QStringLiteral("20 - 320 Hz"),
            k8 ? QStringLiteral("150 - 600 Hz") : QStringLiteral("150 - 600 KHz"),
            QStringLiteral("0.5 - 8.0 KHz"),
            QStringLiteral("0.6 - 5.0 KHz"),
            QStringLiteral("275 - 2200 Hz")};
}

QStringList BearingFilterEntries()
{
    return {QStringLiteral(" 500"), QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("3000")};
}

MaximumFrequency TremoMaximumFrequency(int position)
{
    // Each pair has the same ratio of 6400: 200 / 0.03125, 3200 / 0.5 and 16000 / 2.5. A changed
    // maximum needs its resolution changed with it.
    switch (position) {
    case 0: return {200.0F, 0.03125F};
    case 3:
    case 4: return {16000.0F, 2.5F};
    default: return {3200.0F, 0.5F};
    }
}

float CalculateResolution(int frequencyPosition, int linesPosition)
{
    static constexpr float ranges[] = {400, 1600, 3200, 12800, 25600};
    // Stays 0 for a position outside the list, which makes the result 0 too. The divisor starts at
    // 1600 and is never 0. Positions 3 and 3 give 12800 / 6400 = 2 Hz.
    float fmax = 0;
    if (frequencyPosition >= 0 && frequencyPosition < 5)
        fmax = ranges[frequencyPosition];
    float lines = 1600;
    switch (linesPosition) {
    case 0: lines = 800; break;
    case 2: lines = 3200; break;
    case 3: lines = 6400; break;
    default: break;
    }
    return fmax / lines;
}

std::optional<float> BearingFilterHz(int position)
{
    static constexpr float hz[] = {500, 1000, 2000, 3000};
    if (position < 0 || position > 3)
        return std::nullopt;
    return hz[position];
}

std::optional<int> BearingFilterPosition(float hz)
{
    // Exact comparison works because these whole numbers are exact in a float. Each value from
    // BearingFilterHz comes back to its own position, and a stored 0 shows as the first entry.
    if (hz == 0 || hz == 500)
        return 0;
    if (hz == 1000)
        return 1;
    if (hz == 2000)
        return 2;
    if (hz == 3000)
        return 3;
    return std::nullopt;
}

const BriselFrequencyOption &BriselOption(int option)
{
    static const BriselFrequencyOption options[3] = {
        {200.0F, 0.03125F, 0, 3, 1.5},
        {3200.0F, 0.5F, 2, 3, 3.5},
        {16000.0F, 2.5F, 3, 3, 3.5},
    };
    // An option outside 0 to 2 gets the middle one. The table is static, so the returned reference
    // stays valid.
    return options[option < 0 || option > 2 ? 1 : option];
}

int BriselOptionOfFmax(float rfmax)
{
    // The upper limits belong to their range: 200 is option 0, 3200 is option 1, 16000 is option
    // 2. Zero, negative values and those above 16000 fall to 1.
    if (rfmax > 0 && rfmax <= 200)
        return 0;
    if (rfmax > 3200 && rfmax <= 16000)
        return 2;
    return 1;
}

std::optional<bool> BriselLpfWarning(int option, int lpfPosition)
{
    switch (option) {
    // Position 2 gives no warning here, position 3 does.
    case 0: return lpfPosition > 2;
    case 1: return lpfPosition > 5;
    case 2: return false;
    default: return std::nullopt;
    }
}

bool BriselEnvelopeTicked(qint16 stored)
{
    // BriselEnvelopeOn (1) is ticked; BriselEnvelopeOff (255) and negative values are not.
    return stored >= 0 && stored <= 3;
}

QStringList BriselTotalLowPassFilters(const QString &spectrumHigh)
{
    // Position 0 takes the caller's text; the other seven are fixed.
    return {spectrumHigh,           QStringLiteral("1000 Hz"), QStringLiteral("1600 Hz"), QStringLiteral("2000 Hz"),
            QStringLiteral("3000 Hz"), QStringLiteral("3200 Hz"), QStringLiteral("4000 Hz"), QStringLiteral("5000 Hz")};
}

QStringList BriselHighPassFilters()
{
    return {QStringLiteral("(none)"), QStringLiteral("5 Hz"), QStringLiteral("10 Hz")};
}
