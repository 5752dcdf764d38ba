// The hierarchy editor's copies of machines: copy and paste within the
// database, a machine to the template library and a template onto a machine.

#include "machine/ui/frmDatabaseEdit.h"

#include "common/capabilities.h"
#include "common/machinewindowsync.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchyedit.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchykeys.h"
#include "database/hierarchypicture.h"
#include "database/hierarchytree.h"
#include "database/manualentry.h"
#include "database/measurementdeletes.h"
#include "database/measurementlists.h"
#include "database/measurementmove.h"
#include "database/measurementsettings.h"
#include "database/templatelibrary.h"
#include "database/ui/frmPictView.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmDatabaseEdit_parts.h"
#include "machine/ui/frmTemplate.h"
#include "machine/ui/kinematicscommands.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>

#include <cmath>

using namespace database_edit_detail;

// ---------------------------------------------------------------- copying machines and templates

void frmDatabaseEdit::mnuCopy_Click()
{
    qint32 id = 0;
    QTreeWidgetItem *node = selectedMachineNode(id);
    if (!node)
        return;
    CopiedMachID = id;
    CopiedMachName = node->text(0);
}

bool frmDatabaseEdit::askReplaceContents(QTreeWidgetItem *node, qint32 machineId)
{
    // The machine's points are counted in the database: the tree reads a
    // level only when it is opened.
    DbConnection &db = Connection();
    const DbResult<qint64> children = CountChildRows(db, QLatin1Char('M'), machineId);
    if (!children) {
        reportReadFailure(children.Error());
        return false;
    }
    if (*children == 0)
        return true;
    const QString question = node->text(0) + QLatin1Char(' ') + DatabaseEditMsg("has already hierarchy", 628)
        + QStringLiteral("!\r\n\r\n") + DatabaseEditMsg("Do you really want to replace the existing contents", 629)
        + QLatin1Char('?');
    return AskYesNo(question, ProgramTitle(), QuestionIcon::Warning, true);
}

void frmDatabaseEdit::afterPaste(bool pasted, const QString &reason, const QString &done)
{
    if (pasted) {
        // The former points went with their measurements.
        MarkAlarmStatusStale();
        RefreshAlarmStatusBand();
        ShowInformation(done, ProgramTitle());
        if (frmPictView *view = frmPictView::Instance(false))
            view->setNr(0);
        m_pictureMachine = -1;
        if (WindowOpener *opener = TheWindowOpener())
            opener->RefreshAllForms();
    } else if (!reason.isEmpty()) {
        ShowMessage(reason, ProgramTitle());
    }
    tvTreeView_NodeClick();
}

void frmDatabaseEdit::MnuPaste_Click()
{
    qint32 target = 0;
    QTreeWidgetItem *node = selectedMachineNode(target);
    if (!node)
        return;
    if (CopiedMachID == 0 || CopiedMachID == target)
        return;
    const QString question = DatabaseEditMsg("Copy Machine", 145) + QStringLiteral(" '") + CopiedMachName + QStringLiteral("' ")
        + DatabaseEditMsg("to", 143) + QStringLiteral(" '") + node->text(0) + QStringLiteral("' ?");
    // The one question, whether or not the target has points.
    if (!AskYesNo(question, ProgramTitle(), QuestionIcon::Warning, true))
        return;
    DbConnection &db = Connection();
    bool missing = false;
    QString reason;
    const qint32 staged = CopyMachineToTemplate(db, CopiedMachID, TemplateFile, &missing, &reason);
    if (staged <= 0) {
        // A copied machine deleted meanwhile ends the command without a word.
        if (!missing)
            ShowMessage(reason, ProgramTitle());
        return;
    }
    const bool pasted = PasteMachineFromTemplate(db, staged, target, this, true, TemplateFile, &reason);
    if (!pasted)
        RemoveTemplate(TemplateFile, staged); // the staged copy leaves the library again
    afterPaste(pasted, reason,
               DatabaseEditMsg("Machine", 147) + QStringLiteral(" '") + CopiedMachName + QStringLiteral("' ") + DatabaseEditMsg("copied", 144)
                   + QLatin1Char('!'));
}

void frmDatabaseEdit::mnuCopyToTemplate_Click()
{
    cmdCopyToTempl_Click();
}

void frmDatabaseEdit::cmdCopyToTempl_Click()
{
    qint32 id = 0;
    QTreeWidgetItem *node = selectedMachineNode(id);
    if (!node)
        return;
    const QString question = DatabaseEditMsg("Copy Machine", 145) + QLatin1Char(' ') + node->text(0) + QLatin1Char(' ')
        + DatabaseEditMsg("to Template Database", 146) + QLatin1Char('?');
    if (AskYesNo(question, ProgramTitle(), QuestionIcon::Warning, true)) {
        bool missing = false;
        QString reason;
        const qint32 key = CopyMachineToTemplate(Connection(), id, TemplateFile, &missing, &reason);
        if (key > 0)
            ShowCreateTemplate(key);
        else if (missing)
            ShowError(DatabaseEditMsg("This machine does already exist in the route", 528) + QStringLiteral("!\r\n")
                            + DatabaseEditMsg("Can't be copied", 538),
                        ProgramTitle());
        else
            ShowMessage(reason, ProgramTitle());
    }
    tvTreeView->setFocus();
}

void frmDatabaseEdit::mnuCopyFromTemplate_Click()
{
    cmdCopyFromTempl_Click();
}

void frmDatabaseEdit::cmdCopyFromTempl_Click()
{
    if (!TreeNodeKeyOf(tvTreeView->currentItem()).startsWith(QLatin1Char('M')))
        return;
    ShowTemplatePicker();
}

void frmDatabaseEdit::Win7CopyFromTemplate(qint32 templateKey, const QString &templateName)
{
    qint32 target = 0;
    QTreeWidgetItem *node = selectedMachineNode(target);
    if (templateKey == 0 || !node) {
        tvTreeView_NodeClick();
        return;
    }
    const QString question = DatabaseEditMsg("Copy template", 142) + QStringLiteral(" '") + templateName + QStringLiteral("' ")
        + DatabaseEditMsg("to", 143) + QStringLiteral(" '") + node->text(0) + QStringLiteral("' ?");
    if (!AskYesNo(question, ProgramTitle(), QuestionIcon::Warning, true) || !askReplaceContents(node, target)) {
        tvTreeView_NodeClick();
        return;
    }
    QString reason;
    const bool pasted = PasteMachineFromTemplate(Connection(), templateKey, target, this, false, TemplateFile, &reason);
    afterPaste(pasted, reason,
               DatabaseEditMsg("Template", 85) + QStringLiteral(" '") + templateName + QStringLiteral("' ") + DatabaseEditMsg("copied", 144)
                   + QLatin1Char('!'));
}

void frmDatabaseEdit::ShowCopyStatus(const QString &text)
{
    lblCopy->setText(text);
    lblCopy->show();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void frmDatabaseEdit::SetCopyProgress(int percent)
{
    ProgressBar1->setValue(percent);
}

void frmDatabaseEdit::RemoveChildNodes(const QString &machineNodeKey)
{
    const QSignalBlocker blocker(tvTreeView);
    if (QTreeWidgetItem *node = FindTreeNode(tvTreeView, machineNodeKey))
        qDeleteAll(node->takeChildren());
}

void frmDatabaseEdit::AddCopiedNode(const QString &parentKey, const QString &key, const QString &text, int picture)
{
    const QSignalBlocker blocker(tvTreeView);
    QTreeWidgetItem *parent = FindTreeNode(tvTreeView, parentKey);
    if (!parent)
        return;
    auto *item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setData(0, TreeNodeKeyRole, key);
    SetTreeNodePicture(item, picture);
    parent->setExpanded(true);
}

void frmDatabaseEdit::HideCopyStatus()
{
    lblCopy->clear();
    lblCopy->hide();
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
}
