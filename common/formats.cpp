/*
 * Turns numbers, plot scales, file sizes and day serials into text. FormatNumber does the rounding
 * for the numeric texts and writes fixed signs; FormatShownNumber takes its result and swaps in
 * the signs of the system locale. The functions for scales, frequencies and sizes only choose a
 * divisor, a number of decimals and a unit, then hand over to FormatShownNumber. Day serials go
 * through SplitDaySerial, which settles the rounding to midnight before a date is written.
 */
#include "common/formats.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

QString FormatNumber(double value, int decimals, bool thousands)
{
    // NaN and the infinities have no digits, so they must leave before the digit code below.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    // The clamp also keeps the index into kScale and the writes to fraction inside their arrays.
    decimals = qBound(0, decimals, 15);

    // Round on the 15 significant decimal digits of the value, as a decimal
    // number: 1.005 is taken as 1.00500000000000 and gives 1.01 with two decimals.
    const bool negative = value < 0;
    char whole[320]; // the whole part (at most 310 digits for a double)
    int wholeSize = 0;
    int first = 0;   // whole[first..] without leading zeros
    char fraction[16];
    bool zero = false;
    // Most values are far from a half at their last decimal: the value times
    // 10^decimals, taken to the nearest whole number, is then the rounded
    // 15-digit decimal as well (the 15 digits and the product move the value
    // by less than 1e-14 of it), and its digits are the text's.
    static constexpr double kScale[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scaled = std::fabs(value) * kScale[decimals];
    const double lower = std::floor(scaled);
    // Below 1e14 the product fits a quint64 and still has digits to spare. A value at or very near
    // a half takes the other branch: 1.005 * 100 comes out just under 100.5 in binary, and
    // rounding that product would give 1.00.
    if (scaled < 1e14 && std::fabs(scaled - lower - 0.5) > scaled * 1e-14) {
        auto n = static_cast<quint64>(lower) + (scaled - lower > 0.5 ? 1u : 0u);
        zero = n == 0;
        // Digits come off the low end, the last decimal first. 12.34 with two decimals gives n =
        // 1234: "4" and "3" go to fraction, and the 12 left over is collected backwards and then
        // turned round into whole.
        for (int i = decimals - 1; i >= 0; --i) {
            fraction[i] = char('0' + n % 10);
            n /= 10;
        }
        char reversed[24];
        int count = 0;
        do {
            reversed[count++] = char('0' + n % 10);
            n /= 10;
        } while (n != 0);
        while (count > 0)
            whole[wholeSize++] = reversed[--count];
    } else {
        char buf[64];
        // The digits printf's "%.14e" gives, without the C library's formatting.
        const std::to_chars_result printed =
            std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14);
        *printed.ptr = '\0';
        // buf is "d.dddddddddddddde+XX": 15 digits and the exponent of the first.
        char digits[20];
        int count = 0;
        digits[count++] = '0'; // takes a carry
        const char *p = buf;
        for (; *p && *p != 'e'; ++p)
            if (*p >= '0' && *p <= '9' && count < 19)
                digits[count++] = *p;
        // The exponent's sign and digits, read here (no locale, no C library call).
        int exponent = 0;
        if (*p == 'e') {
            const bool below = p[1] == '-';
            for (const char *e = p + 2; *e >= '0' && *e <= '9'; ++e)
                exponent = exponent * 10 + (*e - '0');
            if (below)
                exponent = -exponent;
        }
        ++exponent; // place of digits[0] is 10^exponent

        // Example: 1.005 with two decimals has the digits 0 1 0 0 5 and exponent 1, so keep is 4.
        // digits[4] is "5", the last kept digit goes up, and 0 1 0 1 reads as 1.01.
        const int keep = exponent + decimals + 1; // digits with place >= 10^-decimals
        if (keep <= 0) {
            count = 1;
            digits[0] = '0';
            exponent = 0;
        } else if (keep < count) {
            const bool up = digits[keep] >= '5';
            count = keep;
            // A carry runs left through nines: 9.995 with two decimals keeps 0 9 9 9, which
            // becomes 1 0 0 0 and reads as 10.00. The extra zero in digits[0] guarantees a place
            // for it.
            for (int k = keep - 1; up && k >= 0; --k) {
                if (digits[k] == '9') {
                    digits[k] = '0';
                    continue;
                }
                ++digits[k];
                break;
            }
        }
        // Gives the digit worth 10^place. Places outside the kept digits read as "0", which fills
        // up large numbers beyond their 15 significant digits.
        auto digitAt = [&](int place) {
            const int idx = exponent - place;
            return (idx >= 0 && idx < count) ? digits[idx] : '0';
        };
        for (int place = std::max(exponent, 0); place >= 0; --place)
            whole[wholeSize++] = digitAt(place);
        // Drops the unused carry digit but keeps one digit, so that a value below 1 still has its
        // "0" before the point.
        while (wholeSize - first > 1 && whole[first] == '0')
            ++first;
        zero = wholeSize - first == 1 && whole[first] == '0';
        for (int place = -1; place >= -decimals; --place) {
            fraction[-place - 1] = digitAt(place);
            zero = zero && fraction[-place - 1] == '0';
        }
    }
    // Room for the longest text: about 310 whole digits, 103 separators, 15 decimals, the sign and
    // the point.
    char out[512];
    int size = 0;
    // The sign depends on the rounded digits: -0.004 with two decimals is "0.00", not "-0.00".
    if (negative && !zero)
        out[size++] = '-';
    const int wholeDigits = wholeSize - first;
    for (int i = 0; i < wholeDigits; ++i) {
        // A separator goes where the digits still to come are a multiple of three: in 1234567
        // before the second and the fifth digit, giving "1,234,567".
        if (thousands && i > 0 && (wholeDigits - i) % 3 == 0)
            out[size++] = ',';
        out[size++] = whole[first + i];
    }
    if (decimals > 0) {
        out[size++] = '.';
        for (int i = 0; i < decimals; ++i)
            out[size++] = fraction[i];
    }
    // The characters are ASCII: written straight into the string.
    QString text(size, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i < size; ++i)
        to[i] = char16_t(static_cast<unsigned char>(out[i]));
    return text;
}

QString FormatShownNumber(double value, int decimals, bool thousands)
{
    struct Signs {
        QChar decimal, group;
        bool fixed;
    };
    // One character each in the locales that write numbers with them (a
    // locale with a longer sign keeps the fixed one).
    static const Signs signs = [] {
        const QLocale locale = QLocale::system();
        const QString d = locale.decimalPoint();
        const QString g = locale.groupSeparator();
        Signs s{QLatin1Char('.'), QLatin1Char(','), true};
        // Equal signs for decimals and groups would make the text ambiguous, so such a locale
        // keeps "." and "," too. A locale without a group sign is accepted; its null QChar makes
        // the loop below leave the commas out.
        if (d.size() == 1 && g.size() <= 1 && d != g) {
            s.decimal = d.at(0);
            s.group = g.isEmpty() ? QChar() : g.at(0);
        }
        s.fixed = s.decimal == QLatin1Char('.') && s.group == QLatin1Char(',');
        return s;
    }();
    QString text = FormatNumber(value, decimals, thousands);
    if (signs.fixed)
        return text;
    QString out;
    out.reserve(text.size());
    // One pass over the source characters, because two replacements in a row would mix up the
    // signs where a locale swaps them: "1,234.5" has to become "1.234,5".
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('.'))
            out += signs.decimal;
        else if (c == QLatin1Char(','))
            out += signs.group.isNull() ? QString() : QString(signs.group);
        else
            out += c;
    }
    return out;
}

namespace {

// Decimals for scales up to `upper`: `coarse` serves the axis labels of FormatValue, `fine` the
// read-outs of FormatValueFine.
struct Band {
    float upper;
    int coarse;
    int fine;
};

// Upper bounds as singles; a scale equal to a bound lies in the lower band.
constexpr Band ValueBands[] = {
    {0.001f, 4, 7}, {0.005f, 4, 7}, {0.01f, 4, 7}, {0.02f, 3, 6}, {0.05f, 4, 6}, {0.1f, 3, 6},
    {0.2f, 2, 4},   {0.5f, 3, 4},   {1.0f, 2, 4},  {2.0f, 1, 3},  {5.0f, 2, 3},  {10.0f, 1, 2},
    {15.0f, 2, 2},  {20.0f, 0, 2},  {50.0f, 1, 2}, {100.0f, 0, 1}, {1000.0f, 0, 1},
};

const Band *bandOf(float scale)
{
    // The first band that fits wins, so the table must stay in ascending order. A scale of 15 gets
    // the band {15, 2, 2}, one of 15.1 the next band.
    for (const Band &b : ValueBands)
        if (scale <= b.upper)
            return &b;
    return nullptr; // above 1000
}

} // namespace

QString FormatNumberNoLeadingZero(double value, int decimals)
{
    // Only a zero followed by a point is removed; with no decimals the text "0" stays whole.
    QString t = FormatNumber(value, decimals);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

QString FormatValue(float value, float scale)
{
    // Has to come before the band lookup, where 0 would fall into the first band and get decimals.
    if (scale == 0.0f)
        return QStringLiteral("0");
    if (const Band *b = bandOf(scale))
        return FormatShownNumber(value, b->coarse);
    // Above a scale of 1000, 2500 reads "2.5 K" where the decimal sign is a point.
    return FormatShownNumber(double(value) / 1000.0, 1) + QStringLiteral(" K");
}

QString FormatValueFine(float value, float scale)
{
    if (scale == 0.0f)
        return QStringLiteral("0");
    if (const Band *b = bandOf(scale))
        return FormatShownNumber(value, b->fine);
    // Unlike FormatValue this does not divide by 1000: 2500 stays "2500.0" at large scales.
    return FormatShownNumber(value, 1);
}

float NiceScaleMax(float value, const QString &unitText, QString *labelText)
{
    // `result` is the scale in full and `label` the number printed for it, in thousands when
    // `thousands` is set. The label is a double of its own so that the text does not start from a
    // rounded single.
    struct Step {
        float upper;
        float result;
        double label;
        int decimals;
        bool thousands;
    };
    static constexpr Step Steps[] = {
        {0.001f, 0.001f, 0.001, 3, false}, {0.005f, 0.005f, 0.005, 3, false}, {0.01f, 0.01f, 0.01, 2, false},
        {0.02f, 0.02f, 0.02, 2, false},    {0.05f, 0.05f, 0.05, 2, false},    {0.1f, 0.1f, 0.1, 1, false},
        {0.2f, 0.2f, 0.2, 1, false},       {0.5f, 0.5f, 0.5, 1, false},       {1.0f, 1.0f, 1, 0, false},
        {2.0f, 2.0f, 2, 0, false},         {5.0f, 5.0f, 5, 0, false},         {10.0f, 10.0f, 10, 0, false},
        {15.0f, 15.0f, 15, 0, false},      {20.0f, 20.0f, 20, 0, false},      {50.0f, 50.0f, 50, 0, false},
        {100.0f, 100.0f, 100, 0, false},   {200.0f, 200.0f, 200, 0, false},   {250.0f, 250.0f, 250, 0, false},
        {500.0f, 500.0f, 500, 0, false},   {1000.0f, 1000.0f, 1000, 0, false}, {5000.0f, 5000.0f, 5, 1, true},
        {10000.0f, 10000.0f, 10, 1, true}, {50000.0f, 50000.0f, 50, 1, true}, {100000.0f, 100000.0f, 100, 1, true},
        {500000.0f, 500000.0f, 500, 1, true}, {1000000.0f, 1000000.0f, 1000, 1, true},
    };
    // The top step stands unless the loop finds a lower one, so it serves values above 1000000. A
    // value of 3200 stops at 5000 and is labelled "5.0 K " plus the unit.
    Step chosen{0, 10000000.0f, 10000, 1, true};
    for (const Step &s : Steps) {
        if (value <= s.upper) {
            chosen = s;
            break;
        }
    }
    if (labelText)
        *labelText = FormatShownNumber(chosen.label, chosen.decimals) + (chosen.thousands ? QStringLiteral(" K ") : QStringLiteral(" "))
            + unitText;
    return chosen.result;
}

QString FormatValueByRange(qint16 inHz, float frequency, float span)
{
    // The narrower the span, the more decimals. Cycles per minute get two fewer than Hz because
    // the factor 60 already moves the number up by almost two digits: 25 Hz at a span of 500 is
    // "25.0000" or "1,500.00" with point and comma as signs.
    int hzDecimals, cpmDecimals;
    if (span <= 200.0f)
        hzDecimals = 5, cpmDecimals = 3;
    else if (span <= 1000.0f)
        hzDecimals = 4, cpmDecimals = 2;
    else if (span <= 2000.0f)
        hzDecimals = 3, cpmDecimals = 1;
    else
        hzDecimals = 2, cpmDecimals = 0;
    if (inHz != 0)
        return FormatShownNumber(frequency, hzDecimals);
    return FormatShownNumber(double(frequency) * 60.0, cpmDecimals, true);
}

QString FormatFileSize(float bytes)
{
    if (bytes < 1024.0f)
        return FormatShownNumber(bytes, 0) + QStringLiteral(" bytes");
    // The unit is chosen before rounding, so 1048575 bytes still read "1024.0 Kb".
    if (bytes < 1048576.0f)
        return FormatShownNumber(double(bytes) / 1024.0, 1) + QStringLiteral(" Kb");
    return FormatShownNumber(double(bytes) / 1048576.0, 1) + QStringLiteral(" Mb");
}

QString GetTextLine(qint32 n, const QString &text)
{
    const QString crlf = QStringLiteral("\r\n");
    qsizetype pos = 0;
    qint32 count = 0;
    qsizetype lineStart = 0;
    qsizetype found = -1;
    for (;;) {
        lineStart = pos;
        found = text.indexOf(crlf, pos);
        if (found < 0)
            break;
        ++count;
        if (count >= n)
            break;
        pos = found + 2;
    }
    if (found < 0)
        return QString();
    return text.mid(lineStart, found - lineStart);
}

QString ShownText(const QString &stored)
{
    // The trimming is for the comparison only; other texts keep their blanks.
    return stored.trimmed() == QLatin1String("0") ? QString() : stored;
}

SerialDaySplit SplitDaySerial(double serial)
{
    // Read straight from the serial: no time-zone conversion for every row of
    // a long list.
    const QDate epoch(1899, 12, 30);
    // The limit also keeps the conversion to whole days in range.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return {epoch, 0};
    // Floor, not truncation, keeps the time of day positive for serials before the epoch: -0.25 is
    // day -1 plus 0.75, which is 29 December 1899, 18:00.
    const double whole = std::floor(serial);
    qint64 days = static_cast<qint64>(whole);
    qint64 ms = static_cast<qint64>(std::nearbyint((serial - whole) * 86400000.0));
    // Serial 1.9999999999 has a fraction that rounds to 86400000 ms; it becomes day 2 at 0 ms, so
    // Milliseconds stays below a full day.
    if (ms >= 86400000) {
        ++days;
        ms -= 86400000;
    }
    return {epoch.addDays(days), static_cast<int>(ms)};
}

QString MeasurementDateText(double date)
{
    const SerialDaySplit split = SplitDaySerial(date);
    const QString dayText = QLocale().toString(split.Day, QLocale::ShortFormat);
    // Tested in milliseconds, while the text below cuts to whole seconds: half a second past
    // midnight is shown with "00:00:00".
    if (split.Milliseconds == 0)
        return dayText;
    // "HH:mm:ss" without parsing a format for every row.
    const int seconds = split.Milliseconds / 1000;
    const int hms[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    QString text;
    text.reserve(dayText.size() + 9);
    text += dayText;
    for (int i = 0; i < 3; ++i) {
        text += i == 0 ? QLatin1Char(' ') : QLatin1Char(':');
        text += QLatin1Char(char('0' + hms[i] / 10));
        text += QLatin1Char(char('0' + hms[i] % 10));
    }
    return text;
}
