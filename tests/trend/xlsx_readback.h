#pragma once

// Spreadsheets read back with unzip, and the desktop opener the exports hand
// them to.

#include "common/desktopopener.h"

#include <QList>
#include <QProcess>
#include <QSize>
#include <QRegularExpression>
#include <QStringList>

namespace xlsxtest {

// A member of the file, as bytes or as text.
inline QByteArray Member(const QString &xlsx, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}
inline QString Text(const QString &xlsx, const QString &member)
{
    return QString::fromUtf8(Member(xlsx, member));
}

// The members under `folder` ("xl/media/").
inline QStringList Members(const QString &xlsx, const QString &folder)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), xlsx});
    p.waitForFinished(60000);
    QStringList found;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(folder))
            found << line.trimmed();
    return found;
}

// The sheet names, in order.
inline QStringList SheetNames(const QString &xlsx)
{
    static const QRegularExpression name(QStringLiteral("<sheet name=\"([^\"]*)\""));
    QStringList names;
    for (auto it = name.globalMatch(Text(xlsx, QStringLiteral("xl/workbook.xml"))); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The cells ("K2") the pictures of drawing `n` are anchored at.
inline QStringList AnchorCells(const QString &xlsx, int n)
{
    static const QRegularExpression from(
        QStringLiteral("<xdr:from><xdr:col>(\\d+)</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>(\\d+)</xdr:row>"));
    QStringList cells;
    const QString drawing = Text(xlsx, QStringLiteral("xl/drawings/drawing%1.xml").arg(n));
    for (auto it = from.globalMatch(drawing); it.hasNext();) {
        const auto m = it.next();
        cells << QString(QLatin1Char(char('A' + m.captured(1).toInt()))) + QString::number(m.captured(2).toInt() + 1);
    }
    return cells;
}

// The extents (pixels at 96 dpi, from EMU) of the pictures of drawing `n`,
// each anchored at one cell with its own size; a picture stretched from cell
// to cell has none.
inline QList<QSize> PictureExtents(const QString &xlsx, int n)
{
    static const QRegularExpression extent(
        QStringLiteral("<xdr:oneCellAnchor><xdr:from>.*?</xdr:from><xdr:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/>"));
    QList<QSize> sizes;
    const QString drawing = Text(xlsx, QStringLiteral("xl/drawings/drawing%1.xml").arg(n));
    for (auto it = extent.globalMatch(drawing); it.hasNext();) {
        const auto m = it.next();
        sizes << QSize(int(m.captured(1).toLongLong() / 9525), int(m.captured(2).toLongLong() / 9525));
    }
    return sizes;
}

// The desktop's opener: keeps what it was asked to open, and answers `answer`.
struct RecordingOpener : DesktopOpener
{
    QStringList opened;
    bool answer = true;
    bool OpenFile(const QString &path) override
    {
        opened << path;
        return answer;
    }
};

} // namespace xlsxtest
