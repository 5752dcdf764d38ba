#pragma once

// Registers "ShowGraphView" (the View menu's "Graph view"): the main window
// turned into a black full-screen frame without its command bar, the
// companion windows of the viewer made hidden, and the graphic overview
// viewer opened on the database picture. Its closing gives the main window
// back its bands, background and place.
void RegisterGraphViewCommand();
// What the command runs.
void ShowGraphView();
