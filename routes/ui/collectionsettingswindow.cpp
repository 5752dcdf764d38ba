/*
 * Runs the load, edit and store cycle shared by the collection settings windows, while derived
 * classes supply the controls. UpdateControls reads the direction into m_settings and has
 * ShowDirectionSettings fill the controls; edits report through MarkChanged; SaveControls merges
 * the controls into a copy of the record and writes it in a transaction. Changing direction, Save,
 * Apply and closing go through SaveControls, whose result tells whether the caller may move on. A
 * derived constructor builds its controls first and then calls FinishLayout.
 */
#include "routes/ui/collectionsettingswindow.h"

#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchytransaction.h"
#include "database/routestore.h"
#include "routes/ui/routewidgets.h"
#include "routes/ui/routewindows.h"
#include "common/programicons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

CollectionSettingsWindow::CollectionSettingsWindow(DbConnection *connection, QWidget *parent)
    : QWidget(parent, parent ? Qt::Tool : Qt::Window), m_connection(connection)
{
    // Closing destroys the window, so it has to be created with new, and pointers to it end with
    // an accepted close.
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterOpenWindow(this);
    auto button = [this](const char *name, const char *icon, const QString &tip) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(ProgramIcon(QLatin1String(icon)));
        b->setToolTip(tip);
        if (b->icon().isNull())
            b->setText(tip);
        return b;
    };
    cmdCopy = button("cmdCopy", "edit-copy", RouteText("Copy", 58));
    cmdPaste = button("cmdPaste", "edit-paste", RouteText("Paste", 121));
    Command3 = button("Command3", "go-bottom",
                      RouteText("Apply the route settings to whole measuring points of this machine", 8054));
    cmdOK = button("cmdOK", "document-save", RouteText("Save", 180));
    cmdCancel = button("cmdCancel", "application-exit", RouteText("Exit", 21));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lblPath = new QLabel(StatusBar1);
    StatusBar1->addWidget(lblPath, 1);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdPaste, &QPushButton::clicked, this, [this] { cmdPaste_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    AskYesNo = [this](const QString &text) {
        QMessageBox box(QMessageBox::Question, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        // No is the default, so a stray Enter neither overwrites a machine nor discards edits.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    m_changed = false;
    // Paste waits for a Copy while no alarm levels were copied since start-up.
    const AlarmLevels &copied = CopiedDirectionSettings.Levels;
    cmdPaste->setEnabled(!(copied.OverallW == AlarmLevelNotSet && copied.OverallD == AlarmLevelNotSet));
}

CollectionSettingsWindow::~CollectionSettingsWindow() = default;

void CollectionSettingsWindow::FinishLayout(QWidget *content)
{
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdCopy, cmdPaste, Command3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    outer->addWidget(content, 1);
    outer->addLayout(buttons);
    outer->addWidget(StatusBar1);
    RefreshSaveButton();
}

bool CollectionSettingsWindow::MovesOverBackground(QObject *watched, QEvent *event, const QWidget *area)
{
    // Once `watched` is known to be `area`, the event position is in the area's own coordinates,
    // as childAt expects; the type check has to come before the cast.
    if (watched != area || event->type() != QEvent::MouseMove)
        return false;
    // A move over a child that passes it on reaches the area too.
    return area->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()) == nullptr;
}

DbConnection &CollectionSettingsWindow::Connection() const
{
    return m_connection != nullptr ? *m_connection : *CurrentDatabase.Connection;
}

void CollectionSettingsWindow::RefreshSaveButton()
{
    cmdOK->setEnabled(m_changed);
}

void CollectionSettingsWindow::MarkChanged()
{
    // Filling the controls can fire the same signals as a user's edit; without this check loading
    // a direction could mark it changed.
    if (m_showing)
        return;
    m_changed = true;
    RefreshSaveButton();
}

void CollectionSettingsWindow::setDirectionID(qint32 directionId)
{
    if (directionId == m_directionId)
        return;
    // The store runs while m_directionId still names the old direction; changing the key first
    // would write the edits into the wrong row.
    if (m_directionId != 0 && !SaveControls(false))
        return; // the edits stay pending for the direction they belong to
    m_directionId = directionId;
}

void CollectionSettingsWindow::ShowSettingsOf(qint32 key)
{
    // setDirectionID ignores an unchanged key, so its pending edits are stored here.
    if (key == m_directionId && m_changed && !SaveControls(false))
        return;
    setDirectionID(key);
    // A failed store leaves the old key in place: switching from 5 to 9 stays at 5, and skipping
    // the reload keeps the edits on screen.
    if (m_directionId == key)
        UpdateControls();
}

void CollectionSettingsWindow::SetPathText(const QString &path)
{
    lblPath->setText(path);
}

QString CollectionSettingsWindow::directionText() const
{
    return lblPath->text().isEmpty() ? QString::number(m_directionId) : lblPath->text();
}

void CollectionSettingsWindow::UpdateControls()
{
    DbConnection &db = Connection();
    const QString sep = QStringLiteral("\\");
    DirectionPath path;
    if (m_directionId != 0 && GetDirectionPath(db, m_directionId, path))
        lblPath->setText(path.PlantName + sep + path.MachineName + sep + path.PointName + sep + path.DirectionName);
    else
        lblPath->setText(sep + sep + sep);
    if (m_directionId != 0)
        ReadDirectionSettings(db, m_directionId, m_settings);
    m_showing = true;
    ShowDirectionSettings(m_settings);
    m_showing = false;
    m_changed = false;
    RefreshSaveButton();
    if (m_triaxialNotice != nullptr) {
        const auto triaxial = m_directionId != 0 ? DirectionIsTriaxial(db, m_directionId) : DbResult<bool>(false);
        m_triaxialNotice->setVisible(triaxial.ValueOr(false));
        // isVisible is false while the window itself is hidden, even after setVisible(true);
        // resizeEvent then places the notice when the window appears.
        if (m_triaxialNotice->isVisible()) {
            PlaceTriaxialNotice();
            m_triaxialNotice->raise();
        }
    }
}

QFrame *CollectionSettingsWindow::MakeTriaxialNotice(const QString &instrument, QLabel *&text)
{
    // The notice belongs to no layout, since it covers the other controls. Created last it lies on
    // top, and the filled background hides what is beneath.
    m_triaxialNotice = new QFrame(this);
    m_triaxialNotice->setObjectName(QStringLiteral("Frame1"));
    m_triaxialNotice->setAutoFillBackground(true);
    m_triaxialNotice->setFrameShape(QFrame::Box);
    auto *notice = new QHBoxLayout(m_triaxialNotice);
    auto *picture = new QLabel(m_triaxialNotice);
    picture->setPixmap(ProgramIcon(QStringLiteral("dialog-warning")).pixmap(32, 32));
    notice->addWidget(picture);
    text = new QLabel(QStringLiteral("Triaxial directions cannot be edited for %1 Instrument. Change "
                                     "Instrument to Tremo K9.")
                          .arg(instrument),
                      m_triaxialNotice);
    text->setObjectName(QStringLiteral("Label7"));
    text->setWordWrap(true);
    notice->addWidget(text, 1);
    m_triaxialNotice->hide();
    return m_triaxialNotice;
}

void CollectionSettingsWindow::PlaceTriaxialNotice()
{
    // The status bar stays uncovered so the path can be read, and max keeps the height from going
    // negative in a very low window.
    if (m_triaxialNotice != nullptr)
        m_triaxialNotice->setGeometry(0, 0, width(), std::max(0, height() - StatusBar1->height()));
}

void CollectionSettingsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceTriaxialNotice();
}

// True means the caller may go on, not that something was written: it is also the answer when
// nothing was pending, no direction is held, or the direction has vanished. False leaves the edits
// pending.
bool CollectionSettingsWindow::SaveControls(bool applyToMachine)
{
    if (!m_changed)
        return true;
    if (m_directionId == 0) {
        m_changed = false;
        RefreshSaveButton();
        return true;
    }
    // Work goes on in a copy, so a failed store leaves m_settings as loaded; the copy starts from
    // the loaded values, and the controls are laid over them.
    DirectionSettingsRecord record = m_settings;
    TakeControls(record);
    DbConnection &db = Connection();
    bool stored = false;
    bool vanished = false;
    QString failedPath;
    {
        HierarchyTransaction transaction(db);
        if (!StoreExtra(record)) {
            failedPath = directionText();
        } else if (!applyToMachine) {
            stored = SaveDirectionSettings(db, m_directionId, record, false, true);
            // No row written and no database error is taken to mean that the direction was deleted
            // meanwhile.
            vanished = !stored && !db.LastError().IsSet();
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            qint32 failed = 0;
            const auto result = SaveMachineCollectionSettings(
                db, m_directionId,
                [&record](DirectionSettingsRecord &other) { CopyCollectionPart(other, record); },
                &failed);
            QApplication::restoreOverrideCursor();
            stored = result == MachineCollectionWrite::Written;
            vanished = result == MachineCollectionWrite::NoMachine;
            // Another direction of the machine may be the one that failed; the message then names
            // that one instead of the direction shown.
            if (result == MachineCollectionWrite::Failed && failed != 0 && failed != m_directionId)
                failedPath = GetDirectionNames(db, failed);
        }
        // A failed commit counts as not stored; `vanished` is still false then, so the edits stay
        // pending.
        if (stored && !transaction.Commit())
            stored = false;
    }
    if (!stored) {
        const QString what = failedPath.isEmpty() ? directionText() : failedPath;
        if (vanished)
            ShowWarning(this, RouteText("This direction is no longer in the database; its route settings were not stored:", 14126)
                                  + QStringLiteral("\r\n") + what);
        else
            ShowWarning(this, RouteText("The route settings were not stored:", 14127) + QStringLiteral("\r\n") + what
                                  + QStringLiteral("\r\n") + DbErrorText(FailureOf(db)));
        if (!vanished)
            return false;
        m_changed = false; // no row left to store them in
        RefreshSaveButton();
        return true;
    }
    m_settings = record;
    // Apply wrote through per-direction records, so this direction's record is read back rather
    // than taken from `record`.
    if (applyToMachine)
        ReadDirectionSettings(db, m_directionId, m_settings);
    m_changed = false;
    RefreshSaveButton();
    HierarchySettingsStored();
    return true;
}

void CollectionSettingsWindow::cmdOK_Click()
{
    SaveControls(false);
}

void CollectionSettingsWindow::cmdCancel_Click()
{
    close();
}

void CollectionSettingsWindow::cmdCopy_Click()
{
    // CopiedDirectionSettings is shared by these windows, so a Copy here also serves a Paste after
    // switching to another direction. Nothing is stored.
    CopyControls(CopiedDirectionSettings);
    cmdPaste->setEnabled(true);
}

void CollectionSettingsWindow::cmdPaste_Click()
{
    // The pasted values go to the controls and not into m_settings, so the direction's own record
    // stays the base for the next save. The flag is set by hand because m_showing mutes
    // MarkChanged.
    m_showing = true;
    ShowDirectionSettings(CopiedDirectionSettings);
    m_showing = false;
    m_changed = true;
    RefreshSaveButton();
}

void CollectionSettingsWindow::Command3_Click()
{
    const QString text = RouteText("Old route settings for this machine will be changed", 8051) + QStringLiteral("\r\n\r\n")
        + RouteText("Will you continue?", 8052);
    if (!AskYesNo(text))
        return;
    // SaveControls returns at once when nothing is pending, so the flag is forced: Apply has to
    // write the machine even when this direction was not edited.
    m_changed = true;
    RefreshSaveButton();
    SaveControls(true);
}

void CollectionSettingsWindow::closeEvent(QCloseEvent *event)
{
    // The question comes up only after a failed store; answering No keeps the window and its
    // edits.
    if (!SaveControls(false)
        && !AskYesNo(RouteText("Close the window without storing these route settings?", 14128))) {
        event->ignore();
        return;
    }
    event->accept();
}

QComboBox *CollectionSettingsWindow::NamedCombo(const char *name, const QStringList &entries)
{
    auto *c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->addItems(entries);
    // Adding entries to an empty combo box selects the first one, so the choice is cleared.
    c->setCurrentIndex(-1);
    return c;
}

void CollectionSettingsWindow::MakeFMaxButtons(std::array<QRadioButton *, 3> &buttons,
                                               const std::array<const char *, 3> &labels)
{
    for (int i = 0; i < 3; ++i) {
        buttons[size_t(i)] = new QRadioButton(QLatin1String(labels[size_t(i)]), this);
        buttons[size_t(i)]->setObjectName(QStringLiteral("optFMax"));
        buttons[size_t(i)]->setProperty("index", i);
    }
}
