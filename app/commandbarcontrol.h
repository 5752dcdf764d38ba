#pragma once

// The command bar's interface lives with the common services, so that the
// windows of every subsystem can set the states of the bands they pop up.
#include "common/commandbarcontrol.h"
