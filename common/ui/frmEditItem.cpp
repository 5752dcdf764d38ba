/*
 * Asks for a name in three modal dialogs: a plain one, one with a choice of four point kinds, and
 * one that takes either a single name or three. Each showing keeps one order: release the fixed
 * size, let Form_Load reset results and texts, fix the size again, show, then let Form_Activate
 * fill and select the name box. The result strings start as kEditItemCancel and change only when
 * OK finds usable text. The chosen kind is returned separately, in TipPunct or TipDirectie.
 */
#include "common/ui/frmEditItem.h"

#include "common/messages.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/ui/windowtitle.h"
#include "common/ui/windowregistry.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}

QString Caption(const QString &captionName)
{
    // In English, an item called Pump gives "Enter new name for : Pump".
    return Msg("Enter new name for", 116) + QStringLiteral(" : ") + captionName;
}

// The name a box gives: "CaNcEl" when it holds nothing but blanks, else the text
// exactly as typed.
QString NameOf(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty() ? kEditItemCancel : box->text();
}

// Creates the buttons without text, which LabelButtons adds at each load. It is separate from
// ButtonRow because the direction dialog puts its buttons in a row with a label.
void MakeButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(ProgramIcon(QStringLiteral("dialog-ok")), QString(), dialog);
    cancel = new QPushButton(ProgramIcon(QStringLiteral("dialog-cancel")), QString(), dialog);
    ok->setObjectName(QStringLiteral("Command1"));
    cancel->setObjectName(QStringLiteral("Command2"));
    // Enter in the name box then confirms the dialog.
    ok->setDefault(true);
}

// OK and Cancel at the right of a row of their own.
QHBoxLayout *ButtonRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    MakeButtons(dialog, ok, cancel);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void LabelButtons(QPushButton *ok, QPushButton *cancel)
{
    ok->setText(Msg("Ok", 114));
    cancel->setText(Msg("Cancel", 115));
}

// The tinted frame that holds a dialog's kind options.
QFrame *OptionPanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    // Without this the panel would not paint the tint, as a child widget leaves its background to
    // its parent by default.
    panel->setAutoFillBackground(true);
    QPalette tint = panel->palette();
    tint.setColor(QPalette::Window, QColor(0xE8, 0xEE, 0xF6));
    panel->setPalette(tint);
    return panel;
}

// A blank caption name counts as none.
QString UsedCapName(const QString &capName)
{
    return capName.trimmed().isEmpty() ? QString() : capName;
}

QLineEdit *NameBox(QWidget *parent, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    return box;
}

void SelectAll(QLineEdit *box)
{
    // With the whole name selected, the first key typed replaces it.
    box->setFocus();
    box->selectAll();
}

// The dialogs have a fixed border: each opening starts from the size the
// dialog has, widened for its caption, and the user cannot resize it.
void FreeDialogSize(QDialog *dialog)
{
    // setFixedSize set the minimum and the maximum alike, so both limits must go before the dialog
    // can be widened again. QWIDGETSIZE_MAX is Qt's value for no maximum.
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FixDialogSize(QDialog *dialog, QSize needed = QSize())
{
    // Brings the layout up to date first, so that the size hint counts the texts just set.
    if (QLayout *layout = dialog->layout())
        layout->activate();
    // expandedTo takes the larger width and the larger height separately: a size of 300 by 222, a
    // hint of 280 by 250 and a need of 320 by 240 give 320 by 250. The default QSize is -1 by -1
    // and so adds nothing. The dialog can grow here but not shrink.
    dialog->setFixedSize(dialog->size().expandedTo(dialog->minimumSizeHint()).expandedTo(needed));
}

} // namespace

// ---------------------------------------------------------------- frmEditItem

frmEditItem::frmEditItem(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditItem"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *band = new QFrame(this);
    band->setAutoFillBackground(true);
    QPalette dark = band->palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x30, 0x50));
    dark.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(dark);
    Label1 = new QLabel(band);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->addWidget(Label1);
    Text1 = NameBox(this, MaxLength);
    QHBoxLayout *buttons = ButtonRow(this, Command1, Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    // A starting size only; showing the dialog may enlarge it for its texts and title.
    resize(270, 126);
    // Centred by its frame on its owner.
    CentreOuter(this, parent);

    connect(Command1, &QPushButton::clicked, this, &frmEditItem::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEditItem::Command2_Click);
}

void frmEditItem::Form_Load()
{
    LabelButtons(Command1, Command2);
    // The close box and Esc do not run Command2_Click, so the result has to stand at cancel from
    // the start.
    RetValue = kEditItemCancel;
    m_workingName = EditString;
    m_captionName = EditString;
    m_capName = UsedCapName(CapName);
    // A longer name is cut to this length when Form_Activate puts it in the box, and OK then
    // returns the cut name.
    Text1->setMaxLength(MaxLength);
    setWindowTitle(Caption(m_captionName));
    // Follows the title it makes room for and comes before FixDialogSize, which freezes the width
    // reached here.
    WidenToTitle(this);
}

void frmEditItem::Form_Activate()
{
    Label1->setText(Msg("Edit", 36));
    Text1->setText(m_workingName);
    SelectAll(Text1);
}

void frmEditItem::Command1_Click()
{
    // A blank box still closes the dialog as accepted, but with the cancel marker as its result.
    // The string decides, not the code exec returns, which is why Ask ignores that code.
    RetValue = NameOf(Text1);
    accept();
}

void frmEditItem::Command2_Click()
{
    RetValue = kEditItemCancel;
    reject();
}

void frmEditItem::showEvent(QShowEvent *event)
{
    FreeDialogSize(this);
    Form_Load();
    FixDialogSize(this);
    QDialog::showEvent(event);
    Form_Activate();
}

QString frmEditItem::Ask(QWidget *owner, const QString &editString, const QString &capName)
{
    frmEditItem dialog(owner);
    dialog.EditString = editString;
    dialog.CapName = capName;
    dialog.exec();
    return dialog.RetValue;
}

// ---------------------------------------------------------------- frmEditItemPoint

frmEditItemPoint::frmEditItemPoint(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditItemPoint"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Text1 = NameBox(this, MaxLength);
    QFrame *panel = OptionPanel(this);
    auto *options = new QVBoxLayout(panel);
    for (int i = 0; i < 4; ++i) {
        Option1[i] = new QRadioButton(panel);
        // clicked comes from the user and not from setChecked, so the setChecked calls in
        // Form_Load and Option1_Click do not lead back into the handler.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    // The index is the kind stored in TipPunct, while this list is only the order on the screen:
    // manual entry, kind 1, stands last. Change the order here and not in the array, or the stored
    // kinds change their meaning.
    for (int i : {0, 2, 3, 1})
        options->addWidget(Option1[i]);
    Option1[0]->setChecked(true);
    QHBoxLayout *buttons = ButtonRow(this, Command1, Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    resize(290, 184);
    // Centred by its frame on its owner.
    CentreOuter(this, parent);

    connect(Command1, &QPushButton::clicked, this, &frmEditItemPoint::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEditItemPoint::Command2_Click);
}

void frmEditItemPoint::Form_Load()
{
    LabelButtons(Command1, Command2);
    Option1[0]->setText(Msg("Vibration measurements", 9037));
    Option1[1]->setText(Msg("Manual entry point", 4006));
    Option1[2]->setText(Msg("Temperature measurement", 9038));
    Option1[3]->setText(Msg("Speed measurement", 9039));
    RetValue = kEditItemCancel;
    // Kind and option are reset as a pair, because setChecked alone would not run Option1_Click
    // and TipPunct would keep the choice of an earlier showing.
    TipPunct = 0;
    Option1[0]->setChecked(true);
    m_workingName = EditString;
    m_captionName = EditString;
    m_capName = UsedCapName(CapName);
    Text1->setMaxLength(MaxLength);
    setWindowTitle(Caption(m_captionName));
    WidenToTitle(this);
}

void frmEditItemPoint::Form_Activate()
{
    Text1->setText(m_workingName);
    SelectAll(Text1);
}

void frmEditItemPoint::Option1_Click(int index)
{
    // Checked before the index is narrowed to 8 bits and used on the array.
    if (index < 0 || index > 3)
        return;
    TipPunct = static_cast<quint8>(index);
    // After a user's click the button is already checked. A direct call with 2 sets TipPunct to 2
    // and needs this to make the screen agree.
    if (!Option1[index]->isChecked())
        Option1[index]->setChecked(true);
}

void frmEditItemPoint::Command1_Click()
{
    RetValue = NameOf(Text1);
    accept();
}

void frmEditItemPoint::Command2_Click()
{
    // TipPunct keeps the option last clicked, so it has a meaning only when RetValue is not the
    // cancel marker.
    RetValue = kEditItemCancel;
    reject();
}

void frmEditItemPoint::showEvent(QShowEvent *event)
{
    FreeDialogSize(this);
    // Sets the option texts before the size is fixed, so that a long translation still gets its
    // room.
    Form_Load();
    FixDialogSize(this);
    QDialog::showEvent(event);
    Form_Activate();
}

// ---------------------------------------------------------------- frmEditItemDirection

frmEditItemDirection::frmEditItemDirection(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditItemDirection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *names = new QGridLayout;
    // Pointers to the three members let the loop fill them by row.
    QLabel **labels[3] = {&LabelX, &LabelY, &LabelZ};
    const char *axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(QLatin1String(axes[i]), this);
        QFont bold = (*labels[i])->font();
        bold.setBold(true);
        (*labels[i])->setFont(bold);
        // Text1[0] is the X name of a triaxial set and also the only box of the single-axis
        // choice.
        Text1[i] = NameBox(this, MaxLength);
        names->addWidget(*labels[i], i, 0);
        names->addWidget(Text1[i], i, 1);
    }
    QFrame *panel = OptionPanel(this);
    auto *panelLayout = new QHBoxLayout(panel);
    auto *options = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(panel);
        options->addWidget(Option1[i]);
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[0]->setChecked(true);
    Picture1 = new QLabel(panel);
    Picture1->setPixmap(ProgramIcon(QStringLiteral("network-wireless")).pixmap(32, 32));
    panelLayout->addLayout(options);
    panelLayout->addWidget(Picture1);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    Label1->setPalette(red);
    MakeButtons(this, Command1, Command2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1, 1);
    bottom->addWidget(Command1);
    bottom->addWidget(Command2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(panel);
    layout->addLayout(bottom);
    // The dialog is not centred here as the other two are; showEvent leaves its place open.
    resize(300, 222);

    connect(Command1, &QPushButton::clicked, this, &frmEditItemDirection::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmEditItemDirection::Command2_Click);
}

void frmEditItemDirection::showTriaxialBoxes(bool shown)
{
    // Text1[0] is left out because both choices use it. Its X label goes with the others, as a
    // single name belongs to no axis.
    Text1[1]->setVisible(shown);
    Text1[2]->setVisible(shown);
    LabelX->setVisible(shown);
    LabelY->setVisible(shown);
    LabelZ->setVisible(shown);
    Label1->setVisible(shown);
}

void frmEditItemDirection::Form_Load()
{
    LabelButtons(Command1, Command2);
    Option1[0]->setText(Msg("Single-axis transducer", 9314));
    Option1[1]->setText(Msg("Triaxial transducer", 9449));
    Label1->setText(Msg("Triaxial directions are used only with TREMO K8/K9 Analysers", 9315) + QLatin1Char('!'));
    // RetValueX alone carries the cancel marker. RetValueY and RetValueZ are written only by a
    // complete triaxial answer, so read them only when TipDirectie is 1 and RetValueX is not the
    // marker.
    RetValueX = kEditItemCancel;
    TipDirectie = 0;
    Option1[0]->setChecked(true);
    m_workingName = EditString;
    m_captionName = EditString;
    m_capName = UsedCapName(CapName);
    for (QLineEdit *box : Text1)
        box->setMaxLength(MaxLength);
    setWindowTitle(Caption(m_captionName));
    WidenToTitle(this);
}

void frmEditItemDirection::Form_Activate()
{
    Text1[0]->setText(m_workingName);
    showTriaxialBoxes(false);
    SelectAll(Text1[0]);
}

void frmEditItemDirection::Option1_Click(int index)
{
    if (index == 1) {
        TipDirectie = 1;
        const HierarchyNamesRecord &names = ProgramSettings.HierarchyNames;
        // The names from the settings replace whatever the first box held, including text the user
        // had typed.
        Text1[0]->setText(names.DirectionX);
        Text1[1]->setText(names.DirectionY);
        Text1[2]->setText(names.DirectionZ);
        showTriaxialBoxes(true);
    } else if (index == 0) {
        TipDirectie = 0;
        // Goes back to the name the dialog opened with, not to the last text typed.
        Text1[0]->setText(m_workingName);
        showTriaxialBoxes(false);
    } else {
        return;
    }
    if (!Option1[index]->isChecked())
        Option1[index]->setChecked(true);
}

void frmEditItemDirection::Command1_Click()
{
    if (TipDirectie == 1) {
        // The three names count only as a set: "H", a blank and "A" give the cancel marker,
        // although two names were typed.
        if (Text1[0]->text().trimmed().isEmpty() || Text1[1]->text().trimmed().isEmpty()
            || Text1[2]->text().trimmed().isEmpty()) {
            RetValueX = kEditItemCancel;
        } else {
            RetValueX = Text1[0]->text();
            RetValueY = Text1[1]->text();
            RetValueZ = Text1[2]->text();
        }
    } else {
        RetValueX = NameOf(Text1[0]);
    }
    accept();
}

void frmEditItemDirection::Command2_Click()
{
    RetValueX = kEditItemCancel;
    reject();
}

void frmEditItemDirection::showEvent(QShowEvent *event)
{
    FreeDialogSize(this);
    Form_Load();
    // Room for the three names of a triaxial group, which the option shows
    // in the fixed frame.
    showTriaxialBoxes(true);
    // The layout must take in the boxes just shown before the hint below is read.
    if (QLayout *boxes = layout())
        boxes->activate();
    const QSize triaxial = minimumSizeHint();
    showTriaxialBoxes(false);
    // The boxes are hidden again by now, so their room is passed in as the needed size. Without it
    // the frame would fit one name only, and choosing the triaxial option does not resize it.
    FixDialogSize(this, triaxial);
    // Opens where the window manager places a new window: QDialog's own
    // placement on the owner is left out, and the dialog asks for no place.
    QWidget::showEvent(event);
    Form_Activate();
}
