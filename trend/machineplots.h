#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class DbConnection;

// The entries the trend and spectrum view launcher lists for a machine: one
// "D" + DirectionID per direction with at least one Data row (text machine,
// point and direction names joined by "\"), in point and direction tree order;
// then one "H" + PointID per point that is not a vibration point (FlagKey not
// "0"), text machine and point names. An empty list when the read fails.
struct MachinePlotEntry
{
    QString Key;
    QString Text;
};
std::vector<MachinePlotEntry> ReadMachinePlotEntries(DbConnection &db, qint32 machineId);

// Moves the entry at position s (1-based) to position t, the entries between
// shifting by one towards s. Positions outside the list change nothing.
template <typename T>
void MoveListEntry(std::vector<T> &entries, int s, int t)
{
    const int n = int(entries.size());
    if (s < 1 || t < 1 || s > n || t > n || s == t)
        return;
    T moved = entries[size_t(s - 1)];
    entries.erase(entries.begin() + (s - 1));
    entries.insert(entries.begin() + (t - 1), moved);
}
