#!/usr/bin/env bash
# Runs a command on a fresh headless X display with a real window manager (openbox):
#   with_display.sh COMMAND [ARGS...]
set -u
for display in $(seq 90 140); do
  [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ] || break
done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
# openbox without a session: no autostart, our own small configuration.
openbox --config-file "$(dirname "$0")/openbox-rc.xml" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
"$@"
status=$?
kill $wm 2>/dev/null; wait $wm 2>/dev/null
kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
exit $status
