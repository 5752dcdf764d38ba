#pragma once

// The start-up steps that give a first start its files (the start-up
// sequence calls them in this order, before it opens the registry and the
// current database).

// Creates "Template.tp8" in the program folder when it is missing, then brings
// it to the current schema (at every start).
void PrepareTemplateDatabase();

// Creates the connection registry "Orvanta.dat" in the program folder when it
// is missing, and then makes its demonstration database (RegisterID 1) the
// current one ("Database"/"OrvDatabaseId" = "1"). An existing file is never
// touched. True when the registry exists afterwards.
bool PrepareSettingsDatabase();

// Creates the demonstration database "Data/DemoOrvanta.ov3" in the program
// folder, with the full current schema, when it is missing. True when it
// exists afterwards.
bool PrepareDemoDatabase();
