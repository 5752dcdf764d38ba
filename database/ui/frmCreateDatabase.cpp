/*
 * Runs a four-page wizard that collects the details of a new database and hands them to the
 * creator for the chosen server kind. CurrentPage and the tag in m_nextTag steer it: Next checks
 * the page it leaves, and the tag set on leaving page 3 turns the following press into the
 * creation. The kind selected in Combo1 decides which fields are fixed, typed or hidden, so a
 * change of kind refills them. During a creation m_creating blocks closing and help, because the
 * creators report through a log that can process window events in the middle of their work.
 */
#include "database/ui/frmCreateDatabase.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/helppage.h"
#include "common/usersettings.h"
#include "database/registrations.h"
#include "database/servercreation.h"
#include "database/sqllogins.h"
#include "database/ui/registeredlists.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kOk = QStringLiteral("OK");

QString CreateDatabaseMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// Shows a text whose lines end with "\r\n" in a text box.
void SetBoxText(QPlainTextEdit *box, const QString &text)
{
    // The carriage returns are removed from a copy, so the caller's text keeps them: "a\r\nb" is
    // shown as "a\nb" and stays "a\r\nb" outside the box.
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    box->setPlainText(shown);
}

// The results box as the creators' log: it keeps the log's own text, line
// ends included, and shows it.
class ResultsLog : public CreationLog
{
public:
    // The starting text is stored but not shown, so the caller must already have put the same text
    // in the box. The box must outlive the log, which holds a plain pointer to it.
    ResultsLog(QPlainTextEdit *box, const QString &text) : m_box(box), m_text(text) {}
    void Replace(const QString &text) override
    {
        m_text = text;
        SetBoxText(m_box, m_text);
    }
    void Append(const QString &text) override
    {
        m_text += text;
        SetBoxText(m_box, m_text);
    }
    // Answers from m_text and not from the box, whose text has lost its carriage returns.
    QString Text() const override { return m_text; }
    // Lets the window repaint while a creator runs on the interface thread. Key presses and clicks
    // are delivered as well, which is why m_creating is checked wherever the window could close.
    void ProcessEvents() override { QApplication::processEvents(); }

private:
    QPlainTextEdit *m_box;
    QString m_text;
};

QString DataPath()
{
    // An unset folder falls back to "/Data" below the program's folder.
    const QString path = UserSettings::Instance().Get(UserKey::CreateDatabaseDataPath);
    return path.isEmpty() ? ProgramFolder() + QStringLiteral("/Data") : path;
}

} // namespace

frmCreateDatabase::frmCreateDatabase(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCreateDatabase"));
    SetAnswersHelpKey(this); // its page, and nothing while a creation runs (keyPressEvent)
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(470, 300);

    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->setGeometry(8, 8, 454, 240);
    // Page 1 is a plain widget and pages 2 to 4 are group boxes. The static_casts that set the
    // titles further down rely on this, so a change of page type here must be followed there.
    for (int i = 0; i < 4; ++i) {
        if (i == 0) {
            fpage1[i] = new QWidget;
        } else {
            auto *frame = new QGroupBox;
            fpage1[i] = frame;
        }
        fpage1[i]->setObjectName(QStringLiteral("fpage1_%1").arg(i + 1));
        Pages->addWidget(fpage1[i]);
    }
    auto label = [](QWidget *page, const char *name, int top) {
        auto *l = new QLabel(page);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(96, top, 150, 24);
        return l;
    };
    auto edit = [this](QWidget *page, const char *name, int top) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(250, top, 190, 24);
        e->setMaxLength(255);
        // The filter gives these fields their select-all on focus; see eventFilter.
        e->installEventFilter(this);
        return e;
    };
    auto picture = [](QWidget *page, const char *name) {
        auto *p = new QLabel(page);
        p->setObjectName(QString::fromLatin1(name));
        p->setGeometry(12, 30, 72, 72);
        p->setAlignment(Qt::AlignCenter);
        return p;
    };

    // Page 1: welcome.
    TextComment01 = new QPlainTextEdit(fpage1[0]);
    TextComment01->setObjectName(QStringLiteral("TextComment01"));
    TextComment01->setGeometry(8, 8, 438, 170);
    TextComment01->setReadOnly(true);
    TextComment01->setFrameShape(QFrame::NoFrame);
    TextComment01->viewport()->setAutoFillBackground(false);
    Check1 = new QCheckBox(fpage1[0]);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(8, 196, 400, 24);

    // Page 2: server connection.
    Label7 = label(fpage1[1], "Label7", 30);
    Combo1 = new QComboBox(fpage1[1]);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(250, 30, 190, 24);
    lblSrvName = label(fpage1[1], "lblSrvName", 70);
    txtServer = edit(fpage1[1], "txtServer", 70);
    LabelUser = label(fpage1[1], "LabelUser", 110);
    TextUser = edit(fpage1[1], "TextUser", 110);
    LabelPass = label(fpage1[1], "LabelPass", 150);
    TextPass = edit(fpage1[1], "TextPass", 150);
    TextPass->setEchoMode(QLineEdit::Password);
    imgSvr1 = picture(fpage1[1], "imgSvr1");

    // Page 3: the new database.
    lblDBName = label(fpage1[2], "lblDBName", 30);
    txtDBName = edit(fpage1[2], "txtDBName", 30);
    Alias = label(fpage1[2], "Alias", 70);
    txtAlias = edit(fpage1[2], "txtAlias", 70);
    lblPath = label(fpage1[2], "lblPath", 110);
    lblPath->setWordWrap(true);
    lblPath->setGeometry(96, 106, 150, 40);
    txtPath = edit(fpage1[2], "txtPath", 110);
    cmdBrowse = new QPushButton(fpage1[2]);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setGeometry(340, 146, 100, 28);
    imgSvr2 = picture(fpage1[2], "imgSvr2");

    // Page 4: results.
    static_cast<QGroupBox *>(fpage1[3])->setTitle(QStringLiteral("Results"));
    txtLog = new QPlainTextEdit(fpage1[3]);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setGeometry(10, 24, 434, 206);
    txtLog->setReadOnly(true);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog->setPlainText(CreateDatabaseMsg("Wait while creating the database", 573) + QStringLiteral("..."));

    auto button = [this](const char *name, int left) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 260, 100, 30);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text
        // field could then press one of these four.
        b->setAutoDefault(false);
        return b;
    };
    cmdBack = button("cmdBack", 30);
    cmdNext = button("cmdNext", 136);
    cmdClose = button("cmdClose", 250);
    cmdHelp = button("cmdHelp", 356);
    cmdBack->setIcon(ProgramIcon(QStringLiteral("go-previous")));
    cmdNext->setIcon(ProgramIcon(QStringLiteral("go-next")));
    // Without an icon from the theme the button would be blank, so an arrow character takes its
    // place.
    if (cmdBack->icon().isNull())
        cmdBack->setText(QStringLiteral("\u25c0"));
    if (cmdNext->icon().isNull())
        cmdNext->setText(QStringLiteral("\u25b6"));

    // A cancelled dialog gives an empty string, which cmdBrowse_Click takes as "change nothing".
    ChooseSaveFile = [this](const QString &offered) {
        QString file = offered, title;
        QString filter = QStringLiteral("Orvanta Database") + QStringLiteral(" (*.ov3)|*.ov3");
        qint32 index = 1, flags = 0;
        if (!TheCommonDialog().VBGetSaveFileName(file, title, true, filter, index, ProgramFolder(),
                                                 QStringLiteral("Create database") + QStringLiteral("..."),
                                                 QStringLiteral("OV3"), this, flags))
            return QString();
        return file;
    };
    ShowWarning = [this](const QString &text) { QMessageBox::warning(this, ProgramTitle(), text); };
    OpenHelp = [] { OpenHelpPage(QStringLiteral("CreateDatabase.html")); };

    // activated reports a choice made by the user and not setCurrentIndex, so the constructor
    // calls Combo1_Click itself after selecting an entry.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(txtDBName, &QLineEdit::textChanged, this,
            [this](const QString &text) { cmdBrowse->setEnabled(!text.trimmed().isEmpty()); });
    // setPlainText puts the cursor back at the start; moving it to the end keeps the newest line
    // of the log in view.
    connect(txtLog, &QPlainTextEdit::textChanged, this, [this] { txtLog->moveCursor(QTextCursor::End); });

    // Load.
    cmdBrowse->setText(CreateDatabaseMsg("Browse", 0));
    cmdBrowse->setEnabled(false);
    bool loaded = false;
    {
        DbConnection settings;
        if (settings.OpenSqlite(ProgramFile(QStringLiteral("Orvanta.dat")), DbOpenMode::ReadOnly)) {
            if (const auto kinds = ReadServerKinds(settings)) {
                for (const ServerKindEntry &k : *kinds)
                    Combo1->addItem(k.ServerName, k.ServerID);
                // The selection of index 3 below needs at least four entries. With fewer, `loaded`
                // stays false and that selection is skipped.
                loaded = kinds->size() >= 4;
            }
        }
    }
    // A combo box selects its first entry as soon as one is added. This clears that, so
    // SelectedKind() gives 0 until a kind is really chosen.
    Combo1->setCurrentIndex(-1);
    if (loaded) {
        Combo1->setCurrentIndex(3);
        Combo1_Click();
    }
    cmdBack->setEnabled(false);
    // The stored choice counts only when the kinds were loaded; otherwise the wizard starts at the
    // welcome page.
    WelcomeMode = loaded ? static_cast<qint16>(UserSettings::Instance().Get(UserKey::CreateDatabaseWelcome)) : 1;
    CurrentPage = 1;
    // With a single kind there is nothing to choose: it is selected at once, its fields are filled
    // and the wizard opens on page 2. Mode 2 also keeps Back disabled there.
    if (Combo1->count() == 1) {
        Combo1->setCurrentIndex(0);
        Combo1_Click();
        WelcomeMode = 2;
    }
    showPage(1);
    if (WelcomeMode == 2) {
        showPage(2);
        CurrentPage = 2;
    }
    setWindowTitle(CreateDatabaseMsg("Create a new Orvanta database", 580));
    cmdHelp->setText(CreateDatabaseMsg("Help", 20));
    cmdClose->setText(CreateDatabaseMsg("Cancel", 115));
    Check1->setText(CreateDatabaseMsg("Don't show me next time", 581));
    TextComment01->setPlainText(
        CreateDatabaseMsg("A new database can be create in the local server or in any available network server (MS SQL Server or Oracle).", 582)
        + QStringLiteral("\n\n")
        + CreateDatabaseMsg("Only the users with 'Administrator privileges' can create database in a network server.", 583)
        + QStringLiteral("\n\n") + CreateDatabaseMsg("An Oracle database can be created if a valid 'Oracle service' already exist.", 584));
    static_cast<QGroupBox *>(fpage1[1])->setTitle(CreateDatabaseMsg("Server connection details", 562));
    static_cast<QGroupBox *>(fpage1[2])->setTitle(CreateDatabaseMsg("New database settings", 585));
    Label7->setText(CreateDatabaseMsg("Server type", 546));
    LabelUser->setText(CreateDatabaseMsg("Administrator ID", 586));
    LabelPass->setText(CreateDatabaseMsg("Password", 587));
    Alias->setText(CreateDatabaseMsg("Orvanta name", 550));
}

qint32 frmCreateDatabase::SelectedKind() const
{
    // The entry's data is the ServerID stored by addItem, so the result does not depend on the
    // order of the list.
    return Combo1->currentIndex() >= 0 ? Combo1->currentData().toInt() : 0;
}

CreateDatabaseFields frmCreateDatabase::Fields() const
{
    // The texts are copied as they stand, outer blanks included; requireField trims just for its
    // test.
    CreateDatabaseFields f;
    f.ServerKind = SelectedKind();
    f.txtServer = txtServer->text();
    f.TextUser = TextUser->text();
    f.TextPass = TextPass->text();
    f.txtDBName = txtDBName->text();
    f.txtAlias = txtAlias->text();
    f.txtPath = txtPath->text();
    return f;
}

void frmCreateDatabase::showPage(int page)
{
    // Pages are counted from 1 and the stack from 0, so page 3 is index 2. CurrentPage is not
    // changed here; callers must move it themselves.
    Pages->setCurrentIndex(page - 1);
}

// Puts the fields of pages 2 and 3 into the state of the selected kind. Server, user, password and
// path are overwritten, so what was typed for another kind is lost; the database name and display
// name stay.
void frmCreateDatabase::Combo1_Click()
{
    const qint32 kind = SelectedKind();
    if (kind < ServerKind::LocalSqlServer || kind > ServerKind::AccessFile)
        return;
    // A fixed field is disabled but keeps its text, so it passes requireField and reaches the
    // creator like a typed one.
    auto fixed = [](QLineEdit *field, const QString &text) {
        field->setText(text);
        field->setEnabled(false);
    };
    auto typed = [](QLineEdit *field) {
        field->clear();
        field->setEnabled(true);
    };
    switch (kind) {
    case ServerKind::LocalSqlServer:
        fixed(txtServer, QStringLiteral("(Local)"));
        fixed(TextUser, QStringLiteral("SA"));
        // The administrator's password of this machine's server is typed;
        // it serves the creation only and is never stored.
        typed(TextPass);
        break;
    case ServerKind::NetworkSqlServer:
    case ServerKind::Oracle:
        typed(txtServer);
        typed(TextUser);
        typed(TextPass);
        break;
    default:
        fixed(txtServer, QStringLiteral("MS Access"));
        fixed(TextUser, QStringLiteral("admin"));
        // The empty password does not hold up page 2, since cmdNext_Click requires just the server
        // and the user there.
        fixed(TextPass, QString());
        break;
    }
    lblSrvName->setText(kind == ServerKind::Oracle ? CreateDatabaseMsg("Service name", 551) : CreateDatabaseMsg("Server name", 547));
    lblDBName->setVisible(true);
    lblDBName->setText(kind == ServerKind::Oracle ? CreateDatabaseMsg("Database name (UserID)", 579) : CreateDatabaseMsg("Database name", 303));
    switch (kind) {
    case ServerKind::LocalSqlServer:
        lblPath->setText(CreateDatabaseMsg("Database file path in local server", 577));
        break;
    case ServerKind::NetworkSqlServer:
        lblPath->setText(CreateDatabaseMsg("Database file path in remote server", 578));
        break;
    case ServerKind::Oracle:
        lblPath->setText(CreateDatabaseMsg("Database file path in local server", 577));
        break;
    default:
        lblPath->setText(CreateDatabaseMsg("Database files path", 552));
        break;
    }
    // Oracle takes no folder. cmdNext_Click skips its check of txtPath for the same kind, as a
    // hidden field could not be filled in.
    lblPath->setVisible(kind != ServerKind::Oracle);
    txtPath->setVisible(kind != ServerKind::Oracle);
    // The default folder is one on this machine, so it is offered for the two local kinds. A
    // network server's path starts empty and has to be typed.
    if (kind == ServerKind::LocalSqlServer || kind == ServerKind::AccessFile)
        txtPath->setText(DataPath());
    else
        txtPath->clear();
    const QPixmap picture = QPixmap::fromImage(ServerKindPicture(kind));
    imgSvr1->setPixmap(picture);
    imgSvr2->setPixmap(picture);
}

bool frmCreateDatabase::requireField(QLineEdit *field)
{
    if (!field->text().trimmed().isEmpty())
        return true;
    // The blanks make the selection visible in an empty field, and typing replaces them. Left as
    // they are, they trim to nothing and fail the next check again.
    field->setText(QStringLiteral("     "));
    field->setSelection(0, 5);
    field->setFocus();
    return false;
}

void frmCreateDatabase::cmdNext_Click()
{
    // The tag is "OK" only after page 3 has passed its checks, so this press comes from the
    // summary.
    if (m_nextTag == kOk) {
        createDatabase();
        return;
    }
    m_nextTag.clear();
    cmdNext->setEnabled(true);
    switch (CurrentPage) {
    case 1:
        showPage(2);
        // Ticking the box on page 1 sets WelcomeMode to 2 at once, so after the next press Back is
        // disabled on page 2.
        cmdBack->setEnabled(WelcomeMode == 1);
        break;
    case 2:
        // The second check runs only when the first passes, so the focus goes to the first blank
        // field and is not moved on by a later one.
        if (!requireField(txtServer) || !requireField(TextUser))
            return;
        showPage(3);
        cmdBack->setEnabled(true);
        break;
    case 3: {
        if (!requireField(txtDBName))
            return;
        const qint32 kind = SelectedKind();
        if (kind != ServerKind::Oracle && !requireField(txtPath))
            return;
        // Reached with no kind selected, for example when the registry could not be read and
        // Combo1 is empty.
        if (kind < ServerKind::LocalSqlServer || kind > ServerKind::AccessFile) {
            ShowWarning(CreateDatabaseMsg("Choose the server type on the previous page.", 14090));
            return;
        }
        // Filled before the name check, so the check sees the name that will be registered. With
        // database name "Plant1" and a blank display name, "Plant1" is what is looked up.
        if (txtAlias->text().trimmed().isEmpty())
            txtAlias->setText(txtDBName->text());
        // Three outcomes: empty when the registry did not open, true for a name in use, false for
        // a free one. An empty result stops the wizard, so an unchecked name is not treated as
        // free.
        std::optional<bool> taken;
        {
            DbConnection settings;
            if (settings.OpenSqlite(ProgramFile(QStringLiteral("Orvanta.dat")), DbOpenMode::ReadOnly))
                taken = IsNameRegistered(settings, txtAlias->text());
        }
        if (!taken) {
            ShowWarning(ProgramFile(QStringLiteral("Orvanta.dat")) + QLatin1Char(' ')
                        + CreateDatabaseMsg("cannot be read: the registered names cannot be checked.", 14091));
            return;
        }
        if (*taken) {
            ShowWarning(txtAlias->text() + QLatin1Char(' ')
                        + CreateDatabaseMsg("A Orvanta database is already registered with same name", 574) + QLatin1Char('!'));
            txtAlias->selectAll();
            txtAlias->setFocus();
            return;
        }
        // From here the next press of Next starts the creation; Back clears the tag again.
        m_nextTag = kOk;
        SetBoxText(txtLog, CreateDatabaseMsg("Creating database", 575) + QStringLiteral(" : ") + kCrLf + QLatin1Char('\t')
                             + CreateDatabaseMsg("Database name in server", 549) + QStringLiteral(" = ") + txtDBName->text() + kCrLf
                             + QLatin1Char('\t') + CreateDatabaseMsg("Orvanta name", 550) + QStringLiteral(" = ") + txtAlias->text()
                             + kCrLf + QLatin1Char('\t') + CreateDatabaseMsg("Server name", 547) + QStringLiteral(" = ")
                             + txtServer->text() + QLatin1Char('.') + kCrLf + kCrLf
                             + CreateDatabaseMsg("Proceed to next step?", 576));
        showPage(4);
        break;
    }
    default:
        return;
    }
    // Reached only when the page has really changed. The refused checks above return first, so
    // CurrentPage stays in step with the visible page.
    ++CurrentPage;
}

void frmCreateDatabase::createDatabase()
{
    BusyPointer busy;
    const qint32 kind = SelectedKind();
    // The folder ends with its separator: "/" on this machine; a network
    // server's folder keeps the form it was typed in.
    QString path = txtPath->text();
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\'))) {
        // A backslash is added only for a network server whose path has backslashes and no slash:
        // "D:\data" becomes "D:\data\". "/srv/data" becomes "/srv/data/", and a mixed
        // "D:\data/new" also gets a slash.
        const bool backslash = kind == ServerKind::NetworkSqlServer && path.contains(QLatin1Char('\\'))
            && !path.contains(QLatin1Char('/'));
        path += backslash ? QLatin1Char('\\') : QLatin1Char('/');
    }
    // Written back because Fields() below reads the path from the box. A second run finds the
    // separator in place and adds none.
    txtPath->setText(path);
    const QString waiting = CreateDatabaseMsg("Wait while creating the database", 573) + QStringLiteral("...");
    SetBoxText(txtLog, waiting);
    QApplication::processEvents();
    for (QPushButton *b : {cmdBack, cmdNext, cmdClose, cmdHelp})
        b->setEnabled(false);
    // Disabled buttons do not stop Esc, F1 or the title bar's close box; reject, closeEvent and
    // keyPressEvent test this flag for them.
    m_creating = true;
    const CreateDatabaseFields fields = Fields();
    // Starts with the text already in the box, so a creator's first Append continues below it,
    // while Replace drops it.
    ResultsLog log(txtLog, waiting);
    switch (kind) {
    case ServerKind::LocalSqlServer:
        CreateLocalSqlServerDatabase(fields, log);
        break;
    case ServerKind::NetworkSqlServer:
        CreateNetworkSqlServerDatabase(fields, log);
        break;
    case ServerKind::Oracle:
        // A user created by a run that failed later goes again, so a new
        // attempt with the same name starts clean.
        if (CreateOracleDatabase(fields, log) == 12)
            DropOracleUser(fields);
        break;
    case ServerKind::AccessFile:
        CreateRegisteredAccessDatabase(fields, log);
        break;
    default:
        log.Replace(CreateDatabaseMsg("Choose the server type on the previous page.", 14090));
        break;
    }
    // Next stays disabled after the run, whether it succeeded or not. Another attempt goes through
    // Back to page 3, whose checks then run again.
    m_creating = false;
    cmdBack->setEnabled(true);
    cmdClose->setEnabled(true);
    cmdHelp->setEnabled(true);
}

void frmCreateDatabase::cmdBack_Click()
{
    // Without this, Next on page 3 would start the creation directly, past the checks and the
    // summary.
    m_nextTag.clear();
    switch (CurrentPage) {
    case 2:
        showPage(1);
        cmdBack->setEnabled(false);
        cmdNext->setEnabled(true);
        break;
    case 3:
        showPage(2);
        cmdBack->setEnabled(WelcomeMode == 1);
        cmdNext->setEnabled(true);
        break;
    case 4:
        cmdNext->setEnabled(true);
        showPage(3);
        break;
    // On page 1 there is no step back; returning here keeps CurrentPage from falling below 1.
    default:
        return;
    }
    --CurrentPage;
}

void frmCreateDatabase::Check1_Click()
{
    if (Check1->isChecked()) {
        // The stored 2 makes later wizards open on page 2; the field beside it changes the current
        // one.
        UserSettings::Instance().Set(UserKey::CreateDatabaseWelcome, 2);
        WelcomeMode = 2;
    }
}

void frmCreateDatabase::cmdBrowse_Click()
{
    const QString file = ChooseSaveFile ? ChooseSaveFile(txtDBName->text().trimmed()) : QString();
    if (file.isEmpty())
        return;
    // Either separator may occur, so the later of the two ends the folder. For "/data/x/plant.ov3"
    // it is at 7, which gives "/data/x"; the file name is dropped. createDatabase adds the final
    // separator.
    const qsizetype at = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    if (at < 0)
        return;
    txtPath->setText(file.left(at));
}

void frmCreateDatabase::cmdHelp_Click()
{
    if (OpenHelp)
        OpenHelp();
}

void frmCreateDatabase::cmdClose_Click()
{
    reject();
}

void frmCreateDatabase::reject()
{
    // No close while a creator writes into the window.
    if (m_creating)
        return;
    QDialog::reject();
}

void frmCreateDatabase::closeEvent(QCloseEvent *event)
{
    // The title bar's close box arrives here and not through cmdClose_Click. Ignoring the event
    // keeps the window open for the creator that is still writing to it.
    if (m_creating) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmCreateDatabase::keyPressEvent(QKeyEvent *event)
{
    // F1 ends here even during a creation, when it does nothing. Other keys go on to QDialog,
    // where Esc leads to reject().
    if (event->key() == Qt::Key_F1) {
        if (!m_creating)
            cmdHelp_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmCreateDatabase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // Selecting at once would be undone by a mouse click, whose press sets the cursor
            // after the focus arrives. The zero timer waits until that event is handled, and with
            // `edit` as its context it is dropped if the field is destroyed first.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
            if (edit == txtDBName)
                cmdBrowse->setEnabled(false);
        }
    }
    // The event is passed on, so the field still handles its focus normally.
    return QDialog::eventFilter(watched, event);
}

void ShowCreateDatabase()
{
    frmCreateDatabase window(MainWindowOwner());
    window.exec();
}
