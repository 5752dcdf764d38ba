#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// Look-ups of hierarchy items by their names, for tools that show a known
// place of a plant (the screenshot tool shows the demonstration pump). A
// machine is matched by the start of its name; std::nullopt when nothing
// matches or the read fails.

std::optional<qint32> FindMachineByNamePrefix(DbConnection &db, const QString &machinePrefix);
std::optional<qint32> FindDirectionByNames(DbConnection &db, const QString &machinePrefix, const QString &point,
                                           const QString &direction);
// The newest ordinary spectrum of that direction.
std::optional<qint32> FindNewestSpectrumByNames(DbConnection &db, const QString &machinePrefix, const QString &point,
                                                const QString &direction);
