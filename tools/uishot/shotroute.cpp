/*
 * Reads the first plant and its machines before it creates the route, so a database without plants
 * gets no route.
 */
#include "tools/uishot/shotroute.h"

#include "database/hierarchytree.h"
#include "database/routestore.h"

#include <algorithm>

void AddShotRoute(DbConnection &db, const QString &name)
{
    const auto plants = ReadTreePlants(db, 0, TreeDateFilterState{});
    if (!plants || plants->isEmpty())
        return;
    const qint32 plant = plants->first().Id;
    const auto machines = ReadTreeMachines(db, plant, 0, TreeDateFilterState{});
    qint32 route = 0;
    if (!machines || !InsertRoute(db, name, RouteKind::Route, &route))
        return;
    // A plant with one machine gives one entry, a plant without machines an empty route.
    for (qsizetype m = 0; m < std::min<qsizetype>(2, machines->size()); ++m) {
        qint32 rfid = 0;
        AddMachineToRoute(db, route, machines->at(m).Id, plant, rfid);
    }
}
