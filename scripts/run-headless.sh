#!/usr/bin/env bash
# run-headless.sh PROGRAM [ARGS...]: starts PROGRAM on a virtual X server of its
# own (Xvfb, one 1280x1024 screen) under the openbox window manager, as on a
# desktop: the main window opens maximised and framed. Returns the program's
# exit code; the server and the window manager end with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/../tests/support/wmrun.sh" "$@"
