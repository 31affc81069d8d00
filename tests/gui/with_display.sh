#!/usr/bin/env bash
# Runs a command on a fresh headless X display with a real window manager (openbox):
#   with_display.sh COMMAND [ARGS...]
# Xvfb picks a free display number itself, so runs side by side never collide. The screen has room
# for the main window at 192 dpi.
set -u
here=$(cd "$(dirname "$0")" && pwd)
fifo=$(mktemp -u) && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 display <"$fifo"
rm -f "$fifo"
if [ -z "${display:-}" ]; then
  echo "with_display.sh: Xvfb did not start" >&2
  kill $xvfb 2>/dev/null
  exit 1
fi
export DISPLAY=:$display
# openbox without a session: no autostart, our own small configuration.
openbox --config-file "$here/openbox-rc.xml" >/dev/null 2>&1 &
wm=$!
# openbox announces itself before it has finished starting, and a window mapped in between may
# stay unmanaged: wait until it manages a probe window of our own.
xmessage -name with-display-probe probe >/dev/null 2>&1 &
probe=$!
for _ in $(seq 400); do
  wmctrl -l 2>/dev/null | grep -q . && break
  sleep 0.05
done
kill $probe 2>/dev/null; wait $probe 2>/dev/null
for _ in $(seq 100); do
  wmctrl -l 2>/dev/null | grep -q . || break
  sleep 0.05
done
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
"$@"
status=$?
kill $wm 2>/dev/null; wait $wm 2>/dev/null
kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
exit $status
