#pragma once

#include <vector>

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
