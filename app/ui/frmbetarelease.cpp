/*
 * Shows a non-modal notice of the running version and leads the reader to its release notes. The
 * constructor builds the whole window and connects it. The button and the link both end in
 * cmdDetails_Click, which asks ReleaseNotesPath for the file and looks for it before opening it.
 * The check box is loaded from the user settings on construction and written back on each click,
 * so closing the window saves nothing further.
 */
#include "app/ui/frmbetarelease.h"

#include "app/modftp.h"
#include "common/desktopopener.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include <functional>

namespace {

// A label that acts as a link.
class LinkLabel : public QLabel
{
public:
    LinkLabel(QWidget *parent, std::function<void()> clicked) : QLabel(parent), m_clicked(std::move(clicked)) {}

protected:
    // The base class handles the release first and the callback runs last, because the callback
    // may open a message window and stay there for a while. The test for an empty callback is
    // needed: calling an empty std::function throws.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (m_clicked)
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

// Makes a new frame on each call, since a widget can stand in a layout only once. The parent owns
// it and deletes it.
QFrame *Rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: white;"));
    return line;
}

} // namespace

frmBetaRelease::frmBetaRelease(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBetaRelease"));
    setModal(false);
    setWindowTitle(QStringLiteral("Orvanta"));
    // With CustomizeWindowHint the title bar carries only what is listed here, so it has a title
    // but no close button. This fits keyPressEvent, which blocks Esc as well.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(117, 165, 214));
    setPalette(pal);

    auto *header = new QLabel(QStringLiteral("Orvanta Service Pack %1").arg(ServicePackNumber), this);
    header->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 14pt;"));
    header->setAlignment(Qt::AlignCenter);

    const QString version = ProgramVersionText();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Label1->setText(QStringLiteral("This is a new version of the Orvanta: ") + version
                    + QStringLiteral("\nOrvanta runs on this computer's system:\n -   ") + QSysInfo::prettyProductName()
                    + QStringLiteral(" (") + QSysInfo::currentCpuArchitecture()
                    + QStringLiteral(")\nand can be installed on Debian 12 or a newer Linux system with Qt 6.4 or above."
                                     "\n\nFor the installation on a new computer please read the 'README'!\n"));
    Label3 = new QLabel(QStringLiteral("For more details regarding actual version\n click on Detail button now!\n"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    QFont larger = Label3->font();
    // Scales whatever size the label's font has: 10 points become 12.5. The floating-point calls
    // keep the half point.
    larger.setPointSizeF(larger.pointSizeF() * 1.25);
    Label3->setFont(larger);
    // The lambda holds a bare pointer to the dialog. That holds good because the label is a child
    // of the dialog and is destroyed with it.
    Label4 = new LinkLabel(this, [this] { cmdDetails_Click(); });
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setText(QStringLiteral("Details can be found in:\n") + ReleaseNotesPath());
    Label4->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setWordWrap(true);

    Check1 = new QCheckBox(QStringLiteral("Show at Startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // White text through the palette: a style sheet would draw the box itself
    // in the faded look of a disabled control.
    QPalette checkPalette = Check1->palette();
    checkPalette.setColor(QPalette::WindowText, Qt::white);
    Check1->setPalette(checkPalette);
    // The stored choice is put in before the connection below is made. The connection uses
    // clicked, which setChecked does not emit, so loading the value never writes it back.
    Check1->setChecked(UserSettings::Instance().Get(UserKey::ShowBetaAtStartup));
    cmdDetails = new QPushButton(QStringLiteral("Details"), this);
    cmdDetails->setObjectName(QStringLiteral("cmdDetails"));
    cmdOK = new QPushButton(QStringLiteral("Exit"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses "Exit"; Esc does nothing (see keyPressEvent).
    cmdOK->setDefault(true);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Check1);
    bottom->addStretch(1);
    bottom->addWidget(cmdDetails);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Rule(this));
    layout->addWidget(header);
    layout->addWidget(Rule(this));
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addLayout(bottom);
    // The layout fixes the window at its size hint, so the window follows the length of the texts
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Check1, &QCheckBox::clicked, this, &frmBetaRelease::Check1_Click);
    connect(cmdDetails, &QPushButton::clicked, this, &frmBetaRelease::cmdDetails_Click);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Centred on the screen, not on the main window (where the tip of the day is).
    PlaceOuter(this, [](QSize outer) { return CentredWindowPlace(outer, nullptr); });
}

// QDialog would answer Esc by rejecting the dialog, so the key is taken here and goes no further.
// Other keys must reach the base class, which turns Enter into a press of the default button.
void frmBetaRelease::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Builds the name from the three version numbers, so 4.17.36 gives "Orvanta_SP_4_17_36.pdf". The
// document has to be renamed with each new version, or the click ends in the "missing" message.
QString frmBetaRelease::ReleaseNotesPath()
{
    return ProgramFile(QStringLiteral("Orvanta_SP_%1_%2_%3.pdf")
                           .arg(ProgramVersionMajor)
                           .arg(ProgramVersionMinor)
                           .arg(ProgramVersionRevision));
}

void frmBetaRelease::cmdDetails_Click()
{
    const QString path = ReleaseNotesPath();
    // Looked up at each click, so a document added while the notice is open is found.
    if (!QFileInfo::exists(path)) {
        ShowUpdateMessage(UpdateMessageIcon::Exclamation,
                          QStringLiteral("Sorry. File ") + path + QStringLiteral(" missing!"));
        return;
    }
    OpenWithDesktop(path);
}

// Saves at once, so the choice holds however the window is closed.
void frmBetaRelease::Check1_Click()
{
    UserSettings::Instance().Set(UserKey::ShowBetaAtStartup, Check1->isChecked());
}
