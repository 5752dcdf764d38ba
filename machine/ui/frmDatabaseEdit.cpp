// The hierarchy editor: its tree, the window and its keys, the pop-up menu and
// the commands that add, rename, delete and reorder nodes. Its item list,
// level panel and machine copies are in frmDatabaseEdit_list.cpp,
// frmDatabaseEdit_panel.cpp and frmDatabaseEdit_templates.cpp.

#include "machine/ui/frmDatabaseEdit.h"

#include "common/bytecodec.h"
#include "common/capabilities.h"
#include "common/commandbarcontrol.h"
#include "common/drawing.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/ui/keypreview.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchyedit.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchykeys.h"
#include "database/hierarchypicture.h"
#include "database/hierarchytree.h"
#include "database/manualentry.h"
#include "database/measurementdeletes.h"
#include "database/measurementlists.h"
#include "database/measurementmove.h"
#include "database/measurementsettings.h"
#include "database/templatelibrary.h"
#include "database/ui/frmPictView.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/measurementlistwidget.h"
#include "database/ui/registeredlists.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmDatabaseEdit_parts.h"
#include "machine/ui/frmTemplate.h"
#include "machine/ui/kinematicscommands.h"
#include "machine/ui/picturefiledialog.h"
#include "common/programicons.h"

#include <QApplication>
#include <QStyle>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVariant>

#include <cmath>

using namespace database_edit_detail;

namespace {

using ShowOpener = std::function<bool(const QString &)>;
// Holds the opener outside any editor, so it can be installed before the first one exists. The
// constructor copies it into ShowHandler; replacing it here later reaches only editors created
// afterwards.
ShowOpener &TheShowOpener()
{
    static ShowOpener opener;
    return opener;
}

using PopupPresenter = std::function<void(const QString &, const QHash<QString, bool> &, const QPoint &)>;
// Same arrangement as TheShowOpener: the constructor copies the value into ShowPopupBand. An empty
// function makes showTreePopup build its own menu.
PopupPresenter &ThePopupPresenter()
{
    static PopupPresenter presenter;
    return presenter;
}

// The tools of the main window's pop-up band "popTreeView", in its order, with
// the captions the editor gives them.
struct TreePopupTool
{
    // Identifies the tool in three places: the caption call to the command bar, the hash built by
    // TreePopupToolStates and the object name of the menu action. The spelling has to agree in all
    // of them.
    const char *name;
    const char *english;
    // Message number passed with the English text to DatabaseEditMsg.
    qint32 number;
};
// The order matters beyond looks: showTreePopup pairs entry i with entry i of its own array of
// handlers. The static_assert there compares the two lengths, not the order, so a tool moved here
// must be moved there as well.
constexpr TreePopupTool kTreePopupTools[] = {
    {"butTVCopy", "Copy", 58},
    {"butTVPaste", "Paste", 121},
    {"butTVAdd", "Add", 117},
    {"butTVDelete", "Delete", 118},
    {"butTVRename", "Rename", 119},
    {"butTVShow", "Show", 120},
    {"butTVCopyToTemplate", "Copy as template", 122},
    {"butTVCopyFromTemplate", "Copy from template", 123},
};

// The editor that DatabaseEditWindow hands out. The QPointer turns null by itself when the widget
// is destroyed, so no destructor has to clear it.
QPointer<frmDatabaseEdit> &TheEditor()
{
    static QPointer<frmDatabaseEdit> editor;
    return editor;
}

// The settings windows kept open beside the editor, provided by other
// subsystems (common/capabilities.h).
constexpr SettingsPanelKind kPanelKinds[] = {SettingsPanelKind::Alarm,        SettingsPanelKind::ManualEntry,
                                             SettingsPanelKind::LumexRoute,   SettingsPanelKind::BriselRoute,
                                             SettingsPanelKind::VovizE9Route, SettingsPanelKind::VadizO8Route};

// The window a child window moves as a whole: its multiple-document frame when
// it has one.
QWidget *FrameOf(QWidget *w)
{
    // Position and size belong to the QMdiSubWindow when there is one; moving the inner widget
    // would only shift it inside its frame.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub;
    return w;
}

} // namespace

// Builds the controls, installs the default questions and dialogs, connects the signals and then
// loads the tree. A null connection means that the editor works on CurrentDatabase.Connection,
// looked up at each use (see Connection). Form_Load comes last because it sets captions on, fills
// and lays out the controls created here.
frmDatabaseEdit::frmDatabaseEdit(DbConnection *connection, QWidget *parent)
    : QWidget(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("frmDatabaseEdit"));
    // Sizable, with a minimise box and without a maximise box.
    setWindowFlags(windowType() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // 8200 by 6300 is the size restorePlace gives the frame on a first opening; the minimum for
    // the editor itself is 16 and 40 pixels less.
    setMinimumSize(DatabaseEditPx(8200) - 16, DatabaseEditPx(6300) - 40);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    // An editor created while another one is registered does not take its place, so the commands
    // keep reaching the first.
    if (!TheEditor())
        TheEditor() = this;

    tvTreeView = new QTreeWidget(this);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setColumnCount(1);
    // The right button's press shows the pop-up (see eventFilter); the context
    // menu event that follows it on some platforms must not show it twice.
    tvTreeView->setContextMenuPolicy(Qt::PreventContextMenu);

    Frame1 = new QGroupBox(this);
    lvListView = new QTreeWidget(Frame1);
    lvListView->setObjectName(QStringLiteral("lvListView"));
    lvListView->setRootIsDecorated(false);
    lvListView->setSelectionMode(QAbstractItemView::ExtendedSelection);

    Frame2 = new QGroupBox(this);
    // Gives each button its member name as object name, by which it can be found among the
    // children.
    auto button = [](QWidget *parent, const char *name) {
        auto *b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdName = button(Frame2, "cmdName");
    cmdSpeedAlarm = button(Frame2, "cmdSpeedAlarm");
    cmdMotorBearing = button(Frame2, "cmdMotorBearing");
    cmdBeltGear = button(Frame2, "cmdBeltGear");
    cmdMultiply = button(Frame2, "cmdMultiply");
    cmdCopyFromTempl = button(Frame2, "cmdCopyFromTempl");
    cmdCopyToTempl = button(Frame2, "cmdCopyToTempl");
    cmdName->setGeometry(DatabaseEditPx(120), DatabaseEditPx(300), DatabaseEditPx(1755), DatabaseEditPx(312));
    cmdSpeedAlarm->setGeometry(DatabaseEditPx(2040), DatabaseEditPx(330), DatabaseEditPx(1695), DatabaseEditPx(312));
    cmdMotorBearing->setGeometry(DatabaseEditPx(90), DatabaseEditPx(660), DatabaseEditPx(1755), DatabaseEditPx(312));
    cmdBeltGear->setGeometry(DatabaseEditPx(2040), DatabaseEditPx(660), DatabaseEditPx(1695), DatabaseEditPx(312));
    cmdMultiply->setGeometry(DatabaseEditPx(135), DatabaseEditPx(990), DatabaseEditPx(1755), DatabaseEditPx(312));
    cmdCopyFromTempl->setGeometry(DatabaseEditPx(120), DatabaseEditPx(1380), DatabaseEditPx(1755), DatabaseEditPx(312));
    cmdCopyToTempl->setGeometry(DatabaseEditPx(2040), DatabaseEditPx(1380), DatabaseEditPx(1695), DatabaseEditPx(312));
    Frame2->resize(DatabaseEditPx(3975), DatabaseEditPx(1815));

    Frame3 = new QGroupBox(this);
    lblMachineName = new QLabel(Frame3);
    lblMachineName->setGeometry(DatabaseEditPx(120), DatabaseEditPx(180), DatabaseEditPx(3795), DatabaseEditPx(315));
    QFont bold = lblMachineName->font();
    bold.setBold(true);
    lblMachineName->setFont(bold);
    Label1 = new QLabel(Frame3);
    Label1->setGeometry(DatabaseEditPx(120), DatabaseEditPx(660), DatabaseEditPx(2000), DatabaseEditPx(210));
    cmdDescription = button(Frame3, "cmdDescription");
    cmdDescription->setGeometry(DatabaseEditPx(2160), DatabaseEditPx(540), DatabaseEditPx(1725), DatabaseEditPx(315));
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(DatabaseEditPx(120), DatabaseEditPx(900), DatabaseEditPx(3795), DatabaseEditPx(288));
    picBear = new QLabel(Frame3);
    picBear->setFrameShape(QFrame::Box);
    picBear->setAlignment(Qt::AlignCenter);
    // A child of picBear, so its geometry is relative to that frame and it is clipped to it. It
    // stays hidden until there is a picture to show.
    Image1 = new QLabel(picBear);
    Image1->setScaledContents(true);
    Image1->hide();
    Label4 = new QLabel(Frame3);
    Label4->resize(DatabaseEditPx(2000), DatabaseEditPx(195));
    Text3 = new QLineEdit(Frame3);
    Text3->setReadOnly(true);
    Text3->resize(DatabaseEditPx(3795), DatabaseEditPx(288));
    cmdZoom = button(Frame3, "cmdZoom");
    cmdBrowse = button(Frame3, "cmdBrowse");
    cmdZoom->resize(DatabaseEditPx(555), DatabaseEditPx(555));
    cmdBrowse->resize(DatabaseEditPx(555), DatabaseEditPx(555));
    cmdZoom->setIcon(ProgramIcon(QStringLiteral("zoom-in")));
    cmdBrowse->setIcon(ProgramIcon(QStringLiteral("document-open")));
    // The description editor is another subsystem's window.
    cmdDescription->setEnabled(HasService<DescriptionEditor>());
    cmdCopyFromTempl->setEnabled(false);
    cmdCopyToTempl->setEnabled(false);
    connect(cmdCopyFromTempl, &QPushButton::clicked, this, &frmDatabaseEdit::cmdCopyFromTempl_Click);
    connect(cmdCopyToTempl, &QPushButton::clicked, this, &frmDatabaseEdit::cmdCopyToTempl_Click);

    Label2 = new QLabel(this);
    QFont big(QStringLiteral("Liberation Sans"));
    big.setPointSizeF(13.5);
    big.setBold(true);
    Label2->setFont(big);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->resize(DatabaseEditPx(2055), DatabaseEditPx(375));

    cmdAdd = button(this, "cmdAdd");
    cmdDelete = button(this, "cmdDelete");
    cmdRename = button(this, "cmdRename");
    cmdShow = button(this, "cmdShow");
    cmdMoveUP = button(this, "cmdMoveUP");
    cmdMoveDOWN = button(this, "cmdMoveDOWN");
    cmdExit = button(this, "cmdExit");
    cmdAdd->resize(DatabaseEditPx(855), DatabaseEditPx(672));
    cmdDelete->resize(DatabaseEditPx(885), DatabaseEditPx(672));
    cmdRename->resize(DatabaseEditPx(855), DatabaseEditPx(672));
    cmdShow->resize(DatabaseEditPx(945), DatabaseEditPx(672));
    cmdExit->resize(DatabaseEditPx(1035), DatabaseEditPx(675));
    cmdMoveUP->resize(DatabaseEditPx(195), DatabaseEditPx(336));
    cmdMoveDOWN->resize(DatabaseEditPx(195), DatabaseEditPx(336));
    cmdMoveUP->setText(QStringLiteral("\u25B2"));
    cmdMoveDOWN->setText(QStringLiteral("\u25BC"));
    lblCopy = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    StatusBar1 = new QStatusBar(this);

    // What the editor asks and shows, until a test or caller replaces it.
    AskYesNo = [this](const QString &text, const QString &title, QuestionIcon icon, bool yesIsDefault) {
        // Two of the question icons have a counterpart of their own; whatever else is passed is
        // shown as a warning.
        const QMessageBox::Icon shown = icon == QuestionIcon::Error ? QMessageBox::Critical
            : icon == QuestionIcon::Question                        ? QMessageBox::Question
                                                                    : QMessageBox::Warning;
        QMessageBox box(shown, title, text, QMessageBox::Yes | QMessageBox::No, this);
        // The default button is the one Enter presses, so callers pass false where a stray Enter
        // must not confirm. Escape or closing the box counts as No, the only button with a
        // rejecting role.
        box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text, const QString &title) { QMessageBox::warning(this, title, text); };
    ShowError = [this](const QString &text, const QString &title) { QMessageBox::critical(this, title, text); };
    Beep = [] { QApplication::beep(); };
    // Both copies are taken at construction; the setters at the end of this file do not change an
    // editor that is already open.
    ShowPopupBand = ThePopupPresenter();
    ShowHandler = TheShowOpener();
    Pause = [](float seconds) { WaitSeconds(seconds); };
    // Looked up when a dialog opens, not now, because the opener or its owner window may not exist
    // yet. Without one the editor itself owns the dialog.
    auto owner = [this]() -> QWidget * {
        if (WindowOpener *opener = TheWindowOpener())
            if (auto *w = qobject_cast<QWidget *>(opener->OwnerWindow()))
                return w;
        return this;
    };
    AskName = [owner](const QString &editString) { return frmEditItem::Ask(owner(), editString); };
    AskPictureFile = [owner](const QString &title, const QString &) { return AskPictureFileDialog(owner(), title); };
    ShowInformation = [this](const QString &text, const QString &title) { QMessageBox::information(this, title, text); };
    // TemplateFile is read at the moment the picker opens, so a value assigned to it after
    // construction is used. The copy runs from within exec(), through OnCopy, while the picker is
    // still open.
    ShowTemplatePicker = [this, owner] {
        frmTemplate picker(owner());
        picker.ViewAllowed = false;
        picker.BazaDate = TemplateFile;
        picker.LibraryPath = TemplateFile;
        picker.OnCopy = [this](qint32 key, const QString &name) { Win7CopyFromTemplate(key, name); };
        picker.exec();
    };
    ShowCreateTemplate = [this, owner](qint32 templateKey) {
        frmCreateTemplate dialog(owner(), TemplateFile);
        // Has to precede exec(): the dialog reads its template when it is first shown and would
        // otherwise look for key 0.
        dialog.MachID = templateKey;
        dialog.exec();
    };
    AskPoint = [owner](const QString &editString) {
        frmEditItemPoint dialog(owner());
        dialog.EditString = editString;
        // The result of exec() is not needed. The answer is read from the dialog's own fields
        // afterwards, and cmdAdd_Click recognises a cancelled dialog by the name kEditItemCancel.
        dialog.exec();
        return PointAnswer{dialog.RetValue, dialog.TipPunct};
    };
    AskDirection = [owner](const QString &editString) {
        frmEditItemDirection dialog(owner());
        dialog.EditString = editString;
        dialog.exec();
        return DirectionAnswer{dialog.RetValueX, dialog.RetValueY, dialog.RetValueZ, dialog.TipDirectie};
    };

    connect(cmdAdd, &QPushButton::clicked, this, &frmDatabaseEdit::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDatabaseEdit::cmdDelete_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmDatabaseEdit::cmdRename_Click);
    // A click moves only while Ctrl is held at that click: a Ctrl released
    // outside the window must not leave the move buttons armed.
    auto moveModeOfClick = [this] {
        // queryKeyboardModifiers asks the window system for the present state of the keys, while
        // keyboardModifiers would give the state known from the events received so far.
        if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
            // With the mode already on, Form_KeyDown is not run again, which spares its database
            // query for a direction.
            if (!MoveMode)
                Form_KeyDown(Qt::Key_Control);
        } else {
            // Switches the mode off, so the moveNode call that follows this lambda returns at its
            // first test.
            Form_KeyUp(Qt::Key_Control);
        }
    };
    // The check runs before the move because moveNode does nothing unless MoveMode is set. When
    // Form_KeyDown refuses a triaxial direction, the mode stays off and the click has no effect.
    connect(cmdMoveUP, &QPushButton::clicked, this, [this, moveModeOfClick] {
        moveModeOfClick();
        cmdMoveUP_Click();
    });
    connect(cmdMoveDOWN, &QPushButton::clicked, this, [this, moveModeOfClick] {
        moveModeOfClick();
        cmdMoveDOWN_Click();
    });
    connect(cmdShow, &QPushButton::clicked, this, &frmDatabaseEdit::cmdShow_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmDatabaseEdit::cmdExit_Click);
    connect(cmdZoom, &QPushButton::clicked, this, &frmDatabaseEdit::cmdZoom_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmDatabaseEdit::cmdBrowse_Click);
    connect(cmdDescription, &QPushButton::clicked, this, &frmDatabaseEdit::cmdDescription_Click);
    connect(cmdName, &QPushButton::clicked, this, &frmDatabaseEdit::cmdName_Click);
    connect(cmdSpeedAlarm, &QPushButton::clicked, this, &frmDatabaseEdit::cmdSpeedAlarm_Click);
    connect(cmdMotorBearing, &QPushButton::clicked, this, &frmDatabaseEdit::cmdMotorBearing_Click);
    connect(cmdBeltGear, &QPushButton::clicked, this, &frmDatabaseEdit::cmdBeltGear_Click);
    connect(cmdMultiply, &QPushButton::clicked, this, &frmDatabaseEdit::cmdMultiply_Click);
    // A changed current node, an opened level and a closed one all end in tvTreeView_NodeClick.
    // Code that changes the tree itself therefore holds a QSignalBlocker and calls the handler
    // once when it is done, if at all.
    connect(tvTreeView, &QTreeWidget::currentItemChanged, this, [this] { tvTreeView_NodeClick(); });
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, [this] { tvTreeView_NodeClick(); });
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, [this] { tvTreeView_NodeClick(); });
    connect(lvListView, &QTreeWidget::itemClicked, this, [this] { lvListView_Click(); });
    connect(lvListView, &QTreeWidget::itemDoubleClicked, this, [this] { lvListView_DblClick(); });
    lvListView->header()->setSectionsClickable(true);
    connect(lvListView->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvListView_ColumnClick(column); });
    tvTreeView->setAcceptDrops(true);
    tvTreeView->viewport()->setAcceptDrops(true);
    // Qt delivers mouse and drag events of a scrolling view to its viewport, and key events to the
    // view itself, so eventFilter compares with both kinds of object.
    tvTreeView->viewport()->installEventFilter(this);
    lvListView->viewport()->installEventFilter(this);

    // Reaches the controls that exist now; a widget created after this loop would need its own
    // installEventFilter. The two viewports are met a second time, which does no harm, since Qt
    // keeps a filter object once per watched object.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    installEventFilter(this);
    // The window sees the Ctrl key before its controls do.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return MoveModeKey(key); });

    RegisterOpenWindow(this);
    Form_Load();
}

// Covers an editor destroyed without a close event; after a normal close m_unloaded is already set
// and the unloading is not repeated.
frmDatabaseEdit::~frmDatabaseEdit()
{
    if (!m_unloaded)
        Form_Unload();
    LeaveMachineWindowSync(this);
}

// The connection given to the constructor wins. Without one the current database is read on every
// call, so no reference should be kept across a change of database.
DbConnection &frmDatabaseEdit::Connection() const
{
    return m_connection ? *m_connection : *CurrentDatabase.Connection;
}

// ---------------------------------------------------------------- load, layout, unload

void frmDatabaseEdit::Form_Load()
{
    // Stays true until the tree is filled and the layout is done, which marks changes made by
    // loading as not coming from the user.
    FormLoading = true;
    // Both the opener and its command bar may be absent; then only the editor's own captions are
    // set, and showTreePopup takes its captions from the same table.
    if (WindowOpener *opener = TheWindowOpener(); opener && opener->CommandTools()) {
        CommandBarControl *bar = opener->CommandTools();
        for (const TreePopupTool &tool : kTreePopupTools)
            bar->SetCaption(QStringLiteral("popTreeView"), QLatin1String(tool.name),
                            DatabaseEditMsg(tool.english, tool.number));
    }
    setWindowTitle(DatabaseEditMsg("DataBase Edit", 10001));
    cmdExit->setText(DatabaseEditMsg("Exit", 21));
    cmdAdd->setText(DatabaseEditMsg("Add", 117));
    cmdDelete->setText(DatabaseEditMsg("Delete", 118));
    cmdRename->setText(DatabaseEditMsg("Rename", 119));
    cmdShow->setText(DatabaseEditMsg("Show", 120));
    cmdName->setText(DatabaseEditMsg("Name", 124));
    Label1->setText(DatabaseEditMsg("Machine description", 91) + QLatin1Char(':'));
    Label2->setText(DatabaseEditMsg("No settings", 125) + QStringLiteral("..."));
    Label4->setText(DatabaseEditMsg("Picture", 126) + QLatin1Char(':'));
    Frame2->setTitle(DatabaseEditMsg("Setting", 30));
    cmdDescription->setText(DatabaseEditMsg("Description", 129) + QStringLiteral("..."));
    cmdMultiply->setText(DatabaseEditMsg("Multiply", 130));
    cmdBrowse->setToolTip(DatabaseEditMsg("Browse", 127) + QStringLiteral("..."));
    cmdZoom->setToolTip(DatabaseEditMsg("Zoom", 128));

    // 0 stands for no copied machine; TreePopupToolStates offers Paste only for another value.
    CopiedMachID = 0;
    CopiedMachName.clear();
    lblCopy->clear();
    ProgressBar1->hide();
    Frame1->hide();
    Frame2->hide();
    Frame3->hide();
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdRename, cmdShow}) {
        setButtonPicture(b, TreePicture::Plant);
        // Never narrower than its picture and caption.
        b->resize(std::max(b->width(), b->sizeHint().width()), b->height());
    }
    // The starting state fits a tree with no node chosen: the buttons that need an item are off,
    // and the move buttons wait for Ctrl.
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(false);
    cmdRename->setEnabled(false);
    cmdShow->setEnabled(false);
    cmdMoveUP->setEnabled(false);
    cmdMoveDOWN->setEnabled(false);
    cmdSpeedAlarm->setEnabled(true);
    MoveMode = false;
    {
        // Filling the tree can change its current item, which would run tvTreeView_NodeClick in
        // the middle of the load.
        const QSignalBlocker blocker(tvTreeView);
        FillTreePlants(Connection(), tvTreeView, CurrentDatabase.OrvantaName, 0, QString());
    }
    Label2->show();
    // Needs the final captions and button widths, because the bottom row is placed from the widths
    // set above.
    Form_Layout();
    FormLoading = false;
}

QWidget *frmDatabaseEdit::frameWindow() const
{
    // The method is const but FrameOf takes a plain pointer, since its result is meant to be moved
    // and resized.
    return FrameOf(const_cast<frmDatabaseEdit *>(this));
}

// Gives the frame its stored place, kept in the user settings in twips. A stored left of 0 counts
// as nothing stored: the frame then gets its designed size and is centred in its parent, or is
// left where the window system puts it when it has no parent.
void frmDatabaseEdit::restorePlace()
{
    QWidget *frame = frameWindow();
    const UserSettings &settings = UserSettings::Instance();
    const double left = settings.Get(UserKey::DatabaseEditLeft);
    if (left == 0) {
        frame->resize(DatabaseEditPx(8200), DatabaseEditPx(6300));
        if (QWidget *area = frame->parentWidget())
            frame->move(area->width() / 2 - DatabaseEditPx(8200) / 2, area->height() / 2 - DatabaseEditPx(6300) / 2);
        return;
    }
    frame->setGeometry(DatabaseEditPx(left), DatabaseEditPx(settings.Get(UserKey::DatabaseEditTop)), DatabaseEditPx(settings.Get(UserKey::DatabaseEditWidth)),
                       DatabaseEditPx(settings.Get(UserKey::DatabaseEditHeight)));
}

// Stores the frame's geometry in the unit restorePlace reads, with the fraction of a twip cut off
// by the cast. It uses the same frameWindow(), so the two stay consistent inside and outside a
// multiple-document area.
void frmDatabaseEdit::savePlace()
{
    const QRect g = frameWindow()->geometry();
    UserSettings &settings = UserSettings::Instance();
    settings.Set(UserKey::DatabaseEditLeft, double(static_cast<qint64>(Tw(g.x()))));
    settings.Set(UserKey::DatabaseEditTop, double(static_cast<qint64>(Tw(g.y()))));
    settings.Set(UserKey::DatabaseEditWidth, double(static_cast<qint64>(Tw(g.width()))));
    settings.Set(UserKey::DatabaseEditHeight, double(static_cast<qint64>(Tw(g.height()))));
}

void frmDatabaseEdit::showEvent(QShowEvent *event)
{
    // The place is restored at the first show and not in the constructor, because the editor gets
    // its multiple-document frame only after construction. m_placed also tells Form_Unload that
    // there is a place worth saving: an editor never shown leaves the stored one alone.
    if (!m_placed) {
        m_placed = true;
        restorePlace();
    }
    QWidget::showEvent(event);
}

void frmDatabaseEdit::resizeEvent(QResizeEvent *event)
{
    // The layout reads width() and height(), which already hold the new size when this event
    // arrives.
    QWidget::resizeEvent(event);
    Form_Layout();
}

void frmDatabaseEdit::Form_Layout()
{
    // Computes in twips and converts when placing. The order of the steps counts, because later
    // positions are read back from controls placed earlier: the buttons from left to right, Show
    // from the tree, the picture frame from Frame3, and the copy label and progress bar from Show
    // and Exit. Nothing accumulates, so it can be called any number of times.
    const double W = Tw(width());
    const double H = Tw(height());
    const double S = Tw(StatusBar1->sizeHint().height());
    const double F2w = Tw(Frame2->width());
    const double F2h = Tw(Frame2->height());
    // The panel is as wide as the settings frame below it; a window made wider
    // than designed gives the measurement list the room its columns need,
    // the tree keeping at least its designed width.
    double P = F2w;
    {
        // Hidden columns take no room. The frame on both sides and a vertical scroll bar are added
        // below, so that the columns fit without a horizontal one.
        int columns = 0;
        const QHeaderView *header = lvListView->header();
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                columns += header->sectionSize(c);
        const double listNeeds = Tw(columns + 2 * lvListView->frameWidth()
                                    + lvListView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvListView))
            + 120;
        // What the tree has at the designed width of 8200: with a settings frame of 3975 that is
        // 8200 - 3975 - 240 = 3985.
        const double treeDesigned = 8200 - F2w - 240;
        // The panel grows to what the list needs, limited by the tree's designed width and never
        // below the settings frame. With W = 10000 the limit is 10000 - 240 - 3985 = 5775, so a
        // need of 5000 gives P = 5000 and leaves the tree 4760. With W = 8200 the limit is 3975
        // and P stays at the frame's width.
        P = std::max(F2w, std::min(listNeeds, W - 240 - treeDesigned));
    }
    StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
    // The tree gets what the panel and the margins leave. The floor of 0 keeps a very small window
    // from asking for a negative size, here and in the geometry below.
    tvTreeView->setGeometry(DatabaseEditPx(60), DatabaseEditPx(120), std::max(0, DatabaseEditPx(W - P - 240)), std::max(0, DatabaseEditPx(H - 1000 - S)));
    const int bottomRow = DatabaseEditPx(H - 1000);
    // Left to right, each at its place or after the one before it when that
    // one had to grow for its caption.
    constexpr int gap = 4;
    cmdAdd->move(DatabaseEditPx(90), bottomRow);
    // QRect::right() is left + width - 1, hence the + 1. A button at 6 that is 57 wide has right()
    // 62, so the next one starts at 62 + 1 + 4 = 67 unless its designed place is further right.
    cmdDelete->move(std::max(DatabaseEditPx(950), cmdAdd->geometry().right() + 1 + gap), bottomRow);
    cmdRename->move(std::max(DatabaseEditPx(1860), cmdDelete->geometry().right() + 1 + gap), bottomRow);

    // Placed from the right edge in pixels, by its real width, so it keeps its margin when the
    // window is resized.
    cmdExit->move(width() - cmdExit->width() - DatabaseEditPx(60), bottomRow);
    // Both move buttons share this left edge, one under the other.
    const int moveLeft = std::max(DatabaseEditPx(2730), cmdRename->geometry().right() + 1 + gap);
    cmdMoveUP->move(moveLeft, bottomRow);
    cmdMoveDOWN->move(moveLeft, bottomRow + cmdMoveUP->height());
    // Show ends under the tree's right edge unless the buttons before it need the room.
    cmdShow->move(std::max(tvTreeView->x() + tvTreeView->width() - cmdShow->width(),
                           cmdMoveUP->geometry().right() + 1 + gap),
                  bottomRow);
    // Keeps to the lower right corner, ending 120 twips above the bottom row of buttons.
    Frame2->move(DatabaseEditPx(W - F2w - 60), DatabaseEditPx(H - 1000 - F2h - 120));
    // One rectangle for the item list, the machine panel and the notice in Label2. They occupy the
    // same place, so showing one means hiding the others.
    const QRect panel(DatabaseEditPx(W - P - 60), DatabaseEditPx(120), DatabaseEditPx(P), std::max(0, DatabaseEditPx(H - F2h - S - 1110)));
    Frame3->setGeometry(panel);
    Frame1->setGeometry(panel);
    Label2->setGeometry(panel.x(), panel.y() + panel.height() / 2 - Label2->height() / 2, panel.width(),
                        Label2->height());
    const int f3w = Frame3->width();
    const int f3h = Frame3->height();
    // Takes the height between Text1 and the row with the picture buttons; 555 is the designed
    // height of those buttons.
    picBear->setGeometry(DatabaseEditPx(60), Text1->y() + Text1->height() + DatabaseEditPx(60), std::max(0, f3w - DatabaseEditPx(120)),
                         std::max(0, f3h - DatabaseEditPx(555) - Text1->y() - Text1->height() - DatabaseEditPx(120)));
    cmdBrowse->move(f3w - cmdBrowse->width() - DatabaseEditPx(60), f3h - cmdBrowse->height() - DatabaseEditPx(30));
    cmdZoom->move(cmdBrowse->x() - cmdZoom->width(), cmdBrowse->y());
    // Decided by the selected node: for a machine the text field stops short of the zoom button,
    // for other nodes it runs the full width.
    const bool machine = TreeNodeKeyOf(tvTreeView->currentItem()).startsWith(QLatin1Char('M'));
    Text3->setGeometry(DatabaseEditPx(60), f3h - Text3->height() - DatabaseEditPx(60),
                       std::max(0, machine ? cmdZoom->x() - DatabaseEditPx(120) : f3w - DatabaseEditPx(120)), Text3->height());
    // Stands directly on top of Text3, so it can only be placed after it.
    Label4->move(DatabaseEditPx(60), Text3->y() - Label4->height());
    lvListView->setGeometry(DatabaseEditPx(60), DatabaseEditPx(200), std::max(0, Frame1->width() - DatabaseEditPx(120)),
                            std::max(0, Frame1->height() - DatabaseEditPx(260)));
    // The copy label and the progress bar fill what is left between Show and Exit; in a narrow
    // window that may be nothing, which the floor of 0 allows for.
    const int rowLeft = cmdShow->x() + cmdShow->width();
    lblCopy->setGeometry(rowLeft, cmdShow->y() + DatabaseEditPx(100), std::max(0, cmdExit->x() - rowLeft), DatabaseEditPx(240));
    ProgressBar1->setGeometry(rowLeft, cmdShow->y() + DatabaseEditPx(400), std::max(0, cmdExit->x() - rowLeft), DatabaseEditPx(195));
    // The picture is laid out last because it depends on the size picBear has just been given.
    if (machine)
        RePaint_Image1();
    else
        Refresh_DESEN_Rulment();
}

void frmDatabaseEdit::closeEvent(QCloseEvent *event)
{
    // Unloads while the window and its controls still exist in full; the base class only decides
    // about the event afterwards.
    Form_Unload();
    QWidget::closeEvent(event);
}

// Ends the editor's work once, whether it is reached from the close event or from the destructor.
void frmDatabaseEdit::Form_Unload()
{
    if (m_unloaded)
        return;
    // Set before the work and not after it: the calls below close and refresh other windows, and a
    // call that comes back here from one of them must return at once.
    m_unloaded = true;
    // Closing the window may not send a focus-out to Text1, so its handler is run by hand, while
    // the connection and the selection are still there.
    Text1_LostFocus();
    // Windows that show the editor's selection close with it.
    UnloadServingWindows(ServingWindowKind::TextEditor);
    UnloadWindowsOf<frmPictView>();
    // Asks for the window of each kind and passes over the kinds that have none.
    for (SettingsPanelKind kind : kPanelKinds) {
        if (QWidget *w = SettingsPanelWindow(kind, false))
            UnloadWindow(w);
    }
    DescriptionShown = false;
    if (WindowOpener *opener = TheWindowOpener())
        opener->RefreshAllForms();
    // Last, and only for an editor that has been shown.
    if (m_placed)
        savePlace();
}

void frmDatabaseEdit::cmdExit_Click()
{
    // Inside a multiple-document frame the window is unloaded through the registry's UnloadWindow;
    // on its own it closes itself, which reaches Form_Unload through closeEvent.
    QWidget *frame = frameWindow();
    if (frame != this)
        UnloadWindow(this);
    else
        close();
}

void frmDatabaseEdit::cmdName_Click()
{
    cmdRename_Click();
}

// Keeps the picture number as a property next to the icon, because a QIcon cannot be asked which
// tree picture it was made from.
void frmDatabaseEdit::setButtonPicture(QPushButton *button, int picture)
{
    button->setIcon(TreeImage(picture));
    button->setProperty("picture", picture);
}

// ---------------------------------------------------------------- keys and mouse

bool frmDatabaseEdit::eventFilter(QObject *watched, QEvent *event)
{
    // One filter serves the window, its controls and the two viewports, told apart by `watched`.
    // Returning true swallows the event; a plain break leads to the base class and lets the
    // control handle the event as usual.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == this)
            MoveModeKey(key); // those of the controls come through the keyboard preview
        // Swallowed only when the tree's handler took the key, which it does for Ctrl with Up or
        // Down. Other keys go on to the tree's own navigation.
        if (watched == tvTreeView && tvTreeView_KeyDown(key->key(), key->modifiers()))
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == this)
            MoveModeKey(key);
        // The list has already handled the key press by the time the release arrives, so the
        // handler sees the new current row. The event is not swallowed.
        if (watched == lvListView)
            lvListView_KeyUp(key->key());
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == lvListView->viewport()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The handler runs for any button, but only a right press is swallowed, so a left
            // press still selects rows in the usual way.
            lvListView_MouseDown(mouse->button(), mouse->globalPosition().toPoint());
            if (mouse->button() == Qt::RightButton)
                return true;
            break;
        }
        if (watched == tvTreeView->viewport()) {
            // The pop-up concerns the selected node: the right button neither
            // selects nor moves the current node.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::RightButton)
                break;
            tvTreeView_RightClick(mouse->globalPosition().toPoint());
            return true;
        }
        // These three share one picture menu. A left press is passed on after the call, otherwise
        // the two buttons could not be clicked any more.
        if (watched == Image1 || watched == cmdBrowse || watched == cmdZoom) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            ShowPictureMenu(mouse->button(), mouse->globalPosition().toPoint());
            if (mouse->button() == Qt::RightButton)
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // The press of the right button was swallowed above; its release is too, so that the tree
        // does not see half a click.
        if (watched == tvTreeView->viewport() && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::MouseMove:
        // Exactly the left button and no other. Swallowing the move keeps the list, which allows
        // extended selection, from changing the selection while the rows are being dragged.
        if (watched == lvListView->viewport()
            && static_cast<QMouseEvent *>(event)->buttons() == Qt::LeftButton) {
            startMeasurementDrag();
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (watched == tvTreeView->viewport()) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            // A drag with other contents is none of the editor's business and goes to the tree
            // unhandled.
            if (!drag->mimeData()->hasFormat(QString::fromLatin1(kMeasurementMime)))
                return false;
            // Drops are taken on directions only; elsewhere the pointer says no.
            QTreeWidgetItem *node = tvTreeView->itemAt(drag->position().toPoint());
            // Set before accepting, so that the pointer announces a move and not a copy.
            drag->setDropAction(Qt::MoveAction);
            if (node && TreeNodeKeyOf(node).startsWith(QLatin1Char('D')))
                drag->accept();
            else if (event->type() == QEvent::DragEnter)
                drag->accept(); // further moves are still reported
            else
                drag->ignore();
            return true;
        }
        break;
    case QEvent::Drop:
        if (watched == tvTreeView->viewport()) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (!drop->mimeData()->hasFormat(QString::fromLatin1(kMeasurementMime)))
                return false;
            drop->acceptProposedAction();
            // The question waits until the drag has ended.
            const QString key = TreeNodeKeyOf(tvTreeView->itemAt(drop->position().toPoint()));
            // Captures the key and not the item: the call is queued, and the item could be gone by
            // the time it runs. FindTreeNode then looks the node up again in the tree as it is at
            // that moment.
            QMetaObject::invokeMethod(
                this, [this, key] { tvTreeView_DragDrop(FindTreeNode(tvTreeView, key)); }, Qt::QueuedConnection);
            return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        // A double click on the picture does the same as the zoom button.
        if (watched == Image1)
            cmdZoom_Click();
        break;
    case QEvent::FocusIn:
        // Qt has no focus signals on QLineEdit, so entering and leaving the field is noticed here.
        if (watched == Text1)
            Text1_GotFocus();
        break;
    case QEvent::FocusOut:
        if (watched == Text1)
            Text1_LostFocus();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Turns Ctrl presses and releases into the start and end of the move mode. It returns true for
// Ctrl and false for any other key.
bool frmDatabaseEdit::MoveModeKey(const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Control)
        return false;
    // A held key repeats its press event. Without this test a direction would be looked up in the
    // database again at each repeat, with a beep and a pause for each refusal.
    if (!key->isAutoRepeat()) {
        if (key->type() == QEvent::KeyPress)
            Form_KeyDown(Qt::Key_Control);
        else
            Form_KeyUp(Qt::Key_Control);
    }
    return true;
}

// Arms the move buttons, unless the current node is a direction whose point has a triaxial group.
void frmDatabaseEdit::Form_KeyDown(int key)
{
    if (key != Qt::Key_Control)
        return;
    QChar letter;
    qint32 id = 0;
    QTreeWidgetItem *node = tvTreeView->currentItem();
    // Without a usable key, letter keeps its null value and the test for a direction below fails.
    // That test also stands before node->parent(), so node is used only when it has given a key.
    SplitKey(TreeNodeKeyOf(node), &letter, &id);
    if (letter == QLatin1Char('D') && node->parent()) {
        QChar pointLetter;
        qint32 pointId = 0;
        SplitKey(TreeNodeKeyOf(node->parent()), &pointLetter, &pointId);
        // A direction of a triaxial group keeps its place: the three belong together.
        if (PointHasTriaxial(Connection(), pointId)) {
            // A refusal leaves MoveMode and the buttons as they were. The pause holds the program
            // for a second after the beep.
            Beep();
            Pause(1.0F);
            return;
        }
    }
    MoveMode = true;
    cmdMoveUP->setEnabled(true);
    cmdMoveDOWN->setEnabled(true);
}

// Needs no look at the node: ending the mode is allowed anywhere, and ending it twice changes
// nothing.
void frmDatabaseEdit::Form_KeyUp(int key)
{
    if (key != Qt::Key_Control)
        return;
    MoveMode = false;
    cmdMoveUP->setEnabled(false);
    cmdMoveDOWN->setEnabled(false);
}

bool frmDatabaseEdit::tvTreeView_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is masked out because some platforms and the numeric keypad set it on arrow
    // keys. What remains must be Ctrl alone, so Ctrl+Shift+Up, for example, is left to the tree.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // The modifiers of this very key press hold Ctrl, whatever an earlier key
    // release outside the window left in MoveMode.
    if (!MoveMode)
        Form_KeyDown(Qt::Key_Control);
    // When the mode was refused just above, this call returns without moving anything.
    moveNode(key == Qt::Key_Up);
    // True even when nothing moved, otherwise the tree would handle the arrow itself and go to
    // another node.
    return true;
}

// ---------------------------------------------------------------- pop-up menu

QHash<QString, bool> frmDatabaseEdit::TreePopupToolStates() const
{
    const QString nodeKey = TreeNodeKeyOf(tvTreeView->currentItem());
    const QChar letter = nodeKey.isEmpty() ? QChar() : nodeKey.at(0);
    QHash<QString, bool> on;
    const bool machine = letter == QLatin1Char('M');
    const bool point = IsPoint(letter);
    const bool direction = letter == QLatin1Char('D');
    const bool root = letter == QLatin1Char('R');
    const bool plant = letter == QLatin1Char('I');
    // Copy, paste and the template commands are offered through their
    // registered routines.
    auto provided = [](const char *routine) { return IsCommandRegistered(QLatin1String(routine)); };
    on.insert(QStringLiteral("butTVCopy"), machine && provided("frmDatabaseEdit.mnuCopy"));
    // Paste needs a target machine as well as a copied one; CopiedMachID is 0 until a copy has
    // been made.
    on.insert(QStringLiteral("butTVPaste"), machine && CopiedMachID != 0 && provided("frmDatabaseEdit.MnuPaste"));
    // The root can take new plants but cannot be deleted or renamed itself, so it appears in this
    // line and not in the next two.
    on.insert(QStringLiteral("butTVAdd"), machine || point || root || plant);
    on.insert(QStringLiteral("butTVDelete"), machine || point || direction || plant);
    on.insert(QStringLiteral("butTVRename"), machine || point || direction || plant);
    // An empty list means that there is nothing to show for the direction, and without a
    // ShowHandler cmdShow_Click would return at once.
    on.insert(QStringLiteral("butTVShow"), direction && lvListView->topLevelItemCount() > 0 && ShowHandler);
    on.insert(QStringLiteral("butTVCopyToTemplate"), machine && provided("frmDatabaseEdit.mnuCopyToTemplate"));
    on.insert(QStringLiteral("butTVCopyFromTemplate"), machine && provided("frmDatabaseEdit.mnuCopyFromTemplate"));
    return on;
}

void frmDatabaseEdit::tvTreeView_RightClick(const QPoint &globalPosition)
{
    // Brings the list and panel up to date with the selected node first, because the state of Show
    // is read from the number of rows in the list.
    tvTreeView_NodeClick();
    showTreePopup(TreePopupToolStates(), globalPosition);
}

// Offers the same tools in one of two ways: through the installed presenter, which gets the band
// name, the states and the position, or in a menu built here.
void frmDatabaseEdit::showTreePopup(const QHash<QString, bool> &states, const QPoint &globalPosition)
{
    if (ShowPopupBand) {
        ShowPopupBand(QStringLiteral("popTreeView"), states, globalPosition);
        return;
    }
    QMenu menu(this);
    // In the order of kTreePopupTools, since the loop below joins the two arrays by index.
    const std::function<void()> runs[] = {
        [this] { mnuCopy_Click(); },   [this] { MnuPaste_Click(); },          [this] { mnuAdd_Click(); },
        [this] { mnuDelete_Click(); }, [this] { mnuRename_Click(); },         [this] { MnuShow_Click(); },
        [this] { mnuCopyToTemplate_Click(); }, [this] { mnuCopyFromTemplate_Click(); },
    };
    static_assert(std::size(runs) == std::size(kTreePopupTools));
    for (std::size_t i = 0; i < std::size(kTreePopupTools); ++i) {
        const TreePopupTool &tool = kTreePopupTools[i];
        QAction *action = menu.addAction(DatabaseEditMsg(tool.english, tool.number));
        action->setObjectName(QLatin1String(tool.name));
        // value() gives false for a name missing from the hash, so a tool without a state is shown
        // disabled.
        action->setEnabled(states.value(QLatin1String(tool.name)));
        connect(action, &QAction::triggered, this, runs[i]);
    }
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(globalPosition);
}

// ---------------------------------------------------------------- public operations

void frmDatabaseEdit::mnuAdd_Click()
{
    cmdAdd_Click();
}
void frmDatabaseEdit::mnuDelete_Click()
{
    cmdDelete_Click();
}
void frmDatabaseEdit::mnuRename_Click()
{
    cmdRename_Click();
}
void frmDatabaseEdit::MnuShow_Click()
{
    cmdShow_Click();
}

void frmDatabaseEdit::cmdShow_Click()
{
    if (!ShowHandler)
        return;
    // m_showTag records whether the command applies to the tree or to the list; cmdDelete_Click
    // goes by the same value.
    if (m_showTag == kTree) {
        const QString key = TreeNodeKeyOf(tvTreeView->currentItem());
        QChar letter;
        qint32 id = 0;
        // Only directions and points for which IsValuePoint holds are passed on; for other nodes
        // the click does nothing.
        if (SplitKey(key, &letter, &id) && (letter == QLatin1Char('D') || IsValuePoint(letter)))
            ShowHandler(key);
    } else if (m_showTag == kList) {
        // Every selected measurement in list order, each in a window of its own.
        QStringList keys;
        // The keys are collected before the first window opens, so that whatever an opening window
        // does to the list cannot upset this walk over its rows.
        for (int i = 0; i < lvListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvListView->topLevelItem(i);
            const QString key = item->data(0, TreeNodeKeyRole).toString();
            if (item->isSelected() && IsMeasurementRowKey(key))
                keys << key;
        }
        for (const QString &key : std::as_const(keys))
            ShowHandler(key);
    }
}

// Selects a node by key and brings the panels up to date, as a click would. It returns false and
// changes nothing when the tree has no such node.
bool frmDatabaseEdit::SelectNode(const QString &nodeKey)
{
    QTreeWidgetItem *node = FindTreeNode(tvTreeView, nodeKey);
    if (!node)
        return false;
    {
        // Blocked and then called by hand so that the handler runs exactly once, also when the
        // node was current already and Qt would send no signal.
        const QSignalBlocker blocker(tvTreeView);
        tvTreeView->setCurrentItem(node);
    }
    tvTreeView_NodeClick();
    return true;
}

// ---------------------------------------------------------------- add

void frmDatabaseEdit::cmdAdd_Click()
{
    // Adds one level below the current node: a plant under the root, a machine under a plant, a
    // point under a machine, one or three directions under an S point. The database comes first;
    // tree items are made only from what it has stored, and the other levels take no new child
    // here.
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QChar letter;
    qint32 parentKey = 0;
    if (!node || !SplitKey(TreeNodeKeyOf(node), &letter, &parentKey)) {
        tvTreeView->setFocus();
        return;
    }
    // The configured default names, offered in the dialogs as the text to edit.
    const HierarchyNamesRecord &names = ProgramSettings.HierarchyNames;
    DbConnection &db = Connection();
    struct NewNode
    {
        QString key;
        QString text;
        int picture;
    };
    // A list, because a single triaxial answer yields three nodes.
    QVector<NewNode> added;
    bool failed = false;
    if (letter == QLatin1Char('R') || letter == QLatin1Char('I')) {
        const bool plant = letter == QLatin1Char('R');
        const QString name = AskName(plant ? names.Plant : names.Machine);
        // A cancelled dialog returns this marker as the name, so it must be tested before anything
        // is stored.
        if (name == kEditItemCancel) {
            tvTreeView->setFocus();
            return;
        }
        qint32 key = 0;
        // Both functions return success and put the new row's key into key, from which the tree
        // key is made.
        if (plant ? AddPlant(db, name, key) : AddMachine(db, parentKey, name, key))
            added.append({MakeTreeNodeKey(plant ? QLatin1Char('I') : QLatin1Char('M'), key), name,
                          plant ? TreePicture::Plant : TreePicture::Machine});
        else
            failed = true;
    } else if (letter == QLatin1Char('M')) {
        const PointAnswer answer = AskPoint(names.Point);
        if (answer.Name == kEditItemCancel) {
            tvTreeView->setFocus();
            return;
        }
        qint32 key = 0;
        // The second form of the insert is tried only when the first one fails; both fill the same
        // key, and the node gets the letter and picture of the chosen kind.
        if (AddPoint(db, parentKey, answer.Name, key, answer.Kind)
            || AddPointAsciiUnit(db, parentKey, answer.Name, key, answer.Kind))
            added.append({MakeTreeNodeKey(PointKeyLetter(answer.Kind), key), answer.Name, PointPicture(answer.Kind)});
        else
            failed = true;
    } else if (letter == QLatin1Char('S')) {
        const DirectionAnswer answer = AskDirection(names.Direction);
        // One test is enough, as the X name carries the cancel marker for the whole dialog.
        if (answer.X == kEditItemCancel) {
            tvTreeView->setFocus();
            return;
        }
        qint32 key = 0;
        if (AddDirection(db, parentKey, answer.X, answer.Y, answer.Z, answer.Transducer, key)) {
            // AddDirection returns the first key of a triaxial group, and the other two follow it
            // directly: key 40 gives the nodes D 40, D 41 and D 42 with the names X, Y and Z and
            // three successive pictures.
            if (answer.Transducer == 1) {
                added.append({MakeTreeNodeKey(QLatin1Char('D'), key), answer.X, TreePicture::TriaxialX});
                added.append({MakeTreeNodeKey(QLatin1Char('D'), key + 1), answer.Y, TreePicture::TriaxialX + 1});
                added.append({MakeTreeNodeKey(QLatin1Char('D'), key + 2), answer.Z, TreePicture::TriaxialX + 2});
            } else {
                added.append({MakeTreeNodeKey(QLatin1Char('D'), key), answer.X, TreePicture::Direction});
            }
        } else {
            failed = true;
        }
    } else {
        tvTreeView->setFocus();
        return;
    }
    if (failed) {
        // A parent another user removed meanwhile: say so and show the tree as it is.
        const DbError failure = db.LastError();
        // The error was copied beforehand because rowMissing sends a query of its own over the
        // same connection, which could replace LastError().
        if (rowMissing(letter, parentKey))
            rowVanished();
        else
            reportRefusal(failure);
        tvTreeView->setFocus();
        return;
    }
    {
        // Expanding the node and setting the current one would both run tvTreeView_NodeClick while
        // the items are still being added.
        const QSignalBlocker blocker(tvTreeView);
        for (const NewNode &n : added) {
            auto *item = new QTreeWidgetItem(node);
            item->setText(0, n.text);
            item->setData(0, TreeNodeKeyRole, n.key);
            SetTreeNodePicture(item, n.picture);
            // The parent stays current, not the new item, so that several children can be added
            // one after another.
            tvTreeView->setCurrentItem(node);
            node->setExpanded(true);
        }
    }
    tvTreeView->setFocus();
}

// ---------------------------------------------------------------- rename

void frmDatabaseEdit::cmdRename_Click()
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QChar letter;
    qint32 id = 0;
    if (!node || !SplitKey(TreeNodeKeyOf(node), &letter, &id)) {
        tvTreeView->setFocus();
        return;
    }
    // The present name is offered as the text to edit.
    const QString name = AskName(node->text(0));
    if (name != kEditItemCancel) {
        DbConnection &db = Connection();
        bool renamed = false;
        bool known = true;
        // The key letter selects the table to write to; the four point letters share one routine.
        switch (letter.unicode()) {
        case 'M':
            renamed = RenameMachine(db, id, name);
            break;
        case 'S':
        case 'H':
        case 'T':
        case 'Z':
            renamed = RenamePoint(db, id, name);
            break;
        case 'D':
            renamed = RenameDirection(db, id, name);
            break;
        case 'I':
            renamed = RenamePlant(db, id, name);
            break;
        default:
            // A letter without a table, such as that of the root, stores nothing and is not
            // reported as a refusal.
            known = false;
            break;
        }
        if (renamed) {
            // The tree follows only after the database has accepted the name, so a refused one
            // never appears in it.
            node->setText(0, name);
            if (letter == QLatin1Char('M'))
                lblMachineName->setText(name);
            StatusBar1->showMessage(NodePath(node));
        } else if (known) {
            const DbError failure = db.LastError();
            // A row that has disappeared gets its own message and a fresh tree; any other failure
            // is shown with the database's own text. rowVanished rebuilds the tree, so node must
            // not be used after it.
            if (rowMissing(letter, id))
                rowVanished();
            else
                reportRefusal(failure);
        }
    }
    tvTreeView->setFocus();
}

// ---------------------------------------------------------------- delete

bool frmDatabaseEdit::MsgHaveCildren()
{
    // Asks twice, both times with No as the default, and returns true only after two answers of
    // Yes. It is the extra barrier for items that still have something below them.
    const QString first = DatabaseEditMsg("This item can't be deleted", 136) + QStringLiteral("\r\n")
        + DatabaseEditMsg("because there is still information at lower levels", 137) + QStringLiteral("!\r\n\r\n")
        + DatabaseEditMsg("Do you want proceed anyway?", 510);
    if (!AskYesNo(first, ProgramTitle(), QuestionIcon::Error, false))
        return false;
    return AskYesNo(DatabaseEditMsg("Do you want proceed anyway?", 510), DatabaseEditMsg("Delete", 567), QuestionIcon::Error, false);
}

void frmDatabaseEdit::cmdDelete_Click()
{
    if (m_showTag == kTree)
        deleteInTree();
    else if (m_showTag == kList)
        deleteInList();
}

// Deletes the current node and what lies below it. The sequence is: count what would go, ask, ask
// again if anything lies below, delete in the database, then take the item out of the tree, select
// the parent and refresh the other windows.
void frmDatabaseEdit::deleteInTree()
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    if (!node)
        return;
    // Fetched while node is still valid, since the item is freed further down. The root has no
    // parent.
    QTreeWidgetItem *parent = node->parent();
    QChar letter;
    qint32 id = 0;
    SplitKey(TreeNodeKeyOf(node), &letter, &id);
    DbConnection &db = Connection();
    // The levels that have rows to delete. For others, the root included, the counts are taken as
    // 0 and no delete routine is called.
    const bool level = letter == QLatin1Char('I') || letter == QLatin1Char('M') || IsPoint(letter)
        || letter == QLatin1Char('D');

    // What goes with the item is counted in the database, not in the tree,
    // whose levels are read only when they are first opened.
    const DbResult<qint64> measurements = level ? CountMeasurementsBelow(db, letter, id) : DbResult<qint64>(0);
    const DbResult<qint64> children = level ? CountChildRows(db, letter, id) : DbResult<qint64>(0);
    // A level whose rows cannot be counted is not deleted: what goes with it
    // could not be read.
    if (!measurements || !children) {
        // The first of the two results that failed supplies the text. Nothing has been asked or
        // changed at this point.
        reportReadFailure(!measurements ? measurements.Error() : children.Error());
        return;
    }

    const QString question = DatabaseEditMsg("Delete item", 134) + QLatin1Char(' ') + node->text(0) + QLatin1Char(' ')
        + DatabaseEditMsg("from the database", 135) + QLatin1Char('?');
    bool deleted = false;
    qint32 group[3] = {0, 0, 0};
    if (AskYesNo(question, ProgramTitle(), QuestionIcon::Warning, true)) {
        // Any of three signs is enough. A plant never opened may have childCount() 0 while the
        // database counts 3 machines, and that still leads to the second question; a direction has
        // no child nodes, so its measurements are what counts.
        const bool hasBelow =
            node->childCount() > 0 || *children > 0 || (letter == QLatin1Char('D') && *measurements > 0);
        // Leaves at once, with the selection on the item and nothing deleted.
        if (hasBelow && !MsgHaveCildren())
            return;
        {
            BusyPointer busy; // a plant with years of spectra takes a while
            // The block around this switch ends the busy pointer before any message box can
            // appear.
            switch (letter.unicode()) {
            case 'I':
                deleted = DeletePlant(db, id);
                break;
            case 'M':
                deleted = DeleteMachine(db, id);
                break;
            case 'S':
            case 'H':
            case 'T':
            case 'Z':
                deleted = DeletePoint(db, id);
                break;
            case 'D':
                // Fills group with the keys of the directions deleted together; the entries stay 0
                // when it was a single one.
                deleted = DeleteDirection(db, id, group);
                break;
            default:
                break;
            }
        }
        if (deleted) {
            // Deleting the current item makes Qt pick another and announce it, which would run
            // tvTreeView_NodeClick on a tree only half updated.
            const QSignalBlocker blocker(tvTreeView);
            // Members of a group are removed by key, because the current node is only one of them.
            // A member not found in the tree gives a null pointer, on which delete does nothing.
            if (letter == QLatin1Char('D') && (group[0] || group[1] || group[2])) {
                for (qint32 member : group) {
                    if (member != 0)
                        delete FindTreeNode(tvTreeView, MakeTreeNodeKey(QLatin1Char('D'), member));
                }
            } else {
                // Deleting a tree item takes it out of the tree and frees its children with it.
                delete node;
            }
            // The item may have been freed in either branch, so the pointer is cleared to keep
            // later code from using it.
            node = nullptr;
            // Forgets the machine whose picture was loaded; -1 stands for none.
            if (letter == QLatin1Char('M') && m_pictureMachine == id)
                m_pictureMachine = -1;
        } else if (level) {
            const DbError failure = db.LastError();
            if (rowMissing(letter, id)) {
                rowVanished();
                // rowVanished has rebuilt the tree, so parent no longer points to a usable item
                // and the steps below must not run.
                return;
            }
            reportRefusal(failure);
        }
    }
    if (parent) {
        // Blocked, because tvTreeView_NodeClick is called explicitly just after this and should
        // run once.
        const QSignalBlocker blocker(tvTreeView);
        tvTreeView->setCurrentItem(parent);
    }
    tvTreeView_NodeClick();
    // After the new selection is in place, so that windows refreshing themselves find the editor
    // on a row that exists.
    if (deleted)
        closeWindowsOfDeletedRows();
    tvTreeView->setFocus();
}

// Brings the other windows in line with a deletion. Called only after the database has confirmed
// it, as the checks below look for rows that are gone.
void frmDatabaseEdit::closeWindowsOfDeletedRows()
{
    DbConnection &db = Connection();
    // A settings window still showing a deleted direction or point closes: its
    // pending edits have no row left to go to.
    for (SettingsPanelKind kind : kPanelKinds) {
        QWidget *window = SettingsPanelWindow(kind, false);
        if (window == nullptr)
            continue;
        // The manual-entry settings show a point, every other kind a direction.
        const QChar letter = kind == SettingsPanelKind::ManualEntry ? QLatin1Char('H') : QLatin1Char('D');
        // The key of the row the window shows at present; 0 means that it shows none, and such a
        // window stays open.
        const qint32 key = As<HierarchySettingsPanel>(window)->ShownKey();
        // A failed lookup counts as "exists" through ValueOr(true), so a read error does not close
        // a window whose row may still be there.
        if (key != 0 && !HierarchyRowExists(db, letter, key).ValueOr(true))
            UnloadWindow(window);
    }
    // The plot windows read their rows again and blank what is gone.
    if (WindowOpener *opener = TheWindowOpener())
        opener->RefreshAllForms();
    // What went no longer counts in the stored alarm states of the rows above it.
    MarkAlarmStatusStale();
    // Follows the stale mark, so that the band is refreshed when the stored states no longer count
    // as current.
    RefreshAlarmStatusBand();
}

// True only when the database positively reports that the row is absent. If the query itself fails
// the row counts as present, and the caller shows its original error instead of claiming that the
// item is gone.
bool frmDatabaseEdit::rowMissing(QChar letter, qint32 key)
{
    return !HierarchyRowExists(Connection(), letter, key).ValueOr(true);
}

// For failed reads, where nothing was attempted yet; reportRefusal is the counterpart for failed
// writes.
void frmDatabaseEdit::reportReadFailure(const DbError &error)
{
    ShowMessage(GetMessageText(QStringLiteral("The data could not be read."), 14110) + QStringLiteral("\r\n")
                    + DbErrorText(error),
                ProgramTitle());
}

void frmDatabaseEdit::reportRefusal(const DbError &error)
{
    // The database refused the change (a read-only database, a name it cannot
    // hold): nothing was stored, and the user is told why.
    if (!error.IsSet())
        return;
    // Reached only with an error that is set; an unset one carries no reason to show, so it is
    // passed over without a message.
    ShowMessage(GetMessageText(QStringLiteral("The change could not be stored."), 14111) + QStringLiteral("\r\n")
                    + error.description,
                ProgramTitle());
}

// Refills the tree, so any item pointer a caller still holds is invalid when this returns.
void frmDatabaseEdit::rowVanished()
{
    ShowMessage(GetMessageText(QStringLiteral("This item is no longer in the database. The tree is read again."), 14112),
                ProgramTitle());
    RefreshTree();
}

void frmDatabaseEdit::RefreshTree()
{
    // The way to the current node is kept as keys, because the items themselves do not survive the
    // refill. Each key is put in front, so the root comes first.
    QStringList path;
    for (QTreeWidgetItem *n = tvTreeView->currentItem(); n; n = n->parent())
        path.prepend(TreeNodeKeyOf(n));
    {
        // The blocker covers the refill; the selection is handled once, at the end.
        const QSignalBlocker blocker(tvTreeView);
        FillTreePlants(Connection(), tvTreeView, CurrentDatabase.OrvantaName, 0, QString());
    }
    // Makes the next display of a machine load its picture again instead of trusting the one in
    // memory.
    m_pictureMachine = -1;
    // Open the previous path again level by level, as far as it still exists.
    for (const QString &key : path) {
        // The first missing key ends the loop with the deepest surviving level selected: if the
        // path was root, plant 3, machine 7 and machine 7 is gone, plant 3 stays current.
        QTreeWidgetItem *node = FindTreeNode(tvTreeView, key);
        if (!node)
            break;
        const QSignalBlocker blocker(tvTreeView);
        tvTreeView->setCurrentItem(node);
        QChar letter;
        qint32 id = 0;
        SplitKey(key, &letter, &id);
        // The next key on the path can only be found once its level has been read, so machines or
        // points are filled in before the loop goes on.
        if (letter == QLatin1Char('I'))
            FillTreeMachines(Connection(), tvTreeView, id, 0);
        else if (letter == QLatin1Char('M'))
            FillTreePoints(Connection(), tvTreeView, id, 0);
    }
    tvTreeView_NodeClick();
}

// ---------------------------------------------------------------- move

void frmDatabaseEdit::cmdMoveUP_Click()
{
    moveNode(true);
}

void frmDatabaseEdit::cmdMoveDOWN_Click()
{
    moveNode(false);
}

// Moves the current node one place among its siblings and stores the new order. It works only in
// the move mode, so the Ctrl rule and the triaxial check of Form_KeyDown apply to the buttons and
// the keys alike.
void frmDatabaseEdit::moveNode(bool up)
{
    if (!MoveMode)
        return;
    QTreeWidgetItem *node = tvTreeView->currentItem();
    if (!node)
        return;
    // The root is the only node of its level, the first and the last of its
    // siblings at once.
    if (!node->parent()) {
        Beep();
        return;
    }
    QTreeWidgetItem *parent = node->parent();
    const int index = parent->indexOfChild(node);
    // Computed before the node is taken out, and still right afterwards. With A, B, C and B moving
    // down the target is 2: without B the list is A, C, and inserting at 2 gives A, C, B. Moving
    // up, the target 0 gives B, A, C.
    const int target = up ? index - 1 : index + 1;
    // The first node cannot go up nor the last one down; a beep says so, and nothing is written.
    if (target < 0 || target >= parent->childCount()) {
        Beep();
        return;
    }
    const QString key = TreeNodeKeyOf(node);
    QChar letter;
    qint32 id = 0;
    SplitKey(key, &letter, &id);
    {
        // Removing and inserting the node would otherwise announce changes of the current item,
        // and the panels would be reloaded for a neighbour on the way.
        const QSignalBlocker blocker(tvTreeView);
        // A moved node comes back without its children, as a fresh node does;
        // a point gets its directions again, the other levels are read again on
        // their next click.
        const QString text = node->text(0);
        // Text, picture number and icon are copied now, because the item is freed just below.
        const int picture = node->data(0, TreePictureRole).toInt();
        const QIcon icon = node->icon(0);
        delete node;
        auto *moved = new QTreeWidgetItem;
        moved->setText(0, text);
        moved->setData(0, TreeNodeKeyRole, key);
        moved->setData(0, TreePictureRole, picture);
        moved->setIcon(0, icon);
        // Before setCurrentItem, since only an item that is already in the tree can be made
        // current.
        parent->insertChild(target, moved);
        tvTreeView->setCurrentItem(moved);
        // Runs for points with the letter S, the kind under which cmdAdd_Click creates directions.
        if (letter == QLatin1Char('S'))
            FillTreeDirections(Connection(), id, tvTreeView);
    }
    tvTreeView->setFocus();
    // Takes the order from the tree widget, so it has to come after the insertion. It is called
    // for every single step, and no later save is needed.
    SaveTreeOrder(Connection(), tvTreeView);
}

// ---------------------------------------------------------------- the one editor

frmDatabaseEdit *DatabaseEditWindow(bool create)
{
    // An editor that has been unloaded but not yet deleted counts as gone: it still exists for a
    // moment after closing, but its work is finished. With create false the answer is then null,
    // otherwise a new editor is made.
    if (!TheEditor() || IsUnloaded(TheEditor())) {
        if (!create)
            return nullptr;
        // The constructor registers itself only when the slot is empty; the assignment also covers
        // the case where an unloaded editor still occupies it.
        TheEditor() = new frmDatabaseEdit;
        // Lets closing free the editor, which in turn empties the QPointer.
        TheEditor()->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    return TheEditor();
}

// Creates the editor when needed and brings it to the front, as a child window when there is an
// opener and as a window of its own otherwise.
void ShowDatabaseEdit()
{
    frmDatabaseEdit *editor = DatabaseEditWindow(true);
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(editor);
    else
        editor->show();
    // Raises the multiple-document frame when there is one, because raising the inner widget would
    // not change the order of the frames.
    FrameOf(editor)->raise();
    editor->activateWindow();
}

// Has to be called before the editor is created, since the constructor takes its copy then.
// Without an opener the Show command does nothing.
void SetDatabaseEditShowOpener(std::function<bool(const QString &itemKey)> opener)
{
    TheShowOpener() = std::move(opener);
}

// Subject to the same order as the opener above: an editor that is already open keeps the
// presenter it started with.
void SetDatabaseEditPopupBandPresenter(PopupPresenter presenter)
{
    ThePopupPresenter() = std::move(presenter);
}

// Makes the editor's operations callable by name from menus and toolbars that know nothing of its
// class.
void RegisterDatabaseEditCommands()
{
    RegisterCommand(QStringLiteral("ShowDatabaseEdit"), std::function<void()>([] { ShowDatabaseEdit(); }));
    // Wraps a member function without binding it to an editor. The window is looked up at each run
    // and created if there is none, so a command registered once keeps working after the editor
    // has been closed and opened again.
    auto onEditor = [](void (frmDatabaseEdit::*member)()) {
        return std::function<void()>([member] {
            if (frmDatabaseEdit *editor = DatabaseEditWindow(true))
                (editor->*member)();
        });
    };
    RegisterCommand(QStringLiteral("frmDatabaseEdit.mnuAdd"), onEditor(&frmDatabaseEdit::mnuAdd_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.mnuDelete"), onEditor(&frmDatabaseEdit::mnuDelete_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.mnuRename"), onEditor(&frmDatabaseEdit::mnuRename_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.cmdShow"), onEditor(&frmDatabaseEdit::cmdShow_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.cmdZoom"), onEditor(&frmDatabaseEdit::cmdZoom_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.cmdBrowse"), onEditor(&frmDatabaseEdit::cmdBrowse_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.cmdDeletePicture"),
                    onEditor(&frmDatabaseEdit::cmdDeletePicture_Click));
    // TreePopupToolStates tests whether this name and the three below are registered, so a changed
    // spelling here would disable the tool in the pop-up menu.
    RegisterCommand(QStringLiteral("frmDatabaseEdit.mnuCopy"), onEditor(&frmDatabaseEdit::mnuCopy_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.MnuPaste"), onEditor(&frmDatabaseEdit::MnuPaste_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.mnuCopyToTemplate"),
                    onEditor(&frmDatabaseEdit::mnuCopyToTemplate_Click));
    RegisterCommand(QStringLiteral("frmDatabaseEdit.mnuCopyFromTemplate"),
                    onEditor(&frmDatabaseEdit::mnuCopyFromTemplate_Click));
    RegisterTemplateLibraryCommands();
}
