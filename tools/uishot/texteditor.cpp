// The text editor for the screenshot tool: the description of the
// demonstration plant's cooling-water pump with formatted text, and report
// text 1 (the job report's header) in the report-text mode; with a third name,
// the job header opened by the job report window's Header button.

#include "app/application.h"
#include "database/hierarchylookup.h"
#include "app/ui/frmmain.h"
#include "common/mainwindowstate.h"
#include "database/currentdatabase.h"
#include "reports/ui/editorcommands.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/frmjobreport.h"
#include "reports/ui/machineselection.h"
#include "tools/uishot/startupnotices.h"
#include "reports/ui/frmtexteditor.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace {

bool TexteditorGrabScreen(const QString &path)
{
    QEventLoop loop;
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

bool GrabTextEditor(const QStringList &paths)
{
    const auto machine = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
    if (!machine || paths.size() < 2)
        return false;
    frmMain *main = MainWindow();
    frmTextEditor &editor = frmTextEditor::Instance();
    DescriptionShown = true;
    editor.setTypeContents(2);
    editor.setNrMach(*machine);
    editor.RefaceDescription();
    QTextEdit &box = *editor.rtfBoxNotes();
    box.selectAll();
    box.textCursor().insertText(QStringLiteral("Cooling water pump, 55 kW, 1480 RPM\n"
                                               "Bearings: SKF 6312 (drive end), SKF 6310 (non-drive end)\n"
                                               "Coupling: flexible, aligned May 2023"));
    QTextCursor c(box.document());
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    box.setTextCursor(c);
    FormatBold(box);
    FormatAlign(box, 1);
    editor.show();
    editor.resize(720, 420);
    editor.move(main->geometry().right() - editor.width() - 40, main->geometry().top() + 140);
    editor.activateWindow();
    bool ok = TexteditorGrabScreen(paths.at(0));
    editor.close(); // stores the description

    editor.setTypeContents(3);
    editor.setNrHeader(1);
    editor.RefaceHeader();
    editor.show();
    editor.resize(720, 420);
    editor.move(main->geometry().right() - editor.width() - 40, main->geometry().top() + 140);
    ok = TexteditorGrabScreen(paths.at(1)) && ok;
    editor.close();
    if (paths.size() < 3)
        return ok;
    // The job report window's Header button: the editor opens modal on the
    // job header, the user adds a line, saves and closes it.
    CloseStartupNotices();
    auto *job = new frmJobReport(main);
    job->setAttribute(Qt::WA_DeleteOnClose);
    job->show();
    job->move(main->geometry().left() + 60, main->geometry().top() + 140);
    // The pump in the job list, chosen in the tree, as a user picks it.
    MachineSelectionPanel &panel = *job->Selection;
    for (int i = 0; i < panel.tvTreeView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = panel.tvTreeView->topLevelItem(i);
        for (int k = 0; k < root->childCount(); ++k)
            LoadPlantMachines(panel.tvTreeView, root->child(k));
        root->setExpanded(true);
    }
    if (QTreeWidgetItem *pump = FindTreeNode(panel.tvTreeView, QStringLiteral("M%1").arg(*machine))) {
        pump->parent()->setExpanded(true);
        panel.tvTreeView->setCurrentItem(pump);
        panel.AddMachineNode(pump);
    }
    QTimer::singleShot(0, job, [&] {
        frmTextEditor &shown = frmTextEditor::Instance();
        shown.resize(720, 420);
        shown.move(main->geometry().right() - shown.width() - 40, main->geometry().top() + 140);
        QTextEdit &box = *shown.rtfBoxNotes();
        QTextCursor end(box.document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\nPrinted on [DATE] for the [DBAS] database"));
        ok = TexteditorGrabScreen(paths.at(2)) && ok;
        shown.SaveEditorContents();
        shown.close();
    });
    job->cmdHeader_Click();
    job->close();
    return ok;
}
