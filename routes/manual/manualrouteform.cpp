/*
 * Prints a manual route as a paper form, opening the document, writing the heading lines, then one
 * block per entry, and closing it. The helpers and the main function share the document's running
 * font state: each helper switches to the table size and puts the body size back before it
 * returns. Entries are taken in the order given, so the entries of a machine must stand together
 * if that machine is to get a single comment box.
 */
#include "routes/manual/manualrouteform.h"

#include "common/messages.h"
#include "reports/reportdocument.h"

#include <QColor>

namespace {

const QString kFont = QStringLiteral("Tahoma");
constexpr double kBodyPoints = 12;
constexpr double kTablePoints = 14;
// Room to write a value, and a machine's comments, by hand (twips).
constexpr double kValueRowHeight = 560;
constexpr double kCommentRowHeight = 1100;

QString Label(const char *english, qint32 number = 0)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

void ValueTable(ReportDocument &control, const ManualRouteEntry &entry, double width, const QLocale &locale)
{
    // Each column takes 33 % of the width in whole units, so the three stay inside the printable
    // area: a width of 9000 gives 2970 each, 8910 together.
    const QString column = QStringLiteral("^") + QString::number(qRound(0.33 * width));
    control.SetFontSize(kTablePoints);
    control.StartTable();
    control.AddTable(QStringList{column, column, column}.join(QLatin1Char('|')),
                     QStringList{Label("Last measurement", 9561), QStringLiteral("Actual measurement"),
                                 QStringLiteral("Unit")}
                         .join(QLatin1Char('|')),
                     QString(), QColor(171, 195, 223));
    control.TableCell(TableCellSetting::BodyRows, 1);
    control.TableCell(TableCellSetting::RowHeight, kValueRowHeight);
    // The value is rounded to two decimals in the caller's locale, so 3.14159 is printed as 3.14
    // or 3,14.
    control.TableCell(TableCellSetting::Text, 1, 1, locale.toString(double(entry.LastValue), 'f', 2));
    control.TableCell(TableCellSetting::Text, 1, 2, QString());
    control.TableCell(TableCellSetting::Text, 1, 3, entry.Unit.trimmed());
    for (int c = 1; c <= 3; ++c)
        control.TableCell(TableCellSetting::Align, 1, c, ReportAlign::Centre);
    control.EndTable();
    control.SetFontSize(kBodyPoints);
}

void CommentBox(ReportDocument &control, const ManualRouteEntry &entry, double width)
{
    // The caption is written before the font grows, so it keeps the body size while the box itself
    // uses the table size.
    control.Paragraph(QStringLiteral("User comments for machine: ") + entry.MachineName.trimmed());
    control.SetFontSize(kTablePoints);
    control.StartTable();
    control.AddTable(QString::number(qRound(0.99 * width)), QString(), QString());
    control.TableCell(TableCellSetting::BodyRows, 1);
    control.TableCell(TableCellSetting::RowHeight, kCommentRowHeight);
    control.TableCell(TableCellSetting::Text, 1, 1, QString());
    control.EndTable();
    control.SetFontSize(kBodyPoints);
}

} // namespace

WriteOutcome PrintManualRouteForm(ReportDocument &control, const QString &databaseName, const QString &routeName,
                                  const QList<ManualRouteEntry> &entries, const QLocale &locale)
{
    control.StartDoc();
    control.SetTitleFont(kFont, 8, QColor(0, 0, 0));
    control.SetPageTitle(QStringLiteral("Orvanta\u00AE ") + Label("Manual Entry List", 9559) + QStringLiteral("||")
                         + Label("Page", 9159) + QStringLiteral(" %d"));
    const double width = control.PrintableWidth();

    control.SetFontName(kFont);
    control.SetFontBold(false);
    control.SetFontSize(20);
    control.SetTextColor(QColor(0, 0, 255));
    control.SetTextAlign(ReportAlign::Centre);
    control.Paragraph(Label("Manual Points List", 9560).toUpper());
    control.Paragraph(QString());

    control.SetTextAlign(ReportAlign::Left);
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontSize(kBodyPoints);
    control.Paragraph(Label("Database: ") + databaseName);
    control.Paragraph(Label("Route: ") + routeName);
    // An empty list still yields a complete form, with a total of 0 and no record blocks.
    control.Paragraph(Label("Total Records: ") + QString::number(entries.size()));
    control.Paragraph(QString());
    control.Paragraph(QStringLiteral("Date(YYYY/MM/YY): ________/_____/_____"));
    control.Paragraph(QStringLiteral("Time(HH:MM:SS): _____:_____:_____"));
    control.Paragraph(QString());

    // Only neighbours are compared: machines 7, 7, 9, 7 get a box after the first, third and
    // fourth entry. A first entry with MachineID 0 gets none.
    qint32 previousMachine = 0;
    for (const ManualRouteEntry &entry : entries) {
        control.SetFontBold(true);
        control.Paragraph(Label("Record: ") + Format4(entry.Number));
        control.SetFontBold(false);
        control.Paragraph(entry.PlantName.trimmed() + QLatin1Char('\\') + entry.MachineName.trimmed()
                          + QLatin1Char('\\') + entry.PointName.trimmed());
        // The small size only narrows the blank line above the table. ValueTable leaves the body
        // size behind, so the next record does not inherit 6 points.
        control.SetFontSize(6);
        control.Paragraph(QString());
        ValueTable(control, entry, width, locale);
        if (entry.MachineID != previousMachine)
            CommentBox(control, entry, width);
        previousMachine = entry.MachineID;
        control.Paragraph(QString());
    }
    return control.EndDoc();
}
