// What one subsystem asks of another: every tool bound to a window capability
// reaches a window class that implements it, every command name the program runs
// is registered, and no subsystem calls another by name.
#include "app/commanddispatch.h"
#include "app/commandregistration.h"
#include "app/ui/frmmain.h"
#include "common/capabilities.h"
#include "common/windowopener.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmrunout.h"
#include "trend/ui/frmtrend.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include "testfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The capabilities whose windows are not built yet: their tools stay disabled.
// A capability leaves this list when a window class implements it.
const QSet<QString> kAwaitedCapabilities = {};

// The program's source files, outside the tests.
QStringList SourceFiles()
{
    QStringList files;
    for (const char *folder : {"common", "database", "alarms", "machine", "spectrum", "trend", "routes", "app"}) {
        QDirIterator it(SourceRoot() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

QString Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(Capabilities, EveryWindowCallReachesAWindowClassThatImplementsIt)
{
    // The child-window classes of the program that tools act on.
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.push_back(std::make_unique<frmSpectru>());
    windows.push_back(std::make_unique<frmTrend>());
    windows.push_back(std::make_unique<frmRunOut>());

    int rows = 0;
    for (const DispatchRow &row : DispatchTable()) {
        if (row.kind != DispatchKind::WindowCall)
            continue;
        ++rows;
        SCOPED_TRACE(row.tool.toStdString() + " " + row.window.capability);
        ASSERT_NE(row.window.implementedBy, nullptr);
        ASSERT_TRUE(row.window.call);
        bool implemented = false;
        for (const auto &w : windows)
            implemented = implemented || row.window.implementedBy(w.get());
        if (kAwaitedCapabilities.contains(QString::fromLatin1(row.window.capability)))
            EXPECT_FALSE(implemented) << "implemented now: take it off the awaited list";
        else
            EXPECT_TRUE(implemented) << "no window class implements the capability this tool calls";
        EXPECT_FALSE(row.window.implementedBy(nullptr));
    }
    EXPECT_GT(rows, 0);
}

TEST(Capabilities, EveryCommandNameTheProgramRunsIsRegistered)
{
    RegisterAllCommands();
    frmMain main;
    // The unit and detection menus of the plot windows run their item's name.
    int items = 0;
    for (QMenu *menu : {main.mnuSpecUnitMM, main.mnuSpectUnitIN, main.mnuAverage, main.mnuEnvelopeUnit}) {
        for (QAction *a : menu->actions()) {
            SCOPED_TRACE(a->objectName().toStdString());
            EXPECT_TRUE(IsCommandRegistered(a->objectName()));
            ++items;
        }
    }
    EXPECT_EQ(items, 11);

    // A name written into a call in the program's code must be registered by it.
    // (The dispatch table's routine names are the command bar's data: a tool whose
    // routine nobody registers yet is shown disabled.)
    static const QRegularExpression literalRun(
        QStringLiteral(R"re(RunCommand\s*\(\s*(?:QStringLiteral|QLatin1String|QString::fromLatin1)\s*\(\s*"([^"]+)")re"));
    for (const QString &file : SourceFiles()) {
        const QString text = Read(file);
        for (auto m = literalRun.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            SCOPED_TRACE(file.toStdString() + ": " + name.toStdString());
            EXPECT_TRUE(IsCommandRegistered(name)) << "run but never registered";
        }
    }
}

TEST(Capabilities, NoSubsystemCallsAnotherByName)
{
    static const QRegularExpression byName(QStringLiteral(R"re(QMetaObject::invokeMethod\s*\([^,]+,\s*")re"));
    const QStringList files = SourceFiles();
    ASSERT_GT(files.size(), 50);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(byName.match(Read(file)).hasMatch()) << "a member called by name: use a capability";
    }
}

// Windows are found by type, capability or kind, never by the text of their
// class name: a renamed class would otherwise drop out of a look-up silently.
TEST(Capabilities, NoWindowIsFoundByItsClassName)
{
    static const QRegularExpression byClassName(QStringLiteral(
        R"re(WindowClassName\s*\(|OpenWindowsOfClass|->inherits\s*\(\s*"|\.inherits\s*\(\s*"|metaObject\(\)->className\(\))re"));
    int files = 0;
    for (const char *folder : {"common", "database", "alarms", "machine", "spectrum", "trend", "routes", "reports",
                               "instruments", "app", "tools"}) {
        QDirIterator it(SourceRoot() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The name itself, for messages and test traces.
            if (file.endsWith(QLatin1String("/common/windowopener.h")) ||
                file.endsWith(QLatin1String("/common/windowopener.cpp")))
                continue;
            ++files;
            const QString text = Read(file);
            for (auto m = byClassName.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                const qsizetype line = text.left(match.capturedStart()).count(QLatin1Char('\n')) + 1;
                ADD_FAILURE() << file.toStdString() << ":" << line << ": a window found by its class name ("
                              << match.captured(0).toStdString() << "): use qobject_cast, a capability or its kind";
            }
        }
    }
    EXPECT_GT(files, 100);
}
