/*
 * Edits the alarm limits, range, unit and kind-dependent settings of one measuring point at a
 * time. A host may call SetPathText and then calls ShowSettingsOf, which first stores pending
 * edits of the previous point and then loads the new one through UpdateControls and FillControls.
 * m_settings keeps the numbers as stored, while the boxes show them rounded and in the chosen
 * unit; SaveControls compares the texts with m_shownText to tell which were edited. The kind being
 * edited is read from which unit list is not hidden. Loading fills the controls under signal
 * blockers, so that it does not count as an edit.
 */
#include "routes/manual/ui/frmMESetting.h"

#include "common/formats.h"
#include "common/inputfilters.h"
#include "common/messages.h"
#include "common/ui/helppage.h"
#include "common/ui/numerictextbox.h"
#include "common/ui/warning.h"
#include "common/ui/windowtitle.h"
#include "common/ui/windowregistry.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/manualentry.h"
#include "routes/manual/manualsettings.h"
#include "routes/ui/routewindows.h"
#include "common/programicons.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// Values of FlagKey in the stored settings. FillControls leaves the dialog's lists and sections
// alone for a key that is none of these three.
const QString kProcess = QStringLiteral("1");
const QString kTemperature = QStringLiteral("2");
const QString kSpeed = QStringLiteral("3");

// The help page of the settings of manual-entry, temperature and speed points.
constexpr const char kHelpPage[] = "ManualEntry.html";

// Emissivity in hundredths, because a scroll bar has whole positions: 80 to 100 stand for 0.80 to
// 1.00.
constexpr int kEmissivityLow = 80;
constexpr int kEmissivityHigh = 100;

// A number as the boxes show it: two decimals, the user's decimal sign.
QString BoxText(double value)
{
    return FormatNumber(value, 2).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// The storage unit a kind's numbers are shown in when its unit is none of its list's.
QString StorageUnit(const QString &kind)
{
    return ManualUnitAt(kind, kind == kTemperature ? 0 : 1);
}

// A plain label paints no background of its own, so the Window colour shows only together with
// autoFillBackground.
QLabel *Marker(QWidget *parent, const QColor &colour)
{
    auto *marker = new QLabel(parent);
    marker->setObjectName(QStringLiteral("Label10"));
    marker->setFixedSize(10, 10);
    marker->setAutoFillBackground(true);
    QPalette palette = marker->palette();
    palette.setColor(QPalette::Window, colour);
    marker->setPalette(palette);
    marker->setFrameShape(QFrame::Box);
    return marker;
}

} // namespace

frmMESetting::frmMESetting(DbConnection *connection, QWidget *parent)
    : QWidget(parent, (parent ? Qt::Tool : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("frmMESetting"));
    SetHelpPage(this, QString::fromLatin1(kHelpPage));
    // The window deletes itself once it is closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterOpenWindow(this);
    // A replaceable call; Combo1_LostFocus tests it first, so it may also be emptied.
    Beep = [] { QApplication::beep(); };

    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // Each change of a box's text marks the dialog as edited, whoever makes it. Code that fills a
    // box therefore blocks the box's signals while it does so. An invalid colour leaves the
    // theme's background.
    auto box = [this](const char *name, const QColor &colour) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(100);
        if (colour.isValid()) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, colour);
            edit->setPalette(palette);
        }
        NumericTextBoxFilter::Install(edit);
        connect(edit, &QLineEdit::textChanged, this, [this] { setDirty(true); });
        return edit;
    };
    auto button = [this](const char *name, const char *icon) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(ProgramIcon(QLatin1String(icon)));
        return b;
    };

    const QColor orange(255, 224, 192), yellow(255, 255, 192);
    lblAHiD = label("lblAHiD");
    lblAHiW = label("lblAHiW");
    lblALoW = label("lblALoW");
    lblALoD = label("lblALoD");
    lblRangeHI = label("lblRangeHI");
    lblRangeLO = label("lblRangeLO");
    Label11 = label("Label11");
    txtAHiD = box("txtAHiD", orange);
    txtAHiW = box("txtAHiW", yellow);
    txtALoW = box("txtALoW", yellow);
    txtALoD = box("txtALoD", orange);
    txtRangeHI = box("txtRangeHI", QColor());
    txtRangeLO = box("txtRangeLO", QColor());
    // Top to bottom in the order of the first four boxes: danger high, warning high, warning low,
    // danger low.
    Label10 = {Marker(this, Qt::red), Marker(this, Qt::yellow), Marker(this, Qt::yellow), Marker(this, Qt::red)};
    // Labels 0 to 3 stand beside the alarm limits, 4 and 5 beside the range. They share one object
    // name, so the index property is what tells them apart.
    for (int i = 0; i < 6; ++i) {
        lblUnit[i] = label("lblUnit");
        lblUnit[i]->setProperty("index", i);
        lblUnit[i]->setMinimumWidth(50);
    }

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // A unit typed by the user is used for this point but not added to the list.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // The unit column holds at most this many characters.
    Combo1->lineEdit()->setMaxLength(ManualUnitLength);
    Combo1->installEventFilter(this);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo3 = new QComboBox(this);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo4 = new QComboBox(this);
    Combo4->setObjectName(QStringLiteral("Combo4"));
    for (QComboBox *list : {Combo1, Combo2, Combo3})
        list->setMinimumWidth(120);

    Label1 = label("Label1");
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setAlignment(Qt::AlignRight);
    Text1->setFixedWidth(60);
    UpDown1 = new QScrollBar(Qt::Vertical, this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(kEmissivityLow, kEmissivityHigh);
    UpDown1->setSingleStep(1);
    // A click beside the slider also moves by one hundredth, not by the default page of ten.
    UpDown1->setPageStep(1);
    // The upper arrow raises the emissivity, as an up-down does.
    UpDown1->setInvertedAppearance(true);
    UpDown1->setInvertedControls(false);
    UpDown1->setFixedHeight(Text1->sizeHint().height());
    lbl_Emys_Info = label("lbl_Emys_Info");
    lbl_Emys_Info->setWordWrap(true);
    lbl_Emys_Info->setMaximumWidth(260);
    Image1 = label("Image1");
    Image1->setPixmap(ProgramIcon(QStringLiteral("dialog-information")).pixmap(32, 32));
    // A click on the picture or on the warning opens the help on the setting.
    for (QLabel *help : {Image1, lbl_Emys_Info})
        help->installEventFilter(this);
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    lblAutomaticallyColect = label("lblAutomaticallyColect");

    cmdCopy = button("cmdCopy", "edit-copy");
    cmdPaste = button("cmdPaste", "edit-paste");
    cmdOK = button("cmdOK", "document-save");
    cmdCancel = button("cmdCancel", "application-exit");
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lblStatus = new QLabel(StatusBar1);
    StatusBar1->addWidget(lblStatus, 1);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *limits = new QGridLayout(Frame1);
    const std::array<QLabel *, 4> captions{lblAHiD, lblAHiW, lblALoW, lblALoD};
    // boxes() returns the current member pointers, so all six boxes must have been created before
    // this call.
    const auto edits = boxes();
    for (int row = 0; row < 4; ++row) {
        limits->addWidget(captions[row], row, 0);
        limits->addWidget(Label10[row], row, 1);
        limits->addWidget(edits[row], row, 2);
        limits->addWidget(lblUnit[row], row, 3);
    }
    limits->setColumnStretch(3, 1);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto *range = new QGridLayout(Frame4);
    range->addWidget(Label11, 0, 0);
    // The three unit lists share one place; one of them is shown.
    for (QComboBox *list : {Combo1, Combo2, Combo3})
        range->addWidget(list, 0, 1, 1, 3);
    range->addWidget(lblRangeHI, 1, 0);
    range->addWidget(txtRangeHI, 1, 2);
    range->addWidget(lblUnit[4], 1, 3);
    range->addWidget(lblRangeLO, 2, 0);
    range->addWidget(txtRangeLO, 2, 2);
    range->addWidget(lblUnit[5], 2, 3);
    range->setColumnMinimumWidth(1, 10);
    range->setColumnStretch(3, 1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *kind = new QGridLayout(Frame2);
    // The settings of the three kinds share the section; one kind's are shown.
    kind->addWidget(Label1, 0, 0);
    auto *emissivity = new QHBoxLayout;
    emissivity->setSpacing(0);
    emissivity->addWidget(Text1);
    emissivity->addWidget(UpDown1);
    emissivity->addStretch(1);
    kind->addLayout(emissivity, 0, 1);
    kind->addWidget(Image1, 1, 0, Qt::AlignTop | Qt::AlignHCenter);
    kind->addWidget(lbl_Emys_Info, 1, 1);
    kind->addWidget(Combo4, 0, 0, 1, 2);
    auto *process = new QHBoxLayout;
    process->addWidget(Check1);
    process->addWidget(lblAutomaticallyColect, 1);
    kind->addLayout(process, 0, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdCopy, cmdPaste, cmdOK, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addWidget(Frame1);
    outer->addWidget(Frame4);
    outer->addWidget(Frame2);
    outer->addLayout(buttons);
    outer->addSpacing(7); // 110 twips between the buttons and the status bar
    outer->addWidget(StatusBar1);
    // An empty row whose width changeEvent sets to fit the window title. The layout owns it after
    // addItem; the member is only a way to reach it.
    m_titleRoom = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    outer->addItem(m_titleRoom);
    // A fixed frame: the size follows the contents (the title included), the
    // user cannot change it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Runs for typing, for a choice from the list and for setEditText. Where Combo1's signals are
    // blocked, the unit labels have to be set by hand, as UpdateControls and FillControls do.
    connect(Combo1, &QComboBox::editTextChanged, this, [this](const QString &text) {
        setUnitLabels(text);
        setDirty(true);
    });
    // activated comes from a choice by the user only, so setting the index in FillControls does
    // not lead back into unitChosen.
    connect(Combo2, &QComboBox::activated, this, [this] { unitChosen(Combo2); });
    connect(Combo3, &QComboBox::activated, this, [this] { unitChosen(Combo3); });
    // The list position is itself the stored sensor code. m_sensor is changed only by a load, a
    // paste or a choice here, so a stored code without an entry in the list survives a save.
    connect(Combo4, &QComboBox::activated, this, [this](int position) {
        m_sensor = quint8(position);
        setDirty(true);
    });
    // The only way for the user to change the emissivity, as Text1 is read-only: position 95 gives
    // the text for 0.95.
    connect(UpDown1, &QScrollBar::valueChanged, this, [this](int position) {
        Text1->setText(BoxText(position / 100.0));
        setDirty(true);
    });
    // clicked, unlike toggled, is not sent for setChecked, so a loaded flag is reduced to 0 or 1
    // only when the user clicks.
    connect(Check1, &QCheckBox::clicked, this, [this](bool ticked) {
        m_processFlag = ticked ? 1 : 0;
        setDirty(true);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdPaste, &QPushButton::clicked, this, [this] { cmdPaste_Click(); });

    // Loading: captions and tool tips, the fixed lists, a clean dialog.
    Frame1->setTitle(Msg("Alarm limits", 83));
    lblAHiD->setText(Msg("Danger HI", 4008));
    lblAHiW->setText(Msg("Warning HI", 4009));
    lblALoW->setText(Msg("Warning LO", 4010));
    lblALoD->setText(Msg("Danger LO", 4011));
    Frame4->setTitle(Msg("Range", 4014));
    Label11->setText(Msg("Unit", 183));
    lblRangeHI->setText(Msg("Range HI", 4012));
    lblRangeLO->setText(Msg("Range LO", 4013));
    Label1->setText(Msg("Emissivity factor", 9051));
    lbl_Emys_Info->setText(Msg("Incorrect setting of the emissivity factor can lead to considerable errors.", 9052));
    cmdCopy->setToolTip(Msg("Copy", 58));
    cmdPaste->setToolTip(Msg("Paste", 121));
    cmdOK->setToolTip(Msg("Save", 180));
    cmdCancel->setToolTip(Msg("Exit", 1021));
    // A button whose theme has no picture shows its tool tip as text.
    for (QPushButton *b : {cmdCopy, cmdPaste, cmdOK, cmdCancel}) {
        if (b->icon().isNull())
            b->setText(b->toolTip());
    }
    // The entries stand in the order of ManualUnitAt's positions, since the current index is later
    // passed as the position for converting numbers and for naming the unit.
    Combo2->addItems({ManualUnitAt(kTemperature, 0), ManualUnitAt(kTemperature, 1)});
    Combo3->addItems({ManualUnitAt(kSpeed, 0), ManualUnitAt(kSpeed, 1)});
    Combo4->addItems({Msg("Auto - detect", 9303), Msg("Internal", 9304), Msg("External", 9305),
                      Msg("Ammeter Clamp", 9306), Msg("Installed", 9307)});
    // An explicit hide counts for isHidden even before the window is shown. With both lists
    // hidden, shownKind reports a process point.
    Combo2->hide();
    Combo3->hide();
    showKindSection(kProcess);
    lblAutomaticallyColect->setText(Msg("Process Point", 9308));
    setWindowTitle(Msg("Process or Manual entry point", 9309));
    Frame2->setTitle(Msg("Process or Manual entry point", 9309));
    setDirty(false);
}

frmMESetting::~frmMESetting() = default;

// Resolved at each call, so a dialog made without a connection follows the current database. In
// that case CurrentDatabase.Connection must not be null.
DbConnection &frmMESetting::Connection() const
{
    return m_connection != nullptr ? *m_connection : *CurrentDatabase.Connection;
}

// This order is shared by storedNumbers, m_shownText, lblUnit, the numbers in SaveControls and the
// copied numbers. Changing it in one place would put limits into the wrong fields.
std::array<QLineEdit *, 6> frmMESetting::boxes() const
{
    return {txtAHiD, txtAHiW, txtALoW, txtALoD, txtRangeHI, txtRangeLO};
}

std::array<float, 6> frmMESetting::storedNumbers() const
{
    const ManualPointSettings &s = m_settings;
    return {s.AHiD, s.AHiW, s.ALoW, s.ALoD, s.RangeHI, s.RangeLO};
}

// Keeps the flag and the Save button in step. SaveControls does nothing while the flag is false,
// so a change that does not reach this method is not stored.
void frmMESetting::setDirty(bool dirty)
{
    m_dirty = dirty;
    cmdOK->setEnabled(dirty);
}

// Makes pointId current after storing the edits of the previous point. Id 0 means no point, and
// nothing is saved for it. When the save fails the old id stays, which is how ShowSettingsOf
// learns that the change was refused.
void frmMESetting::setPointID(qint32 pointId)
{
    if (pointId == m_pointId)
        return;
    if (m_pointId != 0 && !SaveControls())
        return; // the edits stay with the point they belong to
    m_pointId = pointId;
}

void frmMESetting::UpDateStatusBar(const QString &text)
{
    lblStatus->setText(text);
}

void frmMESetting::ShowSettingsOf(qint32 key)
{
    // Read and cleared in one step, so a path set by SetPathText counts for one call only.
    const bool pathGiven = std::exchange(m_pathGiven, false);
    const qint32 shown = m_pointId;
    setPointID(key);
    if (m_pointId != key) {
        // SetPathText may already have put the new point's path in the status bar, so the path of
        // the point still shown is put back.
        UpDateStatusBar(m_shownPath); // still the point whose edits could not be stored
        return;
    }
    // A host that gives no path (the route editor) leaves no other point's path shown.
    if (!pathGiven && key != shown)
        UpDateStatusBar(QString());
    UpdateControls();
}

// To be called before ShowSettingsOf for the same point; the flag tells that call not to clear the
// text when the point changes.
void frmMESetting::SetPathText(const QString &path)
{
    UpDateStatusBar(path);
    m_pathGiven = true;
}

// Goes by the lists rather than by m_settings.FlagKey, because a paste switches the lists without
// touching that key. isHidden is used and not isVisible, which would be false for every list while
// the window itself is not shown.
QString frmMESetting::shownKind() const
{
    if (!Combo2->isHidden())
        return kTemperature;
    if (!Combo3->isHidden())
        return kSpeed;
    return kProcess;
}

// The position used for converting numbers and naming the unit. It is -1 when the stored unit is
// not in the temperature or speed list; a process point has no such list and gives 0.
int frmMESetting::shownPosition() const
{
    const QString kind = shownKind();
    if (kind == kTemperature)
        return Combo2->currentIndex();
    if (kind == kSpeed)
        return Combo3->currentIndex();
    return 0;
}

void frmMESetting::setUnitLabels(const QString &unit)
{
    for (QLabel *l : lblUnit)
        l->setText(unit);
}

// The three sections lie in the same grid cells, so each call must show one and hide the other
// two, or they would overlap.
void frmMESetting::showKindSection(const QString &kind)
{
    const bool process = kind == kProcess, temperature = kind == kTemperature, speed = kind == kSpeed;
    Check1->setVisible(process);
    lblAutomaticallyColect->setVisible(process);
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Text1),
                       static_cast<QWidget *>(UpDown1), static_cast<QWidget *>(lbl_Emys_Info),
                       static_cast<QWidget *>(Image1)})
        w->setVisible(temperature);
    Text1->setEnabled(temperature);
    UpDown1->setEnabled(temperature);
    Combo4->setVisible(speed);
}

// Shows stored numbers converted to the unit at `position`. The kind comes from shownKind, so the
// right unit list must be visible before the call. The text is read back from the box, so that
// SaveControls later compares exactly what the box held.
void frmMESetting::showNumbers(const std::array<float, 6> &stored, int position)
{
    const QString kind = shownKind();
    const auto edits = boxes();
    for (int i = 0; i < 6; ++i) {
        const QSignalBlocker block(edits[i]);
        edits[i]->setText(BoxText(ManualShownValue(stored[i], kind, position)));
        m_shownText[i] = edits[i]->text();
    }
}

// Shows the emissivity and, if asked, moves the scroll bar with it. The bar is clamped to 80 to
// 100, so for a stored 0.50 its signal could rewrite the text as 0.80 and mark an edit; blocking
// prevents both.
void frmMESetting::showEmissivity(float emissivity, bool moveUpDown)
{
    Text1->setText(BoxText(emissivity));
    if (moveUpDown) {
        const QSignalBlocker block(UpDown1);
        // Rounded and not cut off: a product such as 94.99999 has to give position 95, not 94.
        UpDown1->setValue(static_cast<int>(std::lround(emissivity * 100.0f)));
    }
}

// Loads everything shown for m_pointId and discards what the controls held, so pending edits must
// have been stored before. The dirty flag is cleared last, once all controls are filled.
void frmMESetting::UpdateControls()
{
    DbConnection &db = Connection();
    {
        // Clearing and refilling the list changes its edit text, which would otherwise relabel the
        // units and mark the dialog as edited.
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        Combo1->addItems(ReadManualUnitList(db));
    }
    ReadManualPointFlags(db, m_pointId, m_processFlag, m_sensor);
    {
        const QSignalBlocker block(Check1);
        Check1->setChecked(m_processFlag != 0);
    }
    // Reset first, so that a point without stored settings starts from the defaults and not from
    // the values of the point shown before.
    m_settings = ManualPointSettings{};
    if (ReadManualPointSettings(db, m_pointId, m_settings)) {
        FillControls();
    } else {
        const auto edits = boxes();
        // A point without stored settings is offered as a process point with all numbers 0 except
        // the upper range, 100. The remembered texts are reset, so a save takes these numbers from
        // the boxes and not from m_settings.
        for (int i = 0; i < 6; ++i) {
            const QSignalBlocker block(edits[i]);
            edits[i]->setText(i == 4 ? QStringLiteral("100") : QStringLiteral("0"));
            m_shownText[i].reset();
        }
        Combo2->hide();
        Combo3->hide();
        Combo1->show();
        const QSignalBlocker block(Combo1);
        Combo1->setEditText(m_settings.UnitStr);
        setUnitLabels(m_settings.UnitStr);
    }
    // Kept for ShowSettingsOf, which returns to this text when a change to another point is
    // refused.
    m_shownPath = lblStatus->text();
    setDirty(false);
}

// Shows m_settings in the controls of its kind. It reads nothing from the database, so unitChosen
// can run it again after changing just the unit.
void frmMESetting::FillControls()
{
    const QString kind = m_settings.FlagKey;
    int position = 0;
    QString unit = m_settings.UnitStr;
    if (kind == kProcess) {
        setWindowTitle(Msg("Process or Manual entry point", 9309));
        Frame2->setTitle(Msg("Process or Manual entry point", 9309));
        const QSignalBlocker block(Combo1);
        Combo1->setEditText(m_settings.UnitStr);
    } else if (kind == kTemperature || kind == kSpeed) {
        const bool temperature = kind == kTemperature;
        setWindowTitle(temperature ? Msg("Temperature measurement", 9038) : Msg("Speed measurement", 9039));
        Frame2->setTitle(temperature ? Msg("Infra-red sensors settings", 9310) : Msg("Speed settings", 9311));
        QComboBox *list = temperature ? Combo2 : Combo3;
        // A stored unit that the list lacks gives -1: the list shows no choice, the labels name
        // the storage unit, and a save writes the stored unit back.
        position = ManualUnitPosition(kind, m_settings.UnitStr).value_or(-1);
        const QSignalBlocker block(list);
        list->setCurrentIndex(position);
        if (position < 0)
            unit = StorageUnit(kind);
    } else {
        return;
    }
    // Has to come before showNumbers, which finds the kind from the visible list.
    Combo1->setVisible(kind == kProcess);
    Combo2->setVisible(kind == kTemperature);
    Combo3->setVisible(kind == kSpeed);
    showNumbers(storedNumbers(), position);
    showKindSection(kind);
    if (kind == kTemperature) {
        showEmissivity(m_settings.Z1, true);
        // Remembered so that a save keeps the exact stored value: 0.953 is shown as 0.95 and must
        // not be written back as 0.95 when nobody moved it.
        m_shownEmissivity = Text1->text();
    }
    if (kind == kSpeed) {
        const QSignalBlocker block(Combo4);
        // A code beyond the five entries, such as 7, selects nothing, while m_sensor keeps it for
        // the next save.
        Combo4->setCurrentIndex(m_sensor < Combo4->count() ? int(m_sensor) : -1);
    }
    setUnitLabels(unit);
    cmdPaste->setEnabled(TheCopiedManualSettings().PastesOnto(kind));
}

// Since FillControls also renews the remembered texts, a save right after this writes the stored
// numbers unchanged, with the new unit beside them.
void frmMESetting::unitChosen(QComboBox *list)
{
    // The stored numbers are shown in the chosen unit; edits of the numbers
    // and the emissivity since the last save give way to them.
    m_settings.UnitStr = list->currentText();
    FillControls();
    setDirty(true);
}

// Stores the edits of the current point. False means that nothing was stored and the edits are
// still pending; true means that the caller may go on. All boxes are checked before anything is
// written, so one bad number stores none of them.
bool frmMESetting::SaveControls()
{
    if (!m_dirty)
        return true;
    const QString kind = shownKind();
    const int position = shownPosition();
    const auto edits = boxes();
    const auto stored = storedNumbers();
    std::array<float, 6> numbers{};
    for (int i = 0; i < 6; ++i) {
        const QString text = edits[i]->text();
        // An untouched text keeps the stored number, which the box shows only rounded and perhaps
        // converted: 12.341 is shown as 12.34 and stays 12.341. After a paste, or for a point
        // without settings, no text is remembered and the box is always read.
        if (m_shownText[i] && text == *m_shownText[i]) {
            numbers[i] = stored[i];
            continue;
        }
        if (text.trimmed().isEmpty()) {
            // This 0 is the stored number itself; it does not go through the unit conversion,
            // which need not turn 0 into 0.
            numbers[i] = 0; // an empty box: not set
            continue;
        }
        const std::optional<double> typed = ReadNumberText(text);
        // Checked after narrowing, because the settings hold floats: 1e39 fits a double but is no
        // finite float.
        if (!typed || !std::isfinite(float(*typed))) {
            ShowWarning(this, Msg("Not a number:", 14123) + QLatin1Char(' ') + text);
            SelectAllText(edits[i]);
            edits[i]->setFocus();
            return false;
        }
        // Only edited numbers are converted, from the shown unit back to the storage unit.
        numbers[i] = ManualStoredValue(float(*typed), kind, position);
    }

    // Besides the numbers and the unit, only the field belonging to the shown kind is filled: the
    // process flag, the emissivity or the sensor.
    ManualPointSettingsWrite write;
    write.AHiD = numbers[0];
    write.AHiW = numbers[1];
    write.ALoW = numbers[2];
    write.ALoD = numbers[3];
    write.RangeHI = numbers[4];
    write.RangeLO = numbers[5];
    if (kind == kProcess) {
        write.UnitStr = Combo1->currentText();
        write.ProcessFlag = m_processFlag;
    } else {
        // A unit the list does not hold is kept as stored.
        write.UnitStr = position >= 0 ? ManualUnitAt(kind, position) : m_settings.UnitStr;
        if (kind == kTemperature) {
            const QString text = Text1->text();
            const std::optional<double> typed = ReadNumberText(text);
            if (m_shownEmissivity && text == *m_shownEmissivity)
                write.Z1 = m_settings.Z1;
            else if (typed)
                write.Z1 = float(*typed);
        } else {
            write.Z2ID = m_sensor;
        }
    }

    // The limit of Combo1's edit field covers only process units; a temperature or speed unit kept
    // as stored does not pass through it.
    if (write.UnitStr.size() > ManualUnitLength) {
        ShowWarning(this, Msg("The unit is longer than %1 characters.", 14081).arg(ManualUnitLength));
        return false;
    }
    const WriteOutcome saved = SaveManualPointSettings(Connection(), m_pointId, write);
    if (saved.IsFailed()) {
        ShowWarning(this, Msg("The settings of this point were not stored:", 14124) + QStringLiteral("\r\n")
                              + lblStatus->text() + QStringLiteral("\r\n") + saved.Reason);
        return false;
    }
    if (saved.IsWritten()) {
        // What the boxes show is now what is stored.
        m_settings.UnitStr = write.UnitStr;
        // Needed for the next save: an untouched box takes its number from m_settings, and without
        // this update it would bring back the value from before this save.
        m_settings.AHiD = write.AHiD;
        m_settings.AHiW = write.AHiW;
        m_settings.ALoW = write.ALoW;
        m_settings.ALoD = write.ALoD;
        m_settings.RangeHI = write.RangeHI;
        m_settings.RangeLO = write.RangeLO;
        // Z1 is set for a temperature point only; for other kinds the loaded value stays.
        if (write.Z1)
            m_settings.Z1 = *write.Z1;
        for (int i = 0; i < 6; ++i)
            m_shownText[i] = edits[i]->text();
        m_shownEmissivity = Text1->text();
    } else if (m_pointId != 0) {
        ShowWarning(this, Msg("This point is no longer in the database; its settings were not stored:", 14125)
                              + QStringLiteral("\r\n") + lblStatus->text());
    }
    // Also reached when the point is gone from the database: after the warning its edits are given
    // up, so they cannot keep the user from moving to another point.
    setDirty(false);
    // The states of the values follow from the limits.
    HierarchySettingsStored();
    return true;
}

// Saves without closing the window. On failure SaveControls has already told the user, and the
// button stays enabled for another try.
void frmMESetting::cmdOK_Click()
{
    SaveControls();
}

void frmMESetting::cmdCancel_Click()
{
    UnloadWindow(this);
}

// Widens the contents until the title fits, since the layout fixes the window to their size. The
// checks let through title changes that come before the layout exists.
void frmMESetting::changeEvent(QEvent *event)
{
    // The fixed width takes the whole title beside the title bar's buttons.
    if (event->type() == QEvent::WindowTitleChange && m_titleRoom != nullptr && layout() != nullptr) {
        const QMargins margins = layout()->contentsMargins();
        // The spacer lies inside the margins, so they are taken off: a title bar of 400 with
        // margins of 6 on both sides needs a spacer of 388.
        m_titleRoom->changeSize(std::max(0, TitleBarWidth(this) - margins.left() - margins.right()), 0,
                                QSizePolicy::Fixed, QSizePolicy::Minimum);
        // Changing a spacer already in a layout has no effect until the layout is invalidated.
        layout()->invalidate();
    }
    QWidget::changeEvent(event);
}

void frmMESetting::closeEvent(QCloseEvent *event)
{
    // Closing drops the edits not saved.
    event->accept();
}

// Takes what the controls show, unsaved edits included. The numbers stay in the shown unit, so the
// list positions are copied with them. A box that does not hold a number leaves the number copied
// earlier in its place.
void frmMESetting::cmdCopy_Click()
{
    CopiedManualSettings &copy = TheCopiedManualSettings();
    const auto edits = boxes();
    for (int i = 0; i < 6; ++i) {
        if (const std::optional<double> value = ReadNumberText(edits[i]->text()))
            copy.Numbers[i] = float(*value);
    }
    copy.ProcessUnit = Combo1->currentText();
    copy.TemperaturePosition = Combo2->currentIndex();
    copy.SpeedPosition = Combo3->currentIndex();
    copy.Kind = shownKind();
    copy.ProcessFlag = m_processFlag;
    if (const std::optional<double> emissivity = ReadNumberText(Text1->text()))
        copy.Emissivity = float(*emissivity);
    // With no sensor selected the index is -1, which must not be turned into an unsigned code.
    if (Combo4->currentIndex() >= 0)
        copy.Sensor = quint8(Combo4->currentIndex());
    copy.Held = true;
}

// Puts the copied settings into the controls only; nothing reaches the database until a save.
void frmMESetting::cmdPaste_Click()
{
    const CopiedManualSettings &copy = TheCopiedManualSettings();
    if (!copy.Held)
        return;
    // The pasted numbers are in the held unit, which the unit list then shows.
    const auto edits = boxes();
    for (int i = 0; i < 6; ++i) {
        const QSignalBlocker block(edits[i]);
        // Seven significant digits, about what a float holds, instead of the usual two decimals:
        // 0.12345 stays 0.12345 and is not cut to 0.12.
        edits[i]->setText(QString::number(double(copy.Numbers[i]), 'g', 7));
        // The remembered texts belong to the earlier numbers and unit. If one happened to equal
        // the pasted text, a save would keep the old stored number.
        m_shownText[i].reset();
    }
    m_processFlag = copy.ProcessFlag;
    {
        const QSignalBlocker block(Check1);
        Check1->setChecked(m_processFlag != 0);
    }
    // From here on shownKind reports the copied kind, and a save converts the numbers accordingly.
    Combo1->setVisible(copy.Kind == kProcess);
    Combo2->setVisible(copy.Kind == kTemperature);
    Combo3->setVisible(copy.Kind == kSpeed);
    showKindSection(copy.Kind);
    showEmissivity(copy.Emissivity, true);
    // Makes a save read the emissivity from Text1 instead of keeping the stored one.
    m_shownEmissivity.reset();
    if (copy.Kind == kProcess) {
        Combo1->setEditText(copy.ProcessUnit); // the labels follow
    } else if (copy.Kind == kTemperature || copy.Kind == kSpeed) {
        QComboBox *list = copy.Kind == kTemperature ? Combo2 : Combo3;
        const int position = copy.Kind == kTemperature ? copy.TemperaturePosition : copy.SpeedPosition;
        const QSignalBlocker block(list);
        list->setCurrentIndex(position);
        if (position >= 0)
            m_settings.UnitStr = list->currentText();
        setUnitLabels(position >= 0 ? list->currentText() : StorageUnit(copy.Kind));
        if (copy.Kind == kSpeed) {
            m_sensor = copy.Sensor;
            const QSignalBlocker blockSensor(Combo4);
            Combo4->setCurrentIndex(copy.Sensor < Combo4->count() ? int(copy.Sensor) : -1);
        }
    }
    // Set explicitly, because the blocked signals above have not marked the change.
    setDirty(true);
}

void frmMESetting::Combo1_GotFocus()
{
    Combo1->lineEdit()->selectAll();
}

// Blanks are put in and selected, so the next character typed replaces them. They still count as
// empty here, so leaving the list again brings the focus back once more. The hidden check matters
// because hiding a focused list also takes its focus, and it must not be called back then.
void frmMESetting::Combo1_LostFocus()
{
    if (Combo1->isHidden() || !Combo1->currentText().trimmed().isEmpty())
        return;
    // A process point is not left without a unit.
    Combo1->setEditText(QStringLiteral("  "));
    Combo1->lineEdit()->selectAll();
    if (Beep)
        Beep();
    Combo1->setFocus();
}

// Help opens on releasing the left button inside the label, so a press dragged off it does
// nothing. The events are only observed: they go on to the base class, and Combo1 still handles
// its own focus changes.
bool frmMESetting::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Image1 || watched == lbl_Emys_Info) && event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && static_cast<QWidget *>(watched)->rect().contains(e->position().toPoint()))
            OpenHelpPage(QString::fromLatin1(kHelpPage));
    }
    if (watched == Combo1) {
        if (event->type() == QEvent::FocusIn)
            Combo1_GotFocus();
        else if (event->type() == QEvent::FocusOut)
            Combo1_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}
