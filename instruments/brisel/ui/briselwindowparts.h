#pragma once

#include "alarms/closingprotocol.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QKeyEvent;
class QWidget;

// What the two Brisel windows (the meter and its transfer files) share: how
// they ask and tell the user, and the steps of their closing.
struct BriselWindowServices
{
    std::function<void(const QString &text)> ShowError;  // error box
    std::function<bool(const QString &text)> AskYesNo;   // question box, No the default
    std::function<bool(const QString &text)> AskYesByDefault; // question box, Yes the default
    std::function<void(quint8 alarmKind, double transDate, qint32 rows)> PrintTransferReport;
    AlarmClosingProtocol Closing;
};
// The program's: message boxes owned by `owner`, the transfer report through
// the TransferReports service, the alarm steps on the open database.
BriselWindowServices DefaultBriselWindowServices(QWidget *owner);

// The closing steps: the transfer report of `transDate` when `autoReport`,
// then, when anything was stored, the alarm steps (`updateAlarms`: recompute).
void RunBriselClosing(const BriselWindowServices &services, bool autoReport, double transDate, bool stored,
                      bool updateAlarms);

// Escape sets the abort request, any other key clears it. True for Escape
// (the key is then used up: it does not close the window).
bool TakeBriselAbortKey(const QKeyEvent *event, bool &abortRequested);
// The same for every key pressed while one of the window's controls has the
// focus, also a key that control uses itself (it still gets it).
// `abortRequested` belongs to `window`.
void PreviewBriselAbortKey(QWidget *window, bool &abortRequested);

// Each of the two windows exists once: the window `open` when it is still
// open is shown again and brought to the front (true); false when it has
// been closed, and the opener then makes a new one.
bool BringBriselWindowForward(QWidget *open);
