#pragma once

// The hub where each subsystem's commands join the command dispatch: calls every
// Register...Commands() routine of the subsystem folders once at start-up. A
// subsystem that brings new openers, plot-window or editor commands adds its one
// call here; its tools are enabled from then on.
void RegisterAllCommands();
