/*
 * Builds the fixed-size About dialog with the program's title, version, picture and legal text.
 * The constructor lays everything out by hand through three helpers: one converts positions to
 * pixels, one makes fonts, one makes coloured labels. The version text comes from a function of
 * its own that reads the service pack from the user settings. The widgets are children of the
 * dialog, which deletes them with itself.
 */
#include "app/ui/frmabout.h"

#include "common/messages.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/ui/windowregistry.h"

#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QPushButton>

namespace {

// Places in 1/1440 inch, at 15 to a pixel.
QRect Twips(int left, int top, int width, int height)
{
    // Whole-number division, so a value that is not a multiple of 15 loses its remainder. The
    // dialog's 6045 by 3105 gives 403 by 207 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QFont Face(const char *family, double points, bool bold)
{
    QFont font(QString::fromLatin1(family));
    // The sizes are fractions of a point, which the whole-number setter cannot take: 8.25 points
    // is 11 pixels at 96 dpi.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel *Caption(QWidget *parent, const QString &text, const QFont &font, const QColor &colour, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(align);
    // The text colour is set in the label's own palette, so it differs from the dialog's without
    // affecting other widgets.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

// A service pack of "0" means none and adds nothing; "2" puts "  (SP2)" after the version number.
QString frmAbout::VersionLine()
{
    const QString servicePack = UserSettings::Instance().Get(UserKey::ServicePack);
    const QString suffix = servicePack == QStringLiteral("0") ? QString()
                                                              : QStringLiteral("  (SP") + servicePack + QLatin1Char(')');
    return GetMessageText(QStringLiteral("Version"), 364) + QStringLiteral(": ") + ProgramVersionText() + suffix;
}

frmAbout::frmAbout(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Adds the fixed-size hint and takes away the help, minimise and maximise buttons, keeping the
    // other flags QDialog has set.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint &
                   ~Qt::WindowMinMaxButtonsHint);
    // The size is settled before the dialog is centred, since its position depends on it.
    setFixedSize(Twips(0, 0, 6045, 3105).size());
    // Centred on the screen by its frame, title bar included.
    CentreOuter(this, nullptr);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(49, 84, 127));
    setPalette(pal);
    // Children without a font of their own, such as the OK button, inherit this one.
    setFont(Face("Tahoma", 8.25, false));

    const QString title = ProgramTitle();
    setWindowTitle(GetMessageText(QStringLiteral("About"), 102) + QLatin1Char(' ') + title);
    const QColor light(224, 224, 224);
    lblTitle = Caption(this, title, Face("Tahoma", 14.25, true), light, Qt::AlignCenter);
    lblTitle->setGeometry(Twips(2310, 60, 2985, 480));
    lblDescription =
        Caption(this, QStringLiteral("Proactive maintenance software"), Face("Tahoma", 11.25, true), light,
                Qt::AlignCenter);
    // A little wider than designed: the bold caption needs it at the default font.
    lblDescription->setGeometry(Twips(1710, 570, 4245, 390));
    lblVersion = Caption(this, VersionLine(), Face("Tahoma", 8.25, true), light, Qt::AlignCenter);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // The length of the version text varies, so the label is fitted to it and only its corner is
    // fixed, at pixel 231, 66. The zero width and height passed to Twips are not used.
    lblVersion->adjustSize();
    lblVersion->move(Twips(3465, 990, 0, 0).topLeft());
    picture = new QLabel(this);
    picture->setGeometry(Twips(690, 450, 660, 630));
    // Shrinks the 64-pixel picture into the label's 44 by 42 pixels.
    picture->setScaledContents(true);
    picture->setPixmap(ProgramIcon(QStringLiteral("applications-engineering"),
                                        ProgramIcon(QStringLiteral("utilities-system-monitor")))
                           .pixmap(64, 64));

    txtLegal = new QPlainTextEdit(this);
    txtLegal->setReadOnly(true);
    txtLegal->setGeometry(Twips(60, 1410, 5895, 1095));
    txtLegal->setStyleSheet(QStringLiteral("background: rgb(171, 195, 223); color: black;"));
    // The option is returned as a copy, so it must be set back after the change. QPlainTextEdit
    // has no alignment setter of its own, hence the way through its document.
    QTextOption centred = txtLegal->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    txtLegal->document()->setDefaultTextOption(centred);
    txtLegal->setPlainText(QStringLiteral(
        "This program is protected by copyright law. It may be used by the licensee on the computers the licence "
        "names. Copying or passing on the program or parts of it without the licensor's written permission is "
        "not allowed."));

    const QColor grey(192, 192, 192);
    lblMaker = Caption(this, QStringLiteral("Orvanta developers, 2026"), Face("Verdana", 8.25, false), grey,
                       Qt::AlignLeft);
    // The added 600 units widen the label by 40 pixels, from 147 to 187, and so leave more room
    // for the text.
    lblMaker->setGeometry(Twips(90, 2550, 2205 + 600, 225));
    lblWeb = Caption(this, QStringLiteral("www.orvanta.example"), Face("Verdana", 8.25, false), grey,
                     Qt::AlignLeft);
    lblWeb->setGeometry(Twips(120, 2790, 1965 + 600, 225));

    cmdOK = new QPushButton(GetMessageText(QStringLiteral("Ok"), 114), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips(4920, 2640, 1035, 435));
    // Enter presses this button; Escape closes the dialog through QDialog itself.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}
