// Pictures of the program for its reviewers: starts Orvanta as a user would
// (a first start in the program folder of the running user, language 1),
// opens the spectrum window of the demonstration plant's cooling-water pump
// with its defect marks and the defect-frequency toolbox, and saves the whole
// screen twice: as opened, and in the fine speed adjustment with the best
// shaft-speed estimate; with a third name, also the notes window of the pump
// holding two days of notes. Run it under a virtual display:
//
//   HOME=$(mktemp -d) xvfb-run -s "-screen 0 1600x1000x24" orv_uishot spectrum.png fine.png [notes.png]
//
// With "--dialogs" it saves the translation editor, the calendar and the drive
// information window instead:
//
//   ... orv_uishot --dialogs translate.png calendar.png drive.png

#include "app/entry.h"
#include "database/hierarchylookup.h"
#include "app/application.h"
#include "app/ui/frmmain.h"
#include "common/ui/frmCalendar.h"
#include "common/ui/frmDriveInfo.h"
#include "common/ui/frmSelectLanguage.h"
#include "common/ui/frmTranslateORV.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/translationtable.h"
#include "machine/ui/frmeditangle.h"
#include "reports/ui/frmnotepad.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "tools/uishot/spectrumtools.h"
#include "tools/uishot/waterfallshots.h"
#include "tools/uishot/alarmshots.h"
#include "tools/uishot/briselshots.h"
#include "tools/uishot/pendixshots.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

void Settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool Grab(const QString &path)
{
    Settle(800);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
    return picture.save(path);
}

// The shared small windows, one picture each.
bool GrabDialogs(const QStringList &paths)
{
    bool ok = true;
    {
        frmTranslateORV editor(DatabaseTranslationTableFiles(), MainWindow());
        editor.AskRestart = [](const QString &) { return false; };
        editor.show();
        editor.move(60, 60);
        editor.Option1[1]->click();
        editor.Text2->setText(QStringLiteral("motor"));
        editor.Command1_Click();
        ok = Grab(paths.at(0)) && ok;
        editor.close();
    }
    {
        frmCalendar calendar(MainWindow());
        calendar.setValDate(QDate::currentDate());
        calendar.show();
        calendar.move(200, 200);
        ok = Grab(paths.at(1)) && ok;
        calendar.close();
    }
    {
        frmDriveInfo drive(MainWindow());
        drive.setoDriveLetter(QStringLiteral("/"));
        drive.show();
        drive.move(200, 150);
        ok = Grab(paths.at(2)) && ok;
        drive.close();
    }
    return ok;
}

} // namespace

bool GrabTextEditor(const QStringList &paths); // texteditor.cpp: --editor description.png header.png [jobheader.png]
int GrabServicePack(const QStringList &paths); // servicepackshots.cpp
bool GrabMeasurementLists(const QStringList &paths, const std::function<bool(const QString &)> &grab);
bool GrabRunOut(const QStringList &paths, const std::function<bool(const QString &)> &grab); // runoutshots.cpp
bool GrabOptions(QWidget *main, const QStringList &paths); // optionsshots.cpp: --options (ten pictures)
int RunRouteShots(QWidget *main, const QStringList &paths); // routeshots.cpp
bool GrabPlayer(const QStringList &paths, const std::function<bool(const QString &)> &grab); // playershots.cpp
bool GrabBandWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab); // bandshots.cpp
bool GrabReportWindows(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab);
int RunDiagnosisShots(QWidget *main, const QStringList &paths); // diagnosisshots.cpp: window, preview, constants
bool GrabOverviewWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab); // overviewshots.cpp
bool GrabManualEntry(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab);
bool GrabManualTrend(const QStringList &paths, const std::function<bool(const QString &)> &grab); // metrendshots.cpp
bool GrabManualSettings(const QStringList &paths, const std::function<bool(const QString &)> &grab);
bool GrabExternalParam(const QStringList &paths, const std::function<bool(const QString &)> &grab); // extparamshots.cpp
bool GrabManualRouteView(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab);
bool GrabDatabaseWindows(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab);
bool GrabGraphEditor(const QStringList &paths, const std::function<bool(const QString &)> &grab); // grapheditorshots.cpp
bool GrabGraphView(const QStringList &paths, const std::function<bool(const QString &)> &grab); // grapheditorshots.cpp
bool GrabK8Windows(const QStringList &paths, const std::function<bool(const QString &)> &grab,
                   bool k9 = false); // k8shots.cpp
bool GrabTransfer(const QStringList &paths, const std::function<bool(const QString &)> &grab); // transfershots.cpp
bool GrabHierarchy(const QStringList &paths, const std::function<bool(const QString &)> &grab); // hierarchyshots.cpp
bool GrabInView(const QStringList &paths, const std::function<bool(const QString &)> &grab); // inviewshots.cpp
bool GrabK9Windows(const QStringList &paths, const std::function<bool(const QString &)> &grab); // k9shots.cpp
bool GrabLumexCardWindows(const QStringList &paths,
                          const std::function<bool(const QString &)> &grab); // lumexcardshots.cpp
bool GrabK8RouteWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab); // k8routeshots.cpp
bool GrabLumexWindows(const QStringList &paths,
                      const std::function<bool(const QString &)> &grab); // lumexshots.cpp
bool GrabArrangedWindows(frmMain *main, const QStringList &paths,
                         const std::function<bool(const QString &)> &grab); // arrangeshots.cpp
bool GrabBandEditor(const QStringList &paths, const std::function<bool(const QString &)> &grab); // bandeditorshots.cpp
bool GrabPreviewAndListSpectrum(QWidget *main, const QStringList &paths,
                                const std::function<bool(const QString &)> &grab); // previewshots.cpp

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: orv_uishot <spectrum.png> <fine-speed.png> [notes.png]\n");
        return 2;
    }
    if (args.at(1) == QLatin1String("--servicepack"))
        return GrabServicePack(args.mid(2));
    EntryHooks hooks;
    hooks.askLanguage = [](frmSelectLanguage &) {}; // English
    if (!Main(hooks) || !CurrentDatabase.IsOpen)
        return 1;
    frmMain *main = MainWindow();
    // No window manager under a virtual display: the frame takes the screen itself.
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    Settle(300);
    if (args.at(1) == QLatin1String("--spectrum-tools"))
        return [&] { const bool ok = GrabSpectrumTools(args.mid(2)); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--linked-spectra")) // two linked spectrum windows and the gap box
        return [&] { const bool ok = GrabLinkedSpectra(args.mid(2)); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--spectrum-path")) // the spectrum window maximised, its path box shown
        return [&] { const bool ok = GrabMaximisedSpectrum(args.mid(2)); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--bandname")) // the band editor with a cell's editor open
        return [&] { const bool ok = GrabBandEditor(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--player"))
        return [&] { const bool ok = GrabPlayer(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--waterfall"))
        return [&] { const bool ok = GrabWaterfalls(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--lists")) // latest.png day.png total.pdf (listshots.cpp)
        return [&] { const bool ok = GrabMeasurementLists(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--overview")) // quickview.png listview.png viewload.png (overviewshots.cpp)
        return [&] { const bool ok = GrabOverviewWindows(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--coastdown")) // bode.png nyquist.png [transfer.png]
        return [&] { const bool ok = GrabRunOut(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--options"))
        return [&] { const bool ok = GrabOptions(main, args.mid(2)); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--manual")) // the manual entry window (manualshots.cpp)
        return [&] { const bool ok = GrabManualEntry(main, args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--metrend")) // trend.png [report.pdf] (metrendshots.cpp)
        return [&] { const bool ok = GrabManualTrend(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--mesetting")) // process.png [temperature.png] (mesettingshots.cpp)
        return [&] { const bool ok = GrabManualSettings(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--extparam")) // window.png [form.png] (extparamshots.cpp)
        return [&] { const bool ok = GrabExternalParam(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--mroute")) // route view [route info] (mrouteshots.cpp)
        return [&] { const bool ok = GrabManualRouteView(main, args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--grapheditor")) // the graphic overview editor (grapheditorshots.cpp)
        return [&] { const bool ok = GrabGraphEditor(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--graphview")) // database.png machine.png [machine-full.png] (grapheditorshots.cpp)
        return [&] { const bool ok = GrabGraphView(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--k8")) // card.png [info.png] (k8shots.cpp)
        return [&] { const bool ok = GrabK8Windows(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--k9meas")) // card.png [info.png] (k8shots.cpp)
        return [&] { const bool ok = GrabK8Windows(args.mid(2), Grab, true); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--transfer")) // window.png viewer.png (transfershots.cpp)
        return [&] { const bool ok = GrabTransfer(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--databases")) // change.png summary.png [register.png [maintenance.png [exchange.png]]] (databaseshots.cpp)
        return [&] { const bool ok = GrabDatabaseWindows(main, args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--hierarchy")) // editor.png library.png (hierarchyshots.cpp)
        return [&] { const bool ok = GrabHierarchy(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--inview")) // spectrum.png editor.png picker.png (inviewshots.cpp)
        return [&] { const bool ok = GrabInView(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--k9")) // files.png [unload.png [card.png [details.png]]] (k9shots.cpp)
        return [&] { const bool ok = GrabK9Windows(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--lumexcard")) // card.png [statistics.png] (lumexcardshots.cpp)
        return [&] { const bool ok = GrabLumexCardWindows(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--lumex")) // warning.png silent.png [cardplace.png] (lumexshots.cpp)
        return [&] { const bool ok = GrabLumexWindows(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--k8route")) // card.png [viewer.png] (k8routeshots.cpp)
        return [&] { const bool ok = GrabK8RouteWindows(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--preview")) // preview.png listspectrum.png (previewshots.cpp)
        return [&] { const bool ok = GrabPreviewAndListSpectrum(main, args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--arrange")) // template.png cascade.png wizard.png (arrangeshots.cpp)
        return [&] { const bool ok = GrabArrangedWindows(main, args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--routes")) // route editor, K9 settings
        return RunRouteShots(main, args.mid(2));
    if (args.at(1) == QLatin1String("--bands")) // band view with list, band trend
        return [&] { const bool ok = GrabBandWindows(args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--reports")) // total.png strip.png transfer.pdf total.pdf (reportshots.cpp)
        return [&] { const bool ok = GrabReportWindows(main, args.mid(2), Grab); EndProgram(); return ok ? 0 : 1; }();
    if (args.at(1) == QLatin1String("--alarms")) // dialog, ISO metric, ISO imperial, gauge, lamps
        return RunAlarmShots(main, args.mid(2));
    if (args.at(1) == QLatin1String("--diagnosis"))
        return RunDiagnosisShots(main, args.mid(2));
    if (args.at(1) == QLatin1String("--brisel")) // window.png [balancing.png [picker.png]] on a simulated meter
        return RunBriselShots(main, args.mid(2));
    if (args.at(1) == QLatin1String("--pendix")) // the balancer window listing a simulated balancer
        return RunPendixShots(main, args.mid(2));
    if (args.at(1) == QLatin1String("--dialogs")) {
        const bool ok = args.size() >= 5 && GrabDialogs(args.mid(2));
        EndProgram();
        return ok ? 0 : 1;
    }
    if (args.at(1) == QLatin1String("--editor"))
        return [&] { const bool ok = GrabTextEditor(args.mid(2)); EndProgram(); return ok ? 0 : 1; }();
    const auto spectrum = PumpSpectrumID();
    if (!spectrum)
        return 1;
    frmSpectru *w = OpenSpectrumWindow(1, *spectrum);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        frame->setGeometry(0, 0, main->centralWidget()->width() * 3 / 4, main->centralWidget()->height());
    // Marks of the shaft speeds, the motor, the multipliers (vane pass) and the bearings.
    for (int family : {1, 2, 4, 5})
        w->SetBitFromDefectCursor(family, true);
    w->setFEnd(400);
    w->Desenare(0);
    w->RefreshListe();
    RunCommand(QStringLiteral("ToggleDefectListWindow"));
    if (frmEditAngle *box = frmEditAngle::Instance(false)) {
        // A bearing entry picked: the toolbox shows its counts and the bearing frame.
        for (QTreeWidgetItemIterator it(box->TreeView1); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("D13")) {
                box->TreeView1->setCurrentItem(*it);
                box->NodeClick(*it);
            }
        }
        box->move(main->geometry().right() - box->frameGeometry().width() - 10, main->geometry().top() + 120);
    }
    bool ok = Grab(args[1]);
    w->setIsZoom(true);
    w->setCursorShaftSpeed(w->CursorShaftSpeed());
    w->activateWindow();
    ok = Grab(args[2]) && ok;
    if (args.size() > 3) {
        const auto machine = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
        if (!machine)
            return 1;
        const qint32 machineId = *machine;
        const double today = std::floor(DateTimeToSerial(QDateTime::currentDateTime()));
        for (const auto &[day, line] : {std::pair{today - 14, "Route A: bearing noise at the pump's drive end."},
                                        std::pair{today - 14, "Grease added, 20 g."},
                                        std::pair{today, "Velocity 4.2 mm/s, bearing peaks rising."},
                                        std::pair{today, "Replacement planned for the next stop."}}) {
            QString text = QString::fromLatin1(line);
            AppendMachineNote(*CurrentDatabase.Connection, machineId, day, text);
        }
        frmNotePad &notes = frmNotePad::Instance();
        notes.setNrMach(machineId);
        notes.setNoteDate(today);
        notes.Load();
        notes.RefaceNotepad();
        notes.move(main->geometry().right() - notes.width() - 20, main->geometry().top() + 140);
        notes.activateWindow();
        ok = Grab(args[3]) && ok;
    }
    EndProgram();
    return ok ? 0 : 1;
}
