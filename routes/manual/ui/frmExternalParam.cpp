/*
 * Runs the dialog that writes a route's manual-entry points to a file, prints them as a form and
 * brings measurements from such a file into the database. The route selected in the list decides
 * the tree's contents, and the points counted in that tree decide whether an export goes ahead.
 * Export and printing let events through while they work, so they first set m_busy, which the
 * click handlers and closeEvent test before acting. Import works from the chosen file alone and
 * needs no selected route.
 */
#include "routes/manual/ui/frmExternalParam.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/types.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportdocument.h"
#include "routes/manual/manualroutefile.h"
#include "routes/manual/manualrouteform.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"
#include "routes/ui/routewidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// closeEvent writes the window position under this name and Place reads it back, so both must use
// the same one.
const QString kPlaceSection = QStringLiteral("TR_EXTERNAL");
const QString kCrLf = QStringLiteral("\r\n");

void PlaceControl(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(RouteTwipsToPixels(left), RouteTwipsToPixels(top), RouteTwipsToPixels(width),
                   RouteTwipsToPixels(height));
}

QString RecordList(const QList<qint32> &records)
{
    QStringList names;
    for (const qint32 r : records)
        names << QStringLiteral("Record") + Format4(r);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Without a connection of its own the window works on the current database's. Db() is already used
// here to fill the list, so the connection has to be in place before construction.
frmExternalParam::frmExternalParam(QWidget *parent, DbConnection *db)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(db ? db : CurrentDatabase.Connection.get())
{
    setObjectName(QStringLiteral("frmExternalParam"));
    RegisterOpenWindow(this);
    setFixedSize(RouteTwipsToPixels(9480), RouteTwipsToPixels(4080));

    lvListRoute = new QTreeWidget(this);
    lvListRoute->setObjectName(QStringLiteral("lvListRoute"));
    PlaceControl(lvListRoute, 45, 0, 4560, 2625);
    tvRoute = new QTreeWidget(this);
    tvRoute->setObjectName(QStringLiteral("tvRoute"));
    tvRoute->setHeaderHidden(true);
    PlaceControl(tvRoute, 4725, 420, 4695, 3600);
    picInfo = new QLabel(this);
    picInfo->setObjectName(QStringLiteral("picInfo"));
    picInfo->setAutoFillBackground(true);
    QPalette info = picInfo->palette();
    info.setColor(QPalette::Window, QColor(255, 255, 192));
    info.setColor(QPalette::WindowText, Qt::black);
    picInfo->setPalette(info);
    picInfo->setFrameShape(QFrame::Panel);
    picInfo->setFrameShadow(QFrame::Sunken);
    picInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceControl(picInfo, 4710, 45, 4710, 300);
    picProg1 = new PictureBox(this);
    picProg1->setObjectName(QStringLiteral("picProg1"));
    PlaceControl(picProg1, 15, 2670, 4590, 285);
    Check1 = new QCheckBox(RouteText("Update alarms", 9099), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    PlaceControl(Check1, 150, 3030, 2200, 225);
    cmdUnLoad = PlacedButton(this, "cmdUnLoad", 0, 3345, 1125, 675, "document-open");
    CmdLoad = PlacedButton(this, "CmdLoad", 1185, 3360, 1125, 675, "document-save");
    cmdPrint = PlacedButton(this, "cmdPrint", 2550, 3375, 1005, 660, "document-print");
    cmdExit = PlacedButton(this, "cmdExit", 3615, 3360, 975, 675, "application-exit");

    setWindowTitle(RouteText("Transfer External Parameters", 9552));
    lvListRoute->setToolTip(RouteText("Route stored into database", 9013));
    cmdUnLoad->setText(RouteText("From file", 9375));
    cmdUnLoad->setToolTip(RouteText("Unload the measurements from file to the database", 9555));
    CmdLoad->setText(RouteText("To file", 9374));
    CmdLoad->setToolTip(RouteText("Save the selected route from the database to a file", 9553));
    cmdPrint->setText(RouteText("Print", 272));
    cmdPrint->setToolTip(RouteText("Print route contents in a file", 9554));
    cmdExit->setText(RouteText("Exit", 21));
    Check1->setChecked(false);

    // ShowError, ShowInformation, AskYesNo and ShowReport are called without a test and must stay
    // callable. EditRoute and ShowPreview may be empty, since their callers check them first.
    ShowError = [this](const QString &text) { QMessageBox::critical(this, ProgramTitle(), text); };
    ShowInformation = [this](const QString &text) { QMessageBox::information(this, ProgramTitle(), text); };
    AskYesNo = [this](const QString &text) {
        return QMessageBox::question(this, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    ShowReport = [this](const QString &text) { ShowRouteTransferReport(this, text, QString(), false); };
    EditRoute = [](qint32 routeId) { ShowRouteEditor(2, routeId); };
    ShowPreview = [] {
        if (ReportPrinting *printing = TheService<ReportPrinting>())
            printing->ShowPreview();
    };
    // The connection is handed over as a function, so Db() is evaluated when the protocol asks for
    // it and not at this point.
    Closing = DefaultAlarmClosingProtocol([this]() -> DbConnection & { return Db(); });

    // A mouse click on another row raises both this signal and the next one, while moving by
    // keyboard raises only the next. The handler therefore has to give the same result when run
    // twice in a row.
    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { lvListRoute_Click(); });
    connect(lvListRoute, &QTreeWidget::currentItemChanged, this, [this] { lvListRoute_Click(); });
    connect(lvListRoute, &QTreeWidget::itemDoubleClicked, this, [this] { lvListRoute_DblClick(); });
    lvListRoute->header()->setSectionsClickable(true);
    connect(lvListRoute->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvListRoute_ColumnClick(column); });
    connect(CmdLoad, &QPushButton::clicked, this, [this] { CmdLoad_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdUnLoad, &QPushButton::clicked, this, [this] { cmdUnLoad_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // FillList blocks the list's signals, so the selection handler is called by hand at the end to
    // bring the tree, the count and the buttons in line with the list.
    Place();
    DrawProgress(0);
    UpDateStatistics();
    FillList();
    lvListRoute_Click();
}

frmExternalParam::~frmExternalParam() = default;

// Uses the stored position only when its left edge is greater than 0; otherwise the window is
// centred on the main window. A window closed at or beyond the left screen edge is thus centred
// next time. With no main window to refer to, the position is left as it is.
void frmExternalParam::Place()
{
    const UserSettings &settings = UserSettings::Instance();
    const int left = settings.GroupPositionTwips(kPlaceSection, QString(), UserSettings::Edge::Left).value_or(0);
    if (left > 0) {
        const int top = settings.GroupPositionTwips(kPlaceSection, QString(), UserSettings::Edge::Top).value_or(0);
        MoveOuter(this, QPoint(RouteTwipsToPixels(left), RouteTwipsToPixels(top)));
        return;
    }
    WindowOpener *opener = TheWindowOpener();
    const QWidget *main = opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
    if (main == nullptr)
        return;
    CentreOuter(this, main);
}

// Signals stay blocked while the rows are replaced, so the selection handler does not run against
// a half-filled list. Callers that need the tree and buttons refreshed must call lvListRoute_Click
// afterwards.
void frmExternalParam::FillList()
{
    const QSignalBlocker block(lvListRoute);
    if (Db().IsOpen())
        FillRouteList(Db(), lvListRoute, RouteListMode::Routes, false);
    else
        lvListRoute->clear();
}

qint32 frmExternalParam::SelectedRouteID() const
{
    return RouteListRRID(lvListRoute->currentItem());
}

QString frmExternalParam::SelectedRouteName() const
{
    const QTreeWidgetItem *item = lvListRoute->currentItem();
    return item ? item->text(0) : QString();
}

// The bar is repainted at once instead of through the event queue, so it also moves during the
// import, whose progress callback processes no events.
void frmExternalParam::DrawProgress(float fraction, const QString &text)
{
    if (auto canvas = picProg1->canvas())
        DrawProgressBar(*canvas, fraction, text, RGB(0, 0, 192), 0);
    picProg1->repaint();
}

// Sets the flag that the handlers test and locks the list and tree with it. The buttons follow
// only when `buttons` is true.
void frmExternalParam::SetBusy(bool busy, bool buttons)
{
    m_busy = busy;
    lvListRoute->setEnabled(!busy);
    tvRoute->setEnabled(!busy);
    if (buttons)
        for (QPushButton *b : {cmdUnLoad, CmdLoad, cmdPrint, cmdExit})
            b->setEnabled(!busy);
    // Runs after the general enabling above and narrows it: without a selected route, export and
    // print are switched off again.
    if (!busy) {
        const bool routes = SelectedRouteID() != 0;
        CmdLoad->setEnabled(routes);
        cmdPrint->setEnabled(routes);
    }
}

// Counts the points in the tree as it stands, so the tree must be filled first. A node counts when
// its key starts with H and its tag does not contain "Ex": three H nodes, one of them tagged that
// way, give 2. TransferToExternalFile treats a result of 0 as a route without points.
qint32 frmExternalParam::UpDateStatistics()
{
    qint32 n = 0;
    for (QTreeWidgetItemIterator it(tvRoute); *it; ++it) {
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('H')) && !RouteNodeTag(*it).contains(QLatin1String("Ex")))
            ++n;
    }
    m_points = n;
    picInfo->setText(RouteText("Manual entry point", 4006) + QStringLiteral(" :") + QString::number(n));
    return n;
}

// Brings the tree, the count and the two route buttons in line with the selected row. An ID of 0
// means no route and empties the tree. While busy it does nothing, because the events let through
// by a running export or print could otherwise refill the tree under it.
void frmExternalParam::lvListRoute_Click()
{
    if (m_busy)
        return;
    const qint32 routeId = SelectedRouteID();
    if (routeId == 0) {
        CmdLoad->setEnabled(false);
        cmdPrint->setEnabled(false);
        tvRoute->clear();
        UpDateStatistics();
        return;
    }
    FillInstrumentRouteTree(Db(), tvRoute, routeId, SelectedRouteName());
    UpDateStatistics();
    CmdLoad->setEnabled(true);
    cmdPrint->setEnabled(true);
}

void frmExternalParam::lvListRoute_ColumnClick(int column)
{
    // The direction flips on each header click whichever column is hit, so moving to another
    // column also reverses the order.
    m_sortDescending = !m_sortDescending;
    const QSignalBlocker block(lvListRoute);
    lvListRoute->header()->setSortIndicatorShown(true);
    lvListRoute->header()->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    lvListRoute->sortItems(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmExternalParam::lvListRoute_DblClick()
{
    const qint32 routeId = SelectedRouteID();
    if (routeId == 0 || m_busy)
        return;
    if (EditRoute)
        EditRoute(routeId);
    // The list is read again once EditRoute returns, and because FillList blocks signals the
    // selection handler is run by hand.
    FillList();
    lvListRoute_Click();
}

// `path` carries the proposed name in and the chosen name out. It is assigned only when the dialog
// is accepted, so a cancelled dialog leaves the caller's value untouched.
bool frmExternalParam::AskManualRouteFileName(QString &path)
{
    // A runner set in Dialogs replaces the Qt one, which serves as the default.
    GCommonDialog dialog(Dialogs ? *Dialogs : QtCommonDialogRunner());
    QString file = path, title;
    QString filter = RouteText("Manual Measurement File", 9558) + QStringLiteral(" (*.mpr)|*.mpr");
    qint32 index = 1, flags = 0;
    if (!dialog.VBGetSaveFileName(file, title, true, filter, index, ProgramFolder(),
                                  RouteText("Save As", 10020) + QStringLiteral("..."), QStringLiteral("MPR"), this,
                                  flags))
        return false;
    path = file;
    return true;
}

void frmExternalParam::TransferToExternalFile(qint32 routeId, const QString &routeName)
{
    QString path = ProposedManualRouteFileName(routeName);
    if (!AskManualRouteFileName(path))
        return;
    m_filePath = path;
    // Needed in two places: when the tree shows no points, and when the writer itself finds none.
    const QString noPoints = RouteText("The route not have any measuring point!", 9556) + kCrLf + kCrLf
        + RouteText("Route not transferred!", 515) + kCrLf + RouteText("Please add Manual Entry points!", 9557);
    // The route is examined before the chosen file is touched, and that file
    // is only ever replaced by a complete new one.
    if (UpDateStatistics() == 0) {
        ShowReport(noPoints);
        return;
    }
    const QTreeWidgetItem *root = tvRoute->topLevelItem(0);
    ManualRouteFileHeader header;
    header.DatabaseID = CurrentDatabase.RegisterID;
    header.DataBaseName = CurrentDatabase.OrvantaName;
    header.RouteID = routeId;
    // The name shown at the root of the tree goes into the file; the name from the list is used
    // only if the tree is empty.
    header.RouteName = root ? root->text(0) : routeName;
    header.Written = QDateTime::currentDateTime();

    // Must come before the write, whose progress callback lets events through; from here on,
    // clicks and attempts to close the window are turned away.
    SetBusy(true, true);
    QElapsedTimer timer;
    timer.start();
    qint32 records = 0;
    ManualRouteWrite written = ManualRouteWrite::Failed;
    const QString preparing = RouteText("Preparing route definition", 497);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    written = WriteManualRouteFile(Db(), header, path, &records, [&](qint32 done, qint32 n) {
        // The total is tested first, so an empty route draws 0 instead of dividing by zero; 5 of
        // 20 draws a quarter of the bar.
        DrawProgress(n > 0 ? float(done) / float(n) : 0, preparing);
        QCoreApplication::processEvents();
    });
    // The normal cursor returns before any result is shown, so messages do not appear under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    const double seconds = double(timer.elapsed()) / 1000.0;
    if (written == ManualRouteWrite::Written) {
        DrawProgress(1);
        ShowReport(RouteText("Time of execution", 9022) + QLatin1Char(' ') + QLocale().toString(seconds, 'f', 2)
                   + QLatin1Char(' ') + RouteText("seconds", 9023) + kCrLf
                   + RouteText("Route successfully loaded!", 9025) + kCrLf + kCrLf
                   + RouteText("Total record no.", 9026) + QLatin1Char(' ') + QString::number(records));
    } else if (written == ManualRouteWrite::NoPoints) {
        ShowReport(noPoints);
    } else {
        DrawProgress(0);
        ShowError(QStringLiteral("Error saving the file!"));
    }
    // The controls are released only after the outcome has been reported, whichever branch was
    // taken, and the bar is then emptied.
    SetBusy(false, true);
    DrawProgress(0);
}

// Returns false only when there is no print service. A form whose export copy failed still counts
// as printed: the reason is shown and the caller goes on to the preview.
bool frmExternalParam::PrintValori()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr) {
        ShowError(GetMessageText(QStringLiteral("The print preview is not available."), 13004));
        return false;
    }
    UpDateStatistics();
    const QTreeWidgetItem *root = tvRoute->topLevelItem(0);
    const qint32 routeId = SelectedRouteID();
    const QString routeName = root ? root->text(0) : SelectedRouteName();
    SetBusy(true, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The progress counts are ignored here; the callback only keeps the window responding, which
    // relies on SetBusy having been called above.
    const QList<ManualRouteEntry> entries
        = CollectManualRouteEntries(Db(), routeId, [](qint32, qint32) { QCoreApplication::processEvents(); });
    const WriteOutcome laidOut
        = PrintManualRouteForm(printing->PreviewDocument(), CurrentDatabase.OrvantaName, routeName, entries);
    QApplication::restoreOverrideCursor();
    SetBusy(false, true);
    // The form is laid out even when its export copy could not be written.
    if (!laidOut.IsWritten())
        ShowError(laidOut.Reason);
    return true;
}

// Imports the file and turns the result into one message. It returns false when the import was not
// done or stopped early, and true when it ran through, even if single records were skipped or
// refused.
bool frmExternalParam::Manual_Route2Database(const QString &path)
{
    // Taken once, so the whole import is given the same transfer time.
    const double transDate = DateTimeToSerial(QDateTime::currentDateTime());
    const ManualRouteImport imported
        = ImportManualRouteFile(Db(), path, CurrentDatabase.RegisterID, transDate,
                                [this](qint32 done, qint32 n) { DrawProgress(n > 0 ? float(done) / float(n) : 0); });
    if (!imported.Done) {
        DrawProgress(0);
        ShowError(imported.Message);
        return false;
    }
    DrawProgress(1);
    QString summary = QStringLiteral("Measurements to transfer: ") + QString::number(imported.Measured) + kCrLf
        + QStringLiteral("Measurements transferred: ") + QString::number(imported.Stored);
    // Adds a paragraph only for a list that has records, so an import without exceptions shows
    // just the two totals.
    const auto records = [&summary](const QList<qint32> &list, const QString &what) {
        if (!list.isEmpty())
            summary += kCrLf + kCrLf + what + QStringLiteral(": ") + RecordList(list);
    };
    records(imported.Existing, QStringLiteral("Kept, a value of that date is stored already"));
    records(imported.Unreadable, RouteText("Skipped, the PointID or the value is not a number", 10150));
    records(imported.NoPoint, RouteText("Skipped, no manual-entry point has that PointID", 10151));
    records(imported.Failed, RouteText("Not stored, the database refused the value", 10152));
    // The database's error text belongs to the list of refused values, so it has to be added
    // before the next list is.
    if (!imported.Failed.isEmpty() && !imported.Error.isEmpty())
        summary += kCrLf + imported.Error;
    records(imported.NoteFailed, RouteText("Stored, but the comment did not reach the machine's note", 10153));
    // Stopped holds the number of the record at which the transfer ended, and 0 means it was not
    // cut short. The totals and lists gathered so far are shown together with the reason.
    if (imported.Stopped != 0) {
        // The database itself took no more: said as the failure it is, with its reason.
        summary += kCrLf + kCrLf
            + RouteText("The transfer stopped at %1: the database refused it", 13302).arg(RecordList({imported.Stopped}))
            + kCrLf + imported.StopReason;
        ShowError(summary);
        return false;
    }
    ShowInformation(summary);
    return true;
}

// The name runs against the direction of the data: this button writes a route from the database to
// a file, and cmdUnLoad reads a file into the database.
void frmExternalParam::CmdLoad_Click()
{
    const qint32 routeId = SelectedRouteID();
    if (routeId != 0 && !m_busy)
        TransferToExternalFile(routeId, SelectedRouteName());
}

void frmExternalParam::cmdPrint_Click()
{
    if (SelectedRouteID() == 0 || m_busy)
        return;
    // The preview opens only after the form has been laid out, and is skipped when no handler is
    // set.
    if (PrintValori() && ShowPreview)
        ShowPreview();
}

void frmExternalParam::cmdUnLoad_Click()
{
    if (m_busy)
        return;
    GCommonDialog dialog(Dialogs ? *Dialogs : QtCommonDialogRunner());
    QString path, title;
    QString filter = QStringLiteral("Manual Measurements File (*.mpr)|*.mpr");
    qint32 index = 1, flags = 0;
    bool readOnly = false;
    if (!dialog.VBGetOpenFileName(path, title, true, false, readOnly, true, filter, index, ProgramFolder(),
                                  QStringLiteral("Open a valid Manual Measurements File..."), QStringLiteral("MPR"),
                                  this, flags))
        return;
    // The file is examined before the user is asked and before the import starts, so an unusable
    // file ends here with its own message.
    const ManualRouteFileInfo info = GetRouteFileInfoManual(path, CurrentDatabase.RegisterID);
    // There is no default branch: a new status without a case of its own would leave the switch
    // and go on to the import.
    switch (info.Status) {
    case ManualRouteFileStatus::Usable:
        break;
    case ManualRouteFileStatus::BadDate:
        ShowError(QStringLiteral("Measurement date missing or invalid!"));
        return;
    case ManualRouteFileStatus::BadTime:
        ShowError(QStringLiteral("Measurement time missing or invalid!"));
        return;
    case ManualRouteFileStatus::ReadError:
        ShowError(QStringLiteral("Error opening file ") + path + kCrLf + QStringLiteral("Try again!"));
        return;
    case ManualRouteFileStatus::NotUsable:
        ShowError(QStringLiteral("File ") + path + kCrLf + QStringLiteral("cannot be opened!"));
        return;
    }
    if (info.Measured == 0) {
        ShowError(RouteText("This route not have measurements to be transferred", 9370) + QLatin1Char('!'));
        return;
    }
    // Both counts are shown as one pair, so a file of 12 records with 9 measured reads 12/9.
    const QString question = RouteText("File to download", 9367) + QLatin1Char(':') + kCrLf + path + kCrLf
        + RouteText("File Records", 9368) + QLatin1Char(':') + QString::number(info.Records) + QLatin1Char('/')
        + QString::number(info.Measured) + kCrLf + RouteText("Do you want to proceed", 9369) + QLatin1Char('?');
    if (!AskYesNo(question))
        return;
    Manual_Route2Database(path);
    // Empties the bar whatever the import returned, as a successful one leaves it full.
    DrawProgress(0);
}

void frmExternalParam::closeEvent(QCloseEvent *event)
{
    // A collection in progress reads the tree and the window.
    if (m_busy) {
        event->ignore();
        return;
    }
    // The closing protocol gets the state of the alarm box, so it has to run while the controls
    // still exist. A close refused above never reaches it.
    Closing.Run(Check1->isChecked());
    UserSettings &settings = UserSettings::Instance();
    // Pixels are stored as twips at 15 to the pixel, so an x of 200 is saved as 3000. Place
    // converts back with RouteTwipsToPixels, and the two must agree or the window would shift
    // between sessions.
    settings.SetGroupPositionTwips(kPlaceSection, QString(), UserSettings::Edge::Left, x() * 15);
    settings.SetGroupPositionTwips(kPlaceSection, QString(), UserSettings::Edge::Top, y() * 15);
    QWidget::closeEvent(event);
}

// Shows the window if the database is open, reusing one that is already there so that repeated
// calls do not pile up copies.
void ShowExternalParam()
{
    if (!CurrentDatabase.Connection->IsOpen())
        return;
    const QList<frmExternalParam *> open = OpenWindowsOf<frmExternalParam>();
    QWidget *window = open.isEmpty() ? nullptr : open.first();
    if (window == nullptr) {
        WindowOpener *opener = TheWindowOpener();
        window = new frmExternalParam(opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr);
        // A closed window deletes itself, so the next call builds a new one with a freshly read
        // route list.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A reused window may lie behind others, so it is also raised and activated.
    window->show();
    window->raise();
    window->activateWindow();
}
