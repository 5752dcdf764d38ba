/*
 * Builds one document with a section per machine, asking the callback for each section only when
 * its turn comes, so the loop holds one machine's rows, picture and notes at a time.
 * PrintSeveralTotalValues opens the document, prints the shared header and measures the width
 * once; PrintSection lays out every section with that width. Pending events are processed after
 * each section, which gives the interface its chance to set AbortRequested.
 */
#include "reports/severaltotalreport.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "reports/reportdocument.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Alignment and weight of one table column. The widths are kept apart in kSeveralTotalFractions
// under the same index, so a reordered column must move in both arrays and in the texts and
// headers of PrintSection.
struct Column
{
    int align;
    bool bold;
};
constexpr Column kColumns[7] = {
    {ReportAlign::Left, false},     {ReportAlign::Left, false},     {ReportAlign::Centre, false},
    {ReportAlign::RightToo, true},  {ReportAlign::Centre, false},   {ReportAlign::RightToo, false},
    {ReportAlign::RightToo, false},
};

// Puts the text settings back to body style, since the report header or the previous machine's
// notes were printed just before. Bold is not touched here; PrintSection switches it on and off
// around the machine line.
void BodyFont(ReportDocument &control)
{
    control.SetTextAlign(ReportAlign::Left);
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(10);
}

void PrintSection(ReportDocument &control, const TotalReportSection &s, double width, const TotalReportOptions &options)
{
    control.Paragraph(QString());
    BodyFont(control);
    control.SetFontBold(true);
    control.Paragraph(GetMessageText(QStringLiteral("Machine"), 147) + QStringLiteral(": ") + s.PlantName
                      + QLatin1Char('/') + s.MachineName);
    control.SetFontBold(false);
    // Only a missing description drops the line; an empty stored one still prints the label.
    if (s.Description)
        control.Paragraph(GetMessageText(QStringLiteral("Description"), 129) + QStringLiteral(": ") + *s.Description);
    control.Paragraph(QString());

    // The picture goes straight into the document; the clipboard is not used.
    if (options.IncludePicture && !s.Picture.isNull()) {
        control.Paragraph(QString());
        control.Picture(s.Picture);
    }

    QStringList format;
    // Each fraction is rounded by itself: a width of 10000 gives ^2100, ^1500, ^1700, ^1200,
    // ^1500, ^1000 and ^1000. The fractions add up to 1, so the table fills the printable width
    // apart from rounding.
    for (double f : kSeveralTotalFractions)
        format << QStringLiteral("^") + QString::number(qRound(f * width));
    const QStringList header = {GetMessageText(QStringLiteral("Points"), 465),
                                GetMessageText(QStringLiteral("Direction"), 10060),
                                GetMessageText(QStringLiteral("Date"), 279),
                                GetMessageText(QStringLiteral("Value"), 162),
                                GetMessageText(QStringLiteral("Unit"), 183),
                                QStringLiteral("W HI"),
                                QStringLiteral("D HI")};
    control.SetTableStyle(7);
    control.SetTableSwitches(true, true);
    control.StartTable();
    control.AddTable(format.join(QLatin1Char('|')), header.join(QLatin1Char('|')), QString(), QColor(192, 255, 192));
    control.TableCell(TableCellSetting::Align, 0, ReportAlign::Centre);
    control.TableCell(TableCellSetting::BodyRows, int(s.Rows.size()));
    control.TableCell(TableCellSetting::RowHeight, 340);
    // Body cells are addressed from 1 while the lists count from 0, hence r + 1 and c + 1 in the
    // calls below.
    for (int r = 0; r < s.Rows.size(); ++r) {
        const TotalValueReportRow &row = s.Rows[r];
        const auto [point, direction] = SplitPointDirection(row.Text);
        // Cells 0 to 4 are date, value, unit, W HI and D HI; the two low limits have no column in
        // this report. value() gives an empty text when a row has fewer cells, where an index
        // access would be out of range.
        const QString texts[7] = {point, direction, row.Cells.value(0), row.Cells.value(1),
                                  row.Cells.value(2), row.Cells.value(3), row.Cells.value(4)};
        for (int c = 0; c < 7; ++c) {
            if (c < 2)
                control.TableCell(TableCellSetting::Merge, r + 1, c + 1, true);
            // Every cell gets the same fill value; the row's Colour is not used in this report.
            control.TableCell(TableCellSetting::FillColor, r + 1, c + 1, 0);
            control.TableCell(TableCellSetting::Align, r + 1, c + 1, kColumns[c].align);
            control.TableCell(TableCellSetting::Bold, r + 1, c + 1, kColumns[c].bold);
            control.TableCell(TableCellSetting::Text, r + 1, c + 1, texts[c]);
        }
    }
    control.TableCell(TableCellSetting::Style40, 0);
    control.Paragraph(QStringLiteral("    "));
    control.EndTable();

    if (options.IncludeNotes) {
        // Printed whenever notes are asked for, so a machine without notes still gets this spacing
        // paragraph.
        control.Paragraph(QStringLiteral("    "));
        if (s.NotesRtf) {
            QTextDocument notes;
            QTextCursor cursor(&notes);
            // Leaves an empty first paragraph, so the note text starts in the second one.
            cursor.insertBlock();
            InsertRtf(cursor, *s.NotesRtf);
            control.Paragraph(QStringLiteral("   "));
            control.SetFontName(QStringLiteral("Tahoma"));
            control.SetFontSize(10);
            control.RichText(notes);
        }
    }
}

} // namespace

// Only the first slash divides: "P1/H/2" gives "P1" and "H/2", and "/H" gives an empty point.
std::pair<QString, QString> SplitPointDirection(const QString &text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return {text, QString()};
    return {text.left(slash), text.mid(slash + 1)};
}

int PrintSeveralTotalValues(ReportDocument &control, const QTextDocument &header, int count,
                            const std::function<TotalReportSection(int index)> &section,
                            const TotalReportOptions &options)
{
    // A stop left over from an earlier run would otherwise end this report after its first
    // section.
    AbortRequested = false;
    control.SetZoom(100);
    control.StartDoc();
    // The page title line belongs to the document begun here.
    control.SetTitleFont(QStringLiteral("Tahoma"), 8, QColor(190, 190, 190));
    control.SetPageTitle(QStringLiteral("Orvanta|Total value Report|Page %d"));
    control.Paragraph(QStringLiteral("   "));
    control.RichText(header);
    control.SetPageDecoration(0);
    control.SetPageDecoration(9);
    const double width = control.PrintableWidth();
    int printed = 0;
    for (int i = 0; i < count; ++i) {
        PrintSection(control, section(i), width, options);
        // Counted before the events are processed, so a stop during the second of three machines
        // returns 2. The spacing paragraph for the third has been written by then.
        ++printed;
        if (i + 1 < count)
            control.Paragraph(QStringLiteral("    "));
        QCoreApplication::processEvents();
        if (AbortRequested)
            break;
    }
    control.EndDoc();
    return printed;
}
