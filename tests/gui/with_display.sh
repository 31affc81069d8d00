#!/usr/bin/env bash
# Runs a command on a fresh headless X display with a real window manager (openbox):
#   with_display.sh COMMAND [ARGS...]
# The screen has room for the main window at 192 dpi. The display and the window manager end with
# the script, however it ends (tests/common/x_display.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/wait.sh"
. "$here/../common/x_display.sh"

start_xvfb 2560x1600 with_display.sh || exit 1
# openbox without a session: no autostart, our own small configuration.
start_window_manager openbox --config-file "$here/openbox-rc.xml"
window_manager_ready openbox || true
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
status=0
"$@" || status=$?
exit "$status"
