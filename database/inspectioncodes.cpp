#include "database/inspectioncodes.h"

#include "database/machinenotes.h"

namespace {

constexpr qint32 kHighestCode = 64;

QString TrimSpaces(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString ExpandInspectionCodes(const QString &text, const std::function<QString(qint32)> &codeName)
{
    QString s = QLatin1Char(' ') + text + QLatin1Char(' ');
    for (qint32 n = 0; n <= kHighestCode; ++n) {
        const QString number = QString::number(n);
        qsizetype from = 0;
        for (const QChar separator : {QLatin1Char(' '), QLatin1Char('-'), QLatin1Char('.')}) {
            const QString pattern = separator + number + separator;
            const qsizetype found = s.indexOf(pattern, from);
            if (found < 0) {
                from = 0;
                continue;
            }
            const QString name = codeName ? TrimSpaces(codeName(n)) : QString();
            s.replace(found, pattern.size(), QLatin1Char(' ') + name + QStringLiteral("\r\n"));
            from = found + 1;
        }
    }
    return TrimSpaces(s);
}

QString ExpandInspectionCodes(DbConnection &registry, const QString &text)
{
    return ExpandInspectionCodes(text, [&registry](qint32 code) { return GetInspectionCodeName(registry, code); });
}
