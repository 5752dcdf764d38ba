#pragma once

#include "common/ui/sizeddialog.h"

#include <QDialog>
#include <QSpinBox>

#include <initializer_list>

class QWidget;

// Pieces the report windows share.

// A count that is changed with its arrows only (the locked text box with
// its up-down control): typing is refused.
class ArrowCountBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit ArrowCountBox(QWidget *parent = nullptr);
};

// The main window as the owner of the report windows; null when there is none.
QWidget *ReportOwnerWindow();

class QTextDocument;
#include <QByteArray>
#include <QStringList>

// The closing of the report windows: the text editor closes,
// DescriptionShown is cleared and AbortRequested set (a notes history fill
// still running stops).
void CloseReportCompanions();

// The text editor on report text `number` (mode 3) for machine `machineId`,
// shown modally.
void DesignReportText(quint8 number, qint32 machineId);
// The text editor on the description of machine `machineId` (mode 2), modal.
void DesignMachineDescription(qint32 machineId);

// The print-out of an assembled report buffer into the print preview
// (PrintReportBuffer); `problems` are named in one warning first. `window`
// hides while the preview is shown and closes when it returns.
void PreviewReportBuffer(QWidget *window, const QTextDocument &buffer, bool setZoom, const QStringList &problems);

// Report text `number` of the connection registry; a failed read adds the
// database's reason to `problems` and gives an empty text.
QByteArray ReportTextOrProblem(int number, QStringList &problems);

class QLayout;
class QPushButton;

// The picture buttons of the report windows, with their pictures, captions and
// tool tips.
enum class ReportButton { Header, Body, Preview, Cancel, Exit, Create };
QPushButton *MakeReportButton(QWidget *parent, ReportButton kind, const char *name);
// A row of buttons: `left` at the left, `right` at the right.
QLayout *ReportButtonRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right);

// A report window of the Report menu: a fixed dialog whose closing (however
// it closes) runs CloseReportCompanions.
class ReportDesignWindow : public SizedDialog
{
    Q_OBJECT
public:
    ReportDesignWindow(QWidget *owner, const char *name, const QString &caption);

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
};
