#include "routes/manual/ui/frmMainViewRoute.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/frmCalendar.h"
#include "common/ui/keypreview.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "routes/manual/manualroute.h"
#include "routes/manual/manualroutefile.h"
#include "routes/manual/ui/frmInfoManualRoute.h"
#include "routes/manual/ui/routepictures.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool FileOpen()
{
    return !ModManualRoute().ManualRoutePath.trimmed().isEmpty();
}

QString DateText(const QDate &date)
{
    return PadTwoDigits(QString::number(date.year())) + QLatin1Char('/') + PadTwoDigits(QString::number(date.month()))
           + QLatin1Char('/') + PadTwoDigits(QString::number(date.day()));
}

QString TimeText(const QTime &time)
{
    return PadTwoDigits(QString::number(time.hour())) + QLatin1Char(':') + PadTwoDigits(QString::number(time.minute()))
           + QLatin1Char(':') + PadTwoDigits(QString::number(time.second()));
}

// A number, or one being typed that so far ends in its decimal separator ("12,").
bool ReadsAsNumber(const QString &text)
{
    if (CsngE(text))
        return true;
    return (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(','))) && CsngE(text + QLatin1Char('0'));
}

QLineEdit *ReadOnlyBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}

} // namespace

frmMainViewRoute::frmMainViewRoute(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMainViewRoute"));
    setWindowTitle(QStringLiteral("Manual Points RouteView"));
    RegisterOpenWindow(this);
    // Centred on its owner by its frame, title bar included.
    CentreOuter(this, parent);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("File"));
    mnuOpenRouteFile = file->addAction(QStringLiteral("Open route file"));
    mnuInfo = file->addAction(QStringLiteral("Show Route Info"));
    file->addSeparator();
    mnuExit = file->addAction(QStringLiteral("Exit"));

    lblRouteName = new QLabel(this);
    for (QLineEdit *&box : txtRouteList)
        box = ReadOnlyBox(this);
    txtRecord = ReadOnlyBox(this);
    txtRecord->setAlignment(Qt::AlignCenter);
    txtRecord->setFixedWidth(90);
    txtMeasure = new QLineEdit(this);
    txtMeasure->setAlignment(Qt::AlignRight);
    txtLastMeas = ReadOnlyBox(this);
    txtLastMeas->setAlignment(Qt::AlignRight);
    txtUnit = ReadOnlyBox(this);
    txtDate = ReadOnlyBox(this);
    cmdChangeDate = new QPushButton(QStringLiteral("..."), this);
    cmdChangeDate->setObjectName(QStringLiteral("cmdChangeDate"));
    cmdChangeDate->setFixedWidth(32);
    txtTime = new QLineEdit(this);
    txtComments = new QPlainTextEdit(this);
    txtComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtComments->setTabChangesFocus(true);
    txtComments->setFixedHeight(72);
    Label2 = new QLabel(QStringLiteral("Only first point of the Machine has User Notes!"), this);
    Image1 = new QLabel(this);
    Image1->setFixedSize(36, 36);
    picMeasType = new QLabel(this);
    picMeasType->setFixedSize(36, 36);
    cmdPrev = new QPushButton(this);
    cmdPrev->setObjectName(QStringLiteral("cmdPrev"));
    cmdPrev->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdNext = new QPushButton(this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Label8 = new QLabel(QStringLiteral("Home - First record"), this);
    Label9 = new QLabel(QStringLiteral("End    - Last record"), this);
    cmdInfo = new QPushButton(this);
    cmdInfo->setObjectName(QStringLiteral("cmdInfo"));
    cmdInfo->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(this);
    StatusBar1->addWidget(StatusPanel1, 1);

    txtComments->setToolTip(QStringLiteral("Only the first 254 chars will be saved."));
    txtMeasure->setToolTip(QStringLiteral("Type here the measurement done."));
    cmdInfo->setToolTip(QStringLiteral("Show Route details"));
    cmdPrev->setToolTip(QStringLiteral("Move to the previous record"));
    cmdNext->setToolTip(QStringLiteral("Move to the next record"));
    cmdChangeDate->setToolTip(QStringLiteral("Select the route measurement date"));
    txtTime->setToolTip(QStringLiteral("Type the route measurement time"));
    cmdCancel->setToolTip(QStringLiteral("Save and exit"));

    auto *where = new QGridLayout;
    const char *levels[] = {"Plant", "Machine", "Point"};
    for (int i = 0; i < 3; ++i) {
        where->addWidget(new QLabel(QString::fromLatin1(levels[i]), this), i, 0);
        where->addWidget(txtRouteList[size_t(i)], i, 1);
    }
    where->addWidget(picMeasType, 0, 2, 3, 1, Qt::AlignCenter);

    auto *values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("New value"), this), 0, 0);
    values->addWidget(new QLabel(QStringLiteral("Last measurements"), this), 0, 2);
    values->addWidget(new QLabel(QStringLiteral("Unit"), this), 0, 3);
    values->addWidget(txtMeasure, 1, 0);
    values->addWidget(Image1, 1, 1);
    values->addWidget(txtLastMeas, 1, 2);
    values->addWidget(txtUnit, 1, 3);
    values->addWidget(new QLabel(QStringLiteral("Date (YYYY/MM/DD)"), this), 2, 0);
    values->addWidget(new QLabel(QStringLiteral("Time"), this), 2, 2);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(txtDate);
    dateRow->addWidget(cmdChangeDate);
    values->addLayout(dateRow, 3, 0, 1, 2);
    values->addWidget(txtTime, 3, 2);

    auto *keys = new QVBoxLayout;
    keys->addWidget(Label8);
    keys->addWidget(Label9);
    auto *moves = new QHBoxLayout;
    moves->addWidget(cmdPrev);
    moves->addWidget(txtRecord);
    moves->addWidget(cmdNext);
    moves->addSpacing(12);
    moves->addLayout(keys);
    moves->addStretch();
    moves->addWidget(cmdInfo);
    moves->addWidget(cmdCancel);

    auto *outer = new QVBoxLayout(this);
    outer->setMenuBar(menuBar);
    outer->addWidget(lblRouteName);
    outer->addLayout(where);
    outer->addLayout(values);
    outer->addWidget(new QLabel(QStringLiteral("User comments"), this));
    outer->addWidget(txtComments);
    outer->addWidget(Label2);
    outer->addLayout(moves);
    outer->addWidget(StatusBar1);
    resize(560, 430);

    connect(mnuOpenRouteFile, &QAction::triggered, this, [this] { mnuOpenRouteFile_Click(); });
    connect(mnuInfo, &QAction::triggered, this, [this] { ShowRouteInfo(); });
    connect(mnuExit, &QAction::triggered, this, [this] { reject(); });
    connect(cmdInfo, &QPushButton::clicked, this, [this] { ShowRouteInfo(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdPrev, &QPushButton::clicked, this, [this] { cmdPrev_Click(); });
    connect(cmdChangeDate, &QPushButton::clicked, this, [this] { cmdChangeDate_Click(); });
    connect(txtMeasure, &QLineEdit::textEdited, this, [this](const QString &text) { measureEdited(text); });

    ChooseRouteFile = [this](const QString &folder, const QString &name) {
        QString chosen = name, title, filter = QStringLiteral("Manual Route Files (*.mpr)|*.mpr");
        qint32 index = 1, flags = 0;
        bool readOnly = false;
        if (!TheCommonDialog().VBGetOpenFileName(chosen, title, true, false, readOnly, false, filter, index, folder,
                                                 QStringLiteral("Open Manual Route File..."), QStringLiteral("MPR"),
                                                 this, flags))
            return QString();
        return chosen;
    };
    ChooseDate = [this](const QDate &start) { return PickDate(start, cmdChangeDate, this); };
    ShowMessage = [this](const QString &text) { QMessageBox::critical(this, ProgramTitle(), text); };
    ShowInfoWindow = [this] {
        frmInfoManualRoute info(this);
        info.exec();
    };

    installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Home and End act from every control.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return key->type() == QEvent::KeyPress && RecordKey(key->key()); });
    InitControls();
}

frmMainViewRoute::~frmMainViewRoute() = default;

void frmMainViewRoute::Form_Load()
{
    ManualRouteState &state = ModManualRoute();
    state.DecimalComma = IsDecimalComma();
    if (state.ManualRoutePath.trimmed().isEmpty())
        state.ManualRoutePath = UserSettings::Instance().Get(UserKey::ManualRoute);
    const QString path = state.ManualRoutePath;
    state.ManualRoutePath.clear();
    m_shownRecord = 0;
    if (!path.trimmed().isEmpty() && QFileInfo(path).isFile() && openChecked(path)) {
        txtDate->setReadOnly(true);
        return;
    }
    state.ManualRoutePath.clear();
    UserSettings::Instance().Set(UserKey::ManualRoute, QString());
    InitControls();
}

quint8 frmMainViewRoute::GetRouteFileInfoManual(const QString &path, qint16 &records) const
{
    return CheckManualRouteFile(path, records);
}

bool frmMainViewRoute::openChecked(const QString &path)
{
    qint16 records = 0;
    switch (GetRouteFileInfoManual(path, records)) {
    case 0:
        break;
    case 99:
        ShowMessage(QStringLiteral("File ") + path + QStringLiteral("\nis not a Manual measurements route file!"));
        return false;
    default:
        return false;
    }
    ManualRouteState &state = ModManualRoute();
    state.RouteRecordCount = records;
    state.ManualRoutePath = path;
    const ManualRouteLoad load = LoadManualRouteFile();
    if (!load.Loaded) {
        state.ManualRoutePath.clear();
        if (!load.Message.isEmpty())
            ShowMessage(load.Message);
        return false;
    }
    UserSettings::Instance().Set(UserKey::ManualRoute, path);
    setEditable(true);
    state.CurrentRouteRecord = 1;
    cmdPrev->setEnabled(false);
    FillControls();
    if (state.RouteHeader.Records >= 1)
        UpdateRecordNew(1);
    return true;
}

void frmMainViewRoute::setEditable(bool editable)
{
    for (QLineEdit *box : {txtMeasure, txtDate, txtTime})
        box->setReadOnly(!editable);
    txtComments->setReadOnly(!editable);
    cmdChangeDate->setEnabled(editable);
    cmdInfo->setEnabled(editable);
    mnuInfo->setEnabled(editable);
}

void frmMainViewRoute::FillControls()
{
    const ManualRouteState &state = ModManualRoute();
    const ManualRouteHeader &header = state.RouteHeader;
    StatusPanel1->setText(state.ManualRoutePath);
    // A route without records has nothing to step through or to measure.
    const bool any = header.Records >= 1;
    cmdNext->setEnabled(any);
    txtMeasure->setReadOnly(!any);
    txtRecord->setText(QString::number(any ? 1 : 0) + QLatin1Char('/') + QString::number(header.Records));
    lblRouteName->setText(QStringLiteral("Route name: ") + header.RouteName.trimmed());
    txtDate->setText(DateText(header.Date));
    txtTime->setText(TimeText(header.Time));
    m_lastGoodTime = txtTime->text();
    if (!any) {
        txtComments->hide();
        for (QLineEdit *box : txtRouteList)
            box->clear();
    }
}

void frmMainViewRoute::InitControls()
{
    ManualRouteState &state = ModManualRoute();
    state.ManualRoutePath = state.ManualRoutePath.trimmed();
    m_shownRecord = 0;
    const QDateTime now = QDateTime::currentDateTime();
    txtDate->setText(QStringLiteral("%1/%2/%3").arg(now.date().year()).arg(now.date().month()).arg(now.date().day()));
    txtTime->setText(QStringLiteral("%1:%2:%3").arg(now.time().hour()).arg(now.time().minute()).arg(now.time().second()));
    m_lastGoodTime = txtTime->text();
    txtComments->clear();
    txtComments->show();
    setEditable(false);
    lblRouteName->clear();
    for (QLineEdit *box : txtRouteList)
        box->clear();
    for (QLineEdit *box : {txtMeasure, txtLastMeas, txtUnit, txtRecord})
        box->clear();
    m_shownValue = m_lastGoodValue = QString();
    Image1->clear();
    picMeasType->clear();
    StatusPanel1->setText(QStringLiteral("(no route file selected)"));
    cmdPrev->setEnabled(false);
    cmdNext->setEnabled(false);
}

void frmMainViewRoute::UpdateRecordNew(qint32 n)
{
    CommitEntries();
    ManualRouteState &state = ModManualRoute();
    const ManualRouteRecord *record = state.Record(n);
    if (!record)
        return;
    txtRecord->setText(QString::number(n) + QLatin1Char('/') + QString::number(state.RouteHeader.Records));
    txtRouteList[0]->setText(record->Plant);
    txtRouteList[1]->setText(record->Machine);
    txtRouteList[2]->setText(record->Point);
    txtUnit->setText(record->Unit);
    showState(n);
    txtMeasure->setText(record->ActualValue == UnmeasuredValue ? QString() : ShownRouteValue(record->ActualValue));
    m_shownValue = m_lastGoodValue = txtMeasure->text();
    txtLastMeas->setText(record->LastValue == -1.0f ? QString() : ShownRouteValue(record->LastValue));
    if (record->UserComments == MissingKeyMarker()) {
        txtComments->hide();
        txtComments->clear();
    } else {
        txtComments->setPlainText(record->UserComments);
        txtComments->show();
    }
    m_shownRecord = n;
    txtMeasure->setFocus();
    txtMeasure->selectAll();
}

void frmMainViewRoute::showState(qint32 n)
{
    const ManualRouteRecord *record = ModManualRoute().Record(n);
    if (!record)
        return;
    Image1->setPixmap(RouteStatePicture(record->Measured == 1 ? RoutePictureKind::Measured : RoutePictureKind::NotMeasured));
    picMeasType->setPixmap(RouteStatePicture(record->Wrong       ? RoutePictureKind::Wrong
                                        : record->Corrupted ? RoutePictureKind::Corrupted
                                                            : RoutePictureKind::Sound));
}

void frmMainViewRoute::cmdNext_Click()
{
    ManualRouteState &state = ModManualRoute();
    const qint32 records = state.RouteHeader.Records;
    qint32 n = state.CurrentRouteRecord + 1;
    if (n > records) {
        n = records;
        cmdNext->setEnabled(false);
    } else {
        cmdNext->setEnabled(n != state.RouteRecordCount);
    }
    if (n >= 2)
        cmdPrev->setEnabled(true);
    if (n < 1)
        return;
    state.CurrentRouteRecord = n;
    UpdateRecordNew(n);
}

void frmMainViewRoute::cmdPrev_Click()
{
    ManualRouteState &state = ModManualRoute();
    const qint32 n = std::max(state.CurrentRouteRecord - 1, 1);
    cmdPrev->setEnabled(n != 1);
    if (n < state.RouteHeader.Records)
        cmdNext->setEnabled(true);
    state.CurrentRouteRecord = n;
    UpdateRecordNew(n);
}

void frmMainViewRoute::GoToFirstRecord()
{
    ManualRouteState &state = ModManualRoute();
    if (!FileOpen() || state.RouteHeader.Records < 1)
        return;
    state.CurrentRouteRecord = 1;
    cmdPrev->setEnabled(false);
    cmdNext->setEnabled(true);
    UpdateRecordNew(1);
}

void frmMainViewRoute::GoToLastRecord()
{
    ManualRouteState &state = ModManualRoute();
    if (!FileOpen() || state.RouteHeader.Records < 1)
        return;
    state.CurrentRouteRecord = state.RouteHeader.Records;
    cmdPrev->setEnabled(true);
    cmdNext->setEnabled(false);
    UpdateRecordNew(state.CurrentRouteRecord);
}

void frmMainViewRoute::measureEdited(const QString &text)
{
    if (ReadsAsNumber(text)) {
        QString turned = text;
        if (ModManualRoute().DecimalComma)
            turned.replace(QLatin1Char('.'), QLatin1Char(','));
        else
            turned.replace(QLatin1Char(','), QLatin1Char('.'));
        if (turned != text)
            txtMeasure->setText(turned);
        txtMeasure->end(false);
        if (ReadsAsNumber(turned))
            m_lastGoodValue = turned;
        return;
    }
    QApplication::beep();
    txtMeasure->setText(m_lastGoodValue);
    txtMeasure->end(false);
}

void frmMainViewRoute::refused(const QString &why)
{
    QApplication::beep();
    StatusBar1->showMessage(why, 8000);
}

void frmMainViewRoute::commitValue(bool evenUnchanged)
{
    const QString text = txtMeasure->text();
    if (!FileOpen() || m_shownRecord == 0 || (!evenUnchanged && text == m_shownValue))
        return;
    const qint32 n = m_shownRecord;
    switch (SaveRouteValue(n, text)) {
    case RouteEntry::Stored:
        m_shownValue = ShownRouteValue(ModManualRoute().Record(n)->ActualValue);
        showState(n);
        break;
    case RouteEntry::Unmeasured:
        refused(QStringLiteral("-99 marks a point as not measured: type the value measured."));
        break;
    case RouteEntry::NotWritten:
        ShowMessage(ManualRouteFileMessage(ModManualRoute().ManualRoutePath, QStringLiteral("cannot be written!")));
        break;
    default:
        break;
    }
    txtMeasure->setText(m_shownValue);
    m_lastGoodValue = m_shownValue;
}

void frmMainViewRoute::commitTime()
{
    const QString text = txtTime->text();
    if (!FileOpen() || text == m_lastGoodTime)
        return;
    switch (SaveRouteTime(text)) {
    case RouteEntry::Stored:
        m_lastGoodTime = text;
        return;
    case RouteEntry::NotWritten:
        ShowMessage(ManualRouteFileMessage(ModManualRoute().ManualRoutePath, QStringLiteral("cannot be written!")));
        break;
    default:
        break;
    }
    txtTime->setText(m_lastGoodTime);
}

void frmMainViewRoute::commitComment()
{
    if (!FileOpen() || m_shownRecord == 0 || txtComments->isHidden())
        return;
    if (SaveRouteComment(m_shownRecord, txtComments->toPlainText()) == RouteEntry::NotWritten)
        ShowMessage(ManualRouteFileMessage(ModManualRoute().ManualRoutePath, QStringLiteral("cannot be written!")));
}

void frmMainViewRoute::CommitEntries()
{
    // A message about a failed write lets events run: the boxes left meanwhile
    // are written by the commit already under way, not a second time.
    if (m_committing)
        return;
    const QScopedValueRollback<bool> guard(m_committing, true);
    commitValue();
    commitComment();
    commitTime();
}

void frmMainViewRoute::mnuOpenRouteFile_Click()
{
    CommitEntries();
    m_shownRecord = 0;
    const QString remembered = UserSettings::Instance().Get(UserKey::ManualRoute);
    QString folder = ProgramFolder(), name;
    const QFileInfo info(remembered);
    if (!remembered.isEmpty() && info.isFile()) {
        folder = info.absolutePath();
        name = info.fileName();
    }
    const QString chosen = ChooseRouteFile ? ChooseRouteFile(folder, name) : QString();
    ModManualRoute().ManualRoutePath.clear();
    if (!chosen.isEmpty() && openChecked(chosen))
        return;
    InitControls();
}

void frmMainViewRoute::cmdChangeDate_Click()
{
    if (!FileOpen() || !ChooseDate)
        return;
    const auto typed = ParseRouteDate(txtDate->text());
    const QDate start = typed ? *typed : ModManualRoute().RouteHeader.Date;
    const QDate chosen = ChooseDate(start);
    if (!chosen.isValid() || chosen == start)
        return;
    if (SaveRouteDate(chosen) == RouteEntry::Stored)
        txtDate->setText(DateText(chosen));
    else
        ShowMessage(ManualRouteFileMessage(ModManualRoute().ManualRoutePath, QStringLiteral("cannot be written!")));
}

void frmMainViewRoute::ShowRouteInfo()
{
    if (!FileOpen())
        return;
    CommitEntries();
    if (ShowInfoWindow)
        ShowInfoWindow();
}

bool frmMainViewRoute::RecordKey(int key)
{
    if (key == Qt::Key_Home)
        GoToFirstRecord();
    else if (key == Qt::Key_End)
        GoToLastRecord();
    else
        return false;
    return true; // the key goes on to its control
}

bool frmMainViewRoute::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // The window's own keys; those of its controls come through the keyboard preview.
        if (watched == this)
            RecordKey(static_cast<QKeyEvent *>(event)->key());
        break;
    case QEvent::FocusIn:
        if (watched == txtMeasure) {
            m_lastGoodValue = txtMeasure->text();
            QTimer::singleShot(0, txtMeasure, [box = QPointer<QLineEdit>(txtMeasure)] {
                if (box)
                    box->selectAll();
            });
        }
        break;
    case QEvent::FocusOut:
        if (!m_committing && (watched == txtMeasure || watched == txtTime || watched == txtComments)) {
            // An entry is written when its box is left for another control of
            // the view. The view losing the focus to another window or to its
            // menu, and the view closing (close box, Esc, "Exit"), write nothing.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                break;
            const QScopedValueRollback<bool> guard(m_committing, true);
            if (watched == txtMeasure) {
                // Every leave writes the number the box holds, changed or not.
                commitValue(true);
            } else if (watched == txtTime) {
                commitTime();
            } else {
                commitComment();
            }
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowManualPointRoute()
{
    QWidget *owner = nullptr;
    if (WindowOpener *opener = TheWindowOpener())
        owner = qobject_cast<QWidget *>(opener->OwnerWindow());
    frmMainViewRoute view(owner);
    view.Form_Load();
    view.exec();
}
