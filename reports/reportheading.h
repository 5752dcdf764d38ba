#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

class QTextDocument;
class ReportDocument;

// The heading rule of the reports: a report text is read with the left and
// right indents of its paragraphs set to 0; when its plain text, trimmed, is
// empty the report prints its own title instead, centred in blue, "Tahoma"
// 20 points.

// The report text `rtf` as a document with its paragraph indents at 0; null
// when it holds no visible text. `warnings`, when given, receives what
// could not be read of a damaged text (the rest is kept).
std::unique_ptr<QTextDocument> ReportHeadingDocument(QByteArrayView rtf, QString *warnings = nullptr);

// Prints the heading into the open document of `control`: `heading` when
// given, otherwise `title` by the rule above.
void PrintReportHeading(ReportDocument &control, const QTextDocument *heading, const QString &title);
