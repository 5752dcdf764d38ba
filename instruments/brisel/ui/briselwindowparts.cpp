#include "instruments/brisel/ui/briselwindowparts.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/ui/keypreview.h"
#include "database/currentdatabase.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

BriselWindowServices DefaultBriselWindowServices(QWidget *owner)
{
    BriselWindowServices s;
    QPointer<QWidget> parent(owner);
    s.ShowError = [parent](const QString &text) { QMessageBox::critical(parent, ProgramTitle(), text); };
    s.AskYesNo = [parent](const QString &text) {
        return QMessageBox::question(parent, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    };
    s.AskYesByDefault = [parent](const QString &text) {
        return QMessageBox::question(parent, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    s.PrintTransferReport = [](quint8 alarmKind, double transDate, qint32 rows) {
        if (TransferReports *reports = TheService<TransferReports>())
            reports->PrintTransferReport(alarmKind, transDate, rows);
    };
    s.Closing = DefaultAlarmClosingProtocol([]() -> DbConnection & { return *CurrentDatabase.Connection; });
    return s;
}

void RunBriselClosing(const BriselWindowServices &services, bool autoReport, double transDate, bool stored,
                      bool updateAlarms)
{
    if (autoReport && services.PrintTransferReport)
        services.PrintTransferReport(0, transDate, 5);
    if (stored)
        services.Closing.Run(updateAlarms);
}

bool TakeBriselAbortKey(const QKeyEvent *event, bool &abortRequested)
{
    abortRequested = event->key() == Qt::Key_Escape;
    return abortRequested;
}

void PreviewBriselAbortKey(QWidget *window, bool &abortRequested)
{
    KeyPreview::Install(window, [&abortRequested](QKeyEvent *key) {
        return key->type() == QEvent::KeyPress && TakeBriselAbortKey(key, abortRequested);
    });
}

bool BringBriselWindowForward(QWidget *open)
{
    if (open == nullptr)
        return false;
    open->show();
    open->raise();
    open->activateWindow();
    return true;
}
