/*
 * Shows a transfer report in a modal dialog and returns the answer as text.
 * ShowRouteTransferReport fills the public widgets, runs the dialog and reads RetValue once exec
 * has returned. Each way of ending sets m_retValue before done, and m_answered tells closeEvent
 * whether a button has already answered.
 */
#include "routes/ui/frmRouteTransferError.h"

#include "common/messages.h"
#include "routes/ui/routewidgets.h"
#include "common/programicons.h"
#include "common/ui/windowregistry.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

frmRouteTransferError::frmRouteTransferError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRouteTransferError"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    // The widgets have fixed places in twips (1/1440 inch) and no layout, so they must fit this
    // size: the buttons end at 2970 + 735 = 3705 of 3720.
    setFixedSize(RouteTwipsToPixels(6435), RouteTwipsToPixels(3720));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(RouteTwipsToPixels(60), 0, RouteTwipsToPixels(6315), RouteTwipsToPixels(2175));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(RouteTwipsToPixels(120), RouteTwipsToPixels(2250), RouteTwipsToPixels(6255), RouteTwipsToPixels(615));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    cmdOK = new QPushButton(ProgramIcon(QStringLiteral("dialog-ok")), RouteText("Ok", 114), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(RouteTwipsToPixels(2280), RouteTwipsToPixels(2970), RouteTwipsToPixels(915), RouteTwipsToPixels(735));
    // Enter presses Ok while no other button has the focus.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(ProgramIcon(QStringLiteral("dialog-cancel")), RouteText("Cancel", 115), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(RouteTwipsToPixels(3480), RouteTwipsToPixels(2970), RouteTwipsToPixels(915), RouteTwipsToPixels(735));
    setWindowTitle(RouteText("Route transfer communication report", 593));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    CentreOuter(this, nullptr);
}

void frmRouteTransferError::cmdOK_Click()
{
    // The answer is recorded before done, which ends the exec call whose caller reads it.
    m_retValue = QStringLiteral("OK");
    m_answered = true;
    done(QDialog::Accepted);
}

void frmRouteTransferError::cmdCancel_Click()
{
    m_retValue = QStringLiteral("Cancel");
    m_answered = true;
    done(QDialog::Rejected);
}

void frmRouteTransferError::reject()
{
    // Esc answers Cancel only while the Cancel button can be pressed.
    if (cmdCancel->isEnabled())
        cmdCancel_Click();
}

// Does not go through reject, so the close box works even while Cancel is disabled. An answer
// already given is kept.
void frmRouteTransferError::closeEvent(QCloseEvent *event)
{
    if (!m_answered)
        m_retValue = QStringLiteral("CANCEL");
    event->accept();
    done(QDialog::Rejected);
}

QString ShowRouteTransferReport(QWidget *owner, const QString &report, const QString &question, bool cancelEnabled)
{
    // The dialog lives on the stack, so its answer is copied out before it is destroyed on return.
    frmRouteTransferError dialog(owner);
    dialog.Text1->setPlainText(report);
    dialog.Label1->setText(question);
    dialog.cmdCancel->setEnabled(cancelEnabled);
    dialog.exec();
    return dialog.RetValue();
}
