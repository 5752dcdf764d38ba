/*
 * Runs the deletions and the upkeep of the current database behind one modal window. The option
 * buttons choose a mode, cmdOk_Click checks the input and asks, and Delete0, Delete1 or Delete2
 * packs the chosen values into a function that RunMode executes with progress, a summary and an
 * alarm refresh. cmdUpdate_Click goes its own way: statistics run on the open connection, while a
 * repair closes it, works on the file and opens the database again. That re-opening can destroy
 * the window, so the code behind it goes through guarded pointers, and MaintenanceReopenings tells
 * ShowDatabaseMaintenance that it took place.
 */
#include "database/ui/frmMaintenance.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/types.h"
#include "common/ui/frmCalendar.h"
#include "common/ui/frmP.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"
#include "database/ui/registeredlists.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr quint32 kProgressColour = RGB(0, 0, 192);

// How often a repair has re-opened the current database.
int MaintenanceReopenings = 0;

QString MaintenanceMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// The serial counts days, with the time of day as its fraction; only the day is kept.
QDate DateOfSerial(double serial)
{
    return SerialToDateTime(serial).date();
}

// "1.5 Mb": megabytes with one decimal, grouped by the system's separators.
QString Megabytes(double bytes)
{
    QLocale locale = QLocale::system();
    // The default options group the digits even where the system locale was set to omit the
    // separators.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    // The value passes through float, so it is rounded to about seven significant digits before it
    // is formatted: 1572864 bytes / 1024 / 1024 gives 1.5.
    return locale.toString(static_cast<double>(static_cast<float>(bytes / 1024.0 / 1024.0)), 'f', 1) + QStringLiteral(" Mb");
}

// Shared by cmdOk_Click and Delete1, so a bad count is refused in the same words on both ways in.
QString BadKeepCountText()
{
    return MaintenanceMsg("Type a whole number from 0 to 2147483647 as the number of measurements to keep.", 14094);
}

} // namespace

// Creates the widgets, lays them out, then loads texts and data. CurrentDatabase.Connection is
// dereferenced while the transfer list is filled, so it must exist before the window is built.
frmMaintenance::frmMaintenance(QWidget *parent) : SizedDialog(parent)
{
    setObjectName(QStringLiteral("frmMaintenance"));
    RegisterOpenWindow(this);
    AskYesNo = [this](const QString &question) {
        // Enter keeps the measurements.
        QMessageBox box(QMessageBox::Critical, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    // The window's messages carry no icon; its warnings the exclamation mark.
    ShowMessage = [this](const QString &text) { ShowPlainMessage(this, text); };
    ShowProblem = [this](const QString &text) { QMessageBox::warning(this, ProgramTitle(), text); };
    PickStartDate = [this](const QDate &start) { return PickDate(start, cmdCalendar1, MainWindowOwner()); };

    lblCaption1 = new QLabel(this);
    lblCaption2 = new QLabel(this);
    lblCaption3 = new QLabel(this);
    for (QLabel *caption : {lblCaption1, lblCaption2, lblCaption3}) {
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
    }
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(this);
        Option1[i]->setAutoExclusive(true);
        // clicked comes from the user only, so the setChecked calls in Option1_Click do not call
        // it again.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    Label5 = new QLabel(this);
    Label6 = new QLabel(this);
    // A QLabel has no click signal; eventFilter turns a mouse release on these two labels into the
    // choice of their mode.
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
    lblStart = new QLabel(this);
    txtStartDate = new QLineEdit(this);
    txtStartDate->setReadOnly(true);
    cmdCalendar1 = new QPushButton(this);
    Check1 = new QCheckBox(this);
    Check2 = new QCheckBox(this);
    lblCheck1 = new QLabel(this);
    lblCheck2 = new QLabel(this);
    txtNoRecords = new QLineEdit(QStringLiteral("30"), this);
    txtNoRecords->setAlignment(Qt::AlignCenter);
    txtNoRecords->setMaximumWidth(70);
    UpDown1 = new QScrollBar(Qt::Vertical, this);
    // The bar ends at 1000, but a larger count can be typed: the deletion reads the text field,
    // not the bar.
    UpDown1->setRange(0, 1000);
    // A vertical scroll bar has its minimum at the top; inverted, larger counts lie higher.
    UpDown1->setInvertedAppearance(true);
    UpDown1->setInvertedControls(true);
    // Equals the starting text of txtNoRecords. The signal is connected further down, so this call
    // does not write to the field.
    UpDown1->setValue(30);
    UpDown1->setFixedHeight(txtNoRecords->sizeHint().height());
    connect(UpDown1, &QScrollBar::valueChanged, this, [this](int v) { txtNoRecords->setText(QString::number(v)); });
    Combo1 = new QComboBox(this);
    Combo1->setEditable(false);
    Combo1->setMinimumWidth(260);
    Command1 = new QPushButton(this);
    cmdOk = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    cmdUpdate = new QPushButton(this);
    picProgress = new PictureBox(this);
    picProgress->setFixedHeight(20);

    connect(cmdCalendar1, &QPushButton::clicked, this, [this] { cmdCalendar1_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });

    // Layout: three mode blocks, the progress bar, the buttons.
    auto *grid = new QGridLayout;
    // row++ stands on the last widget of each grid line; a widget that is to share a line must be
    // added before that one.
    int row = 0;
    grid->addWidget(lblCaption1, row++, 0, 1, 4);
    grid->addWidget(Option1[0], row, 0);
    grid->addWidget(Label1, row, 1);
    grid->addWidget(lblStart, row++, 2, 1, 2);
    grid->addWidget(txtStartDate, row, 1);
    grid->addWidget(cmdCalendar1, row++, 2);
    grid->addWidget(Check1, row, 0);
    grid->addWidget(lblCheck1, row++, 1, 1, 3);
    grid->addWidget(lblCaption2, row++, 0, 1, 4);
    grid->addWidget(Option1[1], row, 0);
    grid->addWidget(Label2, row, 1);
    auto *count = new QHBoxLayout;
    count->addWidget(Label3);
    count->addWidget(txtNoRecords);
    count->setSpacing(2);
    count->addWidget(UpDown1);
    count->addWidget(Label4);
    count->addStretch();
    grid->addLayout(count, row++, 2, 1, 2);
    grid->addWidget(Check2, row, 0);
    grid->addWidget(lblCheck2, row++, 1, 1, 3);
    grid->addWidget(lblCaption3, row++, 0, 1, 4);
    grid->addWidget(Option1[2], row, 0);
    grid->addWidget(Label5, row++, 1, 1, 3);
    grid->addWidget(Label6, row++, 1, 1, 3);
    grid->addWidget(Combo1, row, 1, 1, 2);
    grid->addWidget(Command1, row++, 3);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addSpacing(6);
    outer->addWidget(picProgress);
    outer->addLayout(buttons);

    // Load.
    setWindowTitle(MaintenanceMsg("Database maintenance", 9480));
    lblCaption1->setText(MaintenanceMsg("Delete by time", 9481));
    Label1->setText(MaintenanceMsg("Delete all measurements older than", 203));
    cmdCalendar1->setText(MaintenanceMsg("Change", 38));
    lblCheck1->setText(MaintenanceMsg("Delete associated notes", 206));
    lblCheck2->setText(lblCheck1->text());
    lblCaption2->setText(MaintenanceMsg("Delete by number", 9482));
    Label2->setText(MaintenanceMsg("Delete all measurements excluding", 204));
    Label3->setText(MaintenanceMsg("last", 205));
    Label4->setText(MaintenanceMsg("Measurements", 198).toLower());
    lblCaption3->setText(MaintenanceMsg("Delete by Route", 9570));
    Label5->setText(MaintenanceMsg("Delete all measurements from a route", 9571));
    Label6->setText(MaintenanceMsg("Route download date", 9572) + QStringLiteral("/") + MaintenanceMsg("Time", 280));
    Command1->setText(MaintenanceMsg("Details", 330) + QStringLiteral("..."));
    cmdOk->setText(MaintenanceMsg("Ok", 114));
    cmdCancel->setText(MaintenanceMsg("Cancel", 115));
    Check1->setChecked(false);
    Check2->setChecked(false);
    lblCheck1->setEnabled(false);
    lblCheck2->setEnabled(false);
    // No mode is chosen at opening, so RefreshCtrl leaves OK disabled until the user picks one.
    for (QRadioButton *option : Option1)
        option->setChecked(false);
    // Whole days are counted back from today's midnight: opened on 31 March of a common year, the
    // limit is 31 December of the year before.
    StartDate = std::floor(DateTimeToSerial(QDateTime(QDate::currentDate(), QTime(0, 0)))) - 90;
    FillListTransferDates(*CurrentDatabase.Connection);
    RefreshCtrl();
    // The cases match those of cmdUpdate_Click. A server kind that is to offer an action needs a
    // case in both places, otherwise its button is hidden or does nothing.
    switch (CurrentDatabase.ServerKind) {
    case ServerKind::LocalSqlServer:
    case ServerKind::NetworkSqlServer:
        cmdUpdate->setText(QStringLiteral("Update"));
        break;
    case ServerKind::Oracle:
        cmdUpdate->setVisible(false);
        break;
    case ServerKind::AccessFile:
        cmdUpdate->setText(QStringLiteral("Repair"));
        break;
    default:
        cmdUpdate->setVisible(false);
        break;
    }
    DrawProgress(0, QStringLiteral("*"));
}

frmMaintenance::~frmMaintenance() = default;

// Any mouse button counts. The event is passed on in every case, so the labels still handle it
// themselves.
bool frmMaintenance::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1)
            Label1_Click();
        else if (watched == Label2)
            Label2_Click();
    }
    return QDialog::eventFilter(watched, event);
}

void frmMaintenance::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DrawProgress(0, QStringLiteral("*")); // at the size the layout gave it
}

// Derives the shown date and the enabled state of the mode controls from StartDate and the option
// buttons, so it has to run after either changes. Label1 and Label2 are left out on purpose of the
// enabling: they must take clicks while their mode is off.
void frmMaintenance::RefreshCtrl()
{
    const QDate start = DateOfSerial(StartDate);
    lblStart->setText(QLocale::system().toString(start, QLocale::LongFormat));
    txtStartDate->setText(QLocale::system().toString(start, QLocale::ShortFormat));
    const bool byTime = Option1[0]->isChecked();
    const bool byNumber = Option1[1]->isChecked();
    const bool byRoute = Option1[2]->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(lblStart), static_cast<QWidget *>(txtStartDate),
                       static_cast<QWidget *>(cmdCalendar1), static_cast<QWidget *>(Check1), static_cast<QWidget *>(lblCheck1)})
        w->setEnabled(byTime);
    for (QWidget *w : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(txtNoRecords), static_cast<QWidget *>(UpDown1),
                       static_cast<QWidget *>(Label4), static_cast<QWidget *>(Check2), static_cast<QWidget *>(lblCheck2)})
        w->setEnabled(byNumber);
    Combo1->setEnabled(byRoute);
    Command1->setEnabled(byRoute);
    cmdOk->setEnabled(byTime || byNumber || byRoute);
}

// Rebuilds Combo1 and TransferDates together. Entry i of one belongs to entry i of the other, and
// SelectedTransferDate relies on that.
void frmMaintenance::FillListTransferDates(DbConnection &db)
{
    Combo1->clear();
    TransferDates.clear();
    const auto dates = ReadTransferDates(db);
    // A failed read lists "(none)" as an empty database does.
    if (!dates || dates->isEmpty()) {
        Combo1->addItem(QStringLiteral("(none)"));
        // The 0 keeps both lists the same length and makes cmdOk_Click and Command1_Click refuse
        // this entry.
        TransferDates << 0.0;
    } else {
        const QLocale locale = QLocale::system();
        for (double date : *dates) {
            const QDateTime at = SerialToDateTime(date);
            Combo1->addItem(locale.toString(at.date(), QLocale::LongFormat) + QStringLiteral(" - ")
                            + at.time().toString(QStringLiteral("HH:mm")));
            // The exact serial is kept because the text shows minutes only: two transfers within
            // one minute read alike, and the text could not be turned back into the value the
            // deletion needs.
            TransferDates << date;
        }
    }
    Combo1->setCurrentIndex(0);
}

void frmMaintenance::Option1_Click(int index)
{
    // Qt ignores unchecking the checked button of an exclusive group, but checking the chosen one
    // clears the others. Going from 0 to 2, the pass for 0 has no effect and the pass for 2
    // switches both.
    for (int i = 0; i < 3; ++i)
        Option1[i]->setChecked(i == index);
    RefreshCtrl();
}

void frmMaintenance::Label1_Click()
{
    Option1_Click(0);
}

void frmMaintenance::Label2_Click()
{
    Option1_Click(1);
}

void frmMaintenance::cmdCalendar1_Click()
{
    const QDate picked = PickStartDate(DateOfSerial(StartDate));
    // An invalid date leaves the limit as it was. A picked one counts from its midnight, so the
    // limit stays a whole day.
    if (picked.isValid())
        StartDate = DateTimeToSerial(QDateTime(picked, QTime(0, 0)));
    RefreshCtrl();
}

// Gives 0 when nothing is selected, the same value as the "(none)" entry, so callers need a single
// test for "no transfer".
double frmMaintenance::SelectedTransferDate() const
{
    const int i = Combo1->currentIndex();
    return i >= 0 && i < TransferDates.size() ? TransferDates.at(i) : 0.0;
}

void frmMaintenance::cmdOk_Click()
{
    const QString question = MaintenanceMsg("Delete this measurement(s)", 133) + QStringLiteral("? ")
        + MaintenanceMsg("Would you like to proceed anyway?", 10035);
    // The three option buttons exclude each other, so one of the blocks below applies. Each asks
    // its question only after its own input has passed.
    if (Option1[0]->isChecked()) {
        if (AskYesNo(question))
            Delete0();
    }
    if (Option1[1]->isChecked()) {
        // A count that is no number is refused before anything is asked.
        if (!ParseKeepCount(txtNoRecords->text())) {
            ShowMessage(BadKeepCountText());
            return;
        }
        if (AskYesNo(question))
            Delete1();
    }
    if (Option1[2]->isChecked()) {
        // 0 is the "(none)" entry or no selection: there is nothing to ask about.
        if (SelectedTransferDate() == 0) {
            ShowProblem(MaintenanceMsg("No route to be deteled", 0) + QStringLiteral("!"));
            return;
        }
        if (AskYesNo(question)) {
            Delete2();
            // The list is read again after the run, whether it succeeded or was refused, and the
            // selection returns to the first entry.
            FillListTransferDates(*CurrentDatabase.Connection);
        }
    }
}

// Returns true when the caller has to stop. It must be called before the first change, as RunMode
// does before its busy state and the repair before it closes the connection.
bool frmMaintenance::RefuseReadOnly()
{
    if (!CurrentDatabase.IsReadOnly)
        return false;
    ShowMessage(MaintenanceMsg("The database is open for reading only: nothing was changed.", 14095));
    return true;
}

// Qt stacks override cursors, so each call with true needs one with false; a missing one would
// leave the wait cursor on the whole application.
void frmMaintenance::SetBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    cmdOk->setEnabled(!busy);
    cmdCancel->setEnabled(!busy);
    cmdUpdate->setEnabled(!busy);
    // Enabling cmdOk above ignores the mode; RefreshCtrl sets it back to disabled if no option is
    // chosen.
    if (!busy)
        RefreshCtrl();
}

void frmMaintenance::DrawProgress(float fraction, const QString &text)
{
    DrawProgressBar(*picProgress->canvas(), fraction, text, kProgressColour, 0);
    // repaint draws at once. The deletion runs in this same thread, so a queued update could stay
    // unseen until the work is over.
    picProgress->repaint();
}

// Runs one deletion on the current connection and reports on it. The mode function is called
// synchronously, and its outcome decides between the refusal text, "nothing deleted" and the
// summary.
void frmMaintenance::RunMode(const std::function<MaintenanceOutcome(DbConnection &, const MaintenanceProgress &)> &mode)
{
    if (RefuseReadOnly())
        return;
    SetBusy(true);
    const QString caption = MaintenanceMsg("Delete this measurement(s)", 133);
    DrawProgress(0, caption);
    // The progress function holds caption by reference, which is valid because it is used only
    // while mode runs.
    const MaintenanceOutcome outcome =
        mode(*CurrentDatabase.Connection, [this, &caption](float fraction) { DrawProgress(fraction, caption); });
    if (outcome.Done)
        DrawProgress(1, MaintenanceMsg("Done", 532));
    else
        DrawProgress(0, QStringLiteral("*"));
    // The busy state ends before any message opens, so the wait cursor does not lie over the
    // message box.
    SetBusy(false);
    if (!outcome.Done) {
        ShowMessage(MaintenanceMsg("Nothing was deleted: the database refused %1 (%2).", 14096)
                        .arg(outcome.FailedStep, DbErrorText(outcome.Error)));
        return;
    }
    const MaintenanceFigures &f = outcome.Figures;
    // A run can succeed and find nothing to delete. The alarm status is then left alone.
    if (!f.AnyDeleted()) {
        ShowMessage(MaintenanceMsg("No records has been deleted", 196));
        return;
    }
    const QString crlf = QStringLiteral("\r\n");
    // Builds one line of the summary: the message text for Notes with a figure of 3 gives "Notes :
    // 3".
    auto line = [](const char *english, qint32 number, qint32 figure) {
        return MaintenanceMsg(english, number) + QStringLiteral(" : ") + QString::number(figure);
    };
    ShowMessage(MaintenanceMsg("Total records deleted", 197) + crlf + crlf + line("Spectra measurements", 10045, f.Spectra) + crlf
                + line("Time signal measurements", 8005, f.TimeSignals) + crlf
                + line("Envelope spectra measurements", 10046, f.Envelopes) + crlf
                + line("Manual entry measurements", 8007, f.ManualValues) + crlf + line("Notes", 199, f.Notes));
    // Without the service the alarm steps are skipped. The status is marked stale first, so that
    // the refresh of the band already finds it so.
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>()) {
        alarms->MarkAlarmStatusStale();
        alarms->RefreshAlarmStatusBand();
    }
}

void frmMaintenance::Delete0()
{
    // Both values are copied into the function, so nothing that changes in the window during the
    // run can alter what is deleted.
    const double start = StartDate;
    const bool notes = Check1->isChecked();
    RunMode([start, notes](DbConnection &db, const MaintenanceProgress &progress) {
        return DeleteByDate(db, start, notes, progress);
    });
}

void frmMaintenance::Delete1()
{
    // Parsed again because Delete1 is public and can be called without cmdOk_Click; the function
    // below dereferences keep and needs it to hold a number.
    const std::optional<qint32> keep = ParseKeepCount(txtNoRecords->text());
    if (!keep) {
        ShowMessage(BadKeepCountText());
        return;
    }
    const bool notes = Check2->isChecked();
    RunMode([keep, notes](DbConnection &db, const MaintenanceProgress &progress) {
        return DeleteByNumber(db, *keep, notes, progress);
    });
}

void frmMaintenance::Delete2()
{
    // Read before the run starts. For 0 the method returns silently, since cmdOk_Click has already
    // told the user.
    const double transDate = SelectedTransferDate();
    if (transDate == 0)
        return;
    RunMode([transDate](DbConnection &db, const MaintenanceProgress &progress) {
        return DeleteByTransfer(db, transDate, progress);
    });
}

void frmMaintenance::Command1_Click()
{
    // Events are handled further down, before the report is printed; a second click on the button
    // must not start another report there.
    Command1->setEnabled(false);
    const double transDate = SelectedTransferDate();
    if (transDate <= 0) {
        ShowProblem(MaintenanceMsg("No downloaded route found", 0) + QStringLiteral("!"));
    } else {
        QApplication::processEvents();
        ShowDatabaseBusy(true);
        if (TransferReports *reports = TheService<TransferReports>())
            reports->PrintTransferReport(0, transDate, 0);
        ShowDatabaseBusy(false);
    }
    Command1->setEnabled(true);
}

void frmMaintenance::cmdCancel_Click()
{
    // The window is hidden and pending events are handled first, so the windows beneath can
    // repaint and the main window becomes active before reject() ends exec().
    hide();
    QApplication::processEvents();
    if (QWidget *owner = MainWindowOwner())
        owner->activateWindow();
    reject();
}

void frmMaintenance::cmdUpdate_Click()
{
    const qint32 kind = CurrentDatabase.ServerKind;
    if (kind == ServerKind::LocalSqlServer || kind == ServerKind::NetworkSqlServer) {
        SetBusy(true);
        const bool done = UpdateStatistics(*CurrentDatabase.Connection);
        SetBusy(false);
        ShowMessage(done ? MaintenanceMsg("Statistics are updated", 200) + QStringLiteral("!")
                         : MaintenanceMsg("Can't update statistics", 201) + QStringLiteral("!"));
        return;
    }
    // The button is hidden for the remaining kinds, but the method is public and has to refuse
    // them itself.
    if (kind != ServerKind::AccessFile)
        return;
    if (RefuseReadOnly())
        return;
    // Copied before the database is closed: the repair and the messages still need the path,
    // whatever CurrentDatabase holds later.
    const QString path = CurrentDatabase.Name;
    // Turns null if the window is destroyed during the re-opening, and is tested before the last
    // drawing.
    QPointer<frmMaintenance> self(this);
    DrawProgress(0, QStringLiteral("*"));
    // This program's own connection has to let go of the file before the repair works on it.
    // IsOpen stays false until OpenServer has answered.
    CurrentDatabase.Connection->Close();
    CurrentDatabase.IsOpen = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DrawProgress(0.1f, QStringLiteral("*"));
    const RepairOutcome outcome = RepairDatabaseFile(path, [this](float f) { DrawProgress(f, QStringLiteral("*")); });
    QApplication::restoreOverrideCursor();
    if (outcome.Done) {
        const QString crlf = QStringLiteral("\r\n");
        ShowMessage(QStringLiteral("Repair and compact successfully done!") + crlf + crlf
                    + QStringLiteral("Initial database file size: ") + Megabytes(outcome.InitialBytes) + crlf
                    + QStringLiteral("Final database file size: ") + Megabytes(outcome.FinalBytes));
    } else {
        // The file is never touched by a failed repair: say so, and what can be done.
        const QString crlf = QStringLiteral("\r\n");
        const QString file = QDir::toNativeSeparators(path);
        ShowProblem((outcome.Damaged ? QStringLiteral("Repair unsuccessful!") : QStringLiteral("Compact unsuccessful!"))
                    + crlf + outcome.Reason + crlf + crlf
                    + QStringLiteral("The database file was left as it was: ") + file + crlf
                    + (outcome.Damaged ? QStringLiteral("Restore it from a backup copy of the database; until then "
                                                        "Orvanta goes on using it as it is.")
                                       : QStringLiteral("Make room on its drive, close other programs that use it "
                                                        "and repair again.")));
    }
    // Re-opening closes the other windows, this one included.
    bool readOnly = false;
    // Counted before the attempt, so the command bar is brought up to date even if the database
    // does not open again. It also counts after a failed repair, as the database was closed for
    // that too.
    ++MaintenanceReopenings;
    CurrentDatabase.IsOpen = OpenServer(true, readOnly);
    CurrentDatabase.IsReadOnly = readOnly;
    // From here on the window may be gone; no member may be used without this test.
    if (self && !IsUnloaded(self))
        DrawProgress(0, QStringLiteral("*"));
}

void ShowDatabaseMaintenance()
{
    // Compared after the window closes: 2 before and 3 after means that a repair ran and the
    // command bar has to follow.
    const int reopenings = MaintenanceReopenings;
    // The repair can destroy the window while exec() is still running, so a plain pointer could
    // dangle afterwards.
    QPointer<frmMaintenance> window = new frmMaintenance(MainWindowOwner());
    window->exec();
    if (window && !IsUnloaded(window))
        window->deleteLater();
    // Only a repair re-opens the database (and closes every other window):
    // the command bar then follows the database. Closed without one, the
    // window leaves the bar as it was.
    if (MaintenanceReopenings == reopenings)
        return;
    if (WindowOpener *opener = TheWindowOpener())
        opener->UpdateCommandBarState();
}
