#!/usr/bin/env bash
# Runs a command on a fresh headless X display (Xvfb) under Xfce's window manager, xfwm4, in a
# D-Bus session of its own, where xfwm4 finds its settings daemon as on an Xfce desktop:
#   with_xfwm4.sh COMMAND [ARGS...]
# The display, the window manager and the session end with the script, however it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PROJECT1_DESKTOP_SESSION:-}" ]; then
  PROJECT1_DESKTOP_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
unset PROJECT1_DESKTOP_SESSION
. "$here/../common/wait.sh"
. "$here/window_manager_ready.sh"

xvfb= wm= fifo=
end_display() {
  local pid
  for pid in $wm $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$fifo" ] || rm -f "$fifo"
}
trap end_display EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

fifo=$(mktemp -u) && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
display=
read -r -t "$(scaled 30)" display <"$fifo" || true
if [ -z "$display" ]; then
  echo "with_xfwm4.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$display
# No compositing (Xvfb has no GL) and no session manager to register with.
xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 &
wm=$!
window_manager_ready xfwm4 || true
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
status=0
"$@" || status=$?
exit "$status"
