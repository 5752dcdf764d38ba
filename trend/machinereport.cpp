/*
 * Writes the spreadsheet machine reports and supplies their layout, fonts, cell addresses, picture
 * size and captions. WriteMachineReport first settles which machines to report, then opens the
 * workbook, and for each machine adds a sheet and walks through its directions. The painter is
 * pointed at one direction at a time and asked for its pictures, which go into a band of cells
 * numbered by a running count. AbortRequested is shared with the rest of the program: the run
 * clears it, lets pending events set it, and tests it between directions and between machines. The
 * outcome becomes Written only once the workbook has closed successfully.
 */
#include "trend/machinereport.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "database/dbresult.h"
#include "database/reportqueries.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

MachineReportLayout MachineReportLayoutOf(MachineReportKind kind)
{
    MachineReportLayout layout;
    layout.Page.Landscape = true;
    layout.Page.PrintScale = 69;
    // The whole-database kind returns early, so its margins, footer and paper size stay at the
    // WorkbookPage defaults; a page setting meant for both kinds belongs above this test.
    if (kind == MachineReportKind::WholeDatabase) {
        layout.Title = GetMessageText(QStringLiteral("ALL TREND REPORT"), 0);
        layout.TitleCell = QStringLiteral("F1");
        layout.PlantCell = QStringLiteral("A3");
        layout.SpectrumGridOff = true;
        return layout;
    }
    layout.Title = GetMessageText(QStringLiteral("MACHINE REPORT"), 9390);
    layout.TitleCell = QStringLiteral("H1");
    layout.PlantCell = QStringLiteral("B3");
    layout.Page.LeftMargin = 0.3;
    layout.Page.RightMargin = 0.2;
    layout.Page.TopMargin = layout.Page.BottomMargin = layout.Page.HeaderMargin = 0.3;
    layout.Page.FooterMargin = 0.2;
    layout.Page.CenterFooter = QStringLiteral("Page &P of &N");
    layout.Page.PaperSize = 9; // A4
    return layout;
}

WorkbookFont MachineReportTitleFont()
{
    return WorkbookFont{true, 14, QStringLiteral("Tahoma"), 5};
}

WorkbookFont MachineReportPlantFont()
{
    return WorkbookFont{true, 12, QStringLiteral("Tahoma"), 0};
}

// Bands start at rows 13, 26, 39 and so on, which leaves the rows above 13 for the title and the
// plant line. The spacing is fixed, so taller pictures from MachineReportPictureSize could run
// into the next band.
qint32 MachineReportBandRow(qint32 n)
{
    return 13 * n;
}

// Callers pass the column in lower case: 'h' with n = 2 gives "H26".
QString MachineReportBandCell(char column, qint32 n)
{
    return QString(QLatin1Char(column)).toUpper() + QString::number(MachineReportBandRow(n));
}

QSize MachineReportPictureSize(const QPageLayout &landscape)
{
    const QRectF printable = landscape.paintRect(QPageLayout::Inch);
    // A printable area of 10 by 7 inches gives 0.4 x 10 x 96 = 384 by 0.22 x 7 x 96 = 147.84,
    // rounded to 148 pixels. The lower bound of 1 keeps the size from being empty on a tiny page.
    const int width = int(std::lround(0.4 * printable.width() * 96));
    const int height = int(std::lround(0.22 * printable.height() * 96));
    return QSize(std::max(width, 1), std::max(height, 1));
}

QString MachineReportCaption(const QString &message, const QString &pointName, const QString &directionName)
{
    return message + QStringLiteral("     ") + pointName + QLatin1Char('\\') + directionName;
}

void PrintMachineReportCaption(QImage &picture, const QString &caption)
{
    // The report captions a trend picture before testing it for null, so a missing picture has to
    // pass through here unharmed.
    if (picture.isNull())
        return;
    QPainter painter(&picture);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(7);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Measured against the picture itself, so that the width matches the resolution the text is
    // drawn at.
    const QFontMetrics metrics(font, &picture);
    const int width = metrics.horizontalAdvance(caption);
    // The point given to drawText is the baseline, so y is the ascent to keep the letters inside
    // the top edge. A caption wider than the picture gets a negative x and loses its beginning,
    // not its end.
    painter.drawText(QPointF(picture.width() - width, metrics.ascent()), caption);
}

namespace {

// The machines of the run; empty when there is nothing to do.
DbResult<QList<ReportMachine>> MachinesOf(DbConnection &db, MachineReportKind kind, const QList<qint32> &chosen,
                                          qint64 &directionTotal)
{
    QList<ReportMachine> machines;
    if (kind == MachineReportKind::WholeDatabase) {
        const DbResult<qint64> count = CountDirections(db);
        if (!count)
            return count.Error();
        // Only this kind fills the total, which later divides the progress count. Returning no
        // machines when it is below 1 also keeps that division away from zero.
        directionTotal = *count;
        if (directionTotal < 1)
            return machines;
        return ReadReportMachines(db);
    }
    for (qint32 id : chosen) {
        const DbResult<std::optional<ReportMachine>> machine = ReadReportMachine(db, id);
        if (!machine)
            return machine.Error();
        // A chosen machine that no longer exists is passed over, whereas a failed read ends the
        // whole run.
        if (*machine)
            machines << **machine;
    }
    return machines;
}

} // namespace

MachineReportResult WriteMachineReport(DbConnection &db, const QString &path, MachineReportKind kind,
                                       const QList<qint32> &machines, const QSize &pictureSize,
                                       MachineReportPainter &painter, const MachineReportHooks &hooks)
{
    MachineReportResult result;
    AbortRequested = false;
    const auto progress = [&hooks](float fraction, const QString &text) {
        if (hooks.Progress)
            hooks.Progress(fraction, text);
    };
    // Every exit goes through here, so a stop request left over from this run cannot end the next
    // one.
    const auto end = [&result]() {
        AbortRequested = false;
        return result;
    };

    qint64 directionTotal = 0;
    const DbResult<QList<ReportMachine>> found = MachinesOf(db, kind, machines, directionTotal);
    if (!found) {
        result.Outcome = WriteOutcome::Failed(DbErrorText(found.Error()));
        return end();
    }
    // Tested before the workbook is opened, so a run with nothing to report creates no file.
    if (found->isEmpty()) {
        result.NothingToDo = true;
        return end();
    }
    const MachineReportLayout layout = MachineReportLayoutOf(kind);
    const qint32 machineCount = qint32(found->size());
    if (kind == MachineReportKind::Selected)
        progress(0, QStringLiteral("Report Progress: 0%"));

    Workbook book(path);
    if (!book.IsOpen()) {
        result.Outcome = WriteOutcome::Refused(book.Error());
        return end();
    }
    qint64 directionsDone = 0;
    qint32 machinesDone = 0;
    for (const ReportMachine &machine : *found) {
        const int sheet = book.AddSheet(machine.MachineName);
        if (sheet < 0) {
            result.Outcome = WriteOutcome::Failed(
                GetMessageText(QStringLiteral("No sheet could be added for %1 to the spreadsheet %2."), 14759)
                    .arg(machine.MachineName, QDir::toNativeSeparators(path)));
            return end();
        }
        ++result.Sheets;
        book.SetPage(sheet, layout.Page);
        book.WriteText(sheet, layout.TitleCell, layout.Title, MachineReportTitleFont());
        book.WriteText(sheet, layout.PlantCell, machine.PlantName + QLatin1Char('\\') + machine.MachineName,
                       MachineReportPlantFont());

        // A failed read of the directions leaves the machine with its title.
        const QList<ReportDirection> directions =
            ReadMachineReportDirections(db, machine.MachineID).ValueOr(QList<ReportDirection>());
        // Counts measured directions only, so an unmeasured one leaves no gap: if the second of
        // three is unmeasured, the bands stand at rows 13 and 26.
        qint32 n = 1;
        for (const ReportDirection &direction : directions) {
            if (direction.Measured) {
                // The names and pictures below all refer to the direction loaded last, so this
                // call has to come first.
                painter.LoadDirection(direction.DirectionID);
                const QString point = painter.NamePoint(), name = painter.NameDirection();
                struct
                {
                    int plot;
                    const char *english;
                    qint32 message;
                    char column;
                } const trends[] = {{1, "Overall", 81, 'a'}, {2, "BC", 82, 'h'}};
                for (const auto &t : trends) {
                    QImage picture = painter.TrendPicture(t.plot, pictureSize);
                    PrintMachineReportCaption(
                        picture, MachineReportCaption(GetMessageText(QString::fromLatin1(t.english), t.message),
                                                      point, name));
                    if (!picture.isNull() &&
                        !book.InsertPicture(sheet, MachineReportBandCell(t.column, n), picture, pictureSize)) {
                        result.Outcome = WriteOutcome::Failed(book.Error());
                        return end();
                    }
                }
                const QImage spectrum = painter.SpectrumPicture(pictureSize, layout.SpectrumGridOff);
                if (!spectrum.isNull() &&
                    !book.InsertPicture(sheet, MachineReportBandCell('o', n), spectrum, pictureSize)) {
                    result.Outcome = WriteOutcome::Failed(book.Error());
                    return end();
                }
                // Moves on even when the painter returned no picture at all, which leaves that
                // direction's band blank.
                ++n;
            }
            if (kind == MachineReportKind::WholeDatabase) {
                // Unmeasured directions count too, because the total covers them as well; 50 done
                // out of 200 reports 0.25.
                ++directionsDone;
                progress(float(double(directionsDone) / double(directionTotal)),
                         QStringLiteral("Report generator ") + machine.MachineName);
            }
            if (hooks.ProcessEvents)
                hooks.ProcessEvents();
            // Leaves only the direction loop; the same test after the machine's progress call ends
            // the machine loop. The events handled just above are where the flag can change during
            // the run.
            if (AbortRequested)
                break;
        }
        if (kind == MachineReportKind::Selected) {
            ++machinesDone;
            progress(float(double(machinesDone) / double(machineCount)),
                     QStringLiteral("Report generator:") + machine.MachineName);
        }
        if (AbortRequested)
            break;
    }
    QString why;
    // A stopped run also arrives here, so its partial workbook is closed and reported like a
    // complete one.
    result.Outcome = book.Close(&why) ? WriteOutcome::Written() : WriteOutcome::Failed(why);
    return end();
}
