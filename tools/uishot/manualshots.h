#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// A manual-entry point of the first machine of the demonstration plant for the
// screenshots, found by its name or added with its settings (and, when added,
// a few weekly values), so that running a shot again adds nothing.
struct ManualDemoPoint
{
    qint32 PlantID = 0, MachineID = 0, PointID = 0;
};
// `kind` 1 process, 2 temperature, 3 speed.
std::optional<ManualDemoPoint> FindOrAddManualDemoPoint(DbConnection &db, const QString &name, int kind);
