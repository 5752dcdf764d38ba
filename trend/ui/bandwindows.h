#pragma once

// Registers the band windows with the command dispatch and the services:
// the band definition editor of the hierarchy editor (BandNameDialog). The
// main window calls it once at start.
void RegisterBandCommands();
