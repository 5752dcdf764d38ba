/*
 * Shows tips from a text file with one tip per line, in a window that does not block the program.
 * Loading creates the file if needed, reads it and displays a random tip, which a service pack
 * notice or the first tip may then replace. The first tip appears when the file's length differs
 * from the one stored in the user settings, which marks a file this user has not seen. The current
 * tip is a number counted from 1, and the methods that choose a tip set it and leave the display
 * to DisplayCurrentTip.
 */
#include "app/ui/frmtip.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/rtf.h"
#include "common/usersettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <random>

namespace {

constexpr qint64 kTipsFileMaxBytes = 1024 * 1024;

// Each entry becomes one line of the file, so a tip must not contain a line break, or it would be
// read back as two.
const char *const kDefaultTips[] = {
    "If a direct Internet connection is available, you can now download the latest version of the BRISEL software "
    "and/or the latest Orvanta Service Pack. Use 'Check for update now...' command from 'Help' menu to do this. Try now!",
    "Together with the Total vibration level, five highest amplitude lines from the Spectrum are also transferred now "
    "in the machine database.",
    "The easiest way to find the condition of the measured machines is to read the latest Transfer Report. To do this "
    "use 'Transfer Report' commands from 'Report' menu after each transfer procedure.",
    "You can move a whole machine definition (optionally included all existing measurements) from one database to "
    "another using the 'Machine exchange' command from 'Database' menu.",
    "For large machine databases you can apply a series of filters to show only a part of the machines once. To "
    "create a filter, use 'Filter edit' command from 'Database' menu. To apply a filter to your database, just click "
    "the 'Filter' icon from the Orvanta Status Bar.",
    "A quick way to add a new machine in your database is to use Template facility. First you must create, using "
    "existing machines, some typical machine Templates and after that, use 'Copy from template' instead of manually "
    "editing of a whole new machine.",
    "You need more help? Anywhere you are in the Orvanta, just press F1 key and a context sensitive help windows will "
    "appear.",
};

// The tips' random source: never seeded, so every run draws the same numbers.
std::mt19937 &TipRandom()
{
    // One generator serves the whole process, so a window opened later carries on the sequence
    // instead of starting it over.
    static std::mt19937 generator;
    return generator;
}

// A picture that sends F1 to the program when clicked.
class HelpPicture : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QLabel::mousePressEvent(event);
        // The key goes to the window that owns the dialog, and to the dialog itself when it has no
        // owner.
        if (QWidget *target = window()->parentWidget() != nullptr ? window()->parentWidget() : window()) {
            // Posted events are deleted by the event queue after delivery, so they must be created
            // with new and not touched afterwards.
            QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
            QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
        }
    }
};

} // namespace

frmTip::frmTip(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTip"));
    setModal(false);
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    Image1 = new HelpPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(ProgramIcon(QStringLiteral("dialog-information")).pixmap(48, 48));
    Image1->setCursor(Qt::PointingHandCursor);

    auto *box = new QWidget(this);
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Window, Qt::white);
    box->setPalette(white);
    box->setMinimumSize(360, 160);
    lblDidYouKnow = new QLabel(box);
    QFont bold = lblDidYouKnow->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lblDidYouKnow->setFont(bold);
    lblTipText = new QLabel(box);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    // The tips file comes from the update server unsigned: its lines are
    // shown as they stand, never as markup (a picture, a link).
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(lblDidYouKnow);
    boxLayout->addWidget(lblTipText, 1);

    chkLoadTipsAtStartup = new QCheckBox(this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    cmdNextTip = new QPushButton(this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    // Enter shows another tip; Esc closes the window, as OK does.
    cmdNextTip->setDefault(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));

    auto *top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(box, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdNextTip);
    buttons->addStretch(1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(chkLoadTipsAtStartup);

    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::ShowRandomTip);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    // The clicked signal comes from the user's action and not from setChecked, so filling in the
    // box during Load does not write the setting back.
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this, &frmTip::chkLoadTipsAtStartup_Click);
    // Load fills the labels, buttons and check box, so it has to come after they are created, and
    // before the size is taken from their texts.
    Load();
    // The window takes the size its texts need now, before it is shown: its
    // native window is then made at that size, never at a widget's first
    // 100 x 30, which a window manager would frame first and hand back.
    adjustSize();
}

QString frmTip::TipsFileName()
{
    return ProgramFile(QStringLiteral("ORVANTA_TIP%1.txt").arg(MessageTable().Language));
}

// The order matters: LoadTips already displays a random tip and sets the file length, and the
// steps after it either replace that text or leave it standing.
void frmTip::Load()
{
    setWindowTitle(GetMessageText(QStringLiteral("Tip of the day"), 9054));
    chkLoadTipsAtStartup->setText(GetMessageText(QStringLiteral("Show Tips at Startup"), 9055));
    cmdNextTip->setText(GetMessageText(QStringLiteral("Next tip"), 9056));
    lblDidYouKnow->setText(GetMessageText(QStringLiteral("Did you know"), 9057) + QStringLiteral("..."));

    UserSettings &settings = UserSettings::Instance();
    chkLoadTipsAtStartup->setChecked(settings.Get(UserKey::ShowTipsAtStartup));

    m_fileName = TipsFileName();
    // If the file cannot be created, LoadTips finds nothing to read and the list stays empty, so
    // the tip label remains blank unless the notice below fills it.
    if (!QFileInfo::exists(m_fileName))
        CreateTipsFile(m_fileName);
    LoadTips(m_fileName);

    if (ProgramSettings.NewServicePackAvailable) {
        lblTipText->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
        lblTipText->setText(QStringLiteral("A new Service Pack for Orvanta is available now for download. "
                                           "To update your Orvanta installation goto 'HELP -> Check for update now' "
                                           "and download the new Service Pack Installation kit!"));
        // Leaving here keeps the stored length as it was, so the first tip of a changed file is
        // still due at a later opening without the notice.
        return;
    }
    bool known = false;
    // A stored text that is not a number counts as a change. With 1500 stored and 1620 bytes read,
    // 1620 is saved and tip 1 shown; at the next opening the lengths agree and the random tip
    // stays.
    const qint64 stored = settings.Get(UserKey::ShowTipsFileLength).toLongLong(&known);
    if (!known || stored != m_fileLength) {
        settings.Set(UserKey::ShowTipsFileLength, QString::number(m_fileLength));
        ShowFirstTip();
    }
}

// A load that fails returns before any member is assigned, so the earlier tips, the length and the
// displayed text stay as they were. An empty file counts as loaded: the list becomes empty and the
// label is not touched.
bool frmTip::LoadTips(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A tips file is a few kilobytes; what lies beyond its first megabyte is no tip.
    const QByteArray bytes = file.read(kTipsFileMaxBytes);
    file.close();
    QString text = DecodeText8Bit(bytes);
    // The pairs must be replaced first; otherwise a CR LF would turn into two line breaks and put
    // an empty tip after each real one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A text of two lines, each with its line break, splits into three parts, the last one empty.
    // Just that one is dropped; blank lines elsewhere remain as blank tips.
    QStringList lines = text.split(QLatin1Char('\n'));
    // The line break that ends the last line starts no tip of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_tips = lines;
    // Counts the bytes read, not the characters decoded, and so stops at 1048576 for a larger
    // file.
    m_fileLength = bytes.size();
    ShowRandomTip();
    return true;
}

void frmTip::ShowRandomTip()
{
    // The distribution below needs an upper bound of at least 1, which an empty list would not
    // give.
    if (m_tips.isEmpty())
        return;
    // Both bounds are included, so seven tips give 1 to 7. The draw takes no account of the
    // current tip, so the same one can come up twice running.
    std::uniform_int_distribution<qint32> pick(1, static_cast<qint32>(m_tips.size()));
    m_currentTip = pick(TipRandom());
    DisplayCurrentTip();
}

void frmTip::ShowFirstTip()
{
    // Set even when there are no tips; the range check in DisplayCurrentTip then leaves the label
    // alone.
    m_currentTip = 1;
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    if (m_tips.isEmpty() || m_currentTip < 1 || m_currentTip > m_tips.size())
        return;
    // Takes back the dark red of the service pack notice, which may still be set when the user
    // asks for another tip.
    lblTipText->setStyleSheet(QStringLiteral("color: black;"));
    // The tip number counts from 1 and the list from 0, so tip 1 is entry 0.
    lblTipText->setText(m_tips.at(m_currentTip - 1));
}

bool frmTip::CreateTipsFile(const QString &path)
{
    QByteArray bytes;
    // The last tip gets a line break too, which LoadTips drops again when it splits the text.
    for (const char *tip : kDefaultTips)
        bytes += QByteArray(tip) + "\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True means that the whole text was accepted; a partial write or an error value of -1 gives
    // false.
    return file.write(bytes) == bytes.size();
}

void frmTip::chkLoadTipsAtStartup_Click()
{
    // The choice is stored at the click, so it holds however the window is closed.
    UserSettings::Instance().Set(UserKey::ShowTipsAtStartup, chkLoadTipsAtStartup->isChecked());
}
