#!/usr/bin/env bash
# wmrun.sh COMMAND...: runs COMMAND on an X server of its own (Xvfb, one
# 1280x1024 screen, on a display no other server holds) under the openbox
# window manager, with Qt's xcb platform (the test programs take it from
# ORVANTA_TEST_PLATFORM): windows are framed, placed and
# activated by a real window manager, as on a user's desktop. Waits for the
# server to take clients and for openbox to manage the screen, then runs the
# command and returns its exit code. ORVANTA_TEST_DPI=N gives the screen a
# resolution of N dots per inch (Xvfb -dpi), as a high-resolution display
# has it; without it the screen has Xvfb's own 100.
set -uo pipefail
for tool in Xvfb openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "wmrun.sh: $tool is missing (make deps installs it)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
xvfb=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkfifo "$work/display" "$work/managed"
# Xvfb picks a free display itself and writes its number once it accepts clients.
dpi=()
[ -n "${ORVANTA_TEST_DPI:-}" ] && dpi=(-dpi "$ORVANTA_TEST_DPI")
Xvfb -displayfd 3 -screen 0 1280x1024x24 "${dpi[@]}" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r display <"$work/display"
if [ -z "$display" ]; then
  echo "wmrun.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
# openbox runs its start-up command once it manages the screen; should it
# end before that, the watcher says so instead.
(
  HOME="$work" XDG_CONFIG_HOME="$work" openbox --sm-disable --startup "sh -c 'echo up 1<>\"$work/managed\"'" \
    >"$work/openbox.log" 2>&1 &
  echo $! >"$work/openbox.pid"
  wait $!
  echo down 1<>"$work/managed"
) &
read -r up <"$work/managed"
wm=$(cat "$work/openbox.pid")
if [ "$up" != up ]; then
  echo "wmrun.sh: openbox did not start" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi
export QT_QPA_PLATFORM=xcb ORVANTA_TEST_PLATFORM=xcb
"$@"
