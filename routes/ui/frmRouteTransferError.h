#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The report of a route load or a measurement unload, optionally with a
// question: the report text (Text1, read-only, scrolling), the question
// (Label1) and Ok / Cancel. RetValue: "CANCEL" from creation and after the
// close box, "OK" after Ok, "Cancel" after Cancel (Esc, while Cancel is
// enabled). Callers compare it upper-cased with "CANCEL".
class frmRouteTransferError : public QDialog
{
    Q_OBJECT
public:
    explicit frmRouteTransferError(QWidget *parent = nullptr);

    QString RetValue() const { return m_retValue; }
    void cmdOK_Click();
    void cmdCancel_Click();

    QPlainTextEdit *Text1;
    QLabel *Label1;
    QPushButton *cmdOK, *cmdCancel;

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_retValue = QStringLiteral("CANCEL");
    bool m_answered = false;
};

// Shows `report` (lines joined by CR LF) with `question` (may be empty),
// Cancel disabled for a plain report; the answer as RetValue.
QString ShowRouteTransferReport(QWidget *owner, const QString &report, const QString &question, bool cancelEnabled);
