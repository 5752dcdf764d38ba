// The hierarchy editor's panel of the selected level: its frames and buttons
// set by the node clicked, the machine's note, picture and description, the
// point's bearing sketch and the settings windows the panel's buttons open.

#include "machine/ui/frmDatabaseEdit.h"

#include "common/capabilities.h"
#include "common/machinewindowsync.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/types.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchykeys.h"
#include "database/hierarchypicture.h"
#include "database/hierarchytree.h"
#include "database/manualentry.h"
#include "database/measurementlists.h"
#include "database/templatelibrary.h"
#include "database/ui/frmPictView.h"
#include "database/ui/registeredlists.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/measurementlistwidget.h"
#include "machine/bearingsketch.h"
#include "machine/databaseeditdata.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmDatabaseEdit_parts.h"
#include "machine/ui/frmTemplate.h"
#include "machine/ui/kinematicscommands.h"
#include "machine/ui/picturefiledialog.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>

#include <cmath>

using namespace database_edit_detail;

namespace {

// The collection settings window of default instrument 0..3.
SettingsPanelKind CollectionPanel(qint16 instrument)
{
    // The four collection kinds must stay consecutive in the enumeration, in the order of the
    // instruments: instrument 2 gives the second kind after LumexRoute. The range is not tested
    // here; each caller checks for 0 to 3 first.
    return static_cast<SettingsPanelKind>(ServiceKey(SettingsPanelKind::LumexRoute) + instrument);
}

// Looks the panel up by its service number, so a settings button can be switched off when no such
// panel is registered.
bool SettingsPanelAvailable(SettingsPanelKind kind)
{
    return HasService<SettingsPanels>(ServiceKey(kind));
}

} // namespace

void frmDatabaseEdit::Text1_GotFocus()
{
    // The text on entry is the measure of a change: Text1_LostFocus writes only when the field
    // then differs from it.
    NoteBeforeEdit = Text1->text();
}

// Saves the note when the field is left with another text. The note belongs to the machine,
// whichever level is selected, so the machine's node is looked up from the current one first.
void frmDatabaseEdit::Text1_LostFocus()
{
    if (Text1->text() == NoteBeforeEdit)
        return;
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(node), &letter, &id);
    QTreeWidgetItem *machine = nullptr;
    // A machine is its own node, a point has it one level up and a direction two levels up. On
    // other levels machine stays null and nothing is saved.
    if (letter == QLatin1Char('M'))
        machine = node;
    else if (IsPoint(letter))
        machine = node->parent();
    else if (letter == QLatin1Char('D') && node->parent())
        machine = node->parent()->parent();
    QChar machineLetter;
    qint32 machineId = 0;
    if (machine && SplitKey(TreeNodeKeyOf(machine), &machineLetter, &machineId) && machineId != 0
        && !SaveMachineNote(Connection(), machineId, Text1->text().trimmed())) {
        // The note was not stored: the user is told why, and a machine that
        // went meanwhile leaves the tree.
        const DbError failure = Connection().LastError();
        // The error was copied before this call so that the report below shows why the save
        // failed, whatever rowMissing does on the connection.
        if (rowMissing(QLatin1Char('M'), machineId)) {
            rowVanished();
            return;
        }
        reportRefusal(failure);
    }
    // Also reached after a reported refusal, so leaving the field again without typing does not
    // repeat the save and its message.
    NoteBeforeEdit = Text1->text();
}

// ---------------------------------------------------------------- level panel

void frmDatabaseEdit::tvTreeView_NodeClick()
{
    // While the form is loading or already unloaded, a change of the current node must not read
    // the database or touch the panel.
    if (FormLoading || m_unloaded)
        return;
    QTreeWidgetItem *node = tvTreeView->currentItem();
    if (!node)
        return;
    const QString key = TreeNodeKeyOf(node);
    QChar letter;
    qint32 id = 0;
    // On a node without a usable key the letter stays null, and the last branch below empties the
    // panel.
    SplitKey(key, &letter, &id);
    Form_Layout();
    m_showTag = kTree;
    StatusBar1->showMessage(NodePath(node));

    // Sets picture and state of the four tree buttons together, so a level cannot keep a leftover
    // from the one before. Show needs a ShowHandler as well as the level's consent.
    auto buttons = [this](int add, bool addOn, int del, bool delOn, int ren, bool renOn, int show, bool showOn) {
        setButtonPicture(cmdAdd, add);
        cmdAdd->setEnabled(addOn);
        setButtonPicture(cmdDelete, del);
        cmdDelete->setEnabled(delOn);
        setButtonPicture(cmdRename, ren);
        cmdRename->setEnabled(renOn);
        setButtonPicture(cmdShow, show);
        cmdShow->setEnabled(showOn && ShowHandler);
    };
    // Frame1 takes over the place of Frame3, so the two are never asked for together: machine and
    // point show Frame3, a direction or value point shows Frame1. Label2 appears only when neither
    // is shown.
    auto frames = [this](bool f1, bool f2, bool f3) {
        if (f1)
            Frame1->setGeometry(Frame3->geometry());
        Frame1->setVisible(f1);
        Frame2->setVisible(f2);
        Frame3->setVisible(f3);
        Label2->setVisible(!f1 && !f3);
    };
    const QString copyFrom = DatabaseEditMsg("Copy from template", 123);
    const QString copyTo = DatabaseEditMsg("Copy as template", 122);
    const QTreeWidgetItem *parent = node->parent();
    QChar parentLetter;
    qint32 parentId = 0;
    if (parent)
        SplitKey(TreeNodeKeyOf(parent), &parentLetter, &parentId);

    const bool MachineLevel = letter == QLatin1Char('M');
    if (MachineLevel) {
        frames(false, true, true);
        buttons(TreePicture::VibrationPoint, true, TreePicture::Machine, true, TreePicture::Machine, true,
                TreePicture::Machine, false);
        cmdSpeedAlarm->setText(DatabaseEditMsg("Reference Speed", 150));
        cmdMotorBearing->setText(DatabaseEditMsg("Motor defects", 148));
        cmdBeltGear->setText(DatabaseEditMsg("Belt defects", 149));
        cmdCopyFromTempl->setText(copyFrom);
        cmdCopyToTempl->setText(copyTo);
        Label4->setText(DatabaseEditMsg("Picture size", 151) + QLatin1Char(':'));
        lblMachineName->setText(node->text(0));
        showMachineNote(id);
        {
            // The tree's signals are blocked while the machine's points are rebuilt, so that
            // changing items cannot start this handler again halfway through.
            const QSignalBlocker blocker(tvTreeView);
            FillTreePoints(Connection(), tvTreeView, id, 0);
        }
        // CurMachID is what the zoom and description commands act on, so every level sets it
        // before the other windows are told of the machine.
        CurMachID = id;
        SyncMachineWindows(CurMachID, NoDateSerial);
        // The picture is kept for one machine. Clicking the same machine again, or coming back to
        // it from one of its points, repaints the kept image without reading it from the database.
        if (m_pictureMachine != id) {
            qint32 size = 0;
            BusyPointer busy; // reading and decoding a large picture takes a moment
            m_picture = ReadMachinePicture(Connection(), id, size);
            m_pictureSize = size;
            m_pictureMachine = id;
        }
        RePaint_Image1();
        Text3->setText(QString::number(m_pictureSize) + QLatin1Char(' ') + DatabaseEditMsg("bytes", 132));
        // Point, direction and plant levels hide some of these, so the machine level has to show
        // all of them again.
        for (QWidget *w : {static_cast<QWidget *>(cmdMultiply), static_cast<QWidget *>(cmdMotorBearing),
                           static_cast<QWidget *>(cmdBeltGear), static_cast<QWidget *>(cmdBrowse),
                           static_cast<QWidget *>(cmdZoom), static_cast<QWidget *>(picBear)})
            w->show();
    } else if (letter == QLatin1Char('S')) {
        frames(false, true, true);
        buttons(TreePicture::Direction, true, TreePicture::VibrationPoint, true, TreePicture::VibrationPoint, true,
                TreePicture::VibrationPoint, false);
        cmdSpeedAlarm->setText(DatabaseEditMsg("Shaft Speed", 10012));
        cmdMotorBearing->show();
        cmdMotorBearing->setText(DatabaseEditMsg("Bearing", 152));
        cmdBeltGear->show();
        cmdBeltGear->setText(DatabaseEditMsg("Gear", 154));
        cmdMultiply->hide();
        cmdCopyFromTempl->setText(copyFrom);
        cmdCopyToTempl->setText(copyTo);
        cmdBrowse->hide();
        cmdZoom->hide();
        Label4->setText(DatabaseEditMsg("Bearing", 152) + QLatin1Char(':'));
        CurMachID = parentId;
        SyncMachineWindows(CurMachID, NoDateSerial);
        showMachineNote(CurMachID);
        lblMachineName->setText(parent ? parent->text(0) : QString());
        // The bearings are read before the text and the sketch are made, since both work from
        // PointBearings.
        ReadPointBearings(Connection(), id, PointBearings);
        QString bearings;
        for (const PointBearingRecord &b : PointBearings) {
            // A record whose producer has fewer than two characters counts as unfilled and is left
            // out. Producer "AB" with type "12" adds "AB 12; ".
            if (b.BearProducer.size() >= 2)
                bearings += b.BearProducer + QLatin1Char(' ') + b.BearType + QStringLiteral("; ");
        }
        Text3->setText(bearings);
        picBear->show();
        // The machine's picture is hidden so that it does not cover the bearing sketch drawn into
        // picBear.
        Image1->hide();
        Refresh_DESEN_Rulment();
    } else if (IsValuePoint(letter) || letter == QLatin1Char('D')) {
        // The list is filled before the buttons are set, because Show depends on the number of
        // rows in it.
        MeasurementList list;
        bool filled = false;
        if (letter == QLatin1Char('D'))
            filled = FillMeasurementList(Connection(), id, 3, false, MetricUnits(), list);
        else
            filled = readManualValues(id, list);
        if (filled)
            fillList(list);
        frames(true, true, false);
        buttons(TreePicture::Direction, false, TreePicture::Direction, true, TreePicture::Direction, true,
                TreePicture::ListDirection, lvListView->topLevelItemCount() > 0);
        cmdSpeedAlarm->setText(DatabaseEditMsg("Alarm settings", 8001));
        cmdCopyFromTempl->setText(copyFrom);
        cmdCopyToTempl->setText(copyTo);
        cmdMultiply->hide();
        if (letter == QLatin1Char('D')) {
            cmdMotorBearing->show();
            cmdMotorBearing->setText(DatabaseEditMsg("Narrow Band", 9066));
            cmdBeltGear->show();
            cmdBeltGear->setText(DatabaseEditMsg("Route settings", 8002));
            // A direction lies two levels below its machine, a value point only one. If an
            // ancestor is missing the id stays 0, which means no machine.
            QChar machineLetter;
            qint32 machineId = 0;
            if (parent && parent->parent())
                SplitKey(TreeNodeKeyOf(parent->parent()), &machineLetter, &machineId);
            CurMachID = machineId;
        } else {
            cmdMotorBearing->hide();
            cmdBeltGear->hide();
            CurMachID = parentId;
        }
        SyncMachineWindows(CurMachID, NoDateSerial);
        // Open settings windows follow last, when the list and CurMachID already belong to the new
        // node.
        followSelection(letter, id);
    } else if (letter == QLatin1Char('R') || letter == QLatin1Char('I')) {
        frames(false, false, false);
        if (letter == QLatin1Char('R'))
            buttons(TreePicture::Plant, true, TreePicture::Plant, false, TreePicture::Plant, false, TreePicture::Plant,
                    false);
        else
            buttons(TreePicture::Machine, true, TreePicture::Plant, true, TreePicture::Plant, true,
                    TreePicture::Plant, false);
        cmdMotorBearing->hide();
        cmdBeltGear->hide();
        if (letter == QLatin1Char('R'))
            cmdMultiply->hide();
        // A plant's machines are read when the plant is clicked, again with the tree's signals
        // blocked.
        if (letter == QLatin1Char('I')) {
            const QSignalBlocker blocker(tvTreeView);
            FillTreeMachines(Connection(), tvTreeView, id, 0);
        }
        CurMachID = 0;
        // No machine belongs to this level, so the machine windows are given 0 and do not stay on
        // the one selected before.
        SyncMachineWindows(0, NoDateSerial);
    } else {
        frames(false, false, false);
        CurMachID = 0;
        SyncMachineWindows(0, NoDateSerial);
    }
    // Comes after every branch, because it decides from the node's letter which of the captioned
    // settings buttons can be used.
    updateSettingsButtons();
}

void frmDatabaseEdit::Refresh_DESEN_Rulment()
{
    // On a machine picBear holds the machine's picture, which a sketch would spoil.
    if (TreeNodeKeyOf(tvTreeView->currentItem()).startsWith(QLatin1Char('M')))
        return;
    // Without a width or height there is no area to draw an image for.
    const QSize size = picBear->size();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // Only the first of the point's bearings is sketched; the text beside it names the others.
    picBear->setPixmap(QPixmap::fromImage(
        BearingSketchImage(size, PointBearings[0].BallPitchRatio, PointBearings[0].NosOfBalls)));
}

void frmDatabaseEdit::RePaint_Image1()
{
    // Takes away a sketch left by a point, which would otherwise show around the picture or in its
    // place.
    picBear->setPixmap(QPixmap());
    if (m_picture.isNull()) {
        Image1->hide();
        return;
    }
    // The picture fills the frame's shorter side and is centred; a picture of
    // other proportions overhangs and is clipped by the frame.
    Image1->setPixmap(QPixmap::fromImage(m_picture));
    Image1->setGeometry(PictureViewLayout(m_picture.size(), picBear->size()));
    Image1->show();
}

// ---------------------------------------------------------------- picture and description commands

namespace {

// The picture window's image, when the window is open.
void ShowInPictureWindow(const QImage &picture)
{
    // The argument false asks for an existing window only, so storing a picture does not open one.
    if (frmPictView *view = frmPictView::Instance(false))
        view->SetPicture(picture);
}

} // namespace

// Returns the current node only if it is a machine. machineId may be used only with a non-null
// result, since SplitKey can have filled it with the number of another level.
QTreeWidgetItem *frmDatabaseEdit::selectedMachineNode(qint32 &machineId) const
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QChar letter;
    machineId = 0;
    if (!node || !SplitKey(TreeNodeKeyOf(node), &letter, &machineId) || letter != QLatin1Char('M'))
        return nullptr;
    return node;
}

void frmDatabaseEdit::cmdZoom_Click()
{
    // Goes by CurMachID, which tvTreeView_NodeClick sets, and not by the tree's current node.
    ShowMachinePicture(CurMachID);
}

// Lets the user choose a picture file, decodes it, stores it for the selected machine and then
// brings the kept picture, the size text and the picture window into line with it.
void frmDatabaseEdit::cmdBrowse_Click()
{
    qint32 id = 0;
    QTreeWidgetItem *node = selectedMachineNode(id);
    if (!node)
        return;
    const QString file =
        AskPictureFile(node->text(0) + QLatin1Char(' ') + DatabaseEditMsg("Open picture file", 131), kPictureFileFilter);
    if (file.isEmpty())
        return;
    // A file that is no picture is refused before anything is stored: the
    // machine keeps the picture it has.
    QString reason;
    const QImage picture = LoadPictureScaled(file, &reason);
    if (picture.isNull()) {
        ShowMessage(reason + QStringLiteral("\r\n")
                        + GetMessageText(QStringLiteral("The stored picture is kept."), 14113),
                    ProgramTitle());
        return;
    }
    const qint32 size = SaveMachinePicture(Connection(), id, file);
    // A negative size means nothing was stored. Three causes are told apart: the machine's row is
    // gone, the database refused, or no database error is set and the file itself could not be
    // read.
    if (size < 0) {
        const DbError failure = Connection().LastError();
        if (rowMissing(QLatin1Char('M'), id))
            rowVanished();
        else if (failure.IsSet())
            reportRefusal(failure);
        else
            ShowMessage(GetMessageText(QStringLiteral("The picture file could not be read:"), 14114) + QLatin1Char(' ')
                            + QDir::toNativeSeparators(file),
                        ProgramTitle());
        return;
    }
    // Image, size and machine id change together. If m_pictureMachine kept an older id, the next
    // click on this machine would read the picture again; if the image kept its old content, that
    // click would show it.
    m_picture = picture;
    m_pictureSize = size;
    m_pictureMachine = id;
    Text3->setText(QString::number(size) + QLatin1Char(' ') + DatabaseEditMsg("bytes", 132));
    ShowInPictureWindow(picture);
    RePaint_Image1();
}

void frmDatabaseEdit::cmdDeletePicture_Click()
{
    qint32 id = 0;
    QTreeWidgetItem *node = selectedMachineNode(id);
    if (!node)
        return;
    const QString question = DatabaseEditMsg("Do you really want to delete associated picture for machine", 630) + QLatin1Char(' ')
        + node->text(0) + QLatin1Char('?');
    if (!AskYesNo(question, ProgramTitle(), QuestionIcon::Question, true))
        return;
    // An empty file name removes the stored picture; the same function stores one when it is given
    // a file.
    const qint32 size = SaveMachinePicture(Connection(), id, QString());
    if (size < 0) {
        const DbError failure = Connection().LastError();
        if (rowMissing(QLatin1Char('M'), id))
            rowVanished();
        else
            reportRefusal(failure);
        return;
    }
    // The kept copy is emptied but stays assigned to this machine, so the next click on it shows
    // no picture without asking the database.
    m_picture = QImage();
    m_pictureSize = 0;
    m_pictureMachine = id;
    Text3->setText(QString::number(size) + QLatin1Char(' ') + DatabaseEditMsg("bytes", 132));
    ShowInPictureWindow(QImage());
    RePaint_Image1();
}

void frmDatabaseEdit::cmdDescription_Click()
{
    if (DescriptionEditor *editor = TheService<DescriptionEditor>())
        editor->ShowMachineDescription(CurMachID);
}

// Delete is on when there is an image or a stored size above 0: an image that is null with 500
// stored bytes still allows it.
QHash<QString, bool> frmDatabaseEdit::PicturePopupToolStates() const
{
    // A stored value that does not decode can still be deleted.
    return {{QStringLiteral("butMPZoom"), true},
            {QStringLiteral("butMPBrowse"), true},
            {QStringLiteral("butMPDelete"), !m_picture.isNull() || m_pictureSize > 0}};
}

// Offers the picture commands on a right click. If a ShowPopupBand callback is set, it shows the
// menu and this method's own QMenu is not built.
void frmDatabaseEdit::ShowPictureMenu(Qt::MouseButton button, const QPoint &globalPosition)
{
    const QHash<QString, bool> states = PicturePopupToolStates();
    if (button != Qt::RightButton)
        return;
    if (ShowPopupBand) {
        ShowPopupBand(QStringLiteral("popMachPicture"), states, globalPosition);
        return;
    }
    QMenu menu(this);
    // Each name here must match a key of PicturePopupToolStates, as value() returns false for an
    // unknown key and the entry would stay disabled.
    const struct
    {
        const char *name, *caption;
        qint32 number;
        void (frmDatabaseEdit::*run)();
    } tools[] = {{"butMPZoom", "Zoom", 128, &frmDatabaseEdit::cmdZoom_Click},
                 {"butMPBrowse", "Browse", 127, &frmDatabaseEdit::cmdBrowse_Click},
                 {"butMPDelete", "Delete", 118, &frmDatabaseEdit::cmdDeletePicture_Click}};
    for (const auto &tool : tools) {
        QAction *action = menu.addAction(DatabaseEditMsg(tool.caption, tool.number));
        action->setObjectName(QLatin1String(tool.name));
        action->setEnabled(states.value(QLatin1String(tool.name)));
        // The member pointer is copied so that the lambda holds its own value instead of a
        // reference to the loop's variable.
        const auto run = tool.run;
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    }
    // Blocks until the menu closes, so the menu and its actions can live on the stack.
    menu.exec(globalPosition);
}

// ---------------------------------------------------------------- settings buttons

void frmDatabaseEdit::updateSettingsButtons()
{
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(tvTreeView->currentItem()), &letter, &id);
    const qint16 instrument = ProgramSettings.DefaultInstrument;
    // The range is tested first: CollectionPanel is then asked only for instruments 0 to 3, and
    // any other value switches the collection settings off.
    const bool collection = instrument >= 0 && instrument <= 3 && SettingsPanelAvailable(CollectionPanel(instrument));
    cmdDescription->setEnabled(HasService<DescriptionEditor>());
    cmdCopyFromTempl->setEnabled(letter == QLatin1Char('M'));
    cmdCopyToTempl->setEnabled(letter == QLatin1Char('M'));
    // Each level sets only the buttons that it uses itself; those that tvTreeView_NodeClick hides
    // there keep their former state. A letter not listed changes none of them.
    switch (letter.unicode()) {
    case 'M':
        cmdMultiply->setEnabled(true);
        cmdMotorBearing->setEnabled(true);
        cmdBeltGear->setEnabled(true);
        cmdSpeedAlarm->setEnabled(true);
        break;
    case 'S':
        cmdMotorBearing->setEnabled(true);
        cmdBeltGear->setEnabled(true);
        cmdSpeedAlarm->setEnabled(true);
        break;
    case 'D':
        cmdMotorBearing->setEnabled(HasService<BandNameDialog>());
        cmdBeltGear->setEnabled(collection);
        cmdSpeedAlarm->setEnabled(SettingsPanelAvailable(SettingsPanelKind::Alarm));
        break;
    // These letters are value points, where the button opens the manual-entry settings in place of
    // the alarm settings.
    case 'H':
    case 'T':
    case 'Z':
        cmdSpeedAlarm->setEnabled(SettingsPanelAvailable(SettingsPanelKind::ManualEntry));
        break;
    default:
        break;
    }
}

void frmDatabaseEdit::cmdMultiply_Click()
{
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(tvTreeView->currentItem()), &letter, &id);
    // The kinematics window for this command takes a machine id, so the id of any other level is
    // not passed on.
    if (letter == QLatin1Char('M'))
        ShowKinematicsDialog(KinematicsDialogKind::Multiply, id);
    tvTreeView->setFocus();
}

// One button with a meaning for each level, following the caption that tvTreeView_NodeClick gave
// it: motor for a machine, shaft and bearing for a point, band names for a direction.
void frmDatabaseEdit::cmdMotorBearing_Click()
{
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(tvTreeView->currentItem()), &letter, &id);
    if (letter == QLatin1Char('M')) {
        ShowKinematicsDialog(KinematicsDialogKind::ElectricMotor, id);
    } else if (letter == QLatin1Char('S')) {
        ShowKinematicsDialog(KinematicsDialogKind::ShaftSpeed, id);
        tvTreeView_NodeClick(); // the bearings just saved are read again
    } else if (letter == QLatin1Char('D')) {
        // Without a registered dialog nothing happens; updateSettingsButtons has then already
        // switched the button off.
        if (BandNameDialog *dialog = TheService<BandNameDialog>())
            dialog->ShowBandName(id);
    }
    tvTreeView->setFocus();
}

// Belt for a machine, gear for a point, collection settings of the default instrument for a
// direction.
void frmDatabaseEdit::cmdBeltGear_Click()
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(node), &letter, &id);
    if (letter == QLatin1Char('M')) {
        ShowKinematicsDialog(KinematicsDialogKind::Belt, id);
    } else if (letter == QLatin1Char('S')) {
        QChar machineLetter;
        qint32 machineId = 0;
        // The gear window needs the machine as well as the point, so the machine's id is taken
        // from the parent node.
        if (node->parent())
            SplitKey(TreeNodeKeyOf(node->parent()), &machineLetter, &machineId);
        ShowKinematicsDialog(KinematicsDialogKind::Gear, id, machineId);
    } else if (letter == QLatin1Char('D')) {
        const qint16 instrument = ProgramSettings.DefaultInstrument;
        if (instrument < 0 || instrument > 3)
            return;
        // The argument false only looks for an existing window and does not create one.
        QWidget *open = SettingsPanelWindow(CollectionPanel(instrument), false);
        if (open && open->isVisible())
            return; // an open window follows the tree by itself
        // Instruments 2 and 3 are placed as TremoK8K9, 0 and 1 as LumexOrBrisel. This kind serves
        // the placement only; the panel itself comes from CollectionPanel.
        const auto kind = instrument >= 2 ? SettingsWindowKind::TremoK8K9 : SettingsWindowKind::LumexOrBrisel;
        showEmbedded(ServiceKey(CollectionPanel(instrument)), id, static_cast<int>(kind));
    }
}

// Serves the button and also followSelection, which calls it to bring an open alarm or
// manual-entry window to the new node. It therefore works from the tree's current node alone.
void frmDatabaseEdit::cmdSpeedAlarm_Click()
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(node), &letter, &id);
    if (letter == QLatin1Char('M')) {
        ShowKinematicsDialog(KinematicsDialogKind::RefSpeed, id);
        tvTreeView->setFocus();
    } else if (letter == QLatin1Char('S')) {
        ShowKinematicsDialog(KinematicsDialogKind::Turatie, id);
        tvTreeView->setFocus();
    } else if (letter == QLatin1Char('D')) {
        // The focus is not put back on the tree here, unlike after the kinematics windows above.
        showEmbedded(ServiceKey(SettingsPanelKind::Alarm), id, static_cast<int>(SettingsWindowKind::Alarm));
    } else if (IsValuePoint(letter)) {
        showEmbedded(ServiceKey(SettingsPanelKind::ManualEntry), id, static_cast<int>(SettingsWindowKind::ManualEntry));
    }
}

// Opens or reuses a settings window for the node with the given id and, where needed, sets it
// beside the editor. The two kinds differ: panelKind picks the window, kind the rule for placing
// it.
void frmDatabaseEdit::showEmbedded(int panelKind, qint32 key, int kind)
{
    QWidget *w = SettingsPanelWindow(static_cast<SettingsPanelKind>(panelKind), true);
    if (!w)
        return;
    HierarchySettingsPanel *panel = As<HierarchySettingsPanel>(w);
    const auto placementKind = static_cast<SettingsWindowKind>(kind);
    const bool collection =
        placementKind == SettingsWindowKind::LumexOrBrisel || placementKind == SettingsWindowKind::TremoK8K9;
    // Kept as a lambda so that the geometry is read when it is called, after the window is shown,
    // and not when it is defined.
    auto place = [this, w, placementKind] {
        QWidget *editor = frameWindow();
        QWidget *main = window();
        if (WindowOpener *opener = TheWindowOpener())
            if (auto *owner = qobject_cast<QWidget *>(opener->OwnerWindow()))
                main = owner;
        // When the editor is itself the main window there is nothing to align with, so an empty
        // rectangle at 0, 0 stands in for the main window.
        const QRect m = main == editor ? QRect(0, 0, 0, 0) : main->geometry();
        const QRect e = editor->geometry();
        // Both uses below calculate from the same two rectangles, taken before the editor moves,
        // so moving the editor does not shift the place found for the window.
        const auto beside = [m, e, placementKind](int outerWidth) {
            return PlaceBesideEditor(static_cast<float>(Tw(m.x())), static_cast<float>(Tw(m.width())),
                                     static_cast<float>(Tw(e.y())), static_cast<float>(Tw(e.width())),
                                     static_cast<float>(Tw(outerWidth)), placementKind);
        };
        // Only the editor's left edge changes; a maximised or minimised editor
        // stays as it is.
        if (!editor->isMaximized() && !editor->isMinimized())
            editor->move(DatabaseEditPx(beside(OuterRect(w).width()).EditorLeft), e.y());
        // By the window's outer width as it shows, frame included.
        PlaceOuter(w, [beside](QSize outer) {
            const SideBySidePlacement p = beside(outer.width());
            return QPoint(DatabaseEditPx(p.WindowLeft), DatabaseEditPx(p.WindowTop));
        });
    };
    // The alarm and manual-entry windows are placed at their first showing
    // only, once shown: before that they do not have their real size.
    const bool placeOnce = !collection && !w->isVisible();
    // The window shows plant\machine\point above its values. A missing ancestor leaves its part
    // empty, but the backslashes stay.
    if (placementKind == SettingsWindowKind::ManualEntry) {
        const QTreeWidgetItem *node = tvTreeView->currentItem();
        const QTreeWidgetItem *machine = node ? node->parent() : nullptr;
        const QTreeWidgetItem *plant = machine ? machine->parent() : nullptr;
        const QString path = (plant ? plant->text(0) : QString()) + QLatin1Char('\\')
            + (machine ? machine->text(0) : QString()) + QLatin1Char('\\') + (node ? node->text(0) : QString());
        panel->SetPathText(path);
    }
    // The settings are loaded before the window is shown, so it does not appear with those of the
    // node before.
    panel->ShowSettingsOf(key);
    w->show();
    if (collection || placeOnce)
        place();
}

// Brings settings windows that are already open to the newly selected node; with none of them open
// it does nothing.
void frmDatabaseEdit::followSelection(QChar letter, qint32 id)
{
    QWidget *alarm = SettingsPanelWindow(SettingsPanelKind::Alarm, false);
    QWidget *manual = SettingsPanelWindow(SettingsPanelKind::ManualEntry, false);
    // The command chooses the window by the new node, not by the one that is open: with the alarm
    // window open, selecting a value point opens manual entry.
    if ((alarm && alarm->isVisible()) || (manual && manual->isVisible()))
        cmdSpeedAlarm_Click();
    // Collection settings belong to directions, so on a value point an open collection window
    // keeps what it shows.
    if (letter != QLatin1Char('D'))
        return;
    const qint16 instrument = ProgramSettings.DefaultInstrument;
    if (instrument < 0 || instrument > 3)
        return;
    QWidget *collection = SettingsPanelWindow(CollectionPanel(instrument), false);
    if (!collection || !collection->isVisible())
        return;
    // Only the content changes. The call does not go through showEmbedded, which would place the
    // window again at each selection.
    As<HierarchySettingsPanel>(collection)->ShowSettingsOf(id);
}

void frmDatabaseEdit::showMachineNote(qint32 machineId)
{
    const DbResult<MachineNote> note = ReadMachineNote(Connection(), machineId);
    // A note that could not be read is neither shown as empty nor written over.
    Text1->setEnabled(note.HasValue());
    Text1->setText(note ? note->Note : QString());
    // Read back from the field, so that whatever the field does to the text does not count as an
    // edit. After a failed read both are empty, and Text1_LostFocus finds nothing to save.
    NoteBeforeEdit = Text1->text();
    // Reported last: if the message takes the focus from the field, NoteBeforeEdit already matches
    // and no save is started.
    if (!note)
        reportReadFailure(note.Error());
}
