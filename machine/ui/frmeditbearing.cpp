/*
 * Keeps two descriptions of one bearing in step, its four defect factors and its d/D, element
 * count and contact angle, and hands back a name and the factors on OK. A change in a box goes
 * through onBoxChanged into the working values; showBearF or showBearD then derives the other side
 * and redraws or clears the sketch. m_mode says which side is being edited, and stands at None
 * while code writes the boxes, so that those writes are not read back as input. Accept is what
 * fills the returned factors; Cancel changes only the returned name.
 */
#include "common/inputfilters.h"
#include "machine/ui/frmeditbearing.h"

#include "common/messages.h"
#include "common/ui/numerictextbox.h"
#include "machine/bearingsketch.h"
#include "machine/machinefrequencies.h"
#include "common/ui/windowregistry.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Returned as the name unless OK was accepted, so a caller has to compare the name with it, case
// included, before using the factors.
const QString kEditbearingCancel = QStringLiteral("CaNcEl");
constexpr int kSketchSide = 123; // 1845 twips at 15 twips a pixel

// For display only: the working values keep their precision, so a factor set to 3.58472 stays so
// in m_factors while its box reads 3.5847.
QString shown(double v)
{
    return FormatFixed(v, 4);
}
} // namespace

frmEditBearing::frmEditBearing(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    Text1 = new QLineEdit(this);
    Option1[0] = new QRadioButton(GetMessageText(QStringLiteral("Edit frequency data"), 219), this);
    Option1[1] = new QRadioButton(GetMessageText(QStringLiteral("Edit dimensions"), 220), this);
    Frame1 = new QGroupBox(GetMessageText(QStringLiteral("Edit dimensions"), 220), this);
    Frame2 = new QGroupBox(GetMessageText(QStringLiteral("Rotating inner race"), 171), this);
    Text2 = new QLineEdit(this);
    Text4 = new QLineEdit(this);
    Text5 = new QLineEdit(this);
    Text6 = new QLineEdit(this);
    Text7 = new QLineEdit(this);
    Text8 = new QLineEdit(this);
    Text9 = new QLineEdit(this);
    picBear = new QLabel(this);
    picBear->setFixedSize(kSketchSide, kSketchSide);
    picBear->setFrameShape(QFrame::Box);
    Command1 = new QPushButton(GetMessageText(QStringLiteral("OK"), 10009), this);
    Command2 = new QPushButton(GetMessageText(QStringLiteral("Cancel"), 115), this);

    auto *dims = new QFormLayout(Frame1);
    dims->addRow(GetMessageText(QStringLiteral("d/D"), 221), Text2);
    dims->addRow(GetMessageText(QStringLiteral("Nos of rolling parts"), 222), Text4);
    dims->addRow(GetMessageText(QStringLiteral("Contact angle"), 223), Text5);
    auto *facts = new QFormLayout(Frame2);
    facts->addRow(QStringLiteral("BPFO"), Text6);
    facts->addRow(QStringLiteral("BPFI"), Text7);
    facts->addRow(QStringLiteral("FTF"), Text8);
    facts->addRow(QStringLiteral("BSF"), Text9);

    auto *name = new QFormLayout;
    name->addRow(QStringLiteral("Bearing name"), Text1);
    auto *grid = new QGridLayout;
    // The index order is the reverse of the screen order: Option1[1], the dimensions, stands on
    // the left above Frame1, and Option1[0], the factors, on the right above Frame2.
    grid->addWidget(Option1[1], 0, 0);
    grid->addWidget(Option1[0], 0, 2);
    grid->addWidget(Frame1, 1, 0);
    grid->addWidget(picBear, 1, 1, Qt::AlignCenter);
    grid->addWidget(Frame2, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *all = new QVBoxLayout(this);
    all->addLayout(name);
    all->addLayout(grid);
    all->addLayout(buttons);
    // Has to follow the filling of the layouts, which the size hint is taken from; long translated
    // captions can make the window larger than 451 by 232 but not smaller.
    setFixedSize(sizeHint().expandedTo(QSize(451, 232)));
    CentreOuter(this, parent);

    SelectOnFocusFilter::Install(Text1);
    for (QLineEdit *box : {Text2, Text4, Text5, Text6, Text7, Text8, Text9}) {
        NumericTextBoxFilter::Install(box);
        // textChanged is also emitted for setText, so this runs for the program's own writes too;
        // the test of m_mode in onBoxChanged keeps the two sides from recomputing each other in
        // turn.
        connect(box, &QLineEdit::textChanged, this, [this, box] { onBoxChanged(box); });
    }
    // clicked, unlike toggled, is not emitted by setChecked, so setMode can set the buttons
    // without being called again.
    connect(Option1[0], &QRadioButton::clicked, this, [this] { setMode(Mode::Factors); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { setMode(Mode::Dimensions); });
    connect(Command1, &QPushButton::clicked, this, &frmEditBearing::Accept);
    connect(Command2, &QPushButton::clicked, this, &frmEditBearing::Cancel);

    ShowRefusal = [this](const QString &text) {
        QMessageBox::warning(this, GetMessageText(QStringLiteral("Warning"), 181) + QLatin1Char('!'), text);
    };

    // Set here so that a dialog that was never run reads as cancelled.
    m_retName = kEditbearingCancel;
    setMode(Mode::Factors);
}

// None changes m_mode alone and leaves the buttons and read-only states as they are; the other
// modes open one side's boxes and lock the other's. Switching recomputes nothing.
void frmEditBearing::setMode(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::None)
        return;
    const bool factors = mode == Mode::Factors;
    Option1[0]->setChecked(factors);
    Option1[1]->setChecked(!factors);
    for (QLineEdit *box : {Text6, Text7, Text8, Text9})
        box->setReadOnly(!factors);
    for (QLineEdit *box : {Text2, Text4, Text5})
        box->setReadOnly(factors);
}

// The mode must be None before setText, or onBoxChanged would read the rounded text back over the
// full value. The geometry is derived anew at each call, so while a caller is still setting the
// four factors it rests on a mix of new and earlier ones and may be blank; the last call settles
// it. The dialog ends in factor mode, even if dimensions were being edited.
void frmEditBearing::setFactorFromOutside(double BearingFactors::*field, QLineEdit *box, double value)
{
    m_factors.*field = value;
    setMode(Mode::None);
    box->setText(shown(value));
    showBearF();
    setMode(Mode::Factors);
}

void frmEditBearing::EditBPFO(double value)
{
    setFactorFromOutside(&BearingFactors::BPFO, Text6, value);
}

void frmEditBearing::EditBPFI(double value)
{
    setFactorFromOutside(&BearingFactors::BPFI, Text7, value);
}

void frmEditBearing::EditFTF(double value)
{
    setFactorFromOutside(&BearingFactors::FTF, Text8, value);
}

void frmEditBearing::EditBSF(double value)
{
    setFactorFromOutside(&BearingFactors::BSF, Text9, value);
}

void frmEditBearing::CapName(const QString &text)
{
    m_capName = text;
}

void frmEditBearing::EditString(const QString &text)
{
    m_editString = text;
}

// Factors that are not finite stay in m_factors although their boxes are cleared; Accept
// recognises a failed derivation by them. The earlier mode is put back at the end, so a user who
// is typing stays on the same side.
void frmEditBearing::showBearD()
{
    const Mode was = m_mode;
    m_mode = Mode::None;
    m_factors = BearingFactorsFromGeometry(m_ratio, m_elements, m_angle);
    const bool ok = std::isfinite(m_factors.BPFO) && std::isfinite(m_factors.BPFI) && std::isfinite(m_factors.FTF)
                    && std::isfinite(m_factors.BSF);
    if (ok) {
        Text6->setText(shown(m_factors.BPFO));
        Text7->setText(shown(m_factors.BPFI));
        Text8->setText(shown(m_factors.FTF));
        Text9->setText(shown(m_factors.BSF));
        drawSketch();
    } else {
        for (QLineEdit *box : {Text6, Text7, Text8, Text9})
            box->clear();
        eraseSketch();
    }
    m_mode = was;
}

// When no geometry fits, the dimension boxes and the sketch are blanked but m_factors is left
// alone, so such factors can still be accepted.
void frmEditBearing::showBearF()
{
    const Mode was = m_mode;
    m_mode = Mode::None;
    const auto g = DeriveBearingGeometry(m_factors);
    if (g) {
        m_ratio = g->BallPitchRatio;
        m_elements = g->RollingElements;
        // The box shows degrees while m_angle holds radians: a cosine of 0.5 shows as 60 and is
        // kept as about 1.0472.
        const double degrees = ArcCosDegrees(g->CosContactAngle);
        m_angle = DegreesToRadians(degrees);
        Text2->setText(shown(m_ratio));
        Text4->setText(shown(m_elements));
        Text5->setText(shown(degrees));
        drawSketch();
    } else {
        for (QLineEdit *box : {Text2, Text4, Text5})
            box->clear();
        eraseSketch();
    }
    m_mode = was;
}

// Depends on the ratio and the element count only; the contact angle does not alter the picture.
void frmEditBearing::drawSketch()
{
    picBear->setPixmap(QPixmap::fromImage(BearingSketchImage(picBear->size(), float(m_ratio), m_elements)));
}

void frmEditBearing::eraseSketch()
{
    picBear->clear();
}

// The label's pixmap is the only record of whether a sketch is shown, which is why eraseSketch
// clears the label itself.
bool frmEditBearing::SketchShown() const
{
    return !picBear->pixmap().isNull();
}

void frmEditBearing::onBoxChanged(QLineEdit *box)
{
    const bool dimension = box == Text2 || box == Text4 || box == Text5;
    // Writes to the side that is not being edited end here, and in mode None all of them do.
    if ((dimension && m_mode != Mode::Dimensions) || (!dimension && m_mode != Mode::Factors))
        return;
    // Empty or unreadable text counts as 0 while typing, without a message; checkBoxes stops the
    // unreadable kind at OK.
    const double v = ReadNumberText(box->text()).value_or(0.0);
    if (box == Text2)
        m_ratio = double(float(v));
    else if (box == Text4)
        m_elements = float(v);
    else if (box == Text5)
        m_angle = DegreesToRadians(v);
    else if (box == Text6)
        m_factors.BPFO = v;
    else if (box == Text7)
        m_factors.BPFI = v;
    else if (box == Text8)
        m_factors.FTF = v;
    else if (box == Text9)
        m_factors.BSF = v;
    if (dimension)
        showBearD();
    else
        showBearF();
}

// Needed because onBoxChanged has already turned unreadable text into 0, which the working values
// cannot reveal. It stops at the first bad box, so one press of OK gives one message.
bool frmEditBearing::checkBoxes(std::initializer_list<QLineEdit *> boxes)
{
    // An empty box counts as 0; a text that is no number is sent back to.
    for (QLineEdit *box : boxes) {
        if (!box->text().trimmed().isEmpty() && !ReadNumberText(box->text())) {
            ShowRefusal(GetMessageText(QStringLiteral("Type a number in this box."), 14121));
            box->selectAll();
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

// Only the edited side is checked, since the other boxes are written by code and may be blank.
// Every test comes before m_retName and m_ret are written, so a refused OK leaves the dialog open
// and the results unchanged.
void frmEditBearing::Accept()
{
    // The factors are taken as they are, whatever bearing they describe (a
    // factor of 0 included); only a derivation that failed, which leaves
    // factors that are no numbers, is refused.
    if (m_mode == Mode::Dimensions ? !checkBoxes({Text2, Text4, Text5}) : !checkBoxes({Text6, Text7, Text8, Text9}))
        return;
    for (double v : {m_factors.BPFO, m_factors.BPFI, m_factors.FTF, m_factors.BSF}) {
        if (!std::isfinite(v)) {
            ShowRefusal(GetMessageText(QStringLiteral("The bearing factors are not valid numbers."), 14107));
            return;
        }
    }
    m_retName = Text1->text();
    m_ret = m_factors;
    done(QDialog::Accepted);
}

// Leaves m_ret untouched. It calls done directly, because reject leads back here and would recurse
// without end.
void frmEditBearing::Cancel()
{
    m_retName = kEditbearingCancel;
    done(QDialog::Rejected);
}

// QDialog sends Escape and the title bar's close button through here, so they set the cancel name
// as well.
void frmEditBearing::reject()
{
    Cancel();
}

void frmEditBearing::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A caller's caption is joined without a separator: "Edit " and "6205" give "Edit 6205", while
    // a blank caption gives "Enter new name for: 6205" with the English text.
    const QString head = m_capName.trimmed().isEmpty()
                             ? GetMessageText(QStringLiteral("Enter new name for"), 116) + QStringLiteral(": ")
                             : m_capName;
    setWindowTitle(head + m_editString);
    // The box is filled on showing, so EditString has to be called before exec.
    Text1->setText(m_editString);
    Text1->setFocus(Qt::OtherFocusReason);
    Text1->selectAll();
}
