/*
 * Moves routes between the database and files in both directions. Choosing a route in the list
 * rebuilds the tree beside it, and the export writes the nodes of that tree, while the import
 * hands a chosen file to RunRouteUnload. The file family supplies the collector's name and the
 * file extension. Questions, messages and reports go through callbacks that the constructor fills
 * with defaults and that can be replaced. Closing runs its final work once, and the functions at
 * the end open the window and register the commands.
 */
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/types.h"
#include "common/bytecodec.h"
#include "database/measurementcommon.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "instruments/k9/routeimport.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"
#include "common/driveinfo.h"
#include "instruments/k9/ui/routetransferflow.h"
#include "instruments/k9/ui/routetreenodes.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Dereferences the current connection unchecked, so a database has to be open before the window
// loads or transfers.
DbConnection &Db()
{
    return *CurrentDatabase.Connection;
}

} // namespace

frmVOVIZE9TransferFile::frmVOVIZE9TransferFile(QWidget *parent) : frmVOVIZE9TransferFile(parent, K9RouteFiles())
{
}

// Builds and connects the controls but leaves captions and route list empty; Load has to follow.
frmVOVIZE9TransferFile::frmVOVIZE9TransferFile(QWidget *parent, const RouteFileFamily &family)
    : QWidget(parent), m_family(family)
{
    setObjectName(QStringLiteral("frm%1TransferFile").arg(family.Collector));
    setAttribute(Qt::WA_DeleteOnClose);
    lvListRoute = new QTreeWidget(this);
    tvRoute = new QTreeWidget(this);
    tvRoute->setHeaderHidden(true);
    picInfo = new QLabel(this);
    picInfo->setAutoFillBackground(true);
    picInfo->setStyleSheet(QStringLiteral("background: #ffffc0; padding: 4px;"));
    picInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(19);
    Check1 = new QCheckBox(this);
    ckAutoReport = new QCheckBox(this);
    cmdUnLoad = new QPushButton(ProgramIcon(QStringLiteral("document-open")), QString(), this);
    CmdLoad = new QPushButton(ProgramIcon(QStringLiteral("document-save")), QString(), this);
    cmdExit = new QPushButton(ProgramIcon(QStringLiteral("application-exit")), QString(), this);

    auto *grid = new QGridLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(lvListRoute, 1);
    left->addWidget(picProg1);
    left->addWidget(Check1);
    left->addWidget(ckAutoReport);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdUnLoad);
    buttons->addWidget(CmdLoad);
    buttons->addWidget(cmdExit);
    left->addLayout(buttons);
    auto *right = new QVBoxLayout;
    right->addWidget(picInfo);
    right->addWidget(tvRoute, 1);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // A client area of 8640 x 4125 twips, the list and the tree in the
    // widths of their design (3645 and 4635 twips).
    grid->setColumnStretch(0, 3645);
    // Stretch factors count only in relation to each other, so the twip widths can be used as they
    // are: this column gets 4635 of 8280 parts, about 56 per cent.
    grid->setColumnStretch(1, 4635);
    // 8640 / 15 = 576 and 4125 / 15 = 275 pixels.
    resize(576, 275);
    // A fixed single border with a close box, no minimise or maximise box.
    setWindowFlags(windowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    SortRouteListOnColumnClick(lvListRoute);
    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { lvListRoute_Click(); });
    connect(lvListRoute, &QTreeWidget::itemDoubleClicked, this, [this] { lvListRoute_DblClick(); });
    connect(CmdLoad, &QPushButton::clicked, this, &frmVOVIZE9TransferFile::CmdLoad_Click);
    connect(cmdUnLoad, &QPushButton::clicked, this, &frmVOVIZE9TransferFile::cmdUnLoad_Click);
    // Inside the main window the MDI frame goes with the window.
    connect(cmdExit, &QPushButton::clicked, this, [this] { UnloadWindow(this); });

    // The callbacks set from here on are defaults. One that captures `this` must not be called
    // after the window is gone.
    AskYesNo = [this](const QString &question) {
        return QMessageBox::question(this, QCoreApplication::applicationName(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) {
        QMessageBox::critical(this, QCoreApplication::applicationName(), text);
    };
    // The owner is looked up when the report is shown, not when the window is built.
    ShowReport = [](const QString &report) { ShowRouteTransferReport(RouteWindowOwner(), report, QString(), false); };
    ShowUnloadInformation = [](const QStringList &problems) { ShowRouteUnloadInformation(RouteWindowOwner(), problems); };
    EditRoute = [](qint32 routeId) { ShowRouteEditor(2, routeId); };
    // Passes a function instead of the connection itself, so the connection is looked up when it
    // is needed.
    Alarms = DefaultAlarmClosingProtocol([]() -> DbConnection & { return Db(); });
    Reports = TheService<TransferReports>();
}

void frmVOVIZE9TransferFile::Load()
{
    setWindowTitle(Caption());
    lvListRoute->setToolTip(GetMessageText(QStringLiteral("Route stored into database"), 9013));
    Check1->setText(GetMessageText(QStringLiteral("Update alarms"), 9099));
    ckAutoReport->setText(GetMessageText(QStringLiteral("Automatic Alarm Report"), 349));
    cmdUnLoad->setText(GetMessageText(QStringLiteral("From file"), 9375));
    cmdUnLoad->setToolTip(GetMessageText(QStringLiteral("Unload the selected measured route from file to the database"), 9373));
    CmdLoad->setText(GetMessageText(QStringLiteral("To file"), 9374));
    CmdLoad->setToolTip(GetMessageText(QStringLiteral("Load the selected route from the database to file"), 9372));
    cmdExit->setText(GetMessageText(QStringLiteral("Exit"), 21));
    // 0 stands for metric, 1 for everything else. WriteRoute passes the value to the export
    // options, so a change of the user's setting counts from the next Load.
    UnitSetting = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric ? 0 : 1;
    DrawProgress(0);
    // Always centred: the place stored at the last closing is not applied.
    CentreRouteWindow(this);
    FillRouteList(Db(), lvListRoute, 3, false);
    // Called by hand because filling the list is no click: it shows the tree of the current route,
    // or disables the export when there is none.
    lvListRoute_Click();
}

// Rebuilds the tree from the database for the current row. Without a current row the tree and its
// figures stay as they are and just the export is disabled.
void frmVOVIZE9TransferFile::lvListRoute_Click()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    if (item == nullptr) {
        CmdLoad->setEnabled(false);
        return;
    }
    RouteRecordCount = 0;
    FillInstrumentRouteTree(Db(), tvRoute, RouteListRRID(item), item->text(0));
    UpDateStatistics();
    CmdLoad->setEnabled(true);
}

void frmVOVIZE9TransferFile::lvListRoute_DblClick()
{
    // After an edit the tree may no longer match the database, so it is built again as if the
    // route had been clicked.
    if (EditListedRoute(lvListRoute, EditRoute))
        lvListRoute_Click();
}

// Counts the tree as it stands, not the database. The total is kept because the export divides its
// progress by it.
qint32 frmVOVIZE9TransferFile::UpDateStatistics()
{
    const RouteTreeCounts counts = CountRouteTree(tvRoute);
    picInfo->setText(RouteTreeCountsText(counts));
    RouteRecordCount = counts.Records();
    return RouteRecordCount;
}

void frmVOVIZE9TransferFile::CmdLoad_Click()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    if (item == nullptr)
        return;
    TransferROUTE2VOVIZE9(RouteListRRID(item), item->text(0));
}

// `fileName` brings in the suggested name and is replaced only when the user confirms; the dialog
// writes to a copy, so cancelling leaves it unchanged.
bool frmVOVIZE9TransferFile::ChooseRouteFileName(QString &fileName)
{
    GCommonDialog dialog(Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner());
    const QString pattern = QStringLiteral("*.") + m_family.Extension;
    QString title = RouteFileTitle();
    // arg() applies to the literal alone and fills both places: for the extension "abc" it gives "
    // (*.abc)|*.abc", the text shown and the pattern after the bar.
    QString filter = RouteFileFilterName() + QStringLiteral(" (%1)|%1").arg(pattern);
    qint32 index = 1, flags = 0;
    QString name = fileName;
    if (!dialog.VBGetSaveFileName(name, title, true, filter, index, ProgramFolder(),
                                  GetMessageText(QStringLiteral("Save As"), 10020) + QStringLiteral("..."),
                                  m_family.Extension.toUpper(), this, flags))
        return false;
    fileName = name;
    return true;
}

// The content is taken from tvRoute and the identity from `routeId`, so the tree must already show
// that route. lvListRoute_Click sees to this when the route is chosen.
void frmVOVIZE9TransferFile::TransferROUTE2VOVIZE9(qint32 routeId, const QString &routeName)
{
    QString path = routeName + QLatin1Char('.') + m_family.Extension;
    if (!ChooseRouteFileName(path))
        return;
    UpDateStatistics();
    // The progress function below handles waiting events, so a click could start a second transfer
    // in the middle of this one if the buttons stayed enabled.
    EnableButtons(false);
    const QString rootText = tvRoute->topLevelItemCount() > 0 ? tvRoute->topLevelItem(0)->text(0) : routeName;
    // At least 1, so that a route without records does not divide by zero. With 20 records, 5 done
    // draw a quarter of the bar.
    const qint32 total = std::max(RouteRecordCount, 1);
    // The save dialog asked before replacing a file, so an existing one is replaced.
    const RouteExportResult result =
        WriteRoute(RouteNodesOfTree(tvRoute), CurrentRouteFileIdentity(routeId, rootText), path,
                   [this, total](qint32 done) {
                       // Handles waiting events so that the window can repaint while the export is
                       // still running.
                       QCoreApplication::processEvents();
                       DrawRoutePreparing(picProg1, float(done) / float(total));
                   });
    // The bar stands full behind the report if the file was written and empty if not; it is
    // cleared once the report has been shown.
    DrawProgress(result.IsWritten() ? 1 : 0);
    // An empty std::function throws when called, so a caller may clear ShowReport to suppress the
    // report. Otherwise it appears after a failed export as well.
    if (ShowReport)
        ShowReport(result.Report);
    EnableButtons(true);
    DrawProgress(0);
}

QString frmVOVIZE9TransferFile::Caption() const
{
    return GetMessageText(QStringLiteral("VOVIZE9 Route File Transfer"), 9371);
}

QString frmVOVIZE9TransferFile::RouteFileTitle() const
{
    return GetMessageText(QStringLiteral("VOVIZE9 Route file"), 10072);
}

QString frmVOVIZE9TransferFile::RouteFileFilterName() const
{
    return GetMessageText(QStringLiteral("VOVIZE9 Route File"), 10073);
}

// Joins the caller's nodes and identity with this window's unit setting and the two open
// databases. `progress` is handed on unchanged and receives the number of records done.
RouteExportResult frmVOVIZE9TransferFile::WriteRoute(const std::vector<RouteNodeEntry> &nodes,
                                                     const RouteFileIdentity &identity, const QString &path,
                                                     const std::function<void(qint32)> &progress)
{
    return ExportRouteFile(Db(), *CurrentDatabase.SettingsDatabase, nodes, RouteFileExportOptions(UnitSetting),
                           identity, path, true, false, progress);
}

void frmVOVIZE9TransferFile::cmdUnLoad_Click()
{
    GCommonDialog dialog(Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner());
    QString path, title;
    // Both values are filled in by one arg() call, so a percent sign in the first is not taken for
    // a place to fill.
    QString filter = QStringLiteral("%1 Route File (*.%2)|*.%2").arg(m_family.Collector, m_family.Extension);
    qint32 index = 1, flags = 0;
    bool readOnly = false;
    if (!dialog.VBGetOpenFileName(path, title, true, false, readOnly, true, filter, index, ProgramFolder(),
                                  QStringLiteral("Open a valid %1 Route File...").arg(m_family.Collector),
                                  m_family.Extension.toUpper(), this, flags))
        return;
    // Reached only with a chosen file; a cancelled dialog returns above without touching the
    // buttons.
    EnableButtons(false);
    // The unload reports back through this window's callbacks, in the order its structure expects
    // them, and moves the bar through DrawProgress.
    RunRouteUnload(path, {AskYesNo, ShowMessage, ShowUnloadInformation, [this](float f) { DrawProgress(f); }},
                   m_family);
    EnableButtons(true);
}

void frmVOVIZE9TransferFile::RunClosing()
{
    if (m_closed)
        return;
    // Set before the work starts, so that a further close event arriving meanwhile returns above
    // and the alarm and report steps are not run twice.
    m_closed = true;
    RunRouteWindowClosing(ckAutoReport->isChecked(), Check1->isChecked(), Reports, Alarms);
    StoreRouteWindowPlace(this, PlaceSection());
}

QString frmVOVIZE9TransferFile::PlaceSection() const
{
    return QStringLiteral("VOVIZE9_3");
}

void frmVOVIZE9TransferFile::closeEvent(QCloseEvent *event)
{
    // Runs before the base class, while the check boxes it reads still exist; the window deletes
    // itself after closing.
    RunClosing();
    QWidget::closeEvent(event);
}

void frmVOVIZE9TransferFile::DrawProgress(float fraction)
{
    DrawRouteProgress(picProg1, fraction);
}

void frmVOVIZE9TransferFile::EnableButtons(bool enabled)
{
    // The export also needs a route in the list: with an empty list this button stays disabled
    // even when the others come back.
    CmdLoad->setEnabled(enabled && lvListRoute->topLevelItemCount() > 0);
    cmdUnLoad->setEnabled(enabled);
    cmdExit->setEnabled(enabled);
}

frmVOVIZE9TransferFile *ShowVovizE9FileTransfer()
{
    // The window deletes itself on closing, which sets this pointer to null, so the next call
    // builds a new one. While it is open, a call brings it to the front without loading it again.
    static QPointer<frmVOVIZE9TransferFile> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    open = new frmVOVIZE9TransferFile;
    // With an opener the window becomes a child window before it is shown; without one this step
    // is skipped. Load follows in both cases.
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(open.data());
    open->show();
    open->Load();
    return open;
}

void RegisterK9Commands()
{
    // The lambda drops the returned window pointer, because a command returns nothing.
    RegisterCommand(QStringLiteral("ShowVovizE9FileTransfer"), std::function<void()>([] { ShowVovizE9FileTransfer(); }));
    RegisterCommand(QStringLiteral("ShowVovizE9RouteTransfer"), std::function<void()>([] {
                        frmVOVIZE9TransferRoute window(RouteWindowOwner(), SystemVolumeQueries());
                        // Modal from its first showing: exec() on a window already shown blocks nothing.
                        window.setModal(true);
                        // Shown ahead of Load so that it is on the screen while it fills; exec()
                        // then waits for the close, after which the window, a local object, is
                        // destroyed.
                        window.show();
                        window.Load();
                        window.exec();
                    }));
}
