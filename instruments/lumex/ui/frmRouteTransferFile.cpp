/*
 * Lists the routes held in a ".tr4" file and unloads the selected one into the current database.
 * The constructor builds the controls, installs default handlers for questions and reports, and
 * opens the remembered file. Opening fills the list through FillRouteFileSummary, and Transfer
 * hands the chosen row to UnloadLumexRouteFile, with progress coming back through DrawBar. The
 * stored counts of the transfers add up in the window and decide, when it closes, whether the
 * alarm step runs. Closing goes through done(), which runs that work before the dialog goes away.
 */
#include "instruments/lumex/ui/frmRouteTransferFile.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/types.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/transferfile.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/lumex/lumexroutetransferfile.h"
#include "routes/ui/frmRouteTransferError.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString LumexFileWindowMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

} // namespace

frmRouteTransferFile::frmRouteTransferFile(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmRouteTransferFile"));
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(17);
    lvListLX = new QTreeWidget(this);
    lvListLX->setRootIsDecorated(false);
    lvListLX->setSelectionMode(QAbstractItemView::SingleSelection);
    lvListLX->header()->setSectionsClickable(true);
    // The columns a file's routes fill, before any file is opened.
    ShowListColumns();
    cmdFile = new QPushButton(LumexFileWindowMsg("File", 268), this);
    cmdTransfer = new QPushButton(LumexFileWindowMsg("Transfer", 28), this);
    cmdTransfer->setEnabled(false);
    Check1 = new QCheckBox(LumexFileWindowMsg("Update alarms", 9099), this);
    Check1->setChecked(true);
    ckAutoReport = new QCheckBox(LumexFileWindowMsg("Automatic Alarm Report", 349), this);
    cmdExit = new QPushButton(LumexFileWindowMsg("Exit", 21), this);
    auto *checks = new QVBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(ckAutoReport);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdFile);
    bottom->addWidget(cmdTransfer);
    bottom->addStretch();
    bottom->addLayout(checks);
    bottom->addStretch();
    bottom->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picProg1);
    layout->addWidget(lvListLX, 1);
    layout->addLayout(bottom);
    // A fixed dialog border, centred on the screen by its frame.
    setFixedSize(480, 320);
    CentreOuter(this, nullptr);

    AskYesNo = [this](const QString &text) {
        return QMessageBox::question(this, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes)
               == QMessageBox::Yes;
    };
    ShowReport = [this](const QString &report) { ShowRouteTransferReport(this, report, QString(), false); };
    PrintTransferReport = [](quint8 alarmKind, double transDate, qint32 rows) {
        // With no report service registered, the closing report is silently skipped.
        if (TransferReports *reports = TheService<TransferReports>())
            reports->PrintTransferReport(alarmKind, transDate, rows);
    };
    // The connection is looked up when the protocol asks for it, not captured here, so the step
    // works on the connection current at that moment.
    Closing = DefaultAlarmClosingProtocol([]() -> DbConnection & { return *CurrentDatabase.Connection; });
    connect(cmdFile, &QPushButton::clicked, this, &frmRouteTransferFile::cmdFile_Click);
    connect(cmdTransfer, &QPushButton::clicked, this, &frmRouteTransferFile::cmdTransfer_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(lvListLX, &QTreeWidget::itemClicked, this, [this] { ActivateLX2ROUTE_Transfer(); });
    connect(lvListLX->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The direction flips before sorting and m_ascending starts true, so the first click on a
        // heading sorts descending and the second ascending. One flag serves all the columns:
        // clicking another heading also reverses the last direction.
        m_ascending = !m_ascending;
        lvListLX->setSortingEnabled(true);
        lvListLX->sortItems(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });

    // Fixed once per window: each transfer made here and the report printed on closing receive
    // this same value, however long the window stays open.
    TransferDate = DateTimeToSerial(QDateTime::currentDateTime());
    QString last = UserSettings::Instance().Get(UserKey::RouteTransferFileName);
    if (last.isEmpty()) {
        // Kept under the transfer-file window's key before each window had its own.
        const QString shared = UserSettings::Instance().Get(UserKey::TransferFileName);
        // The other key may hold a file of another type, so its value is taken on the extension
        // alone. Once such a file opens, its path is saved under this window's own key and this
        // fallback is no longer reached.
        if (shared.endsWith(QStringLiteral(".tr4"), Qt::CaseInsensitive))
            last = shared;
    }
    OpenRouteTransferFile(last);
}

void frmRouteTransferFile::DrawBar(float fraction, const QString &text)
{
    // A picture box without a canvas skips the drawing. repaint() paints at once instead of
    // queuing an update, so the bar moves while a transfer still occupies the click handler.
    if (auto canvas = picProg1->canvas())
        DrawProgressBar(*canvas, fraction, text, RGB(0, 0, 192), 0);
    picProg1->repaint();
}

// Reads the file before touching the list, RouteFilePath or the saved setting, so a refused file
// leaves all three as they were. A blank path is accepted: it is stored, but the list is not
// cleared. Each way out passes through ActivateLX2ROUTE_Transfer, which makes the Transfer button
// match the list.
void frmRouteTransferFile::OpenRouteTransferFile(const QString &path)
{
    const QString caption = LumexFileWindowMsg("Transfer route from external file", 631) + QStringLiteral(": ");
    if (path.contains(QChar(0))) {
        setWindowTitle(caption + LumexFileWindowMsg("(No file selected)", 632));
        ActivateLX2ROUTE_Transfer();
        return;
    }
    MeasurementList list;
    bool filled = false;
    if (!path.trimmed().isEmpty()) {
        DecodeReport report;
        filled = FillRouteFileSummary(path, CurrentDatabase.RegisterID, list, &report);
        if (report.IsRefused()) {
            // Said once the window is up, naming the file and why. A file that
            // cannot be read is not taken: the window stays on the file it
            // listed last, and that file stays the one opened next time.
            const QString text = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), report.RefusedReason);
            // The constructor also comes here, before the window is shown, so the warning waits
            // for the event loop. With this as context object, the call is dropped if the window
            // is destroyed first.
            QTimer::singleShot(0, this, [this, text] { ShowWarning(this, text); });
            if (RouteFilePath.trimmed().isEmpty())
                setWindowTitle(caption + LumexFileWindowMsg("(No file selected)", 632));
            ActivateLX2ROUTE_Transfer();
            return;
        }
    }
    RouteFilePath = path;
    UserSettings::Instance().Set(UserKey::RouteTransferFileName, path);
    setWindowTitle(caption + path);
    if (!path.trimmed().isEmpty()) {
        lvListLX->clear();
        ShowListColumns();
        if (filled) {
            for (const MeasurementListItem &row : list.Items) {
                auto *item = new QTreeWidgetItem(lvListLX);
                item->setText(0, row.Text);
                // Sub-items start one column to the right of the name: SubItems[0] goes to column
                // 1 (total), SubItems[1] to column 2 (measured), SubItems[2] to column 3 (the
                // hidden database ID).
                for (int c = 0; c < row.SubItems.size(); ++c)
                    item->setText(c + 1, row.SubItems.at(c));
                item->setData(0, RowTagRole, row.Tag);
                item->setData(0, TreePictureRole, row.Icon);
                item->setIcon(0, TreeImage(row.Icon));
            }
            // Transfer works on the current item, so selecting the first row lets it run without a
            // click in the list.
            if (lvListLX->topLevelItemCount() > 0)
                lvListLX->setCurrentItem(lvListLX->topLevelItem(0));
        }
    }
    ActivateLX2ROUTE_Transfer();
}

void frmRouteTransferFile::ShowListColumns()
{
    lvListLX->setColumnCount(4);
    lvListLX->setHeaderLabels({LumexFileWindowMsg("Route name", 482), LumexFileWindowMsg("Total", 483),
                               LumexFileWindowMsg("Measured", 319), QStringLiteral("DatabaseID")});
    // Hidden from the user but still needed: cmdTransfer_Click reads the database ID from this
    // column's text.
    lvListLX->setColumnHidden(3, true);
    lvListLX->header()->setStretchLastSection(false);
    lvListLX->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The two counts as wide as the wider heading.
    const int number = std::max(lvListLX->header()->sectionSizeHint(1), lvListLX->header()->sectionSizeHint(2));
    lvListLX->setColumnWidth(1, number);
    lvListLX->setColumnWidth(2, number);
}

void frmRouteTransferFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DrawBar(0, QStringLiteral("*"));
}

// Also resets the progress bar, so a click on a row clears the full bar left by the previous
// transfer.
void frmRouteTransferFile::ActivateLX2ROUTE_Transfer()
{
    // Nothing listed, nothing to transfer.
    cmdTransfer->setEnabled(lvListLX->topLevelItemCount() > 0);
    DrawBar(0, QStringLiteral("*"));
}

void frmRouteTransferFile::cmdFile_Click()
{
    GCommonDialog dialog(Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner());
    QString name, title;
    QString filter = LumexFileWindowMsg("Transfer file", 410) + QStringLiteral(" (*.tr4)|*.tr4");
    qint32 index = 1, flags = 0;
    bool readOnly = false;
    // The dialog starts in the folder of the file in use; with none, the folder is passed empty.
    // Cancelling leaves the window unchanged.
    const QString folder = RouteFilePath.isEmpty() ? QString() : QFileInfo(RouteFilePath).absolutePath();
    if (!dialog.VBGetOpenFileName(name, title, true, false, readOnly, true, filter, index, folder, QString(),
                                  QString(), this, flags))
        return;
    ChooseFile(name);
}

// The extension test ignores case and appends rather than replaces: "a.TR4" stays as it is, "a"
// becomes "a.tr4" and "a.txt" becomes "a.txt.tr4".
void frmRouteTransferFile::ChooseFile(const QString &chosen)
{
    QString name = chosen.trimmed();
    if (name.right(4).compare(QStringLiteral(".tr4"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".tr4");
    OpenRouteTransferFile(name);
}

void frmRouteTransferFile::cmdTransfer_Click()
{
    QTreeWidgetItem *item = lvListLX->currentItem();
    if (lvListLX->topLevelItemCount() == 0 || item == nullptr)
        return;
    // A row tagged "X" needs a yes before it is transferred. If AskYesNo is empty, the answer
    // counts as no.
    if (item->data(0, RowTagRole).toString() == QStringLiteral("X")
        && !(AskYesNo
             && AskYesNo(LumexFileWindowMsg("This route seems not to be for this database.", 5002)
                         + QStringLiteral("\r\n\r\n") + LumexFileWindowMsg("Do you want proceed anyway?", 510))))
        return;
    const QString route = item->text(0).trimmed();
    if (route.isEmpty())
        return;
    // Stays disabled after the transfer too, until a row is clicked or a file is opened, since
    // both go through ActivateLX2ROUTE_Transfer.
    cmdTransfer->setEnabled(false);
    DrawBar(0, QStringLiteral("*"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LumexRouteFileResult result =
        UnloadLumexRouteFile(*CurrentDatabase.Connection, RouteFilePath, route, item->text(3).toInt(), TransferDate,
                             [this](float fraction, const QString &text) { DrawBar(fraction, text); });
    // Override cursors stack, so this must pair with the set above. It comes before the report,
    // which would otherwise be shown under the wait cursor.
    QApplication::restoreOverrideCursor();
    DrawBar(1, QStringLiteral("*"));
    // Added up rather than assigned: if a first transfer stores 3 spectra and a second stores
    // nothing, the total stays 3 and closing still runs the alarm step.
    SpectraStored += result.Spectra.Stored;
    TimeSignalsStored += result.TimeSignals.Stored;
    EnvelopesStored += result.Envelopes.Stored;
    if (ShowReport)
        ShowReport(result.Report);
}

void frmRouteTransferFile::done(int result)
{
    // Every way out (Exit, the close box, Escape) passes here once.
    if (!m_closed) {
        // Set before RunClosing, so that a second close request arriving while the report or the
        // alarm step is running does not start them again.
        m_closed = true;
        RunClosing();
    }
    QDialog::done(result);
}

// Must run while the check boxes still exist, hence before QDialog::done, which can lead to
// deletion under WA_DeleteOnClose. The report depends on its box alone and is printed even if
// nothing was stored.
void frmRouteTransferFile::RunClosing()
{
    if (ckAutoReport->isChecked() && PrintTransferReport)
        PrintTransferReport(0, TransferDate, 5);
    // The "Update alarms" box does not decide whether the step runs, only the flag it gets: with
    // something stored and the box cleared, Run is still called, with false.
    if (SpectraStored + TimeSignalsStored + EnvelopesStored > 0)
        Closing.Run(Check1->isChecked());
}

// Each call opens a new window, which WA_DeleteOnClose frees when it closes. Without an opener, or
// when its owner is not a widget, the window has no parent.
void ShowLumexRouteFileTransfer()
{
    WindowOpener *opener = TheWindowOpener();
    auto *window = new frmRouteTransferFile(opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow())
                                                              : nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
