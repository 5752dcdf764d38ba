#!/usr/bin/env bash
# run-headless.sh PROGRAM [ARGS...]: starts PROGRAM on a virtual X server of its
# own (Xvfb, one 1280x1024 screen) under the openbox window manager, as on a
# desktop: the main window opens maximised and framed. Everything runs within
# a session bus of its own, as a desktop session has one, so that programs
# started from Orvanta (a browser for the help pages) find their first copy
# over it and hand it the next page. Returns the program's exit code; the bus,
# the server and the window manager end with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v dbus-run-session >/dev/null 2>&1; then
  echo "run-headless.sh: dbus-run-session is missing (make deps installs it)" >&2
  exit 1
fi
exec dbus-run-session -- bash "$here/../tests/support/wmrun.sh" "$@"
