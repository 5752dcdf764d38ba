/*
 * Imports the measurements of a Brisel route file into the open database. OpenFileClicked reads a
 * chosen file into File and shows its details; TransferJX2ROUTE then runs the import in the user
 * interface thread and reports the result. The progress callback pumps the event loop, so the
 * abort button, the abort key and the close box work during the import: they set AbortRequested,
 * which the import polls. Busy guards against re-entry in that time, and a close asked for
 * meanwhile is kept in m_closePending until the import returns. The alarm work is left to
 * closeEvent, which uses the counts in LastImport.
 */
#include "instruments/brisel/ui/frmJXFileTransfer.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/types.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "routes/ui/frmRouteTransferError.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QString JXFileTransferMsg(const char *text, qint32 number)
{
    return GetMessageText(QString::fromUtf8(text), number);
}

// The width of the widest download-date label: every month and weekday in
// the long formats, two-digit days, a late morning and a late evening time.
int WidestDownloadDate(const QFontMetrics &metrics)
{
    int widest = 0;
    // Days 22 to 28 exist in February too, so each date is valid; 12 months, 7 days and 2 times
    // give 168 labels to measure.
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day) // each weekday once
            for (const QTime time : {QTime(11, 59, 59), QTime(23, 59, 59)})
                widest = std::max(widest,
                                  metrics.horizontalAdvance(DownloadDateLabel(QDateTime(QDate(2026, month, day), time))));
    return widest;
}

} // namespace

frmJXFileTransfer::frmJXFileTransfer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmJXFileTransfer"));
    setWindowTitle(JXFileTransferMsg("Brisel Transfer form File", 9183));
    // Returns the chosen path, or an empty string when the dialog is cancelled. Being a
    // replaceable function, it can be swapped for one that shows no dialog.
    ChooseTransferFile = [this]() -> QString {
        GCommonDialog dialog;
        QString name, title;
        bool readOnly = false;
        QString filter = QStringLiteral("BRISEL Route File (*.jxr)|*.jxr");
        qint32 index = 1;
        qint32 flags = 0;
        if (!dialog.VBGetOpenFileName(name, title, true, false, readOnly, false, filter, index, ProgramFolder(),
                                      QStringLiteral("Open BRISEL Route File..."), QStringLiteral("JXR"), this, flags))
            return QString();
        return name;
    };
    ShowReport = [this](const QString &report) { ShowRouteTransferReport(this, report, QString(), false); };

    Command1 = new QPushButton(JXFileTransferMsg("Open File", 9184), this);
    Command1->setToolTip(JXFileTransferMsg("Open a Brisel Transfer File (.JXR)", 9186));
    cmdUnLoad = new QPushButton(JXFileTransferMsg("Transfer", 28), this);
    cmdUnLoad->setToolTip(JXFileTransferMsg("Unload the selected Brisel Route File to the database", 9185));
    cmdAbort = new QPushButton(JXFileTransferMsg("Abort", 9014), this);
    cmdExit = new QPushButton(JXFileTransferMsg("Exit", 21), this);
    Check1 = new QCheckBox(JXFileTransferMsg("Update alarms", 9099), this);
    ckAutoReport = new QCheckBox(JXFileTransferMsg("Automatic Alarm Report", 349), this);
    txtFileName = new QLineEdit(QStringLiteral("(no file)"), this);
    txtFileName->setReadOnly(true);
    lblSerialNo = new QLabel(QStringLiteral("Serial:"), this);
    lblVersion = new QLabel(QStringLiteral("Firmware version:"), this);
    lblDownload = new QLabel(QStringLiteral("Download date:"), this);
    lblRecord = new QLabel(QStringLiteral("Record:"), this);
    lblRouteName = new QLabel(QStringLiteral("ROUTE:"), this);
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(20);

    auto *grid = new QGridLayout(this);
    auto *brisel = new QLabel(QStringLiteral("BRISEL"), this);
    QFont heading = brisel->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 6);
    brisel->setFont(heading);
    grid->addWidget(brisel, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File name:"), this), 1, 0);
    grid->addWidget(txtFileName, 1, 1, 1, 3);
    grid->addWidget(lblSerialNo, 2, 0, 1, 2);
    grid->addWidget(lblVersion, 2, 2, 1, 2);
    // The download date on a row of its own, as wide as its longest text.
    grid->addWidget(lblDownload, 3, 0, 1, 4);
    grid->addWidget(lblRecord, 4, 0, 1, 4);
    grid->addWidget(lblRouteName, 5, 0, 1, 4);
    grid->addWidget(picProg1, 6, 0, 1, 4);
    grid->addWidget(Check1, 7, 0, 1, 2);
    grid->addWidget(ckAutoReport, 7, 2, 1, 2);
    grid->addWidget(Command1, 8, 0);
    grid->addWidget(cmdUnLoad, 8, 1);
    grid->addWidget(cmdAbort, 8, 2);
    grid->addWidget(cmdExit, 8, 3);
    // Set before the window's size is fixed below, because sizeHint takes this minimum into
    // account; a long date put in later then still fits.
    lblDownload->setMinimumWidth(WidestDownloadDate(lblDownload->fontMetrics()) + 2 * lblDownload->margin());
    // A fixed border with a close box, no minimise or maximise box.
    setWindowFlags(windowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The larger of hint and minimum is taken for width and height separately: a hint of 480 by
    // 300 gives 520 by 300.
    setFixedSize(sizeHint().expandedTo(QSize(520, 260)));

    cmdUnLoad->setEnabled(false);
    cmdAbort->setEnabled(false);
    connect(Command1, &QPushButton::clicked, this, &frmJXFileTransfer::OpenFileClicked);
    connect(cmdUnLoad, &QPushButton::clicked, this, &frmJXFileTransfer::TransferJX2ROUTE);
    // The click just raises the flag; the import sees it when it next calls its abort callback.
    connect(cmdAbort, &QPushButton::clicked, this, [this] { AbortRequested = true; });
    // Inside the main window the frame goes with the window.
    connect(cmdExit, &QPushButton::clicked, this, [this] { UnloadWindow(this); });
    // Taken once when the window is made: the transfers of this window and the closing work share
    // this one date.
    TransferDate = DateTimeToSerial(QDateTime::currentDateTime());
    PreviewBriselAbortKey(this, AbortRequested);
    DrawProgressBar(0);
}

void frmJXFileTransfer::DrawProgressBar(double fraction, const QString &text)
{
    // The leading colons pick the global drawing function; without them the name would find this
    // method.
    if (auto canvas = picProg1->canvas())
        ::DrawProgressBar(*canvas, float(fraction), text, RGB(0, 0, 192), 0);
    picProg1->update();
    // A bar drawn before the window is laid out is drawn again at its size.
    picProg1->setRedrawOnResize([this, fraction, text] { DrawProgressBar(fraction, text); });
}

void frmJXFileTransfer::ClearLabels()
{
    lblSerialNo->setText(QStringLiteral("Serial: "));
    lblVersion->setText(QStringLiteral("Firmvare: "));
    lblDownload->setText(QStringLiteral("Download date: "));
    lblRecord->setText(QStringLiteral("Records: "));
    lblRouteName->setText(QStringLiteral("ROUTE: "));
}

void frmJXFileTransfer::OpenFileClicked()
{
    // Events are handled during an import, so this keeps File from being replaced while the import
    // reads it.
    if (Busy)
        return;
    const QString path = ChooseTransferFile ? ChooseTransferFile() : QString();
    // A cancelled choice leaves the file opened before, its labels and the transfer button as they
    // were.
    if (path.isEmpty())
        return;
    txtFileName->setText(path);
    // Read into a local first, so a failed open never leaves a half-filled File behind.
    BriselTransferFile file;
    QString message;
    if (OpenTransferFile(path, file, message) != BriselFileOpen::Opened) {
        // FileOpen, not the content of File, tells whether there is something to transfer; File
        // keeps its old content here.
        FileOpen = false;
        cmdUnLoad->setEnabled(false);
        ClearLabels();
        txtFileName->setText(QStringLiteral("(no file)"));
        Services.ShowError(message);
        return;
    }
    File = file;
    FileOpen = true;
    // UpdateLabels must give at least five texts in this order: serial number, version, download
    // date, record, route name. The at calls do not allow a shorter list.
    const QStringList labels = UpdateLabels(File.Info);
    lblSerialNo->setText(labels.at(0));
    lblVersion->setText(labels.at(1));
    lblDownload->setText(labels.at(2));
    lblRecord->setText(labels.at(3));
    lblRouteName->setText(labels.at(4));
    cmdUnLoad->setEnabled(true);
}

void frmJXFileTransfer::TransferJX2ROUTE()
{
    if (!FileOpen || Busy || !CurrentDatabase.Connection || !CurrentDatabase.Connection->IsOpen())
        return;
    // Counts milliseconds for the report, which shows seconds: 2500 becomes 2.5.
    QElapsedTimer clock;
    clock.start();
    // The question comes up just when the file's database differs from the open one. Answering no
    // returns before Busy or a button is changed, so there is nothing to restore.
    if (File.Info.DataBaseID != CurrentDatabase.RegisterID
        && !Services.AskYesNo(JXFileTransferMsg("This route seems not to be for this database.", 5002) + QStringLiteral("\r\n\r\n")
                     + JXFileTransferMsg("Do you want proceed anyway?", 510)))
        return;
    // Set before the first event is pumped: from here on a second transfer or file choice returns
    // at once, and a close is postponed.
    Busy = true;
    for (QWidget *w : {static_cast<QWidget *>(cmdUnLoad), static_cast<QWidget *>(cmdExit),
                       static_cast<QWidget *>(Command1)})
        w->setEnabled(false);
    cmdAbort->setEnabled(true);
    // Cleared before each import; a flag left from an earlier abort would stop the new one at its
    // first check.
    AbortRequested = false;
    DrawProgressBar(0);
    BriselRecordStore store(*CurrentDatabase.Connection, TransferDate);
    LastImport = ImportTransferFile(
        File, store, [this] { return AbortRequested; },
        [this](double fraction, const QString &text) {
            // A null text stands for the bar's standard text, passed as an asterisk; an empty but
            // non-null text is drawn as it is.
            DrawProgressBar(fraction, text.isNull() ? QStringLiteral("*") : text);
            // Lets clicks, keys and repaints through while the import holds the thread; without it
            // an abort request would not arrive before the end.
            QCoreApplication::processEvents();
        });
    // Cleared before the window is closed below, since closeEvent would otherwise postpone the
    // close again.
    Busy = false;
    const bool closing = m_closePending;
    if (!LastImport.Read)
        Services.ShowError(QStringLiteral("Unable to open the transfer file: ") + File.Path + QLatin1Char('!'));
    else if (!closing)
        ShowReport(BriselFileReport(File.Info, LastImport, double(clock.elapsed()) / 1000.0));
    DrawProgressBar(0);
    cmdExit->setEnabled(true);
    cmdUnLoad->setEnabled(true);
    Command1->setEnabled(true);
    cmdAbort->setEnabled(false);
    // The postponed close comes last, after the buttons are restored, and no member is used after
    // it.
    if (closing)
        UnloadWindow(this);
}

void frmJXFileTransfer::keyPressEvent(QKeyEvent *event)
{
    // A key not taken as the abort key goes on to the normal handling.
    if (!TakeBriselAbortKey(event, AbortRequested))
        QWidget::keyPressEvent(event);
}

void frmJXFileTransfer::closeEvent(QCloseEvent *event)
{
    if (Busy) {
        // The import stops after the row in hand, then the window closes.
        AbortRequested = true;
        m_closePending = true;
        event->ignore();
        return;
    }
    // Reached when no import runs, so the postponed request is now being carried out and is
    // dropped.
    m_closePending = false;
    // The sum tells whether the last import brought anything: 0 measurements and 3 spectra count
    // as new data, 0 and 0 do not.
    RunBriselClosing(Services, ckAutoReport->isChecked(), TransferDate, LastImport.Measurements + LastImport.Spectra > 0,
                     Check1->isChecked());
    event->accept();
}

void RegisterBriselFileCommands()
{
    RegisterCommand(QStringLiteral("ShowBriselFileTransfer"), std::function<void()>([] {
                        // One window: opened again, it comes to the front.
                        static QPointer<frmJXFileTransfer> open;
                        WindowOpener *opener = TheWindowOpener();
                        if (opener == nullptr)
                            return;
                        // Noted before the pointer is filled, so the centring below is done for a
                        // new window and one already open stays where the user moved it.
                        const bool opened = open != nullptr;
                        if (!opened)
                            open = new frmJXFileTransfer;
                        opener->ShowAsChildWindow(open.data());
                        // Centred by its frame on the main window's client area.
                        if (!opened)
                            CentreInClientArea(open.data());
                    }));
}
