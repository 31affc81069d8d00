#!/usr/bin/env bash
# Runs a command on a fresh headless X display with a real window manager (openbox):
#   with_display.sh COMMAND [ARGS...]
# Xvfb picks a free display number itself, so runs side by side never collide.
set -u
here=$(cd "$(dirname "$0")" && pwd)
fifo=$(mktemp -u) && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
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
# openbox announces itself before it has finished starting: a window mapped in between may stay
# unmanaged. It sets the desktop properties last; give it a moment more after those.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window &&
    xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | grep -q = && break
  sleep 0.05
done
sleep 0.2
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
"$@"
status=$?
kill $wm 2>/dev/null; wait $wm 2>/dev/null
kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null
exit $status
