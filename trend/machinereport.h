#pragma once

#include "common/workbook.h"
#include "common/writeoutcome.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;

// The spreadsheet machine reports: one workbook with a sheet per machine
// and, on it, for every measured direction of the machine a band of three
// pictures (overall trend, bearing-condition trend, the spectrum that goes
// with them). Two kinds that differ only in the table of MachineReportLayout:
// every machine of the database, or the machines the user chose.

enum class MachineReportKind
{
    WholeDatabase, // every machine in tree order
    Selected,      // the chosen machines, in the order given
};

// Where and how a kind writes its sheet.
struct MachineReportLayout
{
    QString Title;      // "ALL TREND REPORT" / "MACHINE REPORT"
    QString TitleCell;  // F1 / H1
    QString PlantCell;  // A3 / B3 (plant "\" machine)
    WorkbookPage Page;  // of each sheet
    bool SpectrumGridOff = false; // the spectrum picture without its grid
};
MachineReportLayout MachineReportLayoutOf(MachineReportKind kind);

// The fonts of the title (Tahoma 14, bold, palette blue) and of the plant and
// machine line (Tahoma 12, bold).
WorkbookFont MachineReportTitleFont();
WorkbookFont MachineReportPlantFont();

// The band rows: r = 13 x n for the n-th measured direction of a machine
// (from 1), and the cells of its pictures: overall "A" r, bearing condition
// "H" r, spectrum "O" r.
qint32 MachineReportBandRow(qint32 n);
QString MachineReportBandCell(char column, qint32 n);

// The size (pixels at 96 dpi) of every picture: 0.4 x the printable width and
// 0.22 x the printable height of `landscape` (a page laid out landscape).
QSize MachineReportPictureSize(const QPageLayout &landscape);

// The caption of a trend picture: `message` (the plot's name), five spaces,
// the point and direction names joined by "\".
QString MachineReportCaption(const QString &message, const QString &pointName, const QString &directionName);
// Prints `caption` right-aligned along the top edge of `picture` (bold Tahoma 7).
void PrintMachineReportCaption(QImage &picture, const QString &caption);

// What the report draws with: a trend window (and the spectrum window it
// feeds) pointed at one direction after another.
class MachineReportPainter
{
public:
    virtual ~MachineReportPainter() = default;
    // Loads the direction's trends (and, for a window that feeds a spectrum
    // window, its measurement under the cursor there).
    virtual void LoadDirection(qint32 directionId) = 0;
    virtual QString NamePoint() const = 0;
    virtual QString NameDirection() const = 0;
    // Plot 1 overall or 2 bearing condition of the loaded direction.
    virtual QImage TrendPicture(int plot, const QSize &pixels) = 0;
    // The spectrum that goes with it (`gridOff`: drawn without grid); null
    // when there is none.
    virtual QImage SpectrumPicture(const QSize &pixels, bool gridOff) = 0;
};

// The run's progress (fraction 0..1, text) and the round of pending events
// after each direction, in which the user may ask to stop (AbortRequested).
struct MachineReportHooks
{
    std::function<void(float, const QString &)> Progress;
    std::function<void()> ProcessEvents;
};

struct MachineReportResult
{
    bool NothingToDo = false; // no machine (or no direction) to report: no file
    qint32 Sheets = 0;        // machines written
    WriteOutcome Outcome;     // of the file when one was written
};

// Runs the report into a new workbook at `path` (which must not exist):
// WholeDatabase takes every machine when the table Direction has rows,
// Selected the machines of `machines` that still exist. Machines that share
// a name get sheets of their own (" (2)"). AbortRequested is cleared at the
// start and the end and read after every direction and every machine: the
// current direction is finished and the workbook holds the machines begun.
// Nothing to do writes no file; a database failure, a picture or a file that
// could not be written leaves no file at `path` and says why.
MachineReportResult WriteMachineReport(DbConnection &db, const QString &path, MachineReportKind kind,
                                       const QList<qint32> &machines, const QSize &pictureSize,
                                       MachineReportPainter &painter, const MachineReportHooks &hooks);
