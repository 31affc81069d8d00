#!/usr/bin/env bash
# Runs a command on a fresh headless X display (Xvfb) under Xfce's window manager, xfwm4, in a
# D-Bus session of its own, where xfwm4 finds its settings daemon as on an Xfce desktop:
#   with_xfwm4.sh COMMAND [ARGS...]
# The display, the window manager and the session end with the script, however it ends
# (tests/common/x_display.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${PROJECT1_DESKTOP_SESSION:-}" ]; then
  PROJECT1_DESKTOP_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
unset PROJECT1_DESKTOP_SESSION
. "$here/../common/wait.sh"
. "$here/../common/x_display.sh"

start_xvfb 1920x1200 with_xfwm4.sh || exit 1
# No compositing (Xvfb has no GL) and no session manager to register with.
start_window_manager xfwm4 --compositor=off --sm-client-disable
window_manager_ready xfwm4 || true
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
status=0
"$@" || status=$?
exit "$status"
