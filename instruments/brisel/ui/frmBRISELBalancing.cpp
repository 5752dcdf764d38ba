#include "instruments/brisel/ui/frmBRISELBalancing.h"

#include "common/messages.h"
#include "common/programicons.h"
#include "common/rtf.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/richtextprint.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "instruments/brisel/ui/frmBRISEL_DBTree.h"
#include "reports/wordexport.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The two kinds' list pictures: a rotor with one trial weight, or with three.
QIcon BalancingKindIcon(BriselBalancingKind kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 160), 1.5));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    painter.setBrush(QColor(200, 0, 0));
    painter.setPen(Qt::NoPen);
    const QPointF marks1[] = {{8, 3.5}};
    const QPointF marks3[] = {{8, 3.5}, {4.1, 10.2}, {11.9, 10.2}};
    if (kind == BriselBalancingKind::ThreePoint) {
        for (const QPointF &p : marks3)
            painter.drawEllipse(p, 2.2, 2.2);
    } else {
        for (const QPointF &p : marks1)
            painter.drawEllipse(p, 2.6, 2.6);
    }
    return QIcon(pixmap);
}

// A button with its picture above its caption.
QToolButton *BalancingButton(QWidget *parent, const QString &text, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setIcon(ProgramIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(22, 22));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(QFont(QStringLiteral("Tahoma"), 8));
    button->setMinimumSize(80, 49); // 1200 x 735 twips
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

} // namespace

frmBRISELBalancing::frmBRISELBalancing(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setWindowTitle(GetMessageText(QStringLiteral("Brisel balancing data"), 9004));
    lvListView = new QTreeWidget(this);
    lvListView->setRootIsDecorated(false);
    lvListView->setFixedWidth(217); // 3255 twips
    RichTextBox1 = new QTextEdit(this);
    RichTextBox1->setMinimumWidth(377); // 5655 twips
    cmdSendDB = BalancingButton(this, GetMessageText(QStringLiteral("Send to database"), 9005), "document-save");
    cmdSendWord = BalancingButton(this, GetMessageText(QStringLiteral("Send to MSWord"), 9006), "x-office-document");
    CmdPrint = BalancingButton(this, GetMessageText(QStringLiteral("Print out"), 9007), "document-print");
    cmdExit = BalancingButton(this, GetMessageText(QStringLiteral("Exit"), 21), "application-exit");

    auto *grid = new QGridLayout(this);
    grid->addWidget(lvListView, 0, 0, 2, 1);
    grid->addWidget(RichTextBox1, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSendDB);
    buttons->addWidget(cmdSendWord);
    buttons->addWidget(CmdPrint);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 1, 1);
    // A fixed single border, centred on its owner.
    setFixedSize(617, 499); // 9255 x 7485 twips
    CentreOuter(this, parent);

    RunPicker = [](frmBRISEL_DBTree &picker) { return picker.exec(); };
    ShowError = [this](const QString &text) { ShowWarning(this, text); };

    connect(lvListView, &QTreeWidget::itemClicked, this, [this] { UpdateAll(); });
    connect(lvListView, &QTreeWidget::currentItemChanged, this, [this] { UpdateAll(); });
    connect(cmdSendDB, &QToolButton::clicked, this, &frmBRISELBalancing::SendToDatabase);
    connect(cmdSendWord, &QToolButton::clicked, this, &frmBRISELBalancing::SendToWord);
    connect(CmdPrint, &QToolButton::clicked, this, &frmBRISELBalancing::PrintReport);
    connect(cmdExit, &QToolButton::clicked, this, [this] {
        ClosePicker();
        close();
    });
    connect(this, &QDialog::finished, this, [this] { ClosePicker(); });
    ResetList();
    UpdateAll();
}

void frmBRISELBalancing::ResetList()
{
    lvListView->clear();
    lvListView->setColumnCount(2);
    lvListView->setHeaderLabels({GetMessageText(QStringLiteral("Date"), 279) + QStringLiteral(" & ")
                                     + GetMessageText(QStringLiteral("Time"), 280),
                                 QStringLiteral("File ID")});
    const int width = lvListView->width();
    lvListView->setColumnWidth(0, int(0.8 * width));
    lvListView->setColumnWidth(1, int(0.25 * width));
}

void frmBRISELBalancing::AddReport(const BriselBalancingReport &report)
{
    auto *item = new QTreeWidgetItem(lvListView, {report.TimeText, QStringLiteral("[%1]").arg(report.Slot)});
    item->setIcon(0, BalancingKindIcon(report.Kind));
    item->setData(0, ReportRole, report.Rtf);
    item->setData(0, DateRole, report.RecordDate);
    if (lvListView->topLevelItemCount() == 1) {
        lvListView->setCurrentItem(item);
        UpdateAll();
        QApplication::processEvents();
    }
}

void frmBRISELBalancing::UpdateAll()
{
    if (const QTreeWidgetItem *item = lvListView->currentItem())
        ReadRtf(*RichTextBox1->document(), item->data(0, ReportRole).toByteArray());
    const bool any = lvListView->topLevelItemCount() > 0;
    cmdSendDB->setEnabled(any);
    cmdSendWord->setEnabled(any);
    CmdPrint->setEnabled(any);
}

void frmBRISELBalancing::SendToDatabase()
{
    const QTreeWidgetItem *item = lvListView->currentItem();
    if (item == nullptr)
        return;
    if (!Picker) {
        Picker = new frmBRISEL_DBTree(this);
        Picker->Load();
    }
    const int result = RunPicker(*Picker);
    const qint32 machineId = Picker ? Picker->MachineID : 0;
    if (result != QDialog::Accepted)
        ClosePicker();
    if (machineId <= 0 || !CurrentDatabase.Connection || !CurrentDatabase.Connection->IsOpen())
        return;
    const double date = item->data(0, DateRole).toDouble();
    const WriteOutcome outcome =
        AppendMachineNote(*CurrentDatabase.Connection, machineId, date, *RichTextBox1->document());
    if (!outcome.IsWritten())
        ShowError(GetMessageText(QStringLiteral("The report could not be stored in the machine's note."), 13002)
                  + QLatin1Char('\n') + outcome.Reason);
}

void frmBRISELBalancing::SendToWord()
{
    // The report goes through a private file on its way to the documents folder.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("Temp.rtf"));
    QFile file(path);
    if (!scratch.isValid() || !file.open(QIODevice::WriteOnly) || file.write(WriteRtf(*RichTextBox1->document())) < 0) {
        ShowError(GetMessageText(QStringLiteral("The report could not be written for the word processor."), 13003));
        return;
    }
    file.close();
    const WordExportResult result = WordInsertRtfFile(path);
    if (!result.Opened && !result.Message.isEmpty())
        ShowError(result.Message);
}

void frmBRISELBalancing::PrintReport()
{
    PrintRichTextBox(RichTextBox1, Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner(), this);
}

void frmBRISELBalancing::ClosePicker()
{
    if (Picker) {
        Picker->MachineID = 0;
        Picker->deleteLater();
        Picker = nullptr;
    }
}
