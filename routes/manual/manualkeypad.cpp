/*
 * Applies one key press to the read-out text and returns the new text. No state is kept between
 * presses: the caller passes each result in again.
 */
#include "routes/manual/manualkeypad.h"

#include <QRegularExpression>

namespace {

// The leading number of the text, "." as the decimal point.
double LeadingNumber(const QString &text)
{
    // Matches at the start only, so "12.5.3" reads as 12.5 and "." as zero.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

} // namespace

QString PressKeypad(const QString &readout, KeypadKey key)
{
    switch (key) {
    case KeypadKey::Point:
        return LeadingNumber(readout) != 0 ? readout + QLatin1Char('.') : QStringLiteral(".");
    case KeypadKey::ClearEntry:
        return QString();
    case KeypadKey::Back:
        // On an empty read-out the length is -1, for which left() returns the whole, still empty,
        // text.
        return readout.left(readout.size() - 1);
    default: {
        const QChar digit = QChar(u'0' + int(key) - int(KeypadKey::Digit0));
        // "0" and then 5 gives "5", but "0." and then 5 gives "0.5".
        if (readout.isEmpty() || (LeadingNumber(readout) == 0 && !readout.contains(QLatin1Char('.'))))
            return QString(digit);
        return readout + digit;
    }
    }
}

KeypadKey KeypadKeyOf(QChar c)
{
    if (c.isDigit())
        return KeypadKey(int(KeypadKey::Digit0) + c.digitValue());
    if (c == QLatin1Char('.'))
        return KeypadKey::Point;
    // Characters not handled above count as Back.
    return c == QLatin1Char('E') ? KeypadKey::ClearEntry : KeypadKey::Back;
}
