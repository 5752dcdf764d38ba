/*
 * Edits the seven default names through copies in text boxes. The constructor fills the boxes from
 * ProgramSettings.HierarchyNames, and nothing flows back while the user types. Only cmdOK_Click
 * writes, first to that shared record and then to the user settings, so both hold the same trimmed
 * text.
 */
#include "app/ui/frmhierachynames.h"

#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/ui/windowregistry.h"
#include "common/ui/windowtitle.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

frmHierachyNames::frmHierachyNames(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHierachyNames"));
    // The window's texts are fixed English texts.
    setWindowTitle(QStringLiteral("Default Hirerachy Names"));
    // Adds to and removes from the flags the dialog already has, so its other title bar settings
    // stay.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint &
                   ~Qt::WindowMinMaxButtonsHint);
    // Centred by its frame, title bar included.
    CentreOuter(this, parent);
    auto *form = new QFormLayout;
    const HierarchyNamesRecord &names = ProgramSettings.HierarchyNames;
    // Makes one labelled box and returns it for its member. The object name passed in matches the
    // member's name; keep the two alike when adding a row.
    auto row = [&](const char *label, const char *name, const QString &value) {
        auto *box = new QLineEdit(value, this);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromLatin1(label), box);
        return box;
    };
    txtPlant = row("Plant Name", "txtPlant", names.Plant);
    txtMachine = row("Machine Name", "txtMachine", names.Machine);
    txtPoint = row("Point Name", "txtPoint", names.Point);
    txtDirection = row("Direction Name", "txtDirection", names.Direction);
    txtDirectionX = row("Direction X Name", "txtDirectionX", names.DirectionX);
    txtDirectionY = row("Direction Y Name", "txtDirectionY", names.DirectionY);
    txtDirectionZ = row("Direction  Z Name", "txtDirectionZ", names.DirectionZ);

    cmdCancel = new QPushButton(ProgramIcon(QStringLiteral("dialog-cancel")), QStringLiteral("Cancel"), this);
    cmdOK = new QPushButton(ProgramIcon(QStringLiteral("document-save")), QStringLiteral("Save"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    for (QPushButton *b : {cmdCancel, cmdOK})
        b->setIconSize(QSize(24, 24));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // As wide as its whole caption needs beside the title bar's picture and
    // buttons, the rows' boxes widened with it.
    const QSize hint = layout->sizeHint();
    // Needs the title and all rows in place, as both sizes are measured from them. With a hint 300
    // wide and a title bar needing 380, the window becomes 380 wide; the height is the hint's
    // alone.
    setFixedSize(std::max(hint.width(), TitleBarWidth(this)), hint.height());
    connect(cmdOK, &QPushButton::clicked, this, &frmHierachyNames::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmHierachyNames::cmdCancel_Click);
}

void frmHierachyNames::cmdOK_Click()
{
    HierarchyNamesRecord &names = ProgramSettings.HierarchyNames;
    // Ties each box to its field in the live record and to its settings key. A new name needs a
    // line here as well as a box in the constructor, or its text is lost on Save.
    const struct
    {
        QLineEdit *box;
        QString *value;
        const TextKey &key;
    } rows[] = {
        {txtPlant, &names.Plant, UserKey::NamePlant},
        {txtMachine, &names.Machine, UserKey::NameMachine},
        {txtPoint, &names.Point, UserKey::NamePoint},
        {txtDirection, &names.Direction, UserKey::NameDirection},
        {txtDirectionX, &names.DirectionX, UserKey::NameDirectionX},
        {txtDirectionY, &names.DirectionY, UserKey::NameDirectionY},
        {txtDirectionZ, &names.DirectionZ, UserKey::NameDirectionZ},
    };
    // Blanks inside a name stay: "  Pump 1 " becomes "Pump 1". A box left blank gives an empty
    // name, which is accepted and stored like the others.
    for (const auto &r : rows)
        *r.value = r.box->text().trimmed();
    // A separate pass, so the record already holds all seven new names when the first one is
    // stored.
    for (const auto &r : rows)
        UserSettings::Instance().Set(r.key, *r.value);
    accept();
}

// Needs no undo, because the boxes hold copies and the record was never touched.
void frmHierachyNames::cmdCancel_Click()
{
    reject();
}
