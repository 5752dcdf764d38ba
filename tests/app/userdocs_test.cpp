// The README and the Help pages name menus as the user sees them: each menu
// path they write ("Database → Create", "View &rarr; Selection") is a chain of
// shown entries of the main window's menu bar on the demonstration database.
#include "demoprogram.h"
#include "testfolder.h"
#include "app/ui/commandbar.h"
#include "database/ui/hierarchytreewidget.h"
#include "trend/ui/frmtrendspecview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QString UserDocsCaption(const QAction *action)
{
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// The shown entry of `actions` captioned `name`, or null.
QAction *UserDocsEntry(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *action : actions) {
        if (action->isVisible() && !action->isSeparator() && UserDocsCaption(action) == name)
            return action;
    }
    return nullptr;
}

QString UserDocsRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// A document's emphasised texts, split at the arrows into menu paths, each
// with the section it stands in (a path may start at a menu that an earlier full
// path of its section named).
struct UserDocsPath
{
    QString section;
    QStringList names;
};

QList<UserDocsPath> UserDocsPaths(const QString &text, const QRegularExpression &emphasis,
                                  const QRegularExpression &heading, const QString &arrow)
{
    QList<UserDocsPath> paths;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Emphasis may run over a line end: one paragraph at a time.
    QString paragraph;
    auto flush = [&] {
        for (const QRegularExpressionMatch &m : emphasis.globalMatch(paragraph)) {
            const QString inner = m.captured(1).simplified();
            QStringList names;
            for (const QString &name : inner.split(arrow))
                names << name.trimmed();
            paths.append({section, names});
        }
        paragraph.clear();
    };
    for (const QString &line : lines) {
        if (heading.match(line).hasMatch()) {
            flush();
            section = line;
            continue;
        }
        if (line.trimmed().isEmpty())
            flush();
        else
            paragraph += line + QLatin1Char(' ');
    }
    flush();
    return paths;
}

// Each path of `paths`, from the menu bar or from a menu that a full path of
// the same section went through, names shown entries; the reasons of those
// that do not.
QStringList UserDocsUnknownPaths(QMenuBar *bar, const QList<UserDocsPath> &paths)
{
    QStringList unknown;
    QString section;
    QList<QMenu *> named;
    for (const UserDocsPath &path : paths) {
        if (path.names.size() == 1) {
            // A single emphasised name is a menu only when it names one of the
            // menu bar's (a button or a box otherwise): then it must be shown.
            bool menu = false;
            for (const QAction *action : bar->actions())
                menu = menu || UserDocsCaption(action) == path.names.first();
            if (menu && UserDocsEntry(bar->actions(), path.names.first()) == nullptr)
                unknown << path.names.first() + QStringLiteral(" (") + path.section + QLatin1Char(')');
            continue;
        }
        if (path.section != section) {
            section = path.section;
            named.clear();
        }
        QList<QList<QAction *>> starts{bar->actions()};
        for (QMenu *menu : named)
            starts.append(menu->actions());
        bool found = false;
        for (const QList<QAction *> &start : starts) {
            QList<QAction *> level = start;
            QList<QMenu *> through;
            int reached = 0;
            for (const QString &name : path.names) {
                QAction *entry = UserDocsEntry(level, name);
                if (entry == nullptr)
                    break;
                ++reached;
                if (entry->menu() == nullptr)
                    break;
                through.append(entry->menu());
                level = entry->menu()->actions();
            }
            if (reached == path.names.size()) {
                found = true;
                named.append(through);
                break;
            }
        }
        if (!found)
            unknown << path.names.join(QStringLiteral(" → ")) + QStringLiteral(" (") + path.section + QLatin1Char(')');
    }
    return unknown;
}

} // namespace

TEST(UserDocs, ReadmeAndHelpNameTheMenusAsShown)
{
    DemoProgram program;
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    QMenuBar *bar = program.Main().menuBar();
    ASSERT_NE(bar, nullptr);
    // The machine plots open, as the trends page has them before Window →
    // Arrange machine plots: View → Machine plots, a machine, Show.
    const auto plant = CurrentDatabase.Connection->SelectValue(
        QStringLiteral("SELECT PlantID FROM Machine ORDER BY MachineID LIMIT 1"));
    const auto machine =
        CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT MIN(MachineID) FROM Machine"));
    ASSERT_TRUE(plant && machine);
    program.Main().ABar2()->ToolAction(QStringLiteral("popView"), QStringLiteral("butVMachinePlots"))->trigger();
    frmTrendSpecView *launcher = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<frmTrendSpecView *>(w); l && !launcher)
            launcher = l;
    ASSERT_NE(launcher, nullptr);
    for (const QString &key : {QStringLiteral("I%1").arg(plant->toInt()), QStringLiteral("M%1").arg(machine->toInt())}) {
        QTreeWidgetItem *node = FindTreeNode(launcher->Tree(), key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        launcher->Tree()->setCurrentItem(node);
        launcher->tvTreeView_NodeClick();
    }
    ASSERT_FALSE(launcher->ListKeys().isEmpty());
    launcher->cmdShow_Click();
    QApplication::processEvents();

    // The paths the README writes in *...*, section by section.
    const QString readme = UserDocsRead(SourceRoot() + QStringLiteral("/README.md"));
    ASSERT_FALSE(readme.isEmpty());
    const QList<UserDocsPath> readmePaths =
        UserDocsPaths(readme, QRegularExpression(QStringLiteral("(?<!\\*)\\*([^*]+)\\*(?!\\*)")),
                      QRegularExpression(QStringLiteral("^#+ ")), QStringLiteral("→"));
    EXPECT_GE(readmePaths.size(), 25);
    const QStringList readmeUnknown = UserDocsUnknownPaths(bar, readmePaths);
    EXPECT_TRUE(readmeUnknown.isEmpty()) << readmeUnknown.join(QLatin1Char('\n')).toStdString();

    // The paths of every Help page, in <em>...</em>, one section a page.
    const QDir help(SourceRoot() + QStringLiteral("/resources/Help"));
    const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    int helpPaths = 0;
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QList<UserDocsPath> paths =
            UserDocsPaths(UserDocsRead(help.filePath(page)), QRegularExpression(QStringLiteral("<em>(.*?)</em>")),
                          QRegularExpression(QStringLiteral("^$.")), QStringLiteral("&rarr;"));
        helpPaths += int(paths.size());
        const QStringList unknown = UserDocsUnknownPaths(bar, paths);
        EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GE(helpPaths, 12);
}
