/*
 * Lets the user pick one of four instruments and puts the choice into effect. Two numberings meet
 * here: an option's place in the button array, and the instrument type, which is what gets stored
 * and what indexes the table of pictures and texts. The constructor turns the stored type into a
 * checked option. OK turns the checked option back into a type and passes it to the settings, the
 * instrument band and the INI file, in that order, before the dialog closes.
 */
#include "app/ui/frmshowinstrument.h"

#include "app/ui/commandbar.h"
#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/windowopener.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct Instrument
{
    const char *icon;
    const char *toolTip;
    const char *caption;
};
// By type.
const Instrument kInstruments[] = {
    {"multimedia-player", "Lumex Analyzer", "Lumex"},
    {"media-playback-start", "Brisel Vibrometer", "Brisel"},
    {"media-record", "TREMO K9 Analyzer", "TREMO K9"},
    {"media-tape", "TREMO K8 Analyzer", "TREMO K8"},
};
// Type of each option, and option of each type.
constexpr int kTypeOfOption[4] = {1, 0, 2, 3};
// Both tables swap 0 and 1 and keep 2 and 3, so each is the inverse of the other: option 0,
// Brisel, is type 1, and type 1 leads back to option 0. A change in one needs the matching change
// in the other.
constexpr int kOptionOfType[4] = {1, 0, 2, 3};

} // namespace

void ShowInstrumentOnBand(CommandBar &bar, int type)
{
    // The type indexes the table below directly, so this test is what keeps the access within its
    // four entries.
    if (type < 0 || type > 3)
        return;
    const Instrument &instrument = kInstruments[type];
    const QString band = QStringLiteral("BandInstrument");
    bar.SetPicture(band, QStringLiteral("butInstrument"), ProgramIcon(QString::fromLatin1(instrument.icon)));
    bar.SetToolTip(band, QStringLiteral("butInstrument"), QString::fromLatin1(instrument.toolTip));
    bar.SetCaption(band, QStringLiteral("lblInstrument"), QString::fromLatin1(instrument.caption));
}

frmShowInstrument::frmShowInstrument(QWidget *owner)
    : SizedDialog(owner)
{
    setObjectName(QStringLiteral("frmShowInstrument"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(GetMessageText(QStringLiteral("Default Instrument Selection"), 9313));

    const char *const captions[4] = {"Brisel", "Lumex", "Tremo K9", "Tremo K8"};
    auto *row = new QGridLayout;
    // Left to right: Brisel, Lumex, Tremo K8, Tremo K9, each under its picture.
    const int columnOfOption[4] = {0, 1, 3, 2};
    // The loop runs in option order and the column table sets the place on screen: option 2, Tremo
    // K9, lands in column 3, and option 3, Tremo K8, in column 2.
    for (int option = 0; option < 4; ++option) {
        optInstrument[option] = new QRadioButton(QString::fromLatin1(captions[option]), this);
        optInstrument[option]->setObjectName(QStringLiteral("optInstrument%1").arg(option));
        optInstrument[option]->setEnabled(true);
        auto *picture = new QLabel(this);
        picture->setFrameShape(QFrame::Box);
        picture->setAlignment(Qt::AlignCenter);
        picture->setFixedSize(72, 72);
        picture->setPixmap(
            ProgramIcon(QString::fromLatin1(kInstruments[kTypeOfOption[option]].icon)).pixmap(48, 48));
        row->addWidget(picture, 0, columnOfOption[option], Qt::AlignCenter);
        row->addWidget(optInstrument[option], 1, columnOfOption[option], Qt::AlignCenter);
    }
    const int type = ProgramSettings.DefaultInstrument;
    // A stored 0 and a value outside the range both check option 1, which is Lumex, type 0. A
    // stored 1 checks option 0, Brisel.
    optInstrument[type >= 1 && type <= 3 ? kOptionOfType[type] : 1]->setChecked(true);

    cmdOK = new QPushButton(GetMessageText(QStringLiteral("OK"), 10009), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(GetMessageText(QStringLiteral("Cancel"), 9003), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmShowInstrument::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmShowInstrument::cmdOK_Click()
{
    // Radio buttons with the same parent exclude one another, so at most one option matches; with
    // none checked the type stays 0.
    int type = 0;
    for (int option = 0; option < 4; ++option) {
        if (optInstrument[option]->isChecked())
            type = kTypeOfOption[option];
    }
    ProgramSettings.DefaultInstrument = static_cast<qint16>(type);
    WindowOpener *opener = TheWindowOpener();
    // A dynamic_cast of a null pointer gives null, so without an opener, or with command tools of
    // another class, the band is skipped while the setting and the INI entry are still written.
    if (auto *bar = dynamic_cast<CommandBar *>(opener != nullptr ? opener->CommandTools() : nullptr)) {
        ShowInstrumentOnBand(*bar, type);
        bar->RecalcLayout();
    }
    WriteIni(QStringLiteral("Default Instrument"), QStringLiteral("Type"), QString::number(type));
    accept();
}
