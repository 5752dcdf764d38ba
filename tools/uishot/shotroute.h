#pragma once

#include <QString>

class DbConnection;

// Adds a route called `name` over the first plant's first two machines, for
// the windows that show routes.
void AddShotRoute(DbConnection &db, const QString &name);
