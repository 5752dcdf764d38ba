/*
 * Builds two pages in the same place of one fixed-size dialog and shows one at a time. The
 * constructor creates the widgets and then runs Form_Load, which names and enables the six
 * language options from the message table file. Command1_Click moves from the first page to the
 * second and, at the next click, stores the number found by ChosenLanguage. Until then reject and
 * closeEvent hold the window open; finished_ is the flag that lets a close through.
 */
#include "common/ui/frmSelectLanguage.h"

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/ui/windowregistry.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

QFont tahoma(qreal points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry, qreal points, bool wrap,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setFont(tahoma(points));
    l->setWordWrap(wrap);
    l->setAlignment(alignment);
    return l;
}

QLabel *picture(QWidget *parent, const char *iconName, const QRect &geometry)
{
    auto *l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setAlignment(Qt::AlignCenter);
    const QIcon icon = ProgramIcon(QLatin1String(iconName));
    // Without an icon the label stays empty but keeps its place.
    if (!icon.isNull())
        l->setPixmap(icon.pixmap(QSize(48, 48)));
    return l;
}

} // namespace

frmSelectLanguage::frmSelectLanguage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Select language (for the fist run)"));
    setFixedSize(484, 278);
    // Centred by its frame, title bar included.
    CentreOuter(this, nullptr);
    setFont(tahoma(8.25));

    Frame2 = new QFrame(this);
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setGeometry(6, 6, 473, 241);

    Frame1 = new QGroupBox(Frame2);
    Frame1->setGeometry(8, 14, 183, 139);
    // The shared parent Frame1 makes the buttons exclusive. Index i stands for language i + 1: i =
    // 2 is language 3, placed at 12 + 40 = 52.
    for (int i = 0; i < 6; ++i) {
        auto *option = new QRadioButton(QStringLiteral("Language %1").arg(i + 1), Frame1);
        option->setGeometry(16, 12 + 20 * i, 149, 17);
        Option1[size_t(i)] = option;
    }
    Option1[0]->setChecked(true);

    Label1 = label(Frame2, QStringLiteral("Select the Orvanta default language."), QRect(200, 14, 265, 34), 8.25, true,
                   Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(tahoma(8.25, true));
    Label2 = label(Frame2, QStringLiteral("The default language can be changed anytime from Optional Settings menu"),
                   QRect(8, 160, 457, 32), 8.25, true, Qt::AlignHCenter | Qt::AlignTop);
    Label6 = label(Frame2, QStringLiteral("For more details read the Manual - Chapter 16 - Orvanta translation"),
                   QRect(8, 196, 457, 32), 8.25, true, Qt::AlignHCenter | Qt::AlignTop);
    QPalette grey = Label6->palette();
    grey.setColor(QPalette::WindowText, QColor(64, 64, 64));
    Label6->setPalette(grey);
    Image1 = picture(Frame2, "preferences-desktop-locale", QRect(240, 56, 100, 96));
    Image2 = picture(Frame2, "accessories-dictionary", QRect(350, 56, 100, 96));

    Frame3 = new QFrame(this);
    Frame3->setFrameShape(QFrame::StyledPanel);
    Frame3->setGeometry(6, 6, 473, 241);
    Label3 = label(Frame3, QStringLiteral("Please install also the latest Service Pack from the Orvanta Installation CD."),
                   QRect(8, 12, 457, 40), 9.75, true);
    Label4 = label(Frame3,
                   QStringLiteral("If you have an Internet connection, you can download and install automatically "
                                  "the latest available Service Pack."),
                   QRect(8, 56, 457, 48), 9.75, true);
    Label5 = label(Frame3, QStringLiteral("Form the Orvanta main menu select: Help -> Check for update now"),
                   QRect(8, 116, 220, 64), 9.75, true);
    Image3 = picture(Frame3, "system-software-update", QRect(250, 112, 100, 96));
    Image4 = picture(Frame3, "help-browser", QRect(356, 112, 100, 96));
    Frame3->hide();

    Command1 = new QPushButton(QStringLiteral("&Next"), this);
    Command1->setGeometry(386, 248, 93, 25);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmSelectLanguage::Command1_Click);

    // Must come last, because Form_Load writes to the frames and options made above.
    Form_Load();
}

void frmSelectLanguage::Form_Load()
{
    page_ = 1;
    Frame2->show();
    Frame3->hide();

    const QString fallback = ProgramFolder() + QLatin1Char('/') + MessageTableFileName();
    const QString path =
        FindFileIgnoringCase(MessageTableSetting(fallback));
    const LanguageRows rows = ReadLanguageRows(path);
    if (rows.NamesRead) {
        for (size_t i = 0; i < 6; ++i) {
            // A language without a name in the table keeps its numbered caption, such as "Language
            // 4".
            if (rows.Names[i])
                Option1[i]->setText(*rows.Names[i]);
        }
    }
    // A file that was read but has no held row changes nothing here, so the options stay enabled.
    if (rows.HeldRead && rows.HasHeldRow) {
        for (size_t i = 0; i < 6; ++i)
            Option1[i]->setEnabled(rows.Held[i]);
    }
    // If either reading failed, languages 2 to 6 are disabled. Language 1, checked in the
    // constructor, is then what ChosenLanguage returns.
    if (!rows.NamesRead || !rows.HeldRead) {
        Option1[0]->setText(QStringLiteral("English"));
        for (size_t i = 1; i < 6; ++i)
            Option1[i]->setEnabled(false);
    }
}

int frmSelectLanguage::ChosenLanguage() const
{
    for (size_t i = 0; i < 6; ++i) {
        if (Option1[i]->isChecked())
            return int(i) + 1;
    }
    return 1;
}

void frmSelectLanguage::Command1_Click()
{
    // The first click changes only the page and the caption. Nothing is written yet; the hidden
    // options keep their state, so ChosenLanguage still finds the choice at the second click.
    if (page_ == 1) {
        page_ = 2;
        Frame2->hide();
        Frame3->show();
        Command1->setText(QStringLiteral("&OK"));
        return;
    }
    // A write that fails leaves the default file's language 0: the callers' English texts.
    WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QString::number(ChosenLanguage()));
    // Set before accept(), so that a close event from here on is no longer ignored.
    finished_ = true;
    accept();
}

// QDialog calls reject() for Escape, and the empty body drops it. The way out is accept(), which
// does not pass through here.
void frmSelectLanguage::reject()
{
}

// Close requests from the window system, such as Alt+F4, arrive here and are refused until the
// second click of Command1.
void frmSelectLanguage::closeEvent(QCloseEvent *event)
{
    if (finished_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
