/*
 * Decides which keys and texts a numeric box accepts, turns accepted text into a number, and adds
 * two unrelated helpers for file names and angles; no state is shared.
 */
#include "common/inputfilters.h"

#include <QLocale>
#include <cmath>

bool NumericKeyFilter(qint16 &keyCode)
{
    if (keyCode == 46 || keyCode == 44 || keyCode == 8 || (keyCode >= 48 && keyCode <= 57))
        return false;
    keyCode = 0;
    return true;
}

bool IsNumericText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    QLocale::system().toDouble(t, &ok);
    if (!ok)
        QLocale::c().toDouble(t, &ok);
    return ok;
}

std::optional<double> ReadNumberText(const QString &text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    const QString t = text.trimmed();
    bool ok = false;
    // The regional reading wins: where the dot groups digits, "1.234" gives 1234, and the C locale
    // is never asked.
    double v = QLocale::system().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString FileBaseName(const QString &path)
{
    QString rest = path;
    const qsizetype slash = rest.lastIndexOf(QLatin1Char('\\'));
    if (slash >= 0)
        rest = rest.mid(slash + 1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rest = rest.left(dot);
    return rest;
}

double ArcCosDegrees(double x)
{
    // Written as a negation so that NaN also ends here; inside the range the root below stays
    // above zero.
    if (!(x > -1.0 && x < 1.0))
        return 0.0;
    return (2.0 * std::atan(1.0) + std::atan(-x / std::sqrt(1.0 - x * x))) * 180.0 / 3.14159265358;
}
