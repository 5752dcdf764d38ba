/*
 * Edits the alarm levels, unit and detection of one measuring direction and stores them for that
 * direction or for its whole machine. UpdateControls loads the record into m_settings and fills
 * the boxes; SaveControls builds a new record from the boxes and writes it when m_changed is set.
 * Each box has a remembered text and an exact level behind it, so that rounding on display does
 * not alter a level nobody edited. Changing direction and closing the window both go through
 * SaveControls first. Copy and paste work on the shared CopiedDirectionSettings, and a provider at
 * the end keeps the window as a single instance for the rest of the program.
 */
#include "alarms/ui/frmAlarmSetting.h"

#include "alarms/ui/frmBearing.h"
#include "alarms/ui/frmISO.h"
#include "common/formats.h"
#include "common/inputfilters.h"
#include "common/messages.h"
#include "common/types.h"
#include "common/ui/numerictextbox.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "common/programicons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}

// The unit list: AlarmUnit written by each item; the detection list likewise.
constexpr quint8 kUnitOfItem[3] = {AlarmUnitKind::Displacement, AlarmUnitKind::Velocity, AlarmUnitKind::Acceleration};
constexpr quint8 kDetectionOfItem[3] = {DetectionCode::Rms50, DetectionCode::Peak50, DetectionCode::PeakToPeak50};

// Gives the Combo1 item of a stored unit, or -1 for a code the list doesn't have. Two stored codes
// lead to item 1, but kUnitOfItem writes back only one of them: a record read with Velocity0 is
// saved with Velocity.
int UnitItem(quint8 stored)
{
    switch (stored) {
    case AlarmUnitKind::Displacement: return 0;
    case AlarmUnitKind::Velocity0:
    case AlarmUnitKind::Velocity: return 1;
    case AlarmUnitKind::Acceleration: return 2;
    default: return -1;
    }
}

// The same for Combo2. Rms and Rms50 both select item 0, which is saved as Rms50.
int DetectionItem(quint8 stored)
{
    switch (stored) {
    case DetectionCode::Rms:
    case DetectionCode::Rms50: return 0;
    case DetectionCode::Peak50: return 1;
    case DetectionCode::PeakToPeak50: return 2;
    default: return -1;
    }
}

// The pairs of the six boxes, in box order.
constexpr AlarmQuantity kQuantityOfBox[6] = {AlarmQuantity::Overall,          AlarmQuantity::Overall,
                                             AlarmQuantity::BearingCondition, AlarmQuantity::BearingCondition,
                                             AlarmQuantity::Envelope,         AlarmQuantity::Envelope};
// Runs in parallel with kQuantityOfBox and with the order of boxes(): even boxes are warnings, odd
// ones dangers. Box 3, for example, is the bearing condition's danger level, txtDangerG. A change
// of order has to be made in all three places.
constexpr bool kDangerBox[6] = {false, true, false, true, false, true};

// A level as the box shows it: "0.00", the overall pair under imperial units
// "0.0000", with the decimal sign of the user's number format.
QString LevelText(double value, int decimals)
{
    QString text = FormatNumber(value, decimals);
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

} // namespace

// With a parent the window is a tool window that stays above it, without one an independent
// window. A null connection makes it work on the current database. The constructor ends with
// UpdateControls, which already needs a usable connection.
frmAlarmSetting::frmAlarmSetting(DbConnection *connection, QWidget *parent)
    : QWidget(parent, parent ? Qt::Tool : Qt::Window), m_connection(connection)
{
    setObjectName(QStringLiteral("frmAlarmSetting"));
    // The object goes away after an accepted close, so pointers kept elsewhere must notice this;
    // TheWindow uses a QPointer for it.
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterOpenWindow(this);

    auto box = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(90);
        NumericTextBoxFilter::Install(edit);
        // textChanged fires for setText as well as for typing, so filling the boxes from code also
        // marks the window as changed. UpdateControls clears the mark again afterwards.
        connect(edit, &QLineEdit::textChanged, this, [this] { setChanged(); });
        return edit;
    };
    auto label = [this](const char *name, const QString &text = QString()) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [this](const char *name, const char *icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        if (icon != nullptr)
            b->setIcon(ProgramIcon(QLatin1String(icon)));
        return b;
    };

    txtWarning = box("txtWarning");
    txtDanger = box("txtDanger");
    txtWarningG = box("txtWarningG");
    txtDangerG = box("txtDangerG");
    txtW_EN = box("txtW_EN");
    txtD_EN = box("txtD_EN");
    // The unit labels are not numbered like the boxes: 0 and 1 belong to the bearing pair, 2 and 3
    // to the overall pair, 4 and 5 to the envelope pair. In boxes() the overall pair comes first.
    for (int i = 0; i < 6; ++i) {
        Label3[i] = label("Label3");
        Label3[i]->setProperty("index", i);
        Label3[i]->setMinimumWidth(70);
    }
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label7 = label("Label7");
    Label6 = label("Label6");
    Label4 = label("Label4");
    Label5 = label("Label5");
    Label11 = label("Label11");
    Label8 = label("Label8");
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Both lists must exist before either signal can fire, because comboClick reads the text of
    // the two together.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { comboClick(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { comboClick(); });

    cmdOK = button("cmdOK", "document-save");
    cmdCancel = button("cmdCancel", "application-exit");
    cmdCopy = button("cmdCopy", "edit-copy");
    cmdPaste = button("cmdPaste", "edit-paste");
    Command3 = button("Command3", nullptr);
    Command1 = button("Command1", nullptr);
    Command2 = button("Command2", nullptr);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lblPath = new QLabel(StatusBar1);
    StatusBar1->addWidget(lblPath, 1);

    auto pairGroup = [this](QGroupBox *&group, const char *name, QLabel *warning, QLineEdit *w, QLabel *unitW,
                            QLabel *danger, QLineEdit *d, QLabel *unitD) {
        group = new QGroupBox(this);
        group->setObjectName(QLatin1String(name));
        // Adding the labels and boxes to this layout makes the group box their parent, although
        // they were created as children of the window.
        auto *grid = new QGridLayout(group);
        grid->addWidget(warning, 0, 0);
        grid->addWidget(w, 0, 1);
        grid->addWidget(unitW, 0, 2);
        grid->addWidget(danger, 1, 0);
        grid->addWidget(d, 1, 1);
        grid->addWidget(unitD, 1, 2);
        grid->setColumnStretch(2, 1);
        return grid;
    };
    pairGroup(fraOverall, "fraOverall", Label1, txtWarning, Label3[2], Label2, txtDanger, Label3[3]);
    QGridLayout *bearing =
        pairGroup(fraBearing, "fraBearing", Label7, txtWarningG, Label3[0], Label6, txtDangerG, Label3[1]);
    bearing->addWidget(Command2, 0, 3, 2, 1);
    pairGroup(fraEnvelope, "fraEnvelope", Label4, txtW_EN, Label3[4], Label5, txtD_EN, Label3[5]);
    fraUnit = new QGroupBox(this);
    fraUnit->setObjectName(QStringLiteral("fraUnit"));
    auto *unitGrid = new QGridLayout(fraUnit);
    unitGrid->addWidget(Label11, 0, 0);
    unitGrid->addWidget(Combo1, 0, 1);
    unitGrid->addWidget(Label8, 1, 0);
    unitGrid->addWidget(Combo2, 1, 1);
    unitGrid->addWidget(Command1, 2, 0, 1, 2);

    auto *grid = new QGridLayout;
    grid->addWidget(fraUnit, 0, 0, 2, 1);
    grid->addWidget(fraOverall, 0, 1);
    grid->addWidget(fraBearing, 1, 1);
    grid->addWidget(fraEnvelope, 2, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdOK, cmdCopy, cmdPaste, Command3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addLayout(grid);
    outer->addWidget(StatusBar1);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdPaste, &QPushButton::clicked, this, [this] { cmdPaste_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // Held in an assignable member, so the question can be answered by another function than this
    // message box. It gives true only for Yes; dismissing the box with Escape counts as No.
    AskYesNo = [this](const QString &text, bool yesIsDefault) {
        QMessageBox question(QMessageBox::Question, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
        return question.exec() == QMessageBox::Yes;
    };

    // Creation: captions and tool tips, the paste state, then the direction.
    m_changed = false;
    UpdateOkButton();
    setWindowTitle(Msg("Alarm settings", 8001));
    Command3->setToolTip(Msg("Apply the alarm settings to whole measuring points of this machine", 8053));
    cmdCopy->setToolTip(Msg("Copy", 58));
    cmdPaste->setToolTip(Msg("Paste", 121));
    cmdCancel->setToolTip(Msg("Exit", 21));
    cmdOK->setToolTip(Msg("Save", 180));
    // A button whose theme has no picture shows its tool tip as text.
    for (QPushButton *b : {cmdOK, cmdCancel, cmdCopy, cmdPaste}) {
        if (b->icon().isNull())
            b->setText(b->toolTip());
    }
    Command3->setIcon(ProgramIcon(QStringLiteral("go-down")));
    if (Command3->icon().isNull())
        Command3->setText(Msg("Apply the alarm settings to whole measuring points of this machine", 8053));
    for (QLabel *l : {Label1, Label7, Label4})
        l->setText(Msg("Warning", 181));
    for (QLabel *l : {Label2, Label6, Label5})
        l->setText(Msg("Danger", 182));
    Label11->setText(Msg("Unit", 183));
    Label8->setText(Msg("Detection", 9167));
    fraOverall->setTitle(Msg("Overall alarms", 184));
    fraEnvelope->setTitle(Msg("Envelope alarms", 8003));
    fraUnit->setTitle(Msg("Unit and detection", 9168));
    fraBearing->setTitle(Msg("Bearing condition alarms", 185));
    Label3[0]->setText(Msg("g", 103));
    Label3[1]->setText(Msg("g", 103));
    Label3[4]->setText(QStringLiteral("gE"));
    Label3[5]->setText(QStringLiteral("gE"));
    Command1->setText(Msg("ISO 10816", 8040));
    Command2->setText(Msg("BC Value", 187));
    const AlarmLevels &copied = CopiedDirectionSettings.Levels;
    // Paste is offered once the copied record has an overall warning or an overall danger level;
    // the bearing and envelope levels are not looked at here. cmdCopy_Click enables the button
    // later without this test.
    cmdPaste->setEnabled(!(copied.OverallW == AlarmLevelNotSet && copied.OverallD == AlarmLevelNotSet));
    UpdateControls();
}

frmAlarmSetting::~frmAlarmSetting() = default;

// Looked up anew on each call, so a window created without its own connection follows
// CurrentDatabase when that changes. CurrentDatabase.Connection must not be null in that case, as
// it is dereferenced unchecked.
DbConnection &frmAlarmSetting::Connection() const
{
    return m_connection != nullptr ? *m_connection : *CurrentDatabase.Connection;
}

// This order is the box index used by kQuantityOfBox, kDangerBox and m_shownText.
std::array<QLineEdit *, 6> frmAlarmSetting::boxes() const
{
    return {txtWarning, txtDanger, txtWarningG, txtDangerG, txtW_EN, txtD_EN};
}

// Switches the direction without refilling the boxes; ShowSettingsOf does that. Pending entries
// are stored for the old direction first, while m_directionId still names it. If that fails the id
// stays as it was, which is how a caller recognises the refusal.
void frmAlarmSetting::setDirectionID(qint32 directionId)
{
    if (directionId == m_directionId)
        return;
    if (m_directionId != 0 && !SaveControls(false))
        return; // the entries stay pending for the direction they belong to
    m_directionId = directionId;
}

void frmAlarmSetting::ShowSettingsOf(qint32 key)
{
    // Another direction: what is pending is stored for the one shown so far.
    // The direction already shown: its stored levels come back and what was
    // typed since is dropped.
    setDirectionID(key);
    // The switch was refused because the pending entries could not be stored. Refilling now would
    // overwrite them.
    if (m_directionId != key)
        return;
    UpdateControls();
}

void frmAlarmSetting::SetPathText(const QString &path)
{
    lblPath->setText(path);
}

void frmAlarmSetting::setChanged()
{
    m_changed = true;
    UpdateOkButton();
}

void frmAlarmSetting::UpdateOkButton()
{
    cmdOK->setEnabled(m_changed);
}

// Runs when either list changes. The overall pair's unit labels combine both choices, for example
// "mm/s RMS"; the bearing and envelope labels are fixed.
void frmAlarmSetting::comboClick()
{
    setChanged();
    const QString caption = Combo1->currentText() + QLatin1Char(' ') + Combo2->currentText();
    Label3[2]->setText(caption);
    Label3[3]->setText(caption);
}

// A code without an item leaves that list as it is. After UpdateControls has set both lists to -1
// this means no selection, and selectedUnit and selectedDetection then hand back the stored code,
// so an unknown value survives a save.
void frmAlarmSetting::selectUnitAndDetection(quint8 unit, quint8 detection)
{
    const int u = UnitItem(unit);
    const int d = DetectionItem(detection);
    if (u >= 0)
        Combo1->setCurrentIndex(u);
    if (d >= 0)
        Combo2->setCurrentIndex(d);
}

quint8 frmAlarmSetting::selectedUnit(quint8 fallback) const
{
    const int i = Combo1->currentIndex();
    return i >= 0 && i < 3 ? kUnitOfItem[i] : fallback;
}

quint8 frmAlarmSetting::selectedDetection(quint8 fallback) const
{
    const int i = Combo2->currentIndex();
    return i >= 0 && i < 3 ? kDetectionOfItem[i] : fallback;
}

// Fills the boxes and remembers for each both the text and the level it came from. levelsFromBoxes
// compares against these, so the two must be set together. The unit must be the one the levels
// belong to, since the conversion for display depends on it.
void frmAlarmSetting::showLevels(const AlarmLevels &levels, quint8 unit)
{
    const AlarmLevelUnits units{unit, !m_imperial, false};
    const auto edits = boxes();
    for (int i = 0; i < 6; ++i) {
        const AlarmQuantity q = kQuantityOfBox[i];
        const float shown = AlarmLevelShown(levels.Level(q, kDangerBox[i]), q, units);
        const int decimals = q == AlarmQuantity::Overall && m_imperial ? 4 : 2;
        edits[i]->setText(LevelText(shown, decimals));
        // Read back from the box, so that the later comparison is with what the box really holds.
        m_shownText[i] = edits[i]->text();
    }
    m_shownLevels = levels;
}

// Starts from the levels passed in and replaces those the boxes determine; the passed value
// remains where a changed box holds no number. Only changed texts are converted, using the given
// unit and the unit system of the last UpdateControls.
AlarmLevels frmAlarmSetting::levelsFromBoxes(AlarmLevels levels, quint8 unit) const
{
    const AlarmLevelUnits units{unit, !m_imperial, false};
    const auto edits = boxes();
    for (int i = 0; i < 6; ++i) {
        const AlarmQuantity q = kQuantityOfBox[i];
        const QString text = edits[i]->text();
        // An untouched box returns its exact level. If a level is displayed as 4.567, the box
        // reads "4.57"; converting that text back would store 4.57 and shift the level a little
        // with every save.
        if (text == m_shownText[i]) {
            levels.Level(q, kDangerBox[i]) = m_shownLevels.Level(q, kDangerBox[i]);
            continue;
        }
        if (const std::optional<double> typed = ReadNumberText(text))
            levels.Level(q, kDangerBox[i]) = AlarmLevelStored(static_cast<float>(*typed), q, units);
    }
    return levels;
}

// Reloads everything from the database and drops what was typed, so callers that want to keep
// entries must save first. The unit system is read here and kept until the next call, so the texts
// are converted back by the same system that produced them.
void frmAlarmSetting::UpdateControls()
{
    m_imperial = UserSettings::Instance().Get(UserKey::DisplayUnits) != UnitSystem::Metric;

    {
        // Clearing and filling would otherwise run comboClick each time. Qt also selects the first
        // item added to an empty list, hence the explicit -1 below, which lets an unknown stored
        // code show as no selection.
        const QSignalBlocker b1(Combo1), b2(Combo2);
        Combo1->clear();
        // The items must stay in the order displacement, velocity, acceleration, because
        // kUnitOfItem and UnitItem work with their positions.
        if (m_imperial)
            Combo1->addItems({Msg("mils", 107), Msg("inch/s", 106), Msg("g", 103)});
        else
            Combo1->addItems({Msg("um", 105), Msg("mm/s", 104), Msg("g", 103)});
        Combo2->clear();
        Combo2->addItems({Msg("RMS", 108), Msg("Peak", 109), Msg("PP", 195)});
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
    }

    DbConnection &db = Connection();
    DirectionPath path;
    if (m_directionId != 0 && GetDirectionPath(db, m_directionId, path)) {
        m_pointSpeed = path.PointSpeed;
        const QString sep = QStringLiteral("\\");
        lblPath->setText(path.PlantName + sep + path.MachineName + sep + path.PointName + sep + path.DirectionName);
    }
    if (m_directionId != 0)
        ReadDirectionSettings(db, m_directionId, m_settings);

    selectUnitAndDetection(m_settings.AlarmUnit, m_settings.AlarmAverage);
    // Called directly because no signal comes when both codes are unknown and the lists stay at
    // -1; the labels would then keep the caption of the previous direction.
    comboClick();
    showLevels(m_settings.Levels, m_settings.AlarmUnit);
    // Must come after the lists and boxes are filled, as each of those steps can set m_changed.
    m_changed = false;
    UpdateOkButton();
}

// Names the direction in warnings by the path shown in the status bar, or by its number while no
// path is shown.
QString frmAlarmSetting::directionText() const
{
    const QString path = lblPath->text();
    return path.isEmpty() ? QString::number(m_directionId) : path;
}

// Returns true when the caller may go on: nothing was pending, the record was stored, or its row
// no longer exists. False means the entries are still pending and the user has been told why.
bool frmAlarmSetting::SaveControls(bool wholeMachine)
{
    if (!m_changed)
        return true;
    if (m_directionId == 0) {
        m_changed = false; // no direction to store them for
        UpdateOkButton();
        return true;
    }
    // Based on the record as loaded, so whatever the boxes and lists do not determine is written
    // back unchanged.
    DirectionSettingsRecord record = m_settings;
    // A box that still shows the text it was filled with keeps the value it
    // was filled from; one that holds no number keeps the stored value.
    record.Levels = levelsFromBoxes(record.Levels, selectedUnit(record.AlarmUnit));
    record.AlarmAverage = selectedDetection(record.AlarmAverage);
    record.AlarmUnit = selectedUnit(record.AlarmUnit);

    DbConnection &db = Connection();
    bool stored = false;
    bool vanished = false;
    if (!wholeMachine) {
        stored = SaveDirectionSettings(db, m_directionId, record, true, false);
        // A failed save without a database error is taken to mean that the direction has no row
        // any more. The error must be read before another call on this connection can replace it.
        vanished = !stored && !db.LastError().IsSet();
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qint32 failed = 0;
        const MachineAlarmWrite result = SaveMachineAlarmSettings(db, m_directionId, record, &failed);
        QApplication::restoreOverrideCursor();
        stored = result == MachineAlarmWrite::Written;
        vanished = result == MachineAlarmWrite::NoMachine;
        // When another direction of the machine caused the failure, the warning names that one. A
        // failure on the shown direction, or one with no direction given, falls through to the
        // general message below.
        if (result == MachineAlarmWrite::Failed && failed != 0 && failed != m_directionId) {
            const QString other = GetDirectionNames(db, failed);
            ShowWarning(this, Msg("The alarm settings were not stored for the machine of this direction:", 14051)
                                  + QStringLiteral("\r\n") + (other.isEmpty() ? QString::number(failed) : other)
                                  + QStringLiteral("\r\n") + DbErrorText(db.LastError()));
            return false;
        }
    }

    if (stored || vanished) {
        // What was typed is now what is stored (or has no row left to go to).
        if (stored) {
            // The saved state becomes the new reference for later saves. A box left without a
            // number keeps its stored level next time too, since its text now equals the
            // remembered one.
            m_settings = record;
            m_shownLevels = record.Levels;
            const auto edits = boxes();
            for (int i = 0; i < 6; ++i)
                m_shownText[i] = edits[i]->text();
        }
        // Also cleared for a vanished direction; otherwise its entries, which can never be stored,
        // would hold up each change of direction and each close.
        m_changed = false;
        UpdateOkButton();
    }
    if (!stored) {
        if (vanished)
            ShowWarning(this, Msg("This direction is no longer in the database; its alarm settings were not stored:", 14052)
                                  + QStringLiteral("\r\n") + directionText());
        else
            ShowWarning(this, Msg("The alarm settings of this direction were not stored:", 14053) + QStringLiteral("\r\n")
                                  + directionText() + QStringLiteral("\r\n") + DbErrorText(db.LastError()));
        if (!vanished)
            return false;
    }

    // Reached after a write and also when the direction has vanished. The status is marked stale
    // before the band is refreshed, so that the refresh does not rely on the old one. Without a
    // registered service the step is skipped.
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>()) {
        alarms->MarkAlarmStatusStale();
        alarms->RefreshAlarmStatusBand();
    }
    if (stored) {
        for (QWidget *w : OpenWindowsWith<SettingsPanelHost>())
            As<SettingsPanelHost>(w)->RefreshItemList();
    }
    return stored || vanished;
}

void frmAlarmSetting::cmdOK_Click()
{
    SaveControls(false);
}

void frmAlarmSetting::cmdCancel_Click()
{
    UnloadWindow(this);
}

// Closing stores pending entries without asking. The question comes only when that fails, with No
// as default; No keeps the window open with the entries still pending.
void frmAlarmSetting::closeEvent(QCloseEvent *event)
{
    if (!SaveControls(false)
        && !AskYesNo(Msg("Close the window without storing these alarm settings?", 14054), false)) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmAlarmSetting::Command3_Click()
{
    const QString text = Msg("Old alarm settings for this machine will be changed", 8050) + QStringLiteral("\r\n\r\n")
        + Msg("Will you continue?", 8052);
    if (!AskYesNo(text, false))
        return;
    // Without this SaveControls would return at once when nothing has been edited, and settings
    // already stored for this direction could not be applied to the rest of the machine.
    m_changed = true;
    SaveControls(true);
}

// Copies what the boxes show now, saved or not. Where a box holds no number or a list has no
// selection, the value from the previous copy remains.
void frmAlarmSetting::cmdCopy_Click()
{
    DirectionSettingsRecord &copy = CopiedDirectionSettings;
    // Determined once, before the copy is changed, so the levels are converted with the same unit
    // that is stored beside them.
    const quint8 unit = selectedUnit(copy.AlarmUnit);
    copy.Levels = levelsFromBoxes(copy.Levels, unit);
    copy.AlarmAverage = selectedDetection(copy.AlarmAverage);
    copy.AlarmUnit = unit;
    cmdPaste->setEnabled(true);
}

void frmAlarmSetting::cmdPaste_Click()
{
    const DirectionSettingsRecord &copy = CopiedDirectionSettings;
    // Set explicitly because pasting equal texts and equal selections sends no signal, though the
    // exact levels behind the texts may differ.
    setChanged();
    selectUnitAndDetection(copy.AlarmUnit, copy.AlarmAverage);
    // Makes the copied levels the remembered ones, so a save directly after pasting stores them
    // exactly and not as rounded by the display.
    showLevels(copy.Levels, copy.AlarmUnit);
}

void frmAlarmSetting::Command1_Click()
{
    ShowIsoChart(true);
}

// Hands the bearing levels to the modal gauge and writes back only those it was given. The boxes
// change as if typed, so nothing is stored until the next save.
void frmAlarmSetting::Command2_Click()
{
    BearingGaugeReading reading;
    const std::optional<double> d = ReadNumberText(txtDangerG->text());
    const std::optional<double> w = ReadNumberText(txtWarningG->text());
    // A box that holds no number counts as 0, a level that is not set.
    const double danger = d.value_or(0);
    const double warning = w.value_or(0);
    bool takeDanger = false, takeWarning = false;
    // With both levels at 0 the gauge starts from 0.5 and 1.0 and both come back. With danger 4
    // and warning 1.5 both are passed; with danger 2 and warning 3 only the danger is, as a
    // warning must lie below it, and the warning box keeps its 3.
    if (danger == 0 && warning == 0) {
        reading.War = 0.5;
        reading.Dang = 1.0;
        takeDanger = takeWarning = true;
    } else if (danger > 0) {
        reading.Dang = danger;
        takeDanger = true;
        if (warning > 0 && warning < danger) {
            reading.War = warning;
            takeWarning = true;
        }
    } else if (warning > 0) {
        reading.War = warning;
        takeWarning = true;
    }
    reading.CurValue = 0;
    reading.SpeedRef = double(m_pointSpeed) * 60;
    const BearingGaugeReading back = RunBearingGaugeModal(this, reading);
    if (takeWarning)
        txtWarningG->setText(LevelText(back.War, 2));
    if (takeDanger)
        txtDangerG->setText(LevelText(back.Dang, 2));
}

// ---------------------------------------------------------------- provider

namespace {

// The one place that holds the window, shared by the provider and AlarmSettingWindow. The QPointer
// turns null by itself when the window is deleted.
QPointer<frmAlarmSetting> &TheWindow()
{
    static QPointer<frmAlarmSetting> window;
    return window;
}

class AlarmSettingPanel : public SettingsPanels
{
public:
    // Returns the existing window, or makes one if create is set; otherwise the result can be
    // null.
    QObject *SettingsPanel(bool create) override
    {
        QPointer<frmAlarmSetting> &window = TheWindow();
        // Deletion on close is deferred by Qt, so a closed window can still exist for a moment. It
        // is let go here so that a new one is made instead of the dying one being handed out.
        if (window && IsUnloaded(window))
            window = nullptr;
        if (!window && create) {
            QWidget *owner = nullptr;
            // Without an opener or an owner window the owner stays null, and the constructor then
            // makes an independent window.
            if (WindowOpener *opener = TheWindowOpener())
                owner = qobject_cast<QWidget *>(opener->OwnerWindow());
            window = new frmAlarmSetting(nullptr, owner);
        }
        return window.data();
    }
};

} // namespace

void ProvideAlarmSettingPanel()
{
    // Static because the service registry is given its address, which must stay valid after this
    // function returns. Calling again registers the same object.
    static AlarmSettingPanel panel;
    ProvideService<SettingsPanels>(&panel, ServiceKey(SettingsPanelKind::Alarm));
}

// Never creates the window; gives null when there is none or it has already been unloaded.
frmAlarmSetting *AlarmSettingWindow()
{
    QPointer<frmAlarmSetting> &window = TheWindow();
    return window && !IsUnloaded(window) ? window.data() : nullptr;
}
