/*
 * Turns a stored report text into a heading document and prints either that document or a plain
 * title. A null result from ReportHeadingDocument is what makes PrintReportHeading fall back to
 * the title, so callers can pass the pointer on without testing it.
 */
#include "reports/reportheading.h"

#include "common/rtf.h"
#include "reports/reportdocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

std::unique_ptr<QTextDocument> ReportHeadingDocument(QByteArrayView rtf, QString *warnings)
{
    if (rtf.isEmpty())
        return nullptr;
    auto heading = std::make_unique<QTextDocument>();
    const RtfReadResult read = ReadRtf(*heading, rtf);
    // Filled before the blank test below, so a damaged text that yields nothing visible still
    // reports its warnings along with the null result.
    if (warnings != nullptr)
        *warnings = read.Warnings.join(QStringLiteral("; "));
    if (heading->toPlainText().trimmed().isEmpty())
        return nullptr;
    for (QTextBlock b = heading->begin(); b.isValid(); b = b.next()) {
        // Starting from the block's present format keeps its other properties, such as alignment
        // and spacing; only the two side margins change.
        QTextBlockFormat bf = b.blockFormat();
        bf.setLeftMargin(0);
        bf.setRightMargin(0);
        QTextCursor(b).setBlockFormat(bf);
    }
    return heading;
}

void PrintReportHeading(ReportDocument &control, const QTextDocument *heading, const QString &title)
{
    if (heading != nullptr) {
        control.RichText(*heading);
        return;
    }
    control.SetTextAlign(ReportAlign::Centre);
    control.SetTextColor(QColor(0, 0, 255));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(20);
    control.Paragraph(title);
}
