/*
 * Lists the latest measurements of one measuring point and passes the clicked row on to the other
 * windows. setPointID leads to RefreshLIST, which has BuildBandList gather the rows and stores
 * each one in a tree item, partly as cell text and partly as data roles. RowClicked reads the same
 * item back into the fields that CursorBand and ListDate return, so the columns and roles written
 * in one must match those read in the other. The report is likewise built from the items in the
 * list and not from the database.
 */
#include "trend/ui/frmbandlist.h"

#include "common/commandbarcontrol.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportdocument.h"
#include "spectrum/bandreference.h"
#include "trend/bandreports.h"
#include "trend/ui/trendwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cmath>

namespace {

QString Caption()
{
    return GetMessageText(QStringLiteral("Latest measurements"), 4211);
}

} // namespace

// With a parent the list is embedded as a child widget, without one it is a window of its own.
frmBandList::frmBandList(QWidget *parent) : QWidget(parent, BandWindowFrame | (parent ? Qt::Widget : Qt::Window))
{
    setObjectName(QStringLiteral("frmBandList"));
    UseToolWindowBorder(this); // a sizable tool window: its frame has the small caption bar
    setWindowTitle(Caption());
    RegisterOpenWindow(this);
    // Created before the list and therefore beneath it: the text shows while RefreshLIST hides the
    // list.
    lblWait = new QLabel(QStringLiteral("Wait..."), this);
    lblWait->setAlignment(Qt::AlignCenter);
    QFont f = lblWait->font();
    f.setPointSizeF(16.5);
    lblWait->setFont(f);
    lvList = new QTreeWidget(this);
    lvList->setRootIsDecorated(false);
    lvList->setUniformRowHeights(true);
    lvList->setSortingEnabled(false);
    lvList->header()->setStretchLastSection(false);
    // The order must follow BandListColumn, by which the cells are read back. The first seven
    // columns are visible; the others are hidden and carry values for RowClicked and the report.
    const QStringList headers{GetMessageText(QStringLiteral("Direction"), 10030) + QLatin1Char('/') +
                                  GetMessageText(QStringLiteral("Band Name"), 9100),
                              GetMessageText(QStringLiteral("Date"), 279),
                              GetMessageText(QStringLiteral("Freq"), 9081) + QStringLiteral("(Hz)"),
                              GetMessageText(QStringLiteral("Value"), 162),
                              GetMessageText(QStringLiteral("Unit"), 183),
                              QStringLiteral("W"),
                              QStringLiteral("D"),
                              QStringLiteral("Freq"),
                              QStringLiteral("Gap"),
                              QStringLiteral("SpecID"),
                              QStringLiteral("DirectionID"),
                              QStringLiteral("AlarmStatus"),
                              QStringLiteral("ShaftSpeed"),
                              QStringLiteral("CalcType"),
                              QStringLiteral("MeasShaftSpeed"),
                              QStringLiteral("DefectNo")};
    lvList->setHeaderLabels(headers);
    // One fraction for each visible column. At the smallest design width, 5655 / 15 = 377 pixels,
    // the first column gets int(0.33 * 377) = 124.
    const double widths[] = {0.33, 0.23, 0.21, 0.15, 0.2, 0.13, 0.13};
    // Fractions of the list's design width (5655 twips), or of a width of
    // 80 average characters where the font is wider than the design's.
    const int designWidth = std::max(5655 / 15, 80 * lvList->fontMetrics().averageCharWidth());
    for (int c = 0; c < BandListColumn::Count; ++c) {
        // Also keeps the index inside widths, which has seven elements.
        if (c < 7)
            lvList->setColumnWidth(c, int(widths[c] * designWidth));
        else
            lvList->setColumnHidden(c, true);
    }
    connect(lvList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { RowClicked(item); });
    // Mouse events over the rows arrive at the viewport and not at the tree widget, so the filter
    // sits there.
    lvList->viewport()->installEventFilter(this);
    resize(600, 400);
}

// The load reads m_machineId too, so the machine must be set before the point. Setting the same
// point again does not reload it.
void frmBandList::setPointID(qint32 id)
{
    m_pointId = id;
    RefreshLIST(false);
}

bool frmBandList::ShowGrid()
{
    return m_gridFlag;
}

void frmBandList::setShowGrid(bool on)
{
    m_gridFlag = on;
    lvList->setStyleSheet(on ? QStringLiteral("QTreeView::item { border-bottom: 1px solid #d0d0d0; border-right: 1px "
                                              "solid #d0d0d0; }")
                             : QString());
}

// Reloads only for a point other than the last one loaded, unless forced. Without a connection
// nothing is loaded and m_lastPoint stays, so a later call tries again.
void frmBandList::RefreshLIST(bool force)
{
    m_busy = true;
    const bool metric = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    setWindowTitle(m_pointId == 0 ? Caption()
                                  : Caption() + QStringLiteral(" - ") + m_plant + QLatin1Char('/') + m_machine +
                                        QLatin1Char('/') + m_point);
    DbConnection *db = CurrentDatabase.Connection.get();
    if (m_pointId != 0 && (force || m_pointId != m_lastPoint) && db != nullptr) {
        lvList->hide();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Set before the rows are gathered: BuildBandList is given a callback that processes
        // events, and a nested unforced call for this point then starts no second load.
        m_lastPoint = m_pointId;
        lvList->clear();
        // The route or filter of the trees orders the directions.
        const BandListResult result = BuildBandList(*db, m_machineId, m_pointId, CurrentFilter.RRID, metric,
                                                    [] { QApplication::processEvents(); });
        m_plant = result.PlantName;
        m_machine = result.MachineName;
        m_point = result.PointName;
        for (const BandListRow &row : result.Rows) {
            auto *item = new QTreeWidgetItem(lvList, row.Cells);
            // Values that have no column travel in the data roles of column 0: key, date,
            // multiplier and LF, in the order RowClicked reads them.
            item->setData(0, Qt::UserRole, row.Key);
            item->setData(0, Qt::UserRole + 1, row.Date);
            item->setData(0, Qt::UserRole + 2, row.Multiply);
            item->setData(0, Qt::UserRole + 3, row.LF);
            item->setIcon(0, TreeImage(row.Image));
            item->setData(0, TreePictureRole, row.Image);
            // Columns 2 to 6 are right-aligned except the unit in column 4, which is centred.
            for (int c = 2; c <= 6; ++c)
                item->setTextAlignment(c, c == 4 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(1, Qt::AlignCenter);
            if (row.Overall) {
                QFont bold = item->font(0);
                bold.setBold(true);
                for (int c = 0; c < 7; ++c)
                    item->setFont(c, bold);
                item->setForeground(0, QColor(0, 0, 128));
            }
        }
        // Making a row current emits no itemClicked, so the cursor fields change only through a
        // click or ClickRow.
        if (lvList->topLevelItemCount() > 0)
            lvList->setCurrentItem(lvList->topLevelItem(0));
        // Set again because the names are known only after the load.
        setWindowTitle(Caption() + QStringLiteral(" - ") + m_plant + QLatin1Char('/') + m_machine + QLatin1Char('/') +
                       m_point);
        QApplication::restoreOverrideCursor();
    }
    if (m_pointId == 0) {
        // Forgetting the last point lets the same point load again when it is chosen after 0.
        m_lastPoint = 0;
        lvList->clear();
    }
    lvList->show();
    m_busy = false;
}

// Does what a mouse click on the row does; a row number outside the list gives no item and is
// ignored.
void frmBandList::ClickRow(int row)
{
    if (QTreeWidgetItem *item = lvList->topLevelItem(row)) {
        lvList->setCurrentItem(item);
        RowClicked(item);
    }
}

// Tells the machine windows the row's date, then keeps the row as the cursor record. The first
// letter of the key decides how much is taken: a V row sets only the graph type, a B row also the
// band's definition and speeds. The measurement, direction and date are stored for either.
void frmBandList::RowClicked(QTreeWidgetItem *item)
{
    if (item == nullptr)
        return;
    setFocus();
    const double date = item->data(0, Qt::UserRole + 1).toDouble();
    // A row date of 0 stands for no date and is sent as NoDateSerial.
    SyncMachineWindows(m_machineId, date == 0 ? NoDateSerial : date);
    const QString key = item->data(0, Qt::UserRole).toString();
    // Numbers are read back from the cell text, so the cells must hold a form that ReadBandNumber
    // understands.
    auto number = [item](int c) { return ReadBandNumber(item->text(c)); };
    if (key.startsWith(QLatin1Char('V'))) {
        m_typeGrafic = 1;
    } else if (key.startsWith(QLatin1Char('B'))) {
        m_typeGrafic = 20;
        m_band.BandName = item->text(BandListColumn::Name);
        m_band.Freq = number(BandListColumn::NominalFreq);
        m_band.UnitString = item->text(BandListColumn::Unit);
        m_band.AlarmW = number(BandListColumn::W);
        m_band.AlarmD = number(BandListColumn::D);
        m_band.Gap = number(BandListColumn::Gap);
        m_shaftSpeed = number(BandListColumn::ShaftSpeed);
        m_calcType = qint16(number(BandListColumn::CalcType));
        m_measSpeed = number(BandListColumn::MeasShaftSpeed);
        m_defectNo = qint16(number(BandListColumn::DefectNo));
        m_multiply = item->data(0, Qt::UserRole + 2).toFloat();
        m_lf = item->data(0, Qt::UserRole + 3).toFloat();
    }
    m_cursorDataId = item->text(BandListColumn::SpecID).toInt();
    m_band.DataID = m_cursorDataId;
    m_trendId = item->text(BandListColumn::DirectionID).toInt();
    m_date = date;
}

qint32 frmBandList::ListDate() const
{
    return qint32(std::nearbyint(m_date));
}

BandCursorRecord frmBandList::CursorBand() const
{
    return m_band;
}

void frmBandList::Refresh_Notepad()
{
    SyncMachineWindows(m_machineId, m_date);
}

void frmBandList::ShowPopup()
{
    WindowOpener *opener = TheWindowOpener();
    if (opener == nullptr)
        return;
    if (CommandBarControl *bar = opener->CommandTools()) {
        const QString band = QStringLiteral("popBand");
        // The grid button is set from m_gridFlag before the menu opens, so it shows the present
        // state.
        bar->SetChecked(band, QStringLiteral("butBGrid"), m_gridFlag);
        for (const char *tool : {"butBGrid", "butBShowNotePad", "butBShowPicture", "butBShowSpectru", "butBShowTrend",
                                 "butBReport"})
            bar->SetEnabled(band, QLatin1String(tool), true);
    }
    opener->PopUpBand(QStringLiteral("popBand"));
}

BandListReport frmBandList::ReportRows() const
{
    BandListReport report;
    report.PlantName = m_plant;
    report.MachineName = m_machine;
    report.PointName = m_point;
    for (int i = 0; i < lvList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvList->topLevelItem(i);
        BandListReportRow row;
        for (int c = 0; c < 7; ++c)
            row.Cells << item->text(c);
        bool ok = false;
        const qint32 colour = item->text(BandListColumn::AlarmStatus).toInt(&ok);
        // Text that is not a number gives white; a readable 0 is kept as 0.
        row.Colour = ok ? colour : 0xFFFFFF;
        report.Rows.push_back(row);
    }
    return report;
}

void frmBandList::ShowReport()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportDocument &doc = printing->PreviewDocument();
    PrintBandListReport(doc, ReportRows());
    const WriteOutcome ended = doc.EndDoc();
    // Restored before a possible warning, so the message does not appear under the wait cursor.
    // The preview opens even when the document could not be written.
    QApplication::restoreOverrideCursor();
    if (!ended.IsWritten())
        ShowWarning(this, ended.Reason);
    printing->ShowPreview();
}

void frmBandList::closeEvent(QCloseEvent *event)
{
    // In quick view the close is refused and the companion windows stay open.
    if (m_isQuickView) {
        event->ignore();
        return;
    }
    CloseListCompanionWindows(this);
    QWidget::closeEvent(event);
}

void frmBandList::resizeEvent(QResizeEvent *)
{
    // The margins are twips turned into whole pixels, 100 / 15 = 6 and 400 / 15 = 26, so a 600 by
    // 400 window gives a list of 594 by 374. The lower bound of 0 keeps a very small window from
    // giving a negative size.
    lvList->setGeometry(0, 0, std::max(0, width() - 100 / 15), std::max(0, height() - 400 / 15));
    lblWait->setGeometry(0, height() / 2, width(), lblWait->sizeHint().height());
}

bool frmBandList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The menu needs a loaded point. The event is then passed on, so the tree still handles
        // the release itself.
        if (m_pointId != 0 && mouse->button() == Qt::RightButton)
            ShowPopup();
    }
    return QWidget::eventFilter(watched, event);
}
