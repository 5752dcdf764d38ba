/*
 * Lets the user pick a point in the plant tree, set a date and time, and key in a value that goes
 * to the database. Selecting a plant or machine node fills the level below it, and selecting a
 * point turns the keypad on. Edits of the date and time boxes are parsed at once into m_date and
 * m_time; unreadable text turns the keypad off and clears the number. SaveEntry stores the number
 * and counts the save, and closeEvent runs the closing steps only after at least one save. Enter
 * leads from tree to date, time and number, then back to the tree.
 */
#include "routes/manual/ui/frmMETransfer.h"

#include "common/bytecodec.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/overviewservices.h"
#include "common/programicons.h"
#include "common/userdates.h"
#include "common/messages.h"
#include "common/ui/frmCalendar.h"
#include "common/ui/numerictextbox.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/manualentry.h"
#include "database/manualvalues.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/manual/manualroutefile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Text(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// A fixed frame without minimise and maximise buttons, of one size.
constexpr Qt::WindowFlags kFixedFrame =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr QSize kWindowSize(880, 520);

// Shown at opening and whenever the current node is not a point; for a point the status bar holds
// its path instead, until a save replaces that with what was stored.
QString SelectPointHint()
{
    return Text("Select a manual entry point!", 4016);
}

} // namespace

// Without a `db` the window works on the current database's connection. Without a parent it is a
// top-level window; with one it is a plain child widget that keeps the fixed-frame hints.
frmMETransfer::frmMETransfer(QWidget *parent, DbConnection *db)
    : QWidget(parent, kFixedFrame | (parent ? Qt::Widget : Qt::Window))
    , m_db(db ? db : CurrentDatabase.Connection.get())
{
    setObjectName(QStringLiteral("frmMETransfer"));
    setFixedSize(kWindowSize);
    // The window frees itself once closed, so whoever created it must neither delete it nor use
    // the pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text("Manual entry transfer", 4015));
    RegisterOpenWindow(this);

    tvTreeView = new QTreeWidget(this);
    tvTreeView->setColumnCount(2);
    tvTreeView->setHeaderLabels({Text("Name", 124), Text("Newest value", 14772)});
    tvTreeView->setMinimumWidth(470);
    tvTreeView->setColumnWidth(0, 230);
    txtDate = new QLineEdit(this);
    txtOra = new QLineEdit(this);
    cmdCalendar1 = new QPushButton(QStringLiteral("..."), this);
    cmdCalendar1->setToolTip(Text("Change", 38));
    lblStart = new QLabel(this);
    Readout = new QLineEdit(this);
    Readout->setAlignment(Qt::AlignRight);
    NumericTextBoxFilter::Install(Readout);
    for (int d = 0; d < 10; ++d)
        Number[d] = new QPushButton(QString::number(d), this);
    Decimal = new QPushButton(QStringLiteral("."), this);
    CancelEntry = new QPushButton(QStringLiteral("CE"), this);
    Cancel = new QPushButton(QStringLiteral("C"), this);
    cmdEnter = new QPushButton(QStringLiteral("->"), this);
    cmdEnter->setToolTip(Text("Save", 180));
    lblUnit = new QLabel(this);
    // The picture of the spectrum window's "Show trend" tool.
    cmdShowTrend = new QPushButton(ProgramIcon(ProgramIconName(49)), Text("Show", 120), this);
    cmdShowTrend->setToolTip(Text("Show", 120));
    cmdTerminare = new QPushButton(ProgramIcon(QStringLiteral("application-exit")), Text("Exit", 21), this);
    cmdTerminare->setToolTip(Text("Exit", 21));
    Check1 = new QCheckBox(Text("Update alarms", 9099), this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(txtDate);
    dateRow->addWidget(cmdCalendar1);
    dateRow->addWidget(txtOra);
    auto *keypad = new QGridLayout;
    keypad->addWidget(Readout, 0, 0, 1, 3);
    keypad->addWidget(lblUnit, 0, 3);
    // Places 1 to 9 as on a numeric keypad, with 7-8-9 on top: 7 gives row 1 + 2/3 = 1, column 6 %
    // 3 = 0, and 3 gives row 1 + 6/3 = 3, column 2. Row 0 belongs to the readout.
    for (int d = 1; d < 10; ++d)
        keypad->addWidget(Number[d], 1 + (9 - d) / 3, (d - 1) % 3);
    keypad->addWidget(Number[0], 4, 0);
    keypad->addWidget(Decimal, 4, 1);
    keypad->addWidget(cmdEnter, 4, 2);
    keypad->addWidget(CancelEntry, 1, 3);
    keypad->addWidget(Cancel, 2, 3);
    auto *right = new QVBoxLayout;
    right->addLayout(dateRow);
    right->addWidget(lblStart);
    right->addLayout(keypad);
    right->addStretch();
    right->addWidget(Check1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdShowTrend);
    buttons->addWidget(cmdTerminare);
    right->addLayout(buttons);
    auto *columns = new QHBoxLayout;
    columns->addWidget(tvTreeView, 1);
    columns->addLayout(right);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    outer->addWidget(StatusBar1);

    // The key is computed as Digit0 + d, so the ten digit values of KeypadKey must stay
    // consecutive and in order.
    for (int d = 0; d < 10; ++d)
        connect(Number[d], &QPushButton::clicked, this, [this, d] { PressKey(KeypadKey(int(KeypadKey::Digit0) + d)); });
    connect(Decimal, &QPushButton::clicked, this, [this] { PressKey(KeypadKey::Point); });
    connect(CancelEntry, &QPushButton::clicked, this, [this] { PressKey(KeypadKey::ClearEntry); });
    connect(Cancel, &QPushButton::clicked, this, [this] { PressKey(KeypadKey::Back); });
    connect(cmdEnter, &QPushButton::clicked, this, [this] { SaveEntry(); });
    connect(txtDate, &QLineEdit::textChanged, this, [this] { dateChanged(); });
    connect(txtOra, &QLineEdit::textChanged, this, [this] { timeChanged(); });
    connect(cmdCalendar1, &QPushButton::clicked, this, [this] { pickDate(); });
    connect(cmdShowTrend, &QPushButton::clicked, this, [this] { showTrend(); });
    connect(cmdTerminare, &QPushButton::clicked, this, [this] { exitWindow(); });
    // Four signals share one handler, which looks at the current item and not at the one the
    // signal names. A click that moves the selection fires both itemClicked and
    // currentItemChanged, so NodeSelected must bear being run twice in a row. currentItemChanged
    // also covers moves by the arrow keys.
    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this] { NodeSelected(); });
    connect(tvTreeView, &QTreeWidget::currentItemChanged, this, [this] { NodeSelected(); });
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, [this] { NodeSelected(); });
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, [this] { NodeSelected(); });
    for (QWidget *w : {static_cast<QWidget *>(tvTreeView), static_cast<QWidget *>(txtDate),
                       static_cast<QWidget *>(txtOra), static_cast<QWidget *>(Readout)})
        w->installEventFilter(this);

    Closing = DefaultAlarmClosingProtocol([this]() -> DbConnection & { return Db(); });
    ShowMessage = [this](const QString &text) { ShowPlainMessage(this, text); };

    // The transfer time is the opening; the measurement date starts at now, to the minute.
    m_transfer = QDateTime::currentDateTime();
    m_date = m_transfer.date();
    m_time = QTime(m_transfer.time().hour(), m_transfer.time().minute());
    // The boxes are already connected, so each setText runs its handler at once. Those handlers
    // show both the date and the time, which is why m_date and m_time are set first.
    txtDate->setText(QLocale().toString(m_date, QLocale::ShortFormat));
    txtOra->setText(m_time.toString(QStringLiteral("HH:mm")));
    dateChanged();
    Readout->clear();
    cmdShowTrend->setEnabled(false);
    // The fill selects the root; that selection is not a user's choice and
    // leaves the keypad on.
    if (Db().IsOpen()) {
        m_filling = true;
        FillTreePlants(Db(), tvTreeView, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
        m_filling = false;
    }
    StatusBar1->showMessage(SelectPointHint());
}

frmMETransfer::~frmMETransfer() = default;

// Switches the digits, the other keypad keys, the save button, the unit and the readout together.
// Switching off also discards the number typed so far and the unit; switching on restores neither,
// so callers pair it with UpdateMEControls. The date and time boxes are left out, because the user
// needs them to correct an unreadable entry.
void frmMETransfer::ActivateCalc(bool enable)
{
    for (QPushButton *b : Number)
        b->setEnabled(enable);
    for (QWidget *w : {static_cast<QWidget *>(Decimal), static_cast<QWidget *>(Cancel),
                       static_cast<QWidget *>(CancelEntry), static_cast<QWidget *>(cmdEnter),
                       static_cast<QWidget *>(lblUnit), static_cast<QWidget *>(Readout)})
        w->setEnabled(enable);
    if (!enable) {
        Readout->clear();
        lblUnit->clear();
    }
}

// Returns the number from the current node's key when its letter is H, the mark of a point, and 0
// for any other node. Callers treat 0 as "no point selected".
qint32 frmMETransfer::SelectedPointID() const
{
    QChar letter;
    qint32 key = 0;
    if (!ParseTreeNodeKey(TreeNodeKeyOf(tvTreeView->currentItem()), &letter, &key) || letter != QLatin1Char('H'))
        return 0;
    return key;
}

// Brings the unit label and the trend window into line with the selected point. With no point
// selected, or when its settings cannot be read, nothing is touched.
void frmMETransfer::UpdateMEControls()
{
    const qint32 pointId = SelectedPointID();
    ManualPointSettings settings;
    if (pointId == 0 || !ReadManualPointSettings(Db(), pointId, settings))
        return;
    lblUnit->setText(settings.UnitStr);
    // The trend window this window opened follows the selected point.
    if (ManualEntryPane *pane = As<ManualEntryPane>(m_trend.data()))
        pane->ShowPointOf(pointId, 0);
}

void frmMETransfer::NodeSelected()
{
    if (m_filling)
        return;
    QTreeWidgetItem *item = tvTreeView->currentItem();
    QChar letter;
    qint32 key = 0;
    ParseTreeNodeKey(TreeNodeKeyOf(item), &letter, &key);
    const bool process = letter == QLatin1Char('H');
    cmdShowTrend->setEnabled(process && HasService<ManualEntryTrends>());
    if (process) {
        // Climbs from the point through at most two ancestors, prepending each name, so the path
        // reads from the outermost name down to the point, joined by backslashes.
        QStringList path;
        for (QTreeWidgetItem *i = item; i && path.size() < 3; i = i->parent())
            path.prepend(i->text(0));
        StatusBar1->showMessage(path.join(QLatin1Char('\\')));
        UpdateMEControls();
        ActivateCalc(true);
        return;
    }
    StatusBar1->showMessage(SelectPointHint());
    if (letter == QLatin1Char('I'))
        FillTreeMachines(Db(), tvTreeView, key, CurrentFilter.RRID);
    else if (letter == QLatin1Char('M')) {
        // The points have to be loaded first, since the loop then writes the newest value beside
        // each child of the machine node.
        FillTreePoints(Db(), tvTreeView, key, CurrentFilter.RRID);
        for (int i = 0; item != nullptr && i < item->childCount(); ++i)
            ShowNewestValue(item->child(i));
    }
    ActivateCalc(false);
}

// Fills the second column of a point's row from its last stored value; nodes of other kinds are
// left alone. NodeSelected calls it for each point of a machine, SaveEntry for the point just
// written.
void frmMETransfer::ShowNewestValue(QTreeWidgetItem *node)
{
    QChar letter;
    qint32 pointId = 0;
    if (node == nullptr || !ParseTreeNodeKey(TreeNodeKeyOf(node), &letter, &pointId) || letter != QLatin1Char('H'))
        return;
    const qint32 seconds = ReadLastManualDate(Db(), pointId);
    // Zero seconds stands for a point without a stored value; the cell is emptied so that no
    // earlier text remains.
    if (seconds == 0) {
        node->setText(NewestValueColumn, QString());
        return;
    }
    ManualPointSettings settings;
    ReadManualPointSettings(Db(), pointId, settings);
    const float value = ReadLastManualValue(Db(), pointId);
    const QDateTime date = SerialToDateTime(SecondsToDate(seconds));
    // Seven significant digits suit the precision of a float: 0.1f widened to double is
    // 0.100000001..., yet it shows as 0.1. The unit is trimmed because a blank process unit may
    // consist of two spaces.
    node->setText(NewestValueColumn, QLocale().toString(double(value), 'g', 7) + QLatin1Char(' ')
                                         + settings.UnitStr.trimmed() + QStringLiteral("   ")
                                         + QLocale().toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                         + date.toString(QStringLiteral("HH:mm")));
}

// PressKeypad works out the whole new text from the old one and the key. Focus then goes to the
// readout with nothing selected and the cursor at the end, so a digit typed on the keyboard
// continues the number instead of replacing it.
void frmMETransfer::PressKey(KeypadKey key)
{
    Readout->setText(PressKeypad(Readout->text(), key));
    Readout->setFocus();
    Readout->deselect();
    Readout->setCursorPosition(int(Readout->text().size()));
}

// Reached from the save button and from Enter in the readout. Returns true only when the value was
// written; after a refusal the number stays in the readout for correction.
bool frmMETransfer::SaveEntry()
{
    const qint32 pointId = SelectedPointID();
    // The state of the save button doubles as the sign that entry is allowed. The point is checked
    // as well, because a readable date or time turns the keypad on even when no point is selected.
    if (!cmdEnter->isEnabled() || pointId == 0)
        return false;
    // The keypad gives "." and a typed number may hold ","; both are the decimal separator.
    const auto value = CsngE(Readout->text());
    if (!value) {
        ShowMessage(QStringLiteral("Invalid numeric entry"));
        Readout->selectAll();
        Readout->setFocus();
        return false;
    }
    // Two times are stored: the measurement date, and m_transfer, taken once at opening, so all
    // values saved from one window carry the same transfer time.
    const WriteOutcome saved = SaveManualValue(Db(), pointId, *value, DateTimeToSerial(MeasurementDate()),
                                               DateTimeToSerial(m_transfer));
    if (!saved.IsWritten()) {
        ShowMessage(saved.Reason);
        return false;
    }
    // closeEvent reads this count to decide whether the closing steps run.
    ++m_saved;
    // Comes before the status message, which takes its unit from lblUnit.
    UpdateMEControls();
    // The newest value is shown at once, and what was stored said.
    ShowNewestValue(tvTreeView->currentItem());
    StatusBar1->showMessage(Text("Stored %1 %2 at %3", 14773)
                                .arg(QLocale().toString(double(*value), 'g', 7), lblUnit->text(),
                                     QLocale().toString(MeasurementDate(), QLocale::ShortFormat)));
    // With the focus back in the tree, the arrow keys reach the next point and Enter starts its
    // entry.
    tvTreeView->setFocus();
    return true;
}

void frmMETransfer::showStart(const QString &date, const QString &time)
{
    lblStart->setText(date + QStringLiteral(" - ") + time);
}

// Runs on every change of the date box, so also on half-typed text. While the text is unreadable,
// m_date keeps the last date that could be read.
void frmMETransfer::dateChanged()
{
    const QDate read = ReadShortDate(txtDate->text());
    const QString time = m_time.toString(QStringLiteral("HH:mm:ss"));
    if (!read.isValid()) {
        showStart(Text("Invalid date", 4214), time);
        ActivateCalc(false);
        return;
    }
    m_date = read;
    showStart(QLocale().toString(m_date, QLocale::LongFormat), time);
    ActivateCalc(true);
    UpdateMEControls();
}

void frmMETransfer::timeChanged()
{
    const QString text = txtOra->text().trimmed();
    // Hours and minutes are tried first, then a form with seconds: "9:5" gives 09:05:00, while
    // "14:30:15" fails the first pattern and matches the second. Text matching neither leaves
    // m_time as it was.
    QTime time = QTime::fromString(text, QStringLiteral("H:m"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:m:s"));
    if (!time.isValid()) {
        showStart(QLocale().toString(m_date, QLocale::LongFormat), Text("Invalid date", 4214));
        ActivateCalc(false);
        return;
    }
    m_time = time;
    showStart(QLocale().toString(m_date, QLocale::LongFormat), m_time.toString(QStringLiteral("HH:mm:ss")));
    ActivateCalc(true);
    UpdateMEControls();
}

void frmMETransfer::pickDate()
{
    WindowOpener *opener = TheWindowOpener();
    QWidget *owner = opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : this;
    const QDate picked = PickDate(m_date, cmdCalendar1, owner ? owner : this);
    // Writing the box is enough: its textChanged signal runs dateChanged, which updates m_date and
    // the keypad. An invalid date from the picker changes nothing.
    if (picked.isValid())
        txtDate->setText(QLocale().toString(picked, QLocale::ShortFormat));
}

void frmMETransfer::exitWindow()
{
    // Inside the main window the frame goes with the window.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void frmMETransfer::showTrend()
{
    const qint32 pointId = SelectedPointID();
    ManualEntryTrends *trends = TheService<ManualEntryTrends>();
    if (pointId == 0 || !trends)
        return;
    // A trend window already opened from here is brought to the front again; the service is asked
    // for a new one only when there is none.
    if (auto *shown = qobject_cast<QWidget *>(m_trend.data())) {
        shown->show();
        shown->raise();
    } else {
        m_trend = trends->ShowManualEntryTrend(pointId);
    }
    // A reused trend window may still show an earlier point; this moves it to the selected one.
    UpdateMEControls();
}

// Qt sends ParentChange when the widget is put into a sub-window, and only then does a frame exist
// whose flags can be set.
bool frmMETransfer::event(QEvent *event)
{
    // Inside the main window the sub-window frame takes the fixed frame.
    if (event->type() == QEvent::ParentChange) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->setWindowFlags(Qt::SubWindow | kFixedFrame);
    }
    return QWidget::event(event);
}

// The widget's own fixed size does not stop the surrounding sub-window from being resized, so the
// frame is fixed too, at the size it asks for around its content.
void frmMETransfer::showEvent(QShowEvent *event)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->setFixedSize(frame->sizeHint());
    QWidget::showEvent(event);
}

namespace {

// Enter's step to the next box of the entry: the box takes the focus, its
// whole text selected, so the next key typed replaces it.
void MoveOnTo(QLineEdit *box)
{
    box->setFocus(Qt::OtherFocusReason);
    SelectAllText(box);
}

} // namespace

// Handles Return and the numeric pad's Enter for the tree, the two boxes and the readout; other
// keys and events take their normal way. Returning true consumes the key, so the widget itself
// never acts on it.
bool frmMETransfer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    if (watched == tvTreeView) {
        // Without a selected point Enter stays in the tree and does nothing, though the key is
        // still consumed.
        if (SelectedPointID() != 0)
            MoveOnTo(txtDate);
        return true;
    }
    if (watched == txtDate) {
        MoveOnTo(txtOra);
        return true;
    }
    if (watched == txtOra) {
        MoveOnTo(Readout);
        return true;
    }
    if (watched == Readout) {
        SaveEntry();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMETransfer::closeEvent(QCloseEvent *event)
{
    // The tick for updating alarms is handed on to the closing steps, but a window that stored
    // nothing skips them even when the box is ticked. They run before the base class call, while
    // the window and its controls still exist.
    if (m_saved > 0)
        Closing.Run(Check1->isChecked());
    if (m_trend)
        if (auto *trend = qobject_cast<QWidget *>(m_trend.data()))
            trend->close();
    QWidget::closeEvent(event);
}

// Keeps to a single transfer window: one already open is raised and the function returns from
// within the loop, otherwise a new one is made. Nothing happens while the database is closed.
void ShowManualEntryTransfer()
{
    if (!CurrentDatabase.Connection->IsOpen())
        return;
    for (frmMETransfer *open : OpenWindowsOf<frmMETransfer>()) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto *window = new frmMETransfer;
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(window);
    else
        window->show();
    // Centring comes after showing, because inside the main window the frame gets its final size
    // only in showEvent.
    CentreInClientArea(window);
}
