/*
 * Runs a window that lists a machine's balancing days for printing or clearing, and a small dialog
 * that chooses the report's sections. Load fills the tree with its events held off; after that,
 * events in the tree lead to NodeAction, which fetches further tree nodes or fills the day list.
 * The buttons work on SelectedMachine and the list's current row. The section choices live in the
 * user settings: the dialog writes them there, and the window keeps a copy in Sections, which it
 * reads again after a save.
 */
#include "instruments/k9/ui/frmK8BalancingReport.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/notebalancing.h"
#include "reports/ui/reportwindowparts.h"
#include "common/ui/windowtitle.h"
#include "common/ui/windowregistry.h"
#include "common/ui/treekeys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// 1440 twips to the inch at 96 pixels to the inch makes 15, so the window's 6525 x 4665 twips
// become 435 x 311 pixels.
constexpr double kTwipsPerPixel = 15.0;

// The English text is decoded as Latin-1, so a literal passed here must not hold characters
// outside that set.
QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// The settings rows of the six sections, in the order of the options.
const std::array<const WholeKey *, 6> &SectionKeys()
{
    // Position i here must mean the same section as position i in Fields() and in the dialog's
    // captions. A section added or moved in one of them has to change in the others too, or a
    // check box would store under another section's key.
    static const std::array<const WholeKey *, 6> keys{
        &UserKey::BalancingRotorPicture, &UserKey::BalancingVibration, &UserKey::BalancingMatrix,
        &UserKey::BalancingMeasurements, &UserKey::BalancingTrialRun,  &UserKey::BalancingUserNotes};
    return keys;
}

// Gives the named members an index so that loops can pair them with SectionKeys(). The pointers
// lead into the caller's own structure and are valid only while it lives.
std::array<quint8 *, 6> Fields(BalancingReportSections &s)
{
    return {&s.RotorPicture, &s.Vibration, &s.Matrix, &s.Measurements, &s.TrialRun, &s.UserNotes};
}

// Days count from 30 December 1899, with the time as the fraction. The floor drops the time:
// 45292.75 gives 45292, which is 1 January 2024, written in the short form of the default locale.
QString DayText(double day)
{
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(day)));
    return QLocale().toString(date, QLocale::ShortFormat);
}

} // namespace

BalancingReportSections StoredBalancingSections()
{
    BalancingReportSections s;
    const auto fields = Fields(s);
    // The stored number is narrowed to one byte, so 256 would be read as 0.
    for (int i = 0; i < 6; ++i)
        *fields[i] = static_cast<quint8>(UserSettings::Instance().Get(*SectionKeys()[i]));
    return s;
}

void StoreBalancingSections(const BalancingReportSections &sections)
{
    // Fields() needs a structure it may point into for writing, so a copy is taken and the
    // caller's constant one stays untouched.
    BalancingReportSections s = sections;
    const auto fields = Fields(s);
    for (int i = 0; i < 6; ++i)
        UserSettings::Instance().Set(*SectionKeys()[i], qint32(*fields[i]));
}

// ---------------------------------------------------------------- the window

frmK8BalancingReport::frmK8BalancingReport(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmK8BalancingReport"));
    // Modeless and owned by the main window (a dialog of it, kept above it
    // by the window manager), of a fixed size, without minimise and maximise
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Closing destroys the window, so it has to be created with new, and a pointer kept to it is
    // invalid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    tvTreeView = new QTreeWidget(this);
    tvTreeView->setHeaderHidden(true);
    ListView1 = new QTreeWidget(this);
    ListView1->setRootIsDecorated(false);
    cmdHeader = new QPushButton(this);
    cmdBody = new QPushButton(this);
    cmdPrint = new QPushButton(this);
    cmdDelete = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    // Takes the design's twips and cuts the result to whole pixels: a height of 3495 becomes 233.
    const auto place = [](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(int(left / kTwipsPerPixel), int(top / kTwipsPerPixel), int(width / kTwipsPerPixel),
                       int(height / kTwipsPerPixel));
    };
    // 6525 x 4665 twips: the tree and the list, under each a frame of its buttons.
    setFixedSize(int(6525 / kTwipsPerPixel), int(4665 / kTwipsPerPixel));
    // The tree ends at 75 + 4350 = 4425 twips, 75 short of the list at 4500. Both end above 3600,
    // where the button frames begin, so a change to one rectangle has to be checked against the
    // others.
    place(tvTreeView, 75, 75, 4350, 3465);
    place(ListView1, 4500, 60, 1980, 3495);
    auto *left = new QGroupBox(this);
    place(left, 75, 3600, 4350, 990);
    auto *leftButtons = new QHBoxLayout(left);
    auto *right = new QGroupBox(this);
    place(right, 4500, 3600, 1980, 990);
    auto *rightButtons = new QHBoxLayout(right);
    for (QHBoxLayout *row : {leftButtons, rightButtons}) {
        row->setContentsMargins(6, 6, 6, 6);
        row->setSpacing(4);
    }
    // Adding a button to a frame's layout also makes the frame its parent in place of the window.
    for (QPushButton *b : {cmdHeader, cmdBody, cmdPrint})
        leftButtons->addWidget(b);
    for (QPushButton *b : {cmdDelete, cmdCancel})
        rightButtons->addWidget(b);
    // The frames' widths share out among their buttons, whatever the style's least button width.
    for (QPushButton *b : {cmdHeader, cmdBody, cmdPrint, cmdDelete, cmdCancel})
        b->setMinimumWidth(1);

    // The item that the signal carries is dropped here and in the connections below: NodeAction
    // works from the tree's current item.
    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this] { NodeAction(); });
    NodeClickByKeys(tvTreeView, [this](QTreeWidgetItem *) { NodeAction(); });
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, [this] { NodeAction(); });
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, [this] { NodeAction(); });
    connect(cmdHeader, &QPushButton::clicked, this, &frmK8BalancingReport::cmdHeader_Click);
    connect(cmdBody, &QPushButton::clicked, this, &frmK8BalancingReport::cmdBody_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmK8BalancingReport::cmdPrint_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmK8BalancingReport::cmdDelete_Click);
    // Cancel takes the same way out as the title bar's close button, through closeEvent.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// The connection is looked up at each call and dereferenced unchecked, so a database must be open
// before the window is used.
DbConnection &frmK8BalancingReport::Db() const
{
    return *CurrentDatabase.Connection;
}

// `header` governs both Header and Body, `preview` both Preview and Delete. Cancel is not touched
// and stays usable.
void frmK8BalancingReport::EnableTools(bool header, bool preview)
{
    cmdHeader->setEnabled(header);
    cmdBody->setEnabled(header);
    cmdPrint->setEnabled(preview);
    cmdDelete->setEnabled(preview);
}

void frmK8BalancingReport::Load()
{
    // Filling the tree can send the signals connected in the constructor. While this flag is set
    // NodeAction returns at once, so it does not act on a half-filled tree; the flag has to be
    // cleared last.
    WindowLoading = true;
    setWindowTitle(Msg("Balancing Report", 9198));
    cmdHeader->setText(Msg("Header", 0));
    cmdHeader->setToolTip(Msg("Design Header", 0));
    cmdBody->setText(Msg("Body", 0));
    cmdBody->setToolTip(Msg("Design Body", 0));
    cmdPrint->setText(Msg("Preview", 0));
    cmdPrint->setToolTip(Msg("Preview and print report", 0));
    cmdDelete->setText(QStringLiteral("Delete"));
    cmdDelete->setToolTip(Msg("Delete a balancing record", 0));
    cmdCancel->setText(Msg("Cancel", 0));
    cmdCancel->setToolTip(Msg("Cancel report printing", 0));
    EnableTools(false, false);
    FillTreePlants(Db(), tvTreeView, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
    ListView1->clear();
    ListView1->setHeaderLabels({Msg("Date", 279)});
    // The list is 132 pixels wide, so the date column gets 112 and leaves room for a scroll bar.
    ListView1->header()->resizeSection(0, int(ListView1->width() * 0.85));
    Sections = StoredBalancingSections();
    WindowLoading = false;
}

// The first letter of the node's key decides. "M42" is machine 42: its days are listed and the
// tools follow from them. "I7" passes 7 to FillTreeMachines, which puts machines into the tree
// when they are asked for. Another key, or no current node, just leaves the list empty and the
// tools off.
void frmK8BalancingReport::NodeAction()
{
    if (WindowLoading)
        return;
    QTreeWidgetItem *node = tvTreeView->currentItem();
    const QString key = node != nullptr ? TreeNodeKeyOf(node) : QString();
    if (key.startsWith(QLatin1Char('M'))) {
        cmdHeader->setEnabled(true);
        cmdBody->setEnabled(true);
        FillBalancingList();
        cmdDelete->setEnabled(ListView1->topLevelItemCount() > 0);
        return;
    }
    // SelectedMachine keeps its last value on this path; the disabled buttons are what stops it
    // from being used for a node that is no machine.
    EnableTools(false, false);
    ListView1->clear();
    if (key.startsWith(QLatin1Char('I')))
        FillTreeMachines(Db(), tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
}

// Sets SelectedMachine as well as the list, and the Header and Delete buttons rely on that value.
// It becomes 0 when there is no current node or the rest of the key is not a number.
void frmK8BalancingReport::FillBalancingList()
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    SelectedMachine = node != nullptr ? TreeNodeKeyOf(node).mid(1).toInt() : 0;
    BalancingDates = GetBalancingList(Db(), SelectedMachine);
    ListView1->clear();
    // A list with no records may be empty or may begin with the NoBalancingDay mark. The emptiness
    // test has to come first, because first() must not be called on an empty list.
    if (BalancingDates.isEmpty() || std::floor(BalancingDates.first()) == NoBalancingDay) {
        cmdPrint->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    cmdPrint->setEnabled(true);
    cmdDelete->setEnabled(true);
    for (const double day : BalancingDates) {
        auto *row = new QTreeWidgetItem(ListView1, {DayText(day)});
        // The row keeps the unrounded value. Its text shows the day alone, while the report and
        // the delete need the number exactly as the database gave it, time included.
        row->setData(0, DayRole, day);
        row->setIcon(0, ProgramIcon(QStringLiteral("x-office-document")));
    }
    // With a row current from the start, Preview and Delete work without a click in the list.
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

// The 0.0 for a missing row is a fallback; the Preview and Delete handlers check the row before
// they call this.
double frmK8BalancingReport::RowDay(const QTreeWidgetItem *row)
{
    return row != nullptr ? row->data(0, DayRole).toDouble() : 0.0;
}

void frmK8BalancingReport::cmdHeader_Click()
{
    // This flag is not a member of the window; closeEvent lowers it again.
    DescriptionShown = true;
    DesignReportText(12, SelectedMachine);
}

void frmK8BalancingReport::cmdBody_Click()
{
    // Owned by the main window.
    QWidget *owner = MainOwnerWindow();
    // The dialog writes to the settings, not to this window, so after Save the sections are read
    // back from there. After Cancel, Sections stays as it was.
    VadizO8BalancingOptions options(owner != nullptr ? owner : this);
    if (options.exec() == QDialog::Accepted)
        Sections = StoredBalancingSections();
}

void frmK8BalancingReport::cmdPrint_Click()
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QTreeWidgetItem *row = ListView1->currentItem();
    if (node == nullptr || row == nullptr)
        return;
    // The machine is taken from the tree again, so the report follows the node that is current at
    // the click.
    SelectedMachine = TreeNodeKeyOf(node).mid(1).toInt();
    PrintNoteBalancingReport(Db(), SelectedMachine, RowDay(row), Sections);
}

void frmK8BalancingReport::cmdDelete_Click()
{
    QTreeWidgetItem *row = ListView1->currentItem();
    if (row == nullptr)
        return;
    const QString question = Msg("Delete this measurement", 0) + QLatin1Char('?');
    // A set AskYesNo replaces the message box altogether. In the box Yes is the default button, so
    // Enter confirms the deletion.
    const bool yes = AskYesNo ? AskYesNo(question)
                              : QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                                     QMessageBox::Yes)
                                    == QMessageBox::Yes;
    if (!yes)
        return;
    // On success the list is read again from the database, which also turns Preview off if no day
    // is left. On failure list and selection stay as they are.
    if (ClearBalancingFlag(Db(), SelectedMachine, RowDay(row))) {
        FillBalancingList();
        cmdDelete->setEnabled(ListView1->topLevelItemCount() > 0);
    }
}

void frmK8BalancingReport::closeEvent(QCloseEvent *event)
{
    // Ends what cmdHeader_Click began; both flags are set before the base class handles the event.
    DescriptionShown = false;
    AbortRequested = true;
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- options

VadizO8BalancingOptions::VadizO8BalancingOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VadizO8BalancingOptions"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Msg("Balancing Report Options", 0));
    Label1 = new QLabel(Msg("Include in Report", 0), this);
    auto *frame = new QGroupBox(this);
    auto *checks = new QVBoxLayout(frame);
    struct SectionCaption
    {
        const char *English;
        qint32 Message;
    };
    // Same order as SectionKeys() and Fields(): index 2 is "Balancing Matrix" here,
    // BalancingMatrix in the settings and Matrix in the structure.
    static constexpr SectionCaption captions[6] = {{"Rotor Picture", 9210},      {"Vibration", 9211},
                                                   {"Balancing Matrix", 9212},   {"Measurement List", 9213},
                                                   {"Trial Runs Results", 9214}, {"User Notes", 9215}};
    BalancingReportSections stored = StoredBalancingSections();
    const auto fields = Fields(stored);
    for (int i = 0; i < 6; ++i) {
        Check1[i] = new QCheckBox(Msg(captions[i].English, captions[i].Message), frame);
        // Only a stored 1 ticks the box. A 2 would show as unticked, and Save would then turn it
        // into 0.
        Check1[i]->setChecked(*fields[i] == 1);
        checks->addWidget(Check1[i]);
    }
    cmdSave = new QPushButton(Msg("Save", 0), this);
    cmdCancel = new QPushButton(Msg("Cancel", 0), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(cmdSave, &QPushButton::clicked, this, &VadizO8BalancingOptions::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // 4440 x 3315 twips, wider where the title bar needs it to show the whole
    // title; centred on its owner by its frame.
    setFixedSize(296, 221);
    // Centring comes last because it has to work with the width the title may have forced.
    WidenToTitle(this);
    CentreOuter(this, parent);
}

void VadizO8BalancingOptions::cmdSave_Click()
{
    BalancingReportSections s;
    const auto fields = Fields(s);
    for (int i = 0; i < 6; ++i)
        *fields[i] = Check1[i]->isChecked() ? 1 : 0;
    // The settings must be written before accept() ends exec(), because the report window reads
    // them as soon as exec() returns.
    StoreBalancingSections(s);
    accept();
}
