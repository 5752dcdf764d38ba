#include "database/ui/frmAddDatabase.h"

#include "common/inputfilters.h"
#include "common/messages.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/registrations.h"
#include "database/sqllogins.h"
#include "database/ui/registeredlists.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

} // namespace

frmAddDatabase::frmAddDatabase(QWidget *parent, DbConnection *settings) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmAddDatabase"));
    // No close box: the window closes through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(548, kNormalHeight);
    // Centred on the screen, not on the window that opens it.
    CentreOuter(this, nullptr);

    imgSrv1 = new QLabel(this);
    imgSrv1->setObjectName(QStringLiteral("imgSrv1"));
    imgSrv1->setGeometry(8, 14, 64, 64);
    imgSrv1->setAlignment(Qt::AlignCenter);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(80, 4, 460, 186);
    auto label = [this](const char *name, int top) {
        auto *l = new QLabel(Frame1);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(10, top, 150, 22);
        return l;
    };
    auto edit = [this](const char *name, int top) {
        auto *e = new QLineEdit(Frame1);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(166, top, 284, 24);
        e->setMaxLength(255);
        e->installEventFilter(this);
        return e;
    };
    SerTip = label("SerTip", 22);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(166, 22, 284, 24);
    Label1 = label("Label1", 54);
    Text1 = edit("Text1", 54);
    Label4 = label("Label4", 86);
    QFont heading = Label4->font();
    heading.setBold(true);
    Label4->setFont(heading);
    cmdBrowse = new QPushButton(Frame1);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setGeometry(350, 84, 100, 26);
    Label2 = label("Label2", 118);
    Text2 = edit("Text2", 118);
    Combo2 = new QComboBox(Frame1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(166, 118, 284, 24);
    Combo2->setEditable(true);
    Combo2->hide();
    Label3 = label("Label3", 150);
    Text3 = edit("Text3", 150);

    auto button = [this](const char *name, int left) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 200, 110, 30);
        return b;
    };
    TT = button("TT", 80);
    cmdActivate = button("cmdActivate", 196);
    cmdOK = button("cmdOK", 312);
    cmdCancel = button("cmdCancel", 430);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(8, 238, 532, 106);
    Text6 = new QPlainTextEdit(Frame2);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->setGeometry(8, 20, 516, 80);
    Text6->setReadOnly(true);
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    ChooseFile = [this] {
        QString file, title;
        QString filter = Msg("Orvanta database", 559) + QStringLiteral(" (*.ov3)|*.ov3|(*.mdb)|*.mdb|(*.*)|*.*");
        qint32 index = 1, flags = 0;
        bool readOnly = false;
        if (!TheCommonDialog().VBGetOpenFileName(file, title, true, false, readOnly, true, filter, index, QString(),
                                                 Msg("Open Orvanta database (MS Access format)", 560), QString(), this,
                                                 flags))
            return QString();
        return file;
    };
    AskYesNo = [this](const QString &question) {
        return QMessageBox::question(this, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    ListLocalDatabases = [] { return LocalServerDatabases(); };

    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString &text) {
        collapse();
        m_service = text.trimmed();
        updateButtons();
    });
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString &text) {
        collapse();
        m_name = text.trimmed();
        updateButtons();
    });
    connect(Text3, &QLineEdit::textChanged, this, [this] { collapse(); });
    connect(Combo2, &QComboBox::currentTextChanged, this, [this](const QString &text) { Text2->setText(text); });
    Combo2->installEventFilter(this);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(TT, &QPushButton::clicked, this, [this] { TT_Click(); });
    connect(cmdActivate, &QPushButton::clicked, this, [this] { cmdActivate_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Load.
    cmdActivate->setEnabled(false);
    m_activate = false;
    if (const auto kinds = ReadServerKinds(Settings())) {
        for (const ServerKindEntry &k : *kinds) {
            Combo1->addItem(k.ServerName, k.ServerID);
            if (k.ServerID == ServerKind::AccessFile) {
                Combo1->setCurrentIndex(Combo1->count() - 1);
                Combo1_Click();
            }
        }
    }
    setWindowTitle(Msg("Register a new database connection", 561));
    Frame1->setTitle(Msg("Server connection details", 562));
    cmdBrowse->setText(Msg("Browse", 127) + QStringLiteral("..."));
    cmdCancel->setText(Msg("Cancel", 115));
    cmdOK->setText(Msg("Ok", 114));
    TT->setText(Msg("Test connection", 563));
    cmdActivate->setText(Msg("Activate", 9566));
    cmdOK->setEnabled(false);
    TT->setEnabled(false);
}

DbConnection &frmAddDatabase::Settings() const
{
    return m_settings != nullptr ? *m_settings : *CurrentDatabase.SettingsDatabase;
}

qint32 frmAddDatabase::SelectedKind() const
{
    return Combo1->currentIndex() >= 0 ? Combo1->currentData().toInt() : 0;
}

bool frmAddDatabase::IsEnlarged() const
{
    return height() == kEnlargedHeight;
}

void frmAddDatabase::setHeight(int h)
{
    setFixedSize(width(), h);
}

void frmAddDatabase::collapse()
{
    if (IsEnlarged()) {
        setHeight(kNormalHeight);
        Text6->clear();
    }
}

void frmAddDatabase::updateButtons()
{
    const bool ready = !m_name.isEmpty() && !m_service.isEmpty();
    TT->setEnabled(ready);
    cmdOK->setEnabled(ready);
}

void frmAddDatabase::Combo1_Click()
{
    const qint32 kind = SelectedKind();
    if (kind < ServerKind::LocalSqlServer || kind > ServerKind::AccessFile)
        return;
    SerTip->setText(Msg("Server type", 546));
    Label4->setText(Msg("Database details", 548));
    Label3->setText(Msg("Orvanta name", 550));
    imgSrv1->setPixmap(QPixmap::fromImage(ServerKindPicture(kind)));
    Label1->setVisible(kind != ServerKind::AccessFile);
    Text1->setVisible(kind != ServerKind::AccessFile);
    Text1->setReadOnly(kind == ServerKind::LocalSqlServer);
    Label1->setText(kind == ServerKind::Oracle ? Msg("Service name", 551) : Msg("Server name", 547));
    cmdBrowse->setVisible(kind == ServerKind::AccessFile);
    Combo2->setVisible(kind == ServerKind::LocalSqlServer);
    Text2->setVisible(kind != ServerKind::LocalSqlServer);
    Label2->setText(kind == ServerKind::AccessFile ? Msg("Database files path", 552) : Msg("Database name in server", 549));
    switch (kind) {
    case ServerKind::LocalSqlServer:
        Text1->setText(QStringLiteral("(Local)"));
        if (Combo2->count() == 0) {
            QApplication::processEvents();
            FillCombo2LocalDatabase();
        }
        break;
    case ServerKind::NetworkSqlServer:
    case ServerKind::Oracle:
        Text1->clear();
        Text2->clear();
        break;
    default:
        Text1->setText(QStringLiteral("MS Access"));
        Text2->clear();
        break;
    }
}

void frmAddDatabase::FillCombo2LocalDatabase()
{
    {
        BusyPointer busy;
        m_filling = true;
        const QStringList names = ListLocalDatabases ? ListLocalDatabases() : QStringList();
        Combo2->addItems(names);
        m_filling = false;
    }
    Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
    Combo2->setEditText(Combo2->itemText(0));
    Text2->setText(Combo2->currentText());
}

void frmAddDatabase::cmdBrowse_Click()
{
    const QString file = ChooseFile ? ChooseFile() : QString();
    if (!file.isEmpty())
        Text2->setText(file.trimmed());
}

QString frmAddDatabase::DisplayName() const
{
    QString name = Text3->text().trimmed();
    if (name.isEmpty())
        name = Text2->text().trimmed();
    if (SelectedKind() == ServerKind::AccessFile) {
        const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        name = FileBaseName(name.mid(slash + 1));
    }
    return name;
}

void frmAddDatabase::TT_Click()
{
    if (m_filling)
        return;
    BusyPointer busy;
    setHeight(kEnlargedHeight);
    Frame2->setTitle(Msg("Please wait", 564) + QStringLiteral(" ..."));
    Text6->clear();
    QApplication::processEvents();
    const qint32 kind = SelectedKind();
    const QString database = kind == ServerKind::LocalSqlServer ? Combo2->currentText() : Text2->text();
    const ConnectionTestResult result = TestDatabaseConnection(Settings(), kind, Text1->text(), database);
    Frame2->setTitle(QString());
    Text6->setPlainText(ConnectionTestText(result));
    if (result.Connected && result.ValidFormat)
        cmdActivate->setEnabled(true);
}

void frmAddDatabase::cmdActivate_Click()
{
    const qint32 kind = SelectedKind();
    const QString name = kind >= ServerKind::LocalSqlServer && kind <= ServerKind::AccessFile ? DisplayName() : QString();
    const QString question = Msg("Change active database to '", 0) + name + QStringLiteral("' ?");
    m_activate = AskYesNo && AskYesNo(question);
}

void frmAddDatabase::cmdOK_Click()
{
    m_service = Text1->text().trimmed();
    m_name = Text2->text().trimmed();
    m_serverId = SelectedKind();
    if (m_serverId >= ServerKind::LocalSqlServer && m_serverId <= ServerKind::AccessFile)
        m_orvantaName = DisplayName();
    accept();
}

void frmAddDatabase::cmdCancel_Click()
{
    reject();
}

void frmAddDatabase::reject()
{
    m_name = kEditItemCancel;
    QDialog::reject();
}

bool frmAddDatabase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    } else if (watched == Combo2 && event->type() == QEvent::MouseButtonPress && Combo2->count() == 0) {
        FillCombo2LocalDatabase();
    }
    return QDialog::eventFilter(watched, event);
}
