/*
 * Prints the codes worth listing as a titled table in a document of its own. The codes are
 * filtered first, because the table needs its row count before the cells are filled. The date
 * comes from the caller, so the output does not depend on the clock.
 */
#include "routes/inspectioncodereport.h"

#include "common/formats.h"
#include "common/messages.h"
#include "reports/reportdocument.h"

#include <QColor>
#include <QLocale>

namespace {
QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}
} // namespace

void PrintInspectionCode(ReportDocument &control, const QVector<InspectionCodeRow> &codes, const QDate &today)
{
    // Holds pointers into `codes`, which must stay unchanged until the table is filled.
    QVector<const InspectionCodeRow *> listed;
    for (const InspectionCodeRow &code : codes) {
        // " A " trims to one character and is left out; "AB" is listed.
        if (!code.NameIsNull && code.CodeName.trimmed().size() > 1)
            listed.append(&code);
    }
    control.StartDoc();
    const double width = control.PrintableWidth();
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(20);
    control.SetTextColor(QColor(0, 0, 255));
    control.Paragraph(Msg("Route inspection code", 604));
    control.Paragraph(QString());
    control.SetFontSize(10);
    control.SetTextColor(Qt::black);
    control.Paragraph(Msg("Date", 279) + QStringLiteral(" :") + QLocale().toString(today, QLocale::LongFormat));
    control.Paragraph(QString());
    control.SetFontSize(12);
    control.Paragraph(QString());
    // A printable width of 10000 gives "2000|6500".
    const QString format = QString::number(width * 0.2, 'f', 0) + QLatin1Char('|') + QString::number(width * 0.65, 'f', 0);
    control.StartTable();
    control.AddTable(format, Msg("Code no.", 605) + QLatin1Char('|') + Msg("Description", 129), QString(),
                     QColor(200, 200, 250));
    // Texts go in cell by cell: a text may hold the table's separators.
    control.TableCell(TableCellSetting::BodyRows, int(listed.size()));
    for (int i = 0; i < listed.size(); ++i) {
        // The code's own number is printed, not the row number, so left-out codes show as gaps.
        control.TableCell(TableCellSetting::Text, i + 1, 1, QString::number(listed[i]->CodeNo));
        control.TableCell(TableCellSetting::Text, i + 1, 2, ShownText(listed[i]->CodeName));
    }
    control.EndTable();
    control.EndDoc();
}
