// The screenshot tool's pictures of the hierarchy editor's template view (Copy
// as template on the demonstration pump), of the demonstration pump's machine
// plots after Window > Cascade, and of the database creation wizard.
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "common/windowopener.h"
#include "database/ui/frmCreateDatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "trend/ui/frmtrendspecview.h"
#include "tools/uishot/startupnotices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// Answers the program's question with Yes and grabs `T` as it shows, then closes it.
template <typename T>
void GrabModalOf(const std::function<bool(const QString &)> &grab, const QString &path, bool *ok, bool *seen)
{
    // A modal window keeps its opener from returning, so a timer does the work from inside the
    // modal event loop. It has to be started before the call that opens the window.
    auto *poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->button(QMessageBox::Yes)) {
            // Clicked from a fresh pass of the event loop, not inside this handler. The button is
            // the context object, so the click is dropped if the box goes away first.
            QTimer::singleShot(0, box->button(QMessageBox::Yes), &QAbstractButton::click);
        } else if (auto *window = qobject_cast<T *>(modal); window && !*seen) {
            *seen = true;
            // The flag and the stop come before the grab, so that events handled during the grab
            // cannot start a second one.
            poll->stop();
            QTimer::singleShot(0, window, [=] {
                *ok = grab(path) && *ok;
                // Closing the window lets the call that opened it return to the function that
                // waits for the picture.
                window->reject();
            });
        }
    });
    // Slots run in the order they were connected, so this one sees the flag in the same tick that
    // set it. The deletion is deferred because the timer is still emitting its signal.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen] {
        if (*seen)
            poll->deleteLater();
    });
    poll->start();
}

} // namespace

bool GrabArrangedWindows(frmMain *main, const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 3)
        return false;
    CloseStartupNotices();
    bool ok = true;

    // The template view of the editor's first machine.
    main->ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    if (editor == nullptr)
        return false;
    QString machine;
    for (QTreeWidgetItemIterator it(editor->tvTreeView); *it && machine.isEmpty(); ++it)
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')) && editor->SelectNode(TreeNodeKeyOf(*it)))
            for (int i = 0; i < (*it)->childCount() && machine.isEmpty(); ++i)
                if (TreeNodeKeyOf((*it)->child(i)).startsWith(QLatin1Char('M')))
                    machine = TreeNodeKeyOf((*it)->child(i));
    if (machine.isEmpty() || !editor->SelectNode(machine))
        return false;
    bool seen = false;
    // Armed before the click below, which opens the dialog.
    GrabModalOf<frmCreateTemplate>(grab, paths.at(0), &ok, &seen);
    editor->mnuCopyToTemplate_Click();
    // If the dialog never came, the grab never ran and ok would still be true; seen turns that
    // into a failure.
    ok = seen && ok;
    main->CloseAllWindows();

    // View > Machine plots of the pump, then Window > Cascade.
    main->ABar2_ToolClick(QStringLiteral("butVMachinePlots"));
    frmTrendSpecView *launcher = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<frmTrendSpecView *>(w); l && !launcher)
            launcher = l;
    if (launcher == nullptr)
        return false;
    QTreeWidgetItem *node = nullptr;
    // The first round clicks each plant it meets, until a machine turns up. The second only
    // searches, and so finds machines that were added to the tree behind the iterator.
    for (int round = 0; round < 2 && !node; ++round)
        for (QTreeWidgetItemIterator it(launcher->Tree()); *it && !node; ++it) {
            const QString key = TreeNodeKeyOf(*it);
            if (key.startsWith(QLatin1Char('M')))
                node = *it;
            else if (round == 0 && key.startsWith(QLatin1Char('I'))) {
                launcher->Tree()->setCurrentItem(*it);
                launcher->tvTreeView_NodeClick();
            }
        }
    if (node == nullptr)
        return false;
    // The machine becomes the current item before the click handler runs, then the plots are
    // opened for it.
    launcher->Tree()->setCurrentItem(node);
    launcher->tvTreeView_NodeClick();
    launcher->cmdShow_Click();
    // Goes through the menu's own action, as a user's choice of Window > Cascade would.
    main->ABar2()->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrCascade"))->trigger();
    ok = grab(paths.at(1)) && ok;
    main->CloseAllWindows();

    // The creation wizard on its first page.
    seen = false;
    // With seen still true from the first dialog, the poll would never grab the wizard, hence the
    // reset above. ok carries on, so an earlier failure stays in the result.
    GrabModalOf<frmCreateDatabase>(grab, paths.at(2), &ok, &seen);
    main->ABar2_ToolClick(QStringLiteral("butDCreate"));
    return seen && ok;
}
