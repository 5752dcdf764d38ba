/*
 * Turns the text list of marks into UserMark records and back, and changes one line of it at a
 * time. Nothing is kept here: each function takes a list and returns a result, so a caller must
 * store the returned list itself. Editing and removing both ask FindUserMark where the mark now
 * is, split the list with Lines, change that entry and put the list together again with Joined.
 * Text passes through CleanUserMarkText before it enters a line, because a separator inside it
 * would shift the fields.
 */
#include "spectrum/usermarklist.h"

#include "spectrum/spectrumplot.h"

#include <QStringList>

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kFieldEnd = QStringLiteral(";@");

// The lines of a list without their CR LF; a last line without one is a line too.
QStringList Lines(const QString &list)
{
    QStringList lines = list.split(kCrLf);
    // Splitting "A\r\n" gives "A" and an empty piece, which is dropped. Just that one goes, so
    // blank lines further up keep their place in the numbering.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString Joined(const QStringList &lines)
{
    QString list;
    for (const QString &l : lines)
        list += l + kCrLf;
    return list;
}

QString WithoutCrLf(const QString &tag)
{
    // Tags from ParseUserMarks carry CR LF while the entries of Lines do not; this makes the two
    // comparable.
    return tag.endsWith(kCrLf) ? tag.left(tag.size() - 2) : tag;
}

QString Key(const QString &prefix, int field)
{
    return prefix + QString::number(field) + QLatin1Char('=');
}

} // namespace

QString UserMarkPrefix(quint8 plotKind)
{
    switch (plotKind) {
    case 2:
        return QStringLiteral("TS");
    case 3:
        return QStringLiteral("EN");
    default:
        return QStringLiteral("SP");
    }
}

std::vector<UserMark> ParseUserMarks(const QString &list, const QString &prefix, int maxLines)
{
    std::vector<UserMark> marks;
    const QString terminated = list.isEmpty() || list.endsWith(kCrLf) ? list : list + kCrLf;
    for (int n = 1; n <= maxLines; ++n) {
        const QString text = ExtractTS_LINE(n, terminated);
        // An empty text alone does not end the loop: a blank line still yields a mark, which keeps
        // Line in step with the numbers FindUserMark uses. With two lines, n = 3 finds 2 < 3 and
        // stops.
        if (text.isEmpty() && terminated.count(kCrLf) < n)
            break;
        UserMark m;
        m.Line = n;
        m.Tag = text + kCrLf;
        for (int k = 1; k <= 4; ++k) {
            const QString field = ExtractTS_Column(k, m.Tag);
            if (!field.contains(Key(prefix, k)))
                continue;
            const QString value = field.mid(4);
            const double number = ReadMarkNumber(value);
            // The bound lies just under the largest 32-bit float, so the casts below cannot
            // overflow. NaN, infinity and larger values become 0 while the Has flag is still set.
            const bool fits = std::isfinite(number) && std::fabs(number) <= 3.4e38;
            switch (k) {
            case 1:
                m.HasStart = true;
                m.Start = fits ? float(number) : 0.0f;
                break;
            case 2:
                m.HasEnd = true;
                m.End = fits ? float(number) : 0.0f;
                break;
            case 3:
                m.HasHeight = true;
                m.Height = fits ? number : 0.0;
                break;
            default:
                m.Text = value.trimmed();
                break;
            }
        }
        marks.push_back(std::move(m));
    }
    return marks;
}

QString UserMarkNumberText(float value, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(double(value), 'g', 7);
}

QString CleanUserMarkText(const QString &text)
{
    QString t = text;
    t.remove(kFieldEnd);
    // Must come before the loop below: ";\r@" turns into a separator only once the CR is gone.
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    // Removing a pair can join two halves into a new one (";;@@").
    while (t.contains(kFieldEnd))
        t.remove(kFieldEnd);
    return t;
}

QString UserMarkLine(const QString &prefix, float start, float end, float height, const QString &text,
                     const QLocale &locale)
{
    return Key(prefix, 1) + UserMarkNumberText(start, locale) + kFieldEnd + Key(prefix, 2) +
           UserMarkNumberText(end, locale) + kFieldEnd + Key(prefix, 3) + UserMarkNumberText(height, locale) +
           kFieldEnd + Key(prefix, 4) + CleanUserMarkText(text) + kFieldEnd + kCrLf;
}

QString AppendUserMark(const QString &list, const QString &line)
{
    const QString head = list.isEmpty() || list.endsWith(kCrLf) ? list : list + kCrLf;
    return head + (line.endsWith(kCrLf) ? line : line + kCrLf);
}

int FindUserMark(const QString &list, int line, const QString &tag)
{
    const QStringList lines = Lines(list);
    const QString wanted = WithoutCrLf(tag);
    if (line >= 1 && line <= lines.size() && lines.at(line - 1) == wanted)
        return line;
    const int at = int(lines.indexOf(wanted));
    return at >= 0 ? at + 1 : 0;
}

QString EditUserMark(const QString &list, int line, const QString &tag, const QString &prefix, const QString &text,
                     bool *changed)
{
    if (changed != nullptr)
        *changed = false;
    const int n = FindUserMark(list, line, tag);
    if (n == 0)
        return list;
    QStringList lines = Lines(list);
    QString l = lines.at(n - 1);
    const QString field = Key(prefix, 4) + CleanUserMarkText(text);
    // Field 4 lies after the third ";@"; a line with fewer fields gets it at its end.
    qsizetype start = 0;
    // For "SP1=1;@SP2=2;@SP3=0.5;@SP4= ;@" start moves 0, 7, 14, 23 and ends on the "S" of "SP4=".
    for (int k = 0; k < 3 && start >= 0; ++k) {
        const qsizetype p = l.indexOf(kFieldEnd, start);
        start = p < 0 ? -1 : p + 2;
    }
    // Fewer than three separators leave the list as it is. With exactly three, start equals the
    // line's length, old is empty and the field is appended.
    if (start < 0)
        return list;
    const qsizetype end = l.indexOf(kFieldEnd, start);
    const QString old = end < 0 ? l.mid(start) : l.mid(start, end - start);
    if (old == field)
        return list;
    // Anything after field 4 is kept, and a field that lacked its ";@" gains one.
    l = l.left(start) + field + kFieldEnd + (end < 0 ? QString() : l.mid(end + 2));
    lines[n - 1] = l;
    if (changed != nullptr)
        *changed = true;
    return Joined(lines);
}

QString RemoveUserMark(const QString &list, int line, const QString &tag, bool *changed)
{
    if (changed != nullptr)
        *changed = false;
    const int n = FindUserMark(list, line, tag);
    if (n == 0)
        return list;
    QStringList lines = Lines(list);
    lines.removeAt(n - 1);
    if (changed != nullptr)
        *changed = true;
    return Joined(lines);
}

QString UserMarkEditText(const QString &tag, const QString &prefix)
{
    const QString field = ExtractTS_Column(4, tag.endsWith(kCrLf) ? tag : tag + kCrLf);
    const QString key = Key(prefix, 4);
    if (!field.contains(key))
        return QString();
    // Blanks are not trimmed here, unlike in UserMark::Text.
    QString text = field.mid(4);
    text.remove(key);
    return text;
}
