/*
 * Shows the templates of one file, BazaDate, in a dialog whose role Form_Load settles from
 * ViewAllowed and from whether that file is the library. The caller sets these fields between
 * construction and showing, because loading waits for the first show. FillTemplateList reads the
 * file into the tree; a selection change then runs ActivareButoane, which sets the buttons and
 * ends in UpDatePicture, where the picture and the chosen key and name are kept. Remove, rename
 * and import refill the list afterwards. Questions, messages and the edit and import windows go
 * through callbacks that can be replaced.
 */
#include "machine/ui/frmTemplate.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/hierarchypicture.h"
#include "database/machinecopy.h"
#include "database/templatelibrary.h"
#include "database/ui/frmPictView.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmEditTemplate.h"
#include "common/ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QSignalBlocker>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString TemplateMsg(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}

// The cells of this column are data as well as display: UpDatePicture, currentKey and selectedKeys
// turn their text back into the template key, so the text must stay a plain number.
constexpr int kIdColumn = 2;

// Null when no opener is registered or its owner is not a QWidget. The import window then falls
// back on the window that opens it, and the library window gets no parent.
QWidget *OwnerWindow()
{
    if (WindowOpener *opener = TheWindowOpener())
        return qobject_cast<QWidget *>(opener->OwnerWindow());
    return nullptr;
}

} // namespace

// Builds the widgets and default callbacks but reads no template. Captions, modes and rows wait
// for Form_Load, when the caller has set the public fields.
frmTemplate::frmTemplate(QWidget *parent)
    : QDialog(parent)
    , LibraryPath(TemplateLibraryPath())
{
    setObjectName(QStringLiteral("frmTemplate"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(560, 400);
    // Centred by its frame, title bar included.
    CentreOuter(this, parent);
    // The tree must exist before the first event filter is installed below: eventFilter calls
    // lvListView->viewport() for events of the picture label too.
    lvListView = new QTreeWidget(this);
    lvListView->setObjectName(QStringLiteral("lvListView"));
    lvListView->setGeometry(8, 8, 544, 240);
    lvListView->setRootIsDecorated(false);
    lvListView->header()->setSectionsClickable(true);
    Image1 = new QLabel(this);
    Image1->setGeometry(8, 256, 180, 136);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    Image1->installEventFilter(this);
    auto button = [this](const char *name, int left, int top) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, top, 110, 28);
        return b;
    };
    cmdRemove = button("cmdRemove", 200, 256);
    cmdRename = button("cmdRename", 320, 256);
    cmdDescripition = button("cmdDescripition", 440, 256);
    cmdExport = button("cmdExport", 200, 300);
    cmdImport = button("cmdImport", 320, 300);
    cmdFinish = button("cmdFinish", 320, 360);
    cmdCancel = button("cmdCancel", 440, 360);
    mnuListView = new QMenu(this);
    // The actions start without text; Form_Load writes their captions together with those of the
    // buttons.
    mnuRemove = mnuListView->addAction(QString());
    mnuRename = mnuListView->addAction(QString());
    mnuListView->addSeparator();
    mnuDescription = mnuListView->addAction(QString());

    connect(cmdRemove, &QPushButton::clicked, this, &frmTemplate::cmdRemove_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmTemplate::cmdRename_Click);
    connect(cmdDescripition, &QPushButton::clicked, this, &frmTemplate::cmdDescripition_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmTemplate::cmdExport_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmTemplate::cmdImport_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmTemplate::cmdFinish_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTemplate::cmdCancel_Click);
    connect(mnuRemove, &QAction::triggered, this, &frmTemplate::cmdRemove_Click);
    connect(mnuRename, &QAction::triggered, this, &frmTemplate::cmdRename_Click);
    connect(mnuDescription, &QAction::triggered, this, &frmTemplate::cmdDescripition_Click);
    connect(lvListView, &QTreeWidget::itemSelectionChanged, this, &frmTemplate::ActivareButoane);
    // The flag starts false and is flipped before use, so the first click sorts ascending. It is
    // shared by the columns: a click on column 0 sorts it ascending, and a following click on
    // column 1 sorts that one descending.
    connect(lvListView->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_sortAscending = !m_sortAscending;
        lvListView->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    lvListView->installEventFilter(this);
    // An item view gets its key presses itself but its mouse presses through the viewport, so both
    // are watched: the tree for Delete, the viewport for the right button.
    lvListView->viewport()->installEventFilter(this);

    // Any answer but Yes counts as no, including closing the box.
    AskYesNo = [this](const QString &text) {
        return QMessageBox::warning(this, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) { QMessageBox::warning(this, ProgramTitle(), text); };
    ShowInformation = [this](const QString &text) { QMessageBox::information(this, ProgramTitle(), text); };
    AskTemplateFile = [this](const QString &title, bool save) {
        GCommonDialog dialog;
        QString name = m_lastFile, fileTitle, filter = QStringLiteral("(*.*)|*.*|(*.tp7)|*.tp7|(*.tp8)|*.tp8");
        qint32 index = 1, flags = 0;
        bool readOnly = false;
        const bool chosen = save ? dialog.VBGetSaveFileName(name, fileTitle, false, filter, index, QString(), title,
                                                            QString(), this, flags)
                                 : dialog.VBGetOpenFileName(name, fileTitle, true, false, readOnly, true, filter,
                                                            index, QString(), title, QString(), this, flags);
        return chosen ? name : QString();
    };
    // The answer is copied out of the dialog before it goes out of scope. The picture bytes go in
    // and come back even when only the name was changed, because the record is later written with
    // all three fields.
    EditTemplate = [this](const QString &name, const QString &note, const QByteArray &picture) {
        frmEditTemplate dialog(this);
        dialog.EditNameString = name;
        dialog.EditNoteString = note;
        dialog.EditPictureString = picture;
        dialog.exec();
        return EditAnswer{dialog.RetValue(), dialog.RetValueName(), dialog.RetValueNote(), dialog.RetValueFile()};
    };
    // BazaDate and LibraryPath must be set before exec(): showing the window runs its Form_Load,
    // which compares the two to enter import mode. ViewAllowed stays false there, which keeps its
    // Import button visible.
    ShowImportWindow = [this](const QString &path) {
        frmTemplate window(OwnerWindow() ? OwnerWindow() : this);
        window.BazaDate = path;
        window.LibraryPath = LibraryPath;
        window.exec();
    };
}

// Loads at the first show only. Form_Load sets m_loaded itself, so a caller that has run it
// already does not get a second load here.
void frmTemplate::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

// Settles the mode and everything that depends on it, then fills the list. The library and picker
// settings come first and import mode overrides some of them, so that block has to stay after
// them.
void frmTemplate::Form_Load()
{
    m_loaded = true;
    m_finished = false;
    m_retMachId = 0;
    if (BazaDate.isEmpty())
        BazaDate = LibraryPath;
    setWindowTitle(TemplateMsg("Template view", 342));
    cmdFinish->setText(TemplateMsg("Copy", 58));
    cmdRemove->setText(TemplateMsg("Remove", 343));
    cmdRename->setText(TemplateMsg("Rename", 119));
    cmdDescripition->setText(TemplateMsg("Description", 129));
    cmdExport->setText(TemplateMsg("Export", 68));
    cmdImport->setText(TemplateMsg("Import", 37));
    mnuRemove->setText(TemplateMsg("Remove", 343));
    mnuRename->setText(TemplateMsg("Rename", 119));
    mnuDescription->setText(TemplateMsg("Description", 129));
    // Both captions belong to the same button, which ends in reject(). In library mode there is no
    // choice to give up, hence OK.
    cmdCancel->setText(ViewAllowed ? TemplateMsg("OK", 10009) : TemplateMsg("Abandon", 344));
    cmdFinish->setVisible(!ViewAllowed);
    for (QPushButton *b : {cmdRemove, cmdRename, cmdDescripition, cmdImport, cmdExport})
        b->setVisible(ViewAllowed);
    // The picker hands over one template, so it allows one row. The library and import windows
    // copy several at once.
    lvListView->setSelectionMode(ViewAllowed ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
    // The file decides the mode, not a flag: a BazaDate other than the library means import.
    // Remove and Rename are shown again here and work on that other file, since they write to
    // BazaDate.
    m_importMode = !SameFile(BazaDate, LibraryPath);
    if (m_importMode) {
        setWindowTitle(TemplateMsg("Import machine from template", 345) + QLatin1Char(' ') + BazaDate);
        lvListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        cmdRemove->setVisible(true);
        cmdRename->setVisible(true);
        cmdFinish->setText(TemplateMsg("Import", 37));
    }
    cmdCancel->setDefault(false);
    lvListView->clear();
    lvListView->setColumnCount(3);
    lvListView->setHeaderLabels({TemplateMsg("Template Name", 157), TemplateMsg("Description", 129), QStringLiteral("ID")});
    // Name and description take the whole viewport, so the ID column starts past its right edge.
    // At 500 pixels they get 150 and 350, and the ID asks for 83 more, reached by scrolling.
    const int width = lvListView->viewport()->width();
    lvListView->setColumnWidth(0, width * 3 / 10);
    lvListView->setColumnWidth(1, width * 7 / 10);
    lvListView->setColumnWidth(kIdColumn, width / 6);
    QString reason;
    // A refused file is reported but does not stop the load. The list is still filled, and comes
    // out empty when ReadTemplateList has no answer.
    if (!IsTemplateFile(BazaDate, &reason))
        ShowMessage(reason);
    FillTemplateList();
}

// Rebuilds the rows from the file and selects the row at the position that was selected before.
// The position is kept, not the key: after removing row 1 of four, the row that moves up to 1 is
// selected.
void frmTemplate::FillTemplateList()
{
    int remembered = 0;
    if (QTreeWidgetItem *current = lvListView->currentItem(); current && current->isSelected())
        remembered = lvListView->indexOfTopLevelItem(current);
    const std::optional<QVector<TemplateEntry>> list = ReadTemplateList(BazaDate);
    {
        // Without the blocker the rebuild could report selection changes, each of which reads a
        // record for its picture from a half filled list. ActivareButoane is called once
        // afterwards instead.
        const QSignalBlocker blocker(lvListView);
        lvListView->clear();
        for (const TemplateEntry &t : list.value_or(QVector<TemplateEntry>())) {
            auto *item = new QTreeWidgetItem(lvListView);
            item->setText(0, t.Name);
            item->setText(1, t.Note);
            item->setText(kIdColumn, QString::number(t.MachineID));
            SetTreeNodePicture(item, TreePicture::Machine);
        }
    }
    if (lvListView->topLevelItemCount() > 0) {
        // Null when the last row was removed: with three rows and row 2 deleted, position 2 no
        // longer exists. No row is selected then, and ActivareButoane turns off the buttons that
        // need one.
        if (QTreeWidgetItem *item = lvListView->topLevelItem(remembered)) {
            const QSignalBlocker blocker(lvListView);
            lvListView->setCurrentItem(item);
            item->setSelected(true);
        }
        ActivareButoane();
        lvListView->setFocus();
        return;
    }
    // With no rows there is nothing to edit or export, but closing and importing must still work.
    // UpDatePicture then finds no selection and clears the old picture, key and name.
    for (QWidget *w : {static_cast<QWidget *>(cmdDescripition), static_cast<QWidget *>(cmdExport),
                       static_cast<QWidget *>(cmdRemove), static_cast<QWidget *>(cmdRename)})
        w->setEnabled(false);
    for (QPushButton *b : {cmdFinish, cmdCancel, cmdImport})
        b->setEnabled(true);
    UpDatePicture();
}

// Runs on each selection change, and directly where signals were blocked. One row allows
// everything, three rows leave Export but not Remove, Rename or Description, and none turns off
// all four.
void frmTemplate::ActivareButoane()
{
    const qsizetype count = lvListView->selectedItems().size();
    const bool one = count == 1;
    for (QAction *a : {mnuRemove, mnuRename, mnuDescription})
        a->setEnabled(one);
    cmdRemove->setEnabled(one);
    cmdRename->setEnabled(one);
    // The description editor is another subsystem's window.
    cmdDescripition->setEnabled(one && HasService<DescriptionEditor>());
    // Narrows what the loop above set for this action, so it has to come after it.
    mnuDescription->setEnabled(one && HasService<DescriptionEditor>());
    cmdExport->setEnabled(count > 0);
    UpDatePicture();
}

// Besides the picture this keeps m_retMachId and m_retMachName, which Copy hands over later. Zero
// or several selected rows give key 0 and an empty name. A record that cannot be read keeps its
// key and name but shows no picture.
void frmTemplate::UpDatePicture()
{
    const QList<QTreeWidgetItem *> selected = lvListView->selectedItems();
    m_picture = QImage();
    if (selected.size() != 1) {
        m_retMachId = 0;
        m_retMachName.clear();
    } else {
        m_retMachId = selected.first()->text(kIdColumn).toInt();
        m_retMachName = selected.first()->text(0);
        if (std::optional<TemplateRecord> record = ReadTemplateRecord(BazaDate, m_retMachId))
            m_picture = LoadPictureFromField(record->Picture);
    }
    Image1->setPixmap(m_picture.isNull() ? QPixmap() : QPixmap::fromImage(m_picture));
    // Without a picture window the answer is null and nothing more is updated; an existing one
    // follows the selection, going blank with a null picture.
    if (frmPictView *view = frmPictView::Instance(false))
        view->SetPicture(m_picture);
}

// Reads the current row, which Qt keeps apart from the selection. Remove, Rename and Description
// work on it, while the copies use selectedKeys. 0 means no current row.
qint32 frmTemplate::currentKey() const
{
    const QTreeWidgetItem *current = lvListView->currentItem();
    return current ? current->text(kIdColumn).toInt() : 0;
}

// Walks the rows from top to bottom, so templates are copied in the order shown; selectedItems()
// promises no such order.
QList<qint32> frmTemplate::selectedKeys() const
{
    QList<qint32> keys;
    for (int i = 0; i < lvListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvListView->topLevelItem(i);
        if (item->isSelected())
            keys << item->text(kIdColumn).toInt();
    }
    return keys;
}

QStringList frmTemplate::ListedNames() const
{
    QStringList names;
    for (int i = 0; i < lvListView->topLevelItemCount(); ++i)
        names << lvListView->topLevelItem(i)->text(0);
    return names;
}

void frmTemplate::SelectTemplates(const QStringList &names)
{
    {
        const QSignalBlocker blocker(lvListView);
        lvListView->clearSelection();
        for (int i = 0; i < lvListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvListView->topLevelItem(i);
            if (names.contains(item->text(0))) {
                item->setSelected(true);
                // NoUpdate moves the current row without touching the selection. The default would
                // replace it, leaving just the last matching name selected. Every row bearing a
                // given name is selected, duplicates included.
                lvListView->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            }
        }
    }
    ActivareButoane();
}

void frmTemplate::cmdRemove_Click()
{
    QTreeWidgetItem *current = lvListView->currentItem();
    if (!current)
        return;
    const QString question = TemplateMsg("Remove template", 346) + current->text(0) + QLatin1Char(' ')
        + TemplateMsg("from the database", 135) + QLatin1Char('?');
    if (!AskYesNo(question))
        return;
    QString reason;
    if (!RemoveTemplate(BazaDate, currentKey(), &reason)) {
        ShowMessage(reason);
        return;
    }
    FillTemplateList();
}

// Edits name, note and picture together. The record is read afresh from the file, because the tree
// holds no picture and UpDatePicture keeps just the decoded image.
void frmTemplate::cmdRename_Click()
{
    if (lvListView->topLevelItemCount() == 0 || !lvListView->currentItem())
        return;
    const qint32 key = currentKey();
    const std::optional<TemplateRecord> record = ReadTemplateRecord(BazaDate, key);
    if (!record)
        return;
    const EditAnswer answer = EditTemplate(record->Name, record->Note, record->Picture);
    if (!answer.Accepted)
        return;
    QString reason;
    if (!UpdateTemplateRecord(BazaDate, currentKey(), answer.Name, answer.Note, answer.Picture, &reason)) {
        ShowError(this,
                  TemplateMsg("Fatal error", 229) + QLatin1Char('.') + QStringLiteral("\r\n")
                      + TemplateMsg("Template not renamed", 347) + QStringLiteral("\r\n") + reason,
                  TemplateMsg("Error", 227));
        return;
    }
    FillTemplateList();
}

void frmTemplate::cmdDescripition_Click()
{
    if (lvListView->topLevelItemCount() == 0 || !lvListView->currentItem())
        return;
    // The editor is a service that may not be registered, so a null answer is skipped.
    if (DescriptionEditor *editor = TheService<DescriptionEditor>())
        editor->ShowTemplateDescription(BazaDate, currentKey());
    lvListView->setFocus();
}

// The order matters: the target is checked first, then the user is asked, and the file is prepared
// after Yes. A refused target or a No therefore ends before PrepareTemplateFile runs.
void frmTemplate::cmdExport_Click()
{
    const QString path = AskTemplateFile(TemplateMsg("Export template - Create or open other template file", 337), true)
                             .trimmed();
    if (path.isEmpty())
        return;
    // Kept even when the target is refused below, so the next file dialog starts from this name.
    m_lastFile = path;
    QString reason;
    bool library = false;
    if (!CheckTemplateExportTarget(path, LibraryPath, OpenDatabasePath, &reason, &library)) {
        ShowMessage(library ? TemplateMsg("Can not be copied on itself", 339) : reason);
        return;
    }
    if (!AskYesNo(TemplateMsg("Do you want to export the selected templates?", 340)))
        return;
    if (!PrepareTemplateFile(path, &reason)) {
        ShowMessage(reason);
        return;
    }
    Export2Template(path);
}

void frmTemplate::Export2Template(const QString &destination)
{
    copySelectedTo(destination);
}

// Shared by export and import: the source is BazaDate in both, and just the destination differs.
void frmTemplate::copySelectedTo(const QString &destination)
{
    const QList<qint32> keys = selectedKeys();
    const QString file = QFileInfo(destination).fileName();
    if (keys.isEmpty()) {
        ShowMessage(TemplateMsg("No template was copied into", 0) + QLatin1Char(' ') + file + QStringLiteral(": ")
                    + TemplateMsg("select the templates to copy first.", 0));
        return;
    }
    QString reason;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int copied = CopyTemplates(BazaDate, keys, destination, &reason);
    // Restored before any box is shown, and once for the one override above: Qt stacks override
    // cursors, so a missed restore would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    const QString count = QStringLiteral("%1 ").arg(copied)
        + (copied == 1 ? TemplateMsg("template copied into", 0) : TemplateMsg("templates copied into", 0))
        + QLatin1Char(' ') + file;
    // A partial copy is a warning with the reason, such as "2 of 5 templates copied into a.tp8.";
    // a full one is plain information. The singular wording is used when exactly one was copied.
    if (copied == keys.size())
        ShowInformation(count + QLatin1Char('.'));
    else
        ShowMessage(QStringLiteral("%1 ").arg(copied) + TemplateMsg("of", 0) + QStringLiteral(" %1 ").arg(keys.size())
                    + TemplateMsg("templates copied into", 0) + QLatin1Char(' ') + file + QStringLiteral(".\r\n")
                    + reason);
}

void frmTemplate::cmdImport_Click()
{
    const QString path = AskTemplateFile(TemplateMsg("Import template - Open other template file", 341), false).trimmed();
    if (path.isEmpty())
        return;
    m_lastFile = path;
    if (SameFile(path, LibraryPath)) {
        ShowMessage(TemplateMsg("Can not be copied on itself", 339));
        return;
    }
    if (!QFileInfo::exists(path))
        return;
    ShowImportWindow(path);
    // The import window is modal, so by now it has closed and may have added templates to the
    // library shown here.
    FillTemplateList();
}

void frmTemplate::ImportFromTemplate()
{
    copySelectedTo(LibraryPath);
}

// Ends with a result. In the picker OnCopy is called with what UpDatePicture kept, so its receiver
// must expect key 0 and an empty name when no row is selected.
void frmTemplate::cmdFinish_Click()
{
    DescriptionShown = false;
    if (m_importMode)
        ImportFromTemplate();
    else if (OnCopy)
        OnCopy(m_retMachId, m_retMachName);
    // Set before accept(), because closeEvent and reject wipe the key and name while it is false.
    // The caller can thus still read RetMachID after exec() returns.
    m_finished = true;
    accept();
}

void frmTemplate::cmdCancel_Click()
{
    reject();
}

void frmTemplate::closeEvent(QCloseEvent *event)
{
    if (!m_finished) {
        m_retMachId = 0;
        m_retMachName.clear();
    }
    QDialog::closeEvent(event);
}

// Esc arrives here directly, without cmdCancel_Click, so the wiping has to be done here and not in
// the button's handler.
void frmTemplate::reject()
{
    if (!m_finished) {
        m_retMachId = 0;
        m_retMachName.clear();
        DescriptionShown = false;
    }
    QDialog::reject();
}

bool frmTemplate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvListView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        cmdRemove_Click();
        return true;
    }
    if (watched == lvListView->viewport() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton && !m_importMode) {
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        ActivareButoane();
        mnuListView->popup(at);
        // popup() returns at once and the press still goes on to the tree. If that changes the
        // selection, itemSelectionChanged sets the menu actions again while the menu is open.
        return false;
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress && !m_picture.isNull()) {
        frmPictView *view = frmPictView::Instance(true);
        view->SetPicture(m_picture);
        view->exec();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterTemplateLibraryCommands()
{
    // The owner is looked up at each call, since the main window may not exist yet when the
    // command is registered. The connection is dereferenced for its path, so the command needs an
    // open database.
    RegisterCommand(QStringLiteral("ShowTemplateLibrary"), std::function<void()>([] {
                        frmTemplate window(OwnerWindow());
                        window.ViewAllowed = true;
                        window.BazaDate = TemplateLibraryPath();
                        window.OpenDatabasePath = CurrentDatabase.Connection->FilePath();
                        window.exec();
                    }));
}
