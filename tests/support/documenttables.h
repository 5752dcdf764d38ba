#pragma once

// What the report tests read back: the standard output of a tool such as
// pdftotext, and the tables and cell texts of a built document.

#include <QList>
#include <QProcess>
#include <QSizeF>
#include <QTextBlock>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

// The standard output of `program` (waits up to a minute).
inline QString ToolOutput(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The tables at the top level of `doc`, in document order.
inline QList<QTextTable *> DocumentTables(const QTextDocument &doc)
{
    QList<QTextTable *> tables;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            tables << t;
    return tables;
}

// The text of cell (r, c), rows and columns from 0.
inline QString TableCellText(QTextTable *t, int r, int c)
{
    QTextCursor a = t->cellAt(r, c).firstCursorPosition();
    a.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return a.selectedText();
}

// The width / height of each picture of `doc` (pixels, as its image format
// gives them), in document order; pictures inside tables count too.
inline QList<QSizeF> PictureSizes(const QTextDocument &doc)
{
    QList<QSizeF> sizes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                sizes << QSizeF(f.toImageFormat().width(), f.toImageFormat().height());
        }
    return sizes;
}
