/*
 * Supplies what the report windows have in common: their owner, their buttons, the way into the
 * text editor, the way into the print preview and the clean-up at closing. Two shared flags tie
 * these together: opening the editor on a report text sets DescriptionShown, and closing a window
 * clears it and sets AbortRequested. PreviewReportBuffer ends by closing the window it was given,
 * so for a ReportDesignWindow a finished preview leads into the same clean-up as closing it by
 * hand.
 */
#include "reports/ui/reportwindowparts.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/machinenotes.h"
#include "reports/reportassembly.h"
#include "reports/ui/frmtexteditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QStringList>
#include <QTextDocument>

ArrowCountBox::ArrowCountBox(QWidget *parent)
    : QSpinBox(parent)
{
    // Only the inner line edit is locked. Making the spin box itself read-only would disable its
    // arrows as well.
    lineEdit()->setReadOnly(true);
    setKeyboardTracking(false);
}

QWidget *ReportOwnerWindow()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

// Can run twice for one closing, because QDialog::closeEvent rejects a visible dialog and so
// reaches done(). Each step must therefore stay harmless when repeated.
void CloseReportCompanions()
{
    if (frmTextEditor::Exists() && frmTextEditor::Instance().IsOpen())
        frmTextEditor::Instance().close();
    DescriptionShown = false;
    AbortRequested = true;
}

void DesignReportText(quint8 number, qint32 machineId)
{
    DescriptionShown = true;
    frmTextEditor &editor = frmTextEditor::Instance();
    // The editor is one shared instance, so mode, text number and machine are set on each call; a
    // value left out would be the one from the previous use.
    editor.setTypeContents(3);
    editor.setNrHeader(number);
    editor.setNrMach(machineId);
    editor.RefaceHeader();
    ShowTextEditorModal(editor);
}

void DesignMachineDescription(qint32 machineId)
{
    ShowTextEditorModal(LoadMachineDescriptionEditor(machineId));
}

void PreviewReportBuffer(QWidget *window, const QTextDocument &buffer, bool setZoom, const QStringList &problems)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing != nullptr)
        PrintReportBuffer(printing->PreviewDocument(), buffer, setZoom);
    // Stands before the early return so that the caller's wait cursor also goes when there is no
    // print service, and before the warning so that the message is not shown under it. Without the
    // service the window stays open.
    QApplication::restoreOverrideCursor();
    if (printing == nullptr)
        return;
    if (!problems.isEmpty())
        ShowWarning(window, GetMessageText(QStringLiteral("Parts of the report are missing:\n"), 14391) + problems.join(QLatin1Char('\n')));
    window->hide();
    printing->ShowPreview();
    // The window must not be used after this: one opened with WA_DeleteOnClose is deleted as a
    // result.
    window->close();
}

QByteArray ReportTextOrProblem(int number, QStringList &problems)
{
    const DbResult<QByteArray> text = ReadReportText(number);
    if (!text) {
        // The failure is only noted, so the caller can go on and PreviewReportBuffer names several
        // failed reads together. An empty result alone does not show a failure; `problems` does.
        problems << DbErrorText(text.Error());
        return QByteArray();
    }
    return *text;
}

QPushButton *MakeReportButton(QWidget *parent, ReportButton kind, const char *name)
{
    QString caption, tip;
    const char *picture = nullptr;
    // There is no default case: a new kind needs its own, or the button gets no caption, tool tip
    // or picture.
    switch (kind) {
    case ReportButton::Header:
        caption = GetMessageText(QStringLiteral("Header"), 329);
        tip = GetMessageText(QStringLiteral("Design Header"), 334);
        picture = "document-page-setup";
        break;
    case ReportButton::Body:
        caption = GetMessageText(QStringLiteral("Body"), 623);
        tip = GetMessageText(QStringLiteral("Design Body"), 10021);
        picture = "accessories-text-editor";
        break;
    case ReportButton::Preview:
        caption = GetMessageText(QStringLiteral("Preview"), 273);
        tip = GetMessageText(QStringLiteral("Preview and print report"), 336);
        picture = "document-print-preview";
        break;
    case ReportButton::Cancel:
    case ReportButton::Exit:
        caption = kind == ReportButton::Exit ? GetMessageText(QStringLiteral("Exit"), 21)
                                             : GetMessageText(QStringLiteral("Cancel"), 115);
        tip = GetMessageText(QStringLiteral("Cancel report printing"), 335);
        picture = kind == ReportButton::Exit ? "application-exit" : "dialog-cancel";
        break;
    case ReportButton::Create:
        caption = GetMessageText(QStringLiteral("Create"), 40);
        tip = GetMessageText(QStringLiteral("Create Report in Excel"), 9478);
        picture = "x-office-spreadsheet";
        break;
    }
    auto *button = new QPushButton(ProgramIcon(QString::fromLatin1(picture)), caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    // Push buttons in a dialog are auto-default, so Enter in another field could otherwise press
    // one of them.
    button->setAutoDefault(false);
    button->setIconSize(QSize(24, 24));
    button->setMinimumHeight(40);
    return button;
}

ReportDesignWindow::ReportDesignWindow(QWidget *owner, const char *name, const QString &caption)
    : SizedDialog(owner)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    // This replaces the whole set of flags, so Qt::Dialog has to be repeated. It belongs in the
    // constructor because changing the flags hides a window that is already shown.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// Needed beside done(): PreviewReportBuffer closes a window it has already hidden, and
// QDialog::closeEvent does not call done() for a hidden dialog.
void ReportDesignWindow::closeEvent(QCloseEvent *event)
{
    CloseReportCompanions();
    QDialog::closeEvent(event);
}

// Covers accept() and reject(), for example by Escape, which call done() directly.
void ReportDesignWindow::done(int result)
{
    CloseReportCompanions();
    QDialog::done(result);
}

QLayout *ReportButtonRow(std::initializer_list<QWidget *> left, std::initializer_list<QWidget *> right)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : left)
        row->addWidget(w);
    // The stretch takes up the spare width and so keeps the two groups at opposite ends.
    row->addStretch(1);
    for (QWidget *w : right)
        row->addWidget(w);
    return row;
}
