// The first start on a fresh folder, to the main window: the program entry
// (default INI file, language window answered at once), the start-up
// sequence under the splash window (template, settings database, the
// demonstration database created, filled and rolled up, the connection
// opened) and the main window shown. Each run uses empty data and
// configuration folders of its own. Prints the time of each run, the best,
// and the steps of the sequence; asserts nothing about time.

#include "benchprogram.h"

#include "app/entry.h"
#include "app/startup.h"
#include "common/programfolder.h"
#include "common/ui/frmSelectLanguage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double StartOnce(const QString &home, bool printSteps)
{
    EntryHooks hooks = FreshBenchProgram(home);
    QElapsedTimer timer;
    timer.start();
    if (!StartBenchProgram(hooks))
        return -1;
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    EndProgram();

    if (printSteps) {
        // The sequence once more on another fresh folder, step by step.
        QTemporaryDir again;
        qputenv("XDG_DATA_HOME", QFile::encodeName(again.path() + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(again.path() + QStringLiteral("/config")));
        SetProgramFolderOverride(QString());
        SetSettingsStoreOverride(QString());
        QDir().mkpath(ProgramFolder());
        SeedProgramFolder();
        QElapsedTimer step;
        step.start();
        QString previous = QStringLiteral("(start)");
        RunStartupSequence([&](float, const QString &text) {
            std::printf("  %-40s %7.1f ms\n", qPrintable(previous), static_cast<double>(step.nsecsElapsed()) / 1e6);
            previous = text;
            step.restart();
        });
        std::printf("  %-40s %7.1f ms\n", qPrintable(previous), static_cast<double>(step.nsecsElapsed()) / 1e6);
        CloseDatabases();
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir home;
        const double ms = StartOnce(home.path(), run == 4);
        if (ms < 0)
            return 1;
        times.push_back(ms);
        std::printf("Run %d: fresh folder to the main window %.0f ms\n", run + 1, ms);
    }
    std::printf("First start on a fresh folder to the main window: best %.0f ms (aim: under 500 ms)\n",
                *std::min_element(times.begin(), times.end()));
    return 0;
}
