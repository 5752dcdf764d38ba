/*
 * Shows the diagnosis dialog, in which the user picks a machine from a tree and has its report
 * made for the print preview. The node handler turns the selection into enabled buttons and a
 * message, and cmdPrint_Click runs the diagnosis for the latest measurement and for one to compare
 * it with, then prints the results. Events are processed during these runs, so clicks, timer ticks
 * and close requests can arrive in the middle of one. The m_running flag therefore guards the
 * handlers: it refuses a second run, keeps the buttons off and holds the window open.
 * ShowDiagnosis keeps to a single window, which deletes itself when closed.
 */
#include "alarms/diagnosis/ui/frmDiag.h"

#include "alarms/diagnosis/alarmconstants.h"
#include "alarms/diagnosis/diagnosisreport.h"
#include "alarms/diagnosis/diagnosisrun.h"
#include "alarms/diagnosis/ui/frmDiagDetails.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "common/programicons.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The hook lives in a function-local static, so it is constructed on first use and shared by all
// windows. While it is empty the details dialog is executed normally.
frmDiag::DetailsHook &DetailsHookSlot()
{
    static frmDiag::DetailsHook hook;
    return hook;
}

// The progress lines of a run go to the message box; the interface keeps
// answering between directions.
class MessageBoxProgress : public DiagnosisProgress
{
public:
    explicit MessageBoxProgress(std::function<void(const QString &)> append) : m_append(std::move(append)) {}
    void AppendLine(const QString &line) override { m_append(line); }
    // This is where user input and the progress timer get their turn during a run, and so where
    // other handlers of the window can be entered.
    void ProcessEvents() override { QCoreApplication::processEvents(); }

private:
    std::function<void(const QString &)> m_append;
};

// A twips length as pixels (15 twips a pixel).
int Px(int twips)
{
    // Whole-number division: 3675 twips give 245 pixels, and a remainder is dropped.
    return twips / 15;
}

} // namespace

void frmDiag::SetDetailsHook(DetailsHook hook)
{
    DetailsHookSlot() = std::move(hook);
}

frmDiag::frmDiag(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // Holds off tvTreeView_NodeClick until the tree is filled, because the signals are connected
    // before that.
    m_loading = true;
    // Closing destroys the window, so nobody may keep a plain pointer to it across a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmDiag"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setFixedSize(Px(3675), Px(2475));
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("txtMessage"));
    m_message->setReadOnly(true);
    m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_message->setFixedSize(Px(3495), Px(2475));
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x40, 0x40, 0x00)); // &H004040
    m_message->setPalette(palette);
    m_notepad = new QCheckBox(QStringLiteral("Include Notepad contents"), this);
    m_notepad->setObjectName(QStringLiteral("CheckNotepad"));
    m_reportType[0] = new QRadioButton(QStringLiteral("Full report"), this);
    m_reportType[1] = new QRadioButton(QStringLiteral("Short report"), this);
    // Both radio buttons have the dialog as parent and exclude each other by that, so checking one
    // is enough.
    m_reportType[1]->setChecked(true);
    m_info = new QPushButton(ProgramIcon(QStringLiteral("preferences-system")),
                             GetMessageText(QStringLiteral("Constants"), 9102), this);
    m_info->setObjectName(QStringLiteral("cmdInfo"));
    m_info->setToolTip(GetMessageText(QStringLiteral("Alarm Constants setting"), 9105));
    m_print = new QPushButton(ProgramIcon(QStringLiteral("document-print-preview")),
                              GetMessageText(QStringLiteral("Report"), 9104), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setToolTip(GetMessageText(QStringLiteral("Preview and print report"), 336));
    m_cancel = new QPushButton(ProgramIcon(QStringLiteral("dialog-cancel")),
                               GetMessageText(QStringLiteral("Cancel"), 9103), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setToolTip(GetMessageText(QStringLiteral("Cancel report printing"), 335));
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("picProg1"));
    m_progress->setFixedSize(Px(7125), Px(315));
    m_timer = new QTimer(this);
    m_timer->setInterval(200);

    // A fixed dialog of 7215 x 3825 twips: the tree and the message box side
    // by side across it, the report choices under the tree (the check box
    // above the two kinds), the buttons under the message box, the progress
    // bar across the bottom.
    auto *panes = new QHBoxLayout;
    panes->setSpacing(1);
    panes->addWidget(m_tree);
    panes->addWidget(m_message);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_reportType[0]);
    kinds->addWidget(m_reportType[1]);
    kinds->addStretch(1);
    auto *report = new QVBoxLayout;
    report->addWidget(m_notepad);
    report->addLayout(kinds);
    auto *choices = new QHBoxLayout;
    choices->addLayout(report);
    choices->addStretch(1);
    choices->addWidget(m_info);
    choices->addWidget(m_print);
    choices->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addLayout(panes);
    layout->addLayout(choices);
    layout->addWidget(m_progress, 0, Qt::AlignHCenter);
    setFixedSize(Px(7215), Px(3825));

    setWindowTitle(GetMessageText(QStringLiteral("Machine Diagnosis"), 9101));
    SetButtons(false);
    // SetButtons leaves the cancel button alone, so it is enabled separately.
    m_cancel->setEnabled(true);
    m_message->setPlainText(GetMessageText(QStringLiteral("No machine selected"), 9106));

    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { tvTreeView_NodeClick(); });
    NodeClickByKeys(m_tree, [this](QTreeWidgetItem *) { tvTreeView_NodeClick(); });
    // Expanding or collapsing a node acts as a click on the selected node,
    // which stays selected.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { tvTreeView_NodeClick(); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { tvTreeView_NodeClick(); });
    connect(m_info, &QPushButton::clicked, this, &frmDiag::cmdInfo_Click);
    connect(m_print, &QPushButton::clicked, this, &frmDiag::cmdPrint_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmDiag::cmdCancel_Click);
    connect(m_timer, &QTimer::timeout, this, &frmDiag::Timer1_Timer);

    LoadAlarmConstants();
    if (CurrentDatabase.Connection->IsOpen())
        FillTreePlants(*CurrentDatabase.Connection, m_tree, CurrentDatabase.OrvantaName, CurrentFilter.RRID,
                       CurrentFilter.Name);
    // Position 1 puts the block just past the right edge, which shows an empty bar.
    UpdateProgress(1);
    m_loading = false;
    // Centred on the screen by its frame, title bar included.
    CentreOuter(this, nullptr);
}

frmDiag::~frmDiag()
{
    // Deletion by the owner sends no close event, so the flag is set here as well as in
    // closeEvent.
    AbortRequested = true;
}

// Switches the two buttons that need a machine. Callers in the node handler skip it during a run,
// as it would enable them again.
void frmDiag::SetButtons(bool machine)
{
    m_info->setEnabled(machine);
    // The report needs the print preview.
    m_print->setEnabled(machine && HasService<ReportPrinting>());
}

// Gives the machine number of the current node, or 0 when there is none to work on: M12 gives 12,
// while M, M0, M-3 and M12x all give 0. Callers need only test for 0.
qint32 frmDiag::SelectedMachine() const
{
    const QString key = TreeNodeKeyOf(m_tree->currentItem());
    if (!key.startsWith(QLatin1Char('M')))
        return 0;
    // The key's number, never its text, names the machine.
    bool ok = false;
    const qint32 id = key.mid(1).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// Works on the current node, not on the one that raised the signal, which is why expanding another
// node repeats the click on the selected one. During a run the selection may still move and
// machines may still be loaded, but buttons and message stay as the run set them. Keys with other
// letters change nothing.
void frmDiag::tvTreeView_NodeClick()
{
    if (m_loading)
        return;
    QTreeWidgetItem *node = m_tree->currentItem();
    const QString key = TreeNodeKeyOf(node);
    if (key.isEmpty())
        return;
    const QChar letter = key.at(0);
    if (letter == QLatin1Char('M')) {
        if (SelectedMachine() == 0)
            return;
        // A run in progress keeps its buttons off.
        if (!m_running)
            SetButtons(true);
        if (!m_running)
            m_message->setPlainText(GetMessageText(QStringLiteral("Machine"), 9107) + QLatin1Char(':')
                                    + node->text(0));
    } else if (letter == QLatin1Char('R') || letter == QLatin1Char('I')) {
        if (!m_running)
            SetButtons(false);
        if (letter == QLatin1Char('I')) {
            bool ok = false;
            const qint32 plant = key.mid(1).toInt(&ok);
            // Machines are filled in on demand when their plant is selected: key I7 loads those of
            // plant 7, limited to the current route.
            if (ok && plant > 0 && CurrentDatabase.Connection->IsOpen())
                FillTreeMachines(*CurrentDatabase.Connection, m_tree, plant, CurrentFilter.RRID);
        }
        if (!m_running)
            m_message->setPlainText(GetMessageText(QStringLiteral("No machine selected"), 9106));
    }
}

void frmDiag::cmdInfo_Click()
{
    const qint32 machine = SelectedMachine();
    if (machine == 0 || m_running)
        return;
    frmDiagDetails details(this);
    // The machine is set before Form_Load, so that loading already knows which one it is for.
    details.setMachineID(machine);
    details.Form_Load();
    // A hook takes the place of the modal loop and gets the loaded dialog. The dialog lives on
    // this stack frame, so the hook must not keep a reference to it.
    if (DetailsHookSlot())
        DetailsHookSlot()(details);
    else
        details.exec();
}

void frmDiag::AppendMessage(const QString &line)
{
    // A line of its own at the end, kept in view.
    m_message->appendPlainText(line);
    m_message->verticalScrollBar()->setValue(m_message->verticalScrollBar()->maximum());
}

// Diagnoses the selected machine and sends the report to the preview. The latest measurement is
// required; without it there is no report. The baseline is tried next, and the previous
// measurement only if the baseline fails, so at most one of the two is available for comparison.
void frmDiag::cmdPrint_Click()
{
    const qint32 machine = SelectedMachine();
    if (machine == 0 || m_running)
        return;
    // Set before the first event can be processed, so a click arriving during the run is turned
    // away by the test above.
    m_running = true;
    // Read at the start, so switching the report type during the run has no effect. The notepad
    // box is read only when the report is printed.
    const bool shortReport = m_reportType[1]->isChecked();
    m_position = 0;
    m_message->setPlainText(GetMessageText(QStringLiteral("Machine"), 9107) + QLatin1Char(':')
                            + m_tree->currentItem()->text(0));
    m_message->selectAll();
    m_timer->start();
    m_print->setEnabled(false);
    m_info->setEnabled(false);
    m_cancel->setEnabled(false);

    // Nothing of an earlier run may reach this report.
    m_last.clear();
    m_baseline.clear();
    m_previous.clear();
    m_baselineAvailable = false;
    m_previousAvailable = false;

    QPointer<frmDiag> self(this);
    MessageBoxProgress progress([self](const QString &line) {
        if (self)
            self->AppendMessage(line);
    });
    DbConnection &db = *CurrentDatabase.Connection;
    if (!DiagnoseMachine(db, machine, m_last, progress, DataChoice::Last)) {
        AppendMessage(GetMessageText(QStringLiteral("ERROR! Diagnosis aborted"), 9108) + QLatin1Char('!'));
    } else {
        m_baselineAvailable = DiagnoseMachine(db, machine, m_baseline, progress, DataChoice::Baseline);
        // A baseline run that stopped halfway leaves some records behind; the flag, not the
        // container, tells the report whether to use them.
        if (!m_baselineAvailable) {
            AppendMessage(GetMessageText(QStringLiteral("BaseLine spectrum not defined!"), 9109) + QLatin1Char('!'));
            m_previousAvailable = DiagnoseMachine(db, machine, m_previous, progress, DataChoice::Previous);
            if (!m_previousAvailable)
                AppendMessage(GetMessageText(QStringLiteral("Previous spectrum not exist!"), 9110)
                              + QLatin1Char('!'));
        }
        AppendMessage(GetMessageText(QStringLiteral("Report successfully created"), 9111) + QLatin1Char('!'));
        // Without a printing service the run ends with its messages and no report.
        if (ReportPrinting *printing = TheService<ReportPrinting>()) {
            {
                // Override cursors are stacked, so this needs exactly one matching restore. It
                // comes before the preview opens, which then has the normal cursor.
                QApplication::setOverrideCursor(Qt::WaitCursor);
                PrintDiagnosisReport(printing->PreviewDocument(), db, m_last, m_baseline, m_previous,
                                     m_notepad->isChecked() ? 1 : 0, m_baselineAvailable, m_previousAvailable,
                                     shortReport);
                QApplication::restoreOverrideCursor();
            }
            printing->ShowPreview();
        }
    }
    m_running = false;
    m_timer->stop();
    // The selection is looked up again because it may have moved to another node while events were
    // processed.
    SetButtons(SelectedMachine() != 0);
    m_cancel->setEnabled(true);
    UpdateProgress(1);
}

void frmDiag::cmdCancel_Click()
{
    // Stopped before closing, as the close deletes the window.
    m_timer->stop();
    close();
}

// Moves the block one hundredth of the bar per tick. With a bar of 475 x 21 pixels the limit is 1
// - (21 / 475) / 2, about 0.978, so it starts over after about 98 ticks, some 20 seconds at 200
// ms. Ticks arrive only when events are processed, so the bar stands still during a long read.
void frmDiag::Timer1_Timer()
{
    m_position += 0.01f;
    // At least 1, as it is a divisor below.
    const float width = float(std::max(m_progress->width(), 1));
    // The block is half the bar's height wide, so this limit is the point where its right end
    // would pass the edge.
    if (m_position > 1 - (float(m_progress->height()) / width) / 2)
        m_position = 0;
    UpdateProgress(m_position);
}

// Redraws the whole bar with the block's left edge at the given fraction of the width: 0.5 on 475
// pixels starts it at 237.5. A position of 1 draws nothing visible and serves as the idle state.
void frmDiag::UpdateProgress(float position)
{
    // An image needs at least one pixel each way, or the painter has nothing to draw on.
    const QSize size = m_progress->size().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    QPainter p(&image);
    const double x = position * size.width();
    p.fillRect(QRectF(x, 0, size.height() / 2.0, size.height()), QColor(0, 0, 0xC0)); // &HC00000
    // Painting has to end before the image is converted to a pixmap.
    p.end();
    m_progress->setPixmap(QPixmap::fromImage(image));
}

// The title bar's close button stays usable during a run, when the cancel button is off, so
// refusing has to happen here. An ignored event leaves the window open and undeleted.
void frmDiag::closeEvent(QCloseEvent *event)
{
    AbortRequested = true;
    // A run in progress finishes first: the window holds its results.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

frmDiag *ShowDiagnosis()
{
    // The guarded pointer turns null when the window deletes itself, so the next call builds a new
    // one; until then the existing window is brought forward with its selection and messages.
    static QPointer<frmDiag> window;
    if (!window) {
        // Stays null, giving a window without owner, when there is no opener or its owner is not a
        // widget.
        QWidget *owner = nullptr;
        if (WindowOpener *o = TheWindowOpener())
            owner = qobject_cast<QWidget *>(o->OwnerWindow());
        window = new frmDiag(owner);
        window->setModal(false);
    }
    window->show();
    window->activateWindow();
    return window;
}

void RegisterDiagnosisCommands()
{
    // The lambda drops the returned window so that the command fits a function without result.
    RegisterCommand(QStringLiteral("ShowDiagnosis"), std::function<void()>([] { ShowDiagnosis(); }));
}
