#include "reports/ui/frmtransferreport.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "common/types.h"
#include "common/ui/frmP.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementlists.h"
#include "database/reportqueries.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/transferreport.h"
#include "reports/ui/reportwindowparts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTagRole = Qt::UserRole;

} // namespace

frmTransferReport::frmTransferReport(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTransferReport"));
    setWindowTitle(GetMessageText(QStringLiteral("Transfer Report"), 10008));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Centred on its owner by its frame, title bar included.
    CentreOuter(this, owner);

    auto *layout = new QVBoxLayout(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The two columns keep their shares of the width (0.7 and 0.25).
    ListView1->header()->setStretchLastSection(false);
    ListView1->setMinimumSize(360, 160);
    layout->addWidget(ListView1, 1);

    auto *filter = new QGroupBox(this);
    auto *filterLayout = new QVBoxLayout(filter);
    const QString filterTexts[3] = {GetMessageText(QStringLiteral("All measurements"), 4032),
                                    GetMessageText(QStringLiteral("Above Warning"), 4033),
                                    GetMessageText(QStringLiteral("Above Danger"), 4034)};
    for (int i = 0; i < 3; ++i) {
        optA[i] = new QRadioButton(filterTexts[i], filter);
        optA[i]->setObjectName(QStringLiteral("optA%1").arg(i));
        filterLayout->addWidget(optA[i]);
    }
    optA[0]->setChecked(true);

    auto *unit = new QGroupBox(this);
    auto *unitLayout = new QVBoxLayout(unit);
    Option1[0] = new QRadioButton(RpmText(), unit);
    Option1[1] = new QRadioButton(HzText(), unit);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QStringLiteral("Option1%1").arg(i));
        unitLayout->addWidget(Option1[i]);
    }
    // The stored unit, read with the program's own default; written on a click only.
    const bool cpm = UserSettings::Instance().Get(UserKey::FrequencyDisplay) == FrequencyUnit::Cpm;
    Option1[cpm ? 0 : 1]->setChecked(true);
    connect(Option1[0], &QRadioButton::clicked, this, [this] { Option1_Click(0); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { Option1_Click(1); });

    auto *options = new QHBoxLayout;
    options->addWidget(filter, 1);
    options->addWidget(unit);
    layout->addLayout(options);

    auto *lines = new QHBoxLayout;
    Label1 = new QLabel(GetMessageText(QStringLiteral("Specify number of first ordered lines in spectrum tables"), 444),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Text1 = new ArrowCountBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setRange(0, 100);
    Text1->setValue(5);
    lines->addWidget(Label1, 1);
    lines->addWidget(Text1);
    layout->addLayout(lines);

    auto *buttons = new QHBoxLayout;
    cmdPrint = new QPushButton(GetMessageText(QStringLiteral("Preview"), 273), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setToolTip(GetMessageText(QStringLiteral("Preview and print report"), 336));
    cmdPrint->setAutoDefault(false);
    cmdCancel = new QPushButton(GetMessageText(QStringLiteral("Cancel"), 115), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(GetMessageText(QStringLiteral("Cancel report printing"), 335));
    cmdCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    mnuD1 = new QMenu(this);
    mnuD1->setObjectName(QStringLiteral("mnuD1"));
    mnuPrint = mnuD1->addAction(GetMessageText(QStringLiteral("Preview"), 273));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuDelete = mnuD1->addAction(GetMessageText(QStringLiteral("Erase this report"), 4207));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));

    connect(cmdPrint, &QPushButton::clicked, this, &frmTransferReport::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mnuPrint, &QAction::triggered, this, &frmTransferReport::cmdPrint_Click);
    connect(mnuDelete, &QAction::triggered, this, &frmTransferReport::mnuDelete_Click);
    connect(ListView1, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnuD1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });

    AskYesNo = [this](const QString &text, const QString &title) {
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    // The date columns share the list's width: it gets its laid-out size first.
    layout->activate();
    RefillList(0);
}

quint8 frmTransferReport::AlarmFilter() const
{
    return optA[2]->isChecked() ? 2 : optA[1]->isChecked() ? 1 : 0;
}

double frmTransferReport::SelectedTransferDate() const
{
    const QTreeWidgetItem *item = ListView1->currentItem();
    return item != nullptr ? item->data(0, kTagRole).toDouble() : 0.0;
}

void frmTransferReport::RefillList(int row)
{
    ListView1->clear();
    MeasurementList list;
    if (CurrentDatabase.Connection && CurrentDatabase.Connection->IsOpen())
        FillTransferDateList(*CurrentDatabase.Connection, ListView1->width() * 15, list); // in twips
    QStringList headers;
    for (const MeasurementListColumn &c : list.Columns)
        headers << c.Text;
    ListView1->setHeaderLabels(headers);
    for (int c = 0; c < list.Columns.size(); ++c)
        ListView1->setColumnWidth(c, list.Columns[c].Width / 15);
    for (const MeasurementListItem &entry : std::as_const(list.Items)) {
        auto *item = new QTreeWidgetItem(ListView1, QStringList{entry.Text} + entry.SubItems);
        item->setData(0, kTagRole, entry.Tag);
        if (entry.Icon >= 0)
            SetTreeNodePicture(item, entry.Icon);
    }
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(row >= 0 && row < ListView1->topLevelItemCount() ? row : 0));
    UpdateButtons();
}

void frmTransferReport::UpdateButtons()
{
    const bool rows = ListView1->topLevelItemCount() > 0;
    const bool entries = HasService<TransferEntryPrinters>() && HasService<ReportPrinting>();
    cmdPrint->setEnabled(rows && entries);
    mnuPrint->setEnabled(rows && entries && ListView1->currentItem() != nullptr);
    mnuDelete->setEnabled(ListView1->currentItem() != nullptr);
}

void frmTransferReport::cmdPrint_Click()
{
    const double date = SelectedTransferDate();
    if (date <= 0 || !cmdPrint->isEnabled())
        return;
    cmdPrint->setEnabled(false);
    ShowDatabaseBusy(true);
    QCoreApplication::processEvents();
    ShowTransferReport(AlarmFilter(), date, Text1->value(), true);
    ShowDatabaseBusy(false);
    UpdateButtons();
}

void frmTransferReport::mnuDelete_Click()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    if (item == nullptr)
        return;
    const QString title = GetMessageText(QStringLiteral("Transfer Report"), 10008);
    if (!AskYesNo(GetMessageText(QStringLiteral("Do you really want to remove this report?"), 4208), title))
        return;
    const int row = ListView1->indexOfTopLevelItem(item);
    const double date = item->data(0, kTagRole).toDouble();
    const DbResult<qint64> erased = EraseTransferBatch(*CurrentDatabase.Connection, date);
    if (!erased)
        ShowWarning(this, QStringLiteral("The transfer of %1 could not be erased: %2")
                              .arg(item->text(0), DbErrorText(erased.Error())));
    else if (*erased == 0)
        ShowWarning(this, QStringLiteral("The transfer of %1 holds no measurements any more; nothing was erased.")
                              .arg(item->text(0)));
    RefillList(row);
}

void frmTransferReport::Option1_Click(int index)
{
    UserSettings::Instance().Set(UserKey::FrequencyDisplay, index == 0 ? FrequencyUnit::Cpm : FrequencyUnit::Hz);
}

void frmTransferReport::done(int result)
{
    AbortRequested = true;
    QDialog::done(result);
}

void frmTransferReport::closeEvent(QCloseEvent *event)
{
    AbortRequested = true;
    QDialog::closeEvent(event);
}

void ShowTransferReport(quint8 filter, double transDate, qint32 lines, bool withProgress)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    TransferEntryPrinters *printers = TheService<TransferEntryPrinters>();
    if (printing == nullptr || printers == nullptr || !CurrentDatabase.Connection)
        return;
    const std::unique_ptr<TransferEntryPrinter> printer = printers->CreateTransferEntryPrinter();
    if (!printer)
        return;
    const DbResult<QByteArray> header = ReadReportText(6);
    TransferReportHooks hooks;
    hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
    if (withProgress)
        hooks.Progress = [](float fraction) { DrawDatabaseProgress(fraction, QStringLiteral("*"), RGB(0, 0, 192)); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TransferReportOutcome outcome =
        PrintTransferReport(printing->PreviewDocument(), *CurrentDatabase.Connection, filter, transDate, lines,
                            *printer, header ? QByteArrayView(*header) : QByteArrayView(), hooks);
    QApplication::restoreOverrideCursor();
    if (!header && outcome.Started)
        outcome.Problems.prepend(QStringLiteral("The transfer report header could not be read: ")
                                 + DbErrorText(header.Error()));
    if (!outcome.Problems.isEmpty())
        ShowWarning(ReportOwnerWindow(), QStringLiteral("Left out of the transfer report:\n")
                                             + outcome.Problems.join(QLatin1Char('\n')));
    if (outcome.Started)
        printing->ShowPreview();
}
