// The program's start in a process of its own, for the tests that kill it,
// starve it of disk space or take its rights away:
//
//   firststart_probe start <program folder> <settings store> [kill|fail <stage>]
//       runs the entry and the start-up sequence as the program does (no
//       window shown); with "kill" the process ends itself with SIGKILL when
//       the file build reaches <stage> ("Template.tp8: built"), with "fail"
//       that stage fails. Prints "stage <name>" for every stage reached,
//       "message <text>" for every message shown (line breaks as " | "),
//       "open 0|1", "readonly 0|1" and "band <text>" for the status band's
//       database and server panels. Exit code 0
//       when the start ended with the current database open.
//
//       Prints "font <family>" for the family that "Tahoma" resolves to.
//
//   firststart_probe help <program folder> <settings store>
//       starts as "start" does, on the platform the environment names, and
//       chooses Help -> Contents in the main window's menu.
//
//   firststart_probe fonts <program folder> <settings store>
//       starts as "start" does, opens View -> Machine plots and Database ->
//       Route edit from the main window's menu, and prints
//       "window <class> <family> <points>" for the font each window resolves to.
//
//   firststart_probe check <program folder>
//       checks what a complete first start leaves: the template's tables, the
//       registry's servers and registration, the demonstration database's
//       plants, measurements and recorded alarm states, and no temporary
//       file. Prints "missing <what>" for each gap; exit code 0 when none.
#include "app/commandregistration.h"
#include "app/startup.h"
#include "app/entry.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "common/atomicfile.h"
#include "common/programfolder.h"
#include "common/ui/frmSelectLanguage.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/dbmessages.h"

#include <QApplication>
#include <QAction>
#include <QDirIterator>
#include <QFontInfo>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

void Print(const QString &kind, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    std::printf("%s %s\n", qPrintable(kind), qPrintable(line));
    std::fflush(stdout);
}

void PrintWindowFont(const QWidget &window)
{
    Print(QStringLiteral("window"), QStringLiteral("%1 %2 %3")
                                        .arg(QLatin1String(window.metaObject()->className()),
                                             QFontInfo(window.font()).family())
                                        .arg(window.font().pointSizeF()));
}

// The machine plots launcher (a modeless window) and the route editor (a
// modal one, closed once its font is printed), opened from the menus.
void PrintWindowFonts(frmMain &main)
{
    if (QAction *plots = main.ABar2()->ToolAction(QStringLiteral("popView"), QStringLiteral("butVMachinePlots")))
        plots->trigger();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits("frmTrendSpecView"))
            PrintWindowFont(*window);
    }
    QTimer::singleShot(0, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            PrintWindowFont(*modal);
            modal->close();
        }
    });
    if (QAction *routes = main.ABar2()->ToolAction(QStringLiteral("popDataBase"), QStringLiteral("butDRouteEdit")))
        routes->trigger();
}

int Start(const QStringList &args)
{
    const QString mode = args.value(4);
    const QString target = args.value(5);
    SetFileBuildCheckpoint([mode, target](const QString &stage) {
        Print(QStringLiteral("stage"), stage);
        if (stage != target)
            return true;
        if (mode == QLatin1String("kill"))
            std::raise(SIGKILL);
        return mode != QLatin1String("fail");
    });
    SetDbMessageHandler([](const QString &, const QString &text, DbMessageIcon) { Print(QStringLiteral("message"), text); });

    EntryHooks hooks;
    hooks.askLanguage = [](frmSelectLanguage &window) {
        window.Command1->click();
        window.Command1->click();
    };
    hooks.messageWarning = [](const QString &, const QString &text) { Print(QStringLiteral("message"), text); };
    hooks.translationPrompt = [](const QString &, const QString &) -> std::optional<QString> { return std::nullopt; };
    hooks.fatalMessage = [](const QString &text) { Print(QStringLiteral("message"), text); };
    frmMain *main = nullptr;
    const bool help = args.at(1) == QLatin1String("help");
    const bool fonts = args.at(1) == QLatin1String("fonts");
    hooks.startMainWindow = [&main, help, fonts] {
        // The menus' commands, as the program's own start registers them.
        if (help || fonts)
            RegisterAllCommands();
        main = new frmMain;
        main->WaitHalfSecond = [] {};
        RunStartupSequence({});
        return main;
    };
    const bool started = Main(hooks);
    const bool open = started && CurrentDatabase.IsOpen;
    Print(QStringLiteral("font"), QFontInfo(QFont(QStringLiteral("Tahoma"))).family());
    if (main != nullptr && help) {
        if (QAction *contents = main->ABar2()->ToolAction(QStringLiteral("popHelp"), QStringLiteral("butHContents")))
            contents->trigger();
    }
    if (main != nullptr && fonts)
        PrintWindowFonts(*main);
    Print(QStringLiteral("open"), QString::number(open ? 1 : 0));
    Print(QStringLiteral("readonly"), QString::number(CurrentDatabase.IsReadOnly ? 1 : 0));
    if (main != nullptr) {
        for (const char *panel : {"lblStaDatabase", "lblStaServer"})
            Print(QStringLiteral("band"), main->ABar2()->Caption(QStringLiteral("statusBar"), QLatin1String(panel)));
    }
    CloseDatabases();
    EndProgram();
    return open ? 0 : 1;
}

// Rows of `sql` in the file at `path`; -1 when it cannot be read.
qint64 Count(const QString &path, const QString &sql)
{
    DbConnection db;
    if (!db.OpenSqlite(path, DbOpenMode::ReadOnly))
        return -1;
    const auto value = db.SelectValue(sql);
    return value ? value->toLongLong() : -1;
}

int Check()
{
    int missing = 0;
    auto expect = [&missing](bool ok, const QString &what) {
        if (!ok) {
            Print(QStringLiteral("missing"), what);
            ++missing;
        }
    };
    const QString templatePath = ProgramFile(QStringLiteral("Template.tp8"));
    for (const char *table : {"Machine", "Point", "Direction", "MachDesc", "InfoDB"}) {
        expect(Count(templatePath, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) >= 0,
               QStringLiteral("template table ") + QLatin1String(table));
    }
    const QString registry = ProgramFile(QStringLiteral("Orvanta.dat"));
    expect(Count(registry, QStringLiteral("SELECT count(*) FROM Server")) == 4, QStringLiteral("registry servers"));
    expect(Count(registry, QStringLiteral("SELECT count(*) FROM Register WHERE RegisterID = 1")) == 1,
           QStringLiteral("registry demonstration entry"));
    expect(Count(registry, QStringLiteral("SELECT count(*) FROM Code")) == 64, QStringLiteral("registry codes"));
    const QString demo = DemoDatabasePath();
    expect(Count(demo, QStringLiteral("SELECT count(*) FROM Plant")) > 0, QStringLiteral("demonstration plants"));
    expect(Count(demo, QStringLiteral("SELECT count(*) FROM Data")) > 0, QStringLiteral("demonstration spectra"));
    expect(Count(demo, QStringLiteral("SELECT count(*) FROM AlarmStatus")) > 0,
           QStringLiteral("demonstration alarm roll-up record"));
    expect(Count(demo, QStringLiteral("SELECT count(*) FROM Plant WHERE FlagAlarm > 0")) > 0,
           QStringLiteral("demonstration plant alarm state"));
    QDirIterator it(ProgramFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        expect(!name.contains(QLatin1String(".part-")) && !name.endsWith(QLatin1String("-journal"))
                   && !name.endsWith(QLatin1String("-wal")),
               QStringLiteral("no temporary file: ") + name);
    }
    return missing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const bool help = argc > 1 && qstrcmp(argv[1], "help") == 0;
    if (!help)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: firststart_probe start|help|fonts|check <program folder> [<settings store> ...]\n");
        return 2;
    }
    SetProgramFolderOverride(args.at(2));
    SetSettingsStoreOverride(args.size() > 3 ? args.at(3) : args.at(2) + QStringLiteral("/Settings.ini"));
    if (args.at(1) == QLatin1String("start") || args.at(1) == QLatin1String("fonts") || help)
        return Start(args);
    if (args.at(1) == QLatin1String("check"))
        return Check();
    return 2;
}
