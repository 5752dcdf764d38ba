/*
 * Lists the registered databases and lets the user add, rename and remove them, refilling the list
 * after changes. The handlers change the registry at once but only note what the open database
 * needs: m_reopen asks for it to be opened again, m_activate and m_lastKey for a switch to another
 * registration. done() acts on the first however the window closes, and cmdFinish_Click() calls
 * ChangeDatabase() afterwards for the second. The notes are not reset for a second opening, so a
 * window object serves one opening.
 */
#include "database/ui/frmRegister.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/registrations.h"
#include "database/ui/frmAddDatabase.h"
#include "database/ui/registeredlists.h"
#include "common/ui/windowregistry.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QString RegisterMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// Does nothing when no window opener is set.
void UpdateCommandBar()
{
    if (WindowOpener *opener = TheWindowOpener())
        opener->UpdateCommandBarState();
}

} // namespace

frmRegister::frmRegister(QWidget *parent, DbConnection *settings) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmRegister"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setSizeGripEnabled(true);
    lvListView = new QTreeWidget(this);
    lvListView->setObjectName(QStringLiteral("lvListView"));
    lvListView->setGeometry(8, 8, 460, 230);
    lvListView->header()->setSectionsClickable(true);
    // Lets eventFilter() see the list's key presses, which is how the Delete key removes a
    // registration.
    lvListView->installEventFilter(this);
    auto button = [this](const char *name, int top) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(480, top, 96, 30);
        // Without this, QDialog would let Enter press one of the buttons while the list has the
        // focus.
        b->setAutoDefault(false);
        return b;
    };
    cmdAdd = button("cmdAdd", 8);
    cmdRename = button("cmdRename", 46);
    cmdRemove = button("cmdRemove", 84);
    cmdFinish = button("cmdFinish", 208);

    RunAddDatabase = [](frmAddDatabase &window) { window.exec(); };
    AskName = [this](const QString &offered) { return frmEditItem::Ask(this, offered); };
    AskYesNo = [this](const QString &question) {
        return QMessageBox::warning(this, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) { QMessageBox::warning(this, ProgramTitle(), text); };

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRename, &QPushButton::clicked, this, [this] { cmdRename_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdFinish, &QPushButton::clicked, this, [this] { cmdFinish_Click(); });
    connect(lvListView->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvListView_ColumnClick(c); });

    // Load.
    setWindowTitle(RegisterMsg("Register a new database connection", 561));
    cmdAdd->setText(RegisterMsg("Add", 117));
    cmdRename->setText(RegisterMsg("Rename", 119));
    cmdRemove->setText(RegisterMsg("Remove", 343));
    cmdRemove->setToolTip(RegisterMsg("Remove database connection from the list?", 569));
    cmdFinish->setText(RegisterMsg("Cancel", 115));
    resize(590, 246);
    CentreOuter(this, parent);
}

bool frmRegister::Form_Load()
{
    const QString registry = ProgramFile(QStringLiteral("Orvanta.dat"));
    // isFile() is also false for a folder of that name, which therefore counts as missing.
    m_loaded = QFileInfo(registry).isFile();
    if (!m_loaded) {
        // A plain box: the program's title, the text and OK.
        ShowPlainMessage(this, registry + QLatin1Char(' ') + RegisterMsg("database missing", 568) + QStringLiteral(" !"));
        return false;
    }
    fill();
    return true;
}

int frmRegister::exec()
{
    if (!Form_Load())
        return QDialog::Rejected;
    return QDialog::exec();
}

DbConnection &frmRegister::Settings() const
{
    return m_settings != nullptr ? *m_settings : *CurrentDatabase.SettingsDatabase;
}

void frmRegister::fill()
{
    FillRegisteredDatabaseList(lvListView, Settings());
}

bool frmRegister::selectedIsCurrent() const
{
    // The current database is recognised by its row's picture, so the answer concerns the selected
    // row only and depends on what the list shows at that moment.
    return RegisteredListPicture(lvListView->currentItem()) == kMarkedDatabasePicture;
}

void frmRegister::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lvListView->setFocus();
}

void frmRegister::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutRegisteredListWindow(this, lvListView, {cmdAdd, cmdRename, cmdRemove, cmdFinish});
}

void frmRegister::cmdAdd_Click()
{
    frmAddDatabase window(this, m_settings);
    RunAddDatabase(window);
    // Taken over even when the add window was cancelled, so the latest Add decides: a Yes followed
    // by an Add without activation leaves no switch pending.
    m_activate = window.Activate();
    if (window.MName() != kEditItemCancel) {
        const RegistrationWrite written =
            WriteRegistration(Settings(), window.MOrvantaName(), window.MServerID(), window.MName(), window.MService());
        if (written.Written) {
            // A cancelled or failed Add leaves the earlier key in place; ChangeDatabase() uses the
            // last one that was really written.
            m_lastKey = written.RegisterID;
            // Asked before fill() runs again, because the answer is read from the list's selected
            // row.
            if (written.Overwritten && selectedIsCurrent())
                m_reopen = true;
        } else if (written.BlankName) {
            ShowMessage(RegisterMsg("The name of the database and the name it is registered under may not be blank.", 14101));
        } else {
            ShowMessage(RegisterMsg("The registration could not be written:", 14102) + QStringLiteral(" '") + window.MOrvantaName()
                        + QStringLiteral("'\n") + written.Error.description);
        }
    }
    fill();
}

void frmRegister::cmdRename_Click()
{
    QTreeWidgetItem *selected = lvListView->currentItem();
    if (lvListView->topLevelItemCount() == 0 || selected == nullptr) {
        lvListView->setFocus();
        return;
    }
    const QString answer = AskName(selected->text(0));
    if (answer != kEditItemCancel) {
        // Has to come before the rename and fill(), while the selected row is still the one the
        // user chose.
        if (selectedIsCurrent())
            m_reopen = true;
        QString stored;
        const RenameOutcome outcome = RenameRegistration(Settings(), RegisteredListKey(selected), answer, &stored);
        if (outcome == RenameOutcome::TooLong)
            ShowMessage(RegisterMsg("The name is registered already and cannot be made unique within 255 characters:", 14103)
                        + QLatin1Char('\n') + answer);
        else if (outcome == RenameOutcome::Renamed)
            fill();
    }
    lvListView->setFocus();
}

void frmRegister::cmdRemove_Click()
{
    QTreeWidgetItem *selected = lvListView->currentItem();
    if (selected != nullptr) {
        // The question names the row by its first two columns, for example "Sales [SRV1]", with
        // the prompt on a second line.
        const QString question = selected->text(0) + QStringLiteral(" [") + selected->text(1) + QStringLiteral("]\n")
            + RegisterMsg("Remove database connection from the list?", 569);
        if (!AskYesNo(question))
            return;
        DeleteRegisterDatabase(RegisteredListKey(selected));
        fill();
        // Leaves a row selected, so that Rename or Remove can be used again straight away.
        if (lvListView->topLevelItemCount() > 0)
            lvListView->setCurrentItem(lvListView->topLevelItem(0));
    }
    lvListView->setFocus();
}

bool frmRegister::DeleteRegisterDatabase(qint32 inRegisterID)
{
    // The leading :: picks the free function; without it the name would find this one-argument
    // member and the call would not compile.
    return ::DeleteRegisterDatabase(Settings(), inRegisterID);
}

void frmRegister::lvListView_ColumnClick(int column)
{
    SortRegisteredList(lvListView, column, m_sortDescending);
}

void frmRegister::done(int result)
{
    QDialog::done(result);
    // The unload step, however the window closes, once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_reopen) {
        // Cleared before the reopening, which keeps the read-only state the current database had.
        m_reopen = false;
        CurrentDatabase.IsOpen = OpenServer(true, CurrentDatabase.IsReadOnly);
        UpdateCommandBar();
    }
}

// The order matters: done() first reopens the current database if that was noted, and only then
// does ChangeDatabase() switch away from it. done() hides the dialog without destroying it, so
// m_activate can still be read. The title bar's close box reaches done() alone and therefore never
// switches.
void frmRegister::cmdFinish_Click()
{
    done(QDialog::Rejected);
    if (m_activate)
        ChangeDatabase();
}

void frmRegister::ChangeDatabase()
{
    {
        BusyPointer busy;
        // Matters for a direct call while the window is open; coming from cmdFinish_Click() it is
        // already hidden and this is skipped.
        if (isVisible())
            done(QDialog::Rejected);
        // An activation without a registration written by this opening switches nothing.
        if (m_lastKey != 0)
            SwitchToRegisteredDatabase(m_lastKey);
    }
    UpdateCommandBar();
    if (isVisible())
        done(QDialog::Rejected);
}

bool frmRegister::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, since only a key event may be treated as a
    // QKeyEvent. Delete is consumed even when the list is empty; other keys go on to the list as
    // usual.
    if (watched == lvListView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (lvListView->topLevelItemCount() > 0)
            cmdRemove_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmRegister::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handling of Esc would only reject the dialog, and a requested activation would
    // be lost. Esc with a modifier still goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cmdFinish_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowRegistration()
{
    // A fresh window for every opening, so the notes about reopening and activation start out
    // empty.
    frmRegister window(MainWindowOwner());
    window.exec();
}

void ShowRegistrationFromStatusBar()
{
    ShowRegistration();
    // Needed because closing the window updates the command bar only after a reopening or an
    // activation, not after a plain close.
    UpdateCommandBar();
}
