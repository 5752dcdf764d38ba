// The Lumex memory-card window for the screenshot tool: a card folder made
// here with three routes (one of this database with spectra, time signals and
// envelopes of the demonstration database's first machine, one of another
// database, one whose route file is missing), the database route's details;
// then the statistics window of an unload of the first route.

#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/routestore.h"
#include "instruments/lumex/lumexcardimport.h"
#include "instruments/lumex/ui/frmTransferLXCardInfo.h"
#include "instruments/lumex/ui/frmTransferLXCardRoute.h"
#include "common/windowopener.h"
#include "foldervolumes.h"
#include "lumexcardgenerator.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cmath>
#include <functional>

namespace {

// The directions of the first plant's first machine.
QList<qint32> LumexShotDirections(DbConnection &db, qint32 &plant, qint32 &machine)
{
    QList<qint32> directions;
    const auto plants = ReadTreePlants(db, 0, TreeDateFilterState{});
    // On this early return plant and machine keep the values the caller gave them, so the caller
    // has to set them beforehand.
    if (!plants || plants->isEmpty())
        return directions;
    plant = plants->first().Id;
    const auto machines = ReadTreeMachines(db, plant, 0, TreeDateFilterState{});
    if (!machines || machines->isEmpty())
        return directions;
    machine = machines->first().Id;
    const auto points = ReadTreePoints(db, machine, 0);
    // A failed read of the points or directions counts as an empty list, so the result may be
    // shorter or empty but the function still returns normally.
    for (const HierarchyNodeRow &p : points.value_or(QVector<HierarchyNodeRow>{})) {
        if (!p.Key.startsWith(u'S'))
            continue; // vibration points only
        for (const HierarchyNodeRow &d : ReadTreeDirections(db, p.Id).value_or(QVector<HierarchyNodeRow>{})) {
            // Each direction id is kept once, in the order first met; the caller numbers its
            // measurement files by position in this list.
            if (!directions.contains(d.Id))
                directions << d.Id;
        }
    }
    return directions;
}

} // namespace

// The first path receives the card window with the route details; a second path, if given,
// receives the statistics window. The result is false when no path is given or a picture could not
// be taken.
bool GrabLumexCardWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    // Zero stands until LumexShotDirections finds a plant and a machine, since it can return
    // before assigning either.
    qint32 plant = 0, machine = 0;
    const QList<qint32> directions = LumexShotDirections(db, plant, machine);
    qint32 route = 0, rfid = 0;
    if (InsertRoute(db, QStringLiteral("Weekly pumps"), RouteKind::Route, &route))
        AddMachineToRoute(db, route, machine, plant, rfid);
    CloseStartupNotices();

    // The folder is deleted with this object, so it is declared ahead of the window that reads the
    // card from it.
    QTemporaryDir folder;
    LumexCardBuilder card(folder.path());
    card.AddRoute("WEEKLY_PUMPS", "WEEKLY01", CurrentDatabase.RegisterID, qint32(directions.size()));
    // The shifted register number makes this route belong to a database other than the open one.
    card.AddRoute("BOILER_FEED", "BOILER01", CurrentDatabase.RegisterID + 7, 12);
    card.AddRoute("COOLING_TOWER", "COOLNG01", CurrentDatabase.RegisterID, 8);
    QFile::remove(card.Path(QStringLiteral("ROUTELST/COOLNG01.TXT")));
    QVector<float> samples(16384);
    // A sine of amplitude 2 advancing 0.05 rad per sample: one period takes about 126 samples, so
    // the signal holds some 130 periods.
    for (int k = 0; k < samples.size(); ++k)
        samples[k] = 2.0f * std::sin(float(k) * 0.05f);
    QVector<float> envelope(1024, 0.02f);
    // One line stands out of the flat 0.02 floor, twenty times as high.
    envelope[25] = 0.4f;
    for (qsizetype i = 0; i < directions.size(); ++i) {
        LumexCardSpectrumSpec s;
        s.Date = 20261217;
        s.Time = 90000 + qint32(i) * 100;
        // The numbers start at 1 and have six digits, so the first direction gives SP000001,
        // TS000001 and EN000001.
        const QByteArray n = QByteArray::number(i + 1).rightJustified(6, '0');
        card.AddSpectrum("WEEKLY_PUMPS", directions.at(i), "SP" + n, LumexCardSpectrum(s));
        // Directions at even positions get a time signal as well; with five directions those are
        // the first, third and fifth.
        if (i % 2 == 0)
            card.AddTimeSignal("WEEKLY_PUMPS", directions.at(i), "TS" + n, LumexCardTimeSignal(2, samples));
        card.AddEnvelope("WEEKLY_PUMPS", directions.at(i), "EN" + n, LumexCardEnvelope(1, 0, envelope));
    }
    for (int i = 0; i < 5; ++i)
        card.AddSpectrum("BOILER_FEED", 900000 + i, "BF" + QByteArray::number(i).rightJustified(6, '0'),
                         LumexCardSpectrum(LumexCardSpectrumSpec{}));
    card.Write();

    FolderVolumes volumes;
    frmTransferLXCardRoute window(nullptr, volumes);
    // Answers the card choice with the temporary folder; it must be set before cmdSelect_Click
    // runs below.
    window.ChooseCard = [&folder](QString &path, QString &label) {
        path = folder.path();
        label = QStringLiteral("LX_CARD");
        return true;
    };
    bool ok = true;
    // The report deletes itself on close, so it is not touched after close(). It reads the route
    // table held by the window, and its picture result is merged into ok through the reference
    // capture.
    window.ShowTransferReport = [&](qint16 index) {
        auto *report = new frmTransferLXCardReport(&window);
        report->setAttribute(Qt::WA_DeleteOnClose);
        report->setRouteTable(&window.CardRouteTable);
        report->setListIndex(index);
        report->Load();
        report->show();
        report->move(window.mapToGlobal(QPoint(40, 40)));
        if (paths.size() > 1)
            ok = grab(paths.at(1)) && ok;
        report->close();
    };
    window.show();
    window.Load();
    window.cmdSelect_Click();
    // The last route in the list is selected for the details; the count check avoids asking for
    // item -1 of an empty list.
    if (window.lvListRoute->topLevelItemCount() > 0)
        window.lvListRoute->setCurrentItem(window.lvListRoute->topLevelItem(window.lvListRoute->topLevelItemCount() - 1));
    window.cmdRouteDetails_Click();
    window.tvRoute->expandAll();
    ok = grab(paths.at(0)) && ok;
    // The unload comes after the first picture, so that picture shows the window before anything
    // is unloaded.
    if (paths.size() > 1) {
        window.lvListRouteLX->setCurrentItem(window.lvListRouteLX->topLevelItem(0));
        window.cmdUnLoad_Click();
    }
    window.Alarms = {};
    window.close();
    return ok;
}
