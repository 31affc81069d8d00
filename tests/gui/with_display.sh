#!/usr/bin/env bash
# Runs a command on a fresh headless X display with a real window manager (openbox):
#   with_display.sh COMMAND [ARGS...]
# Xvfb picks a free display number itself, so runs side by side never collide. The screen has room
# for the main window at 192 dpi. The display and the window manager end with the script, however
# it ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/wait.sh"

xvfb= wm= probe= fifo=
end_display() {
  local pid
  for pid in $probe $wm $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$fifo" ] || rm -f "$fifo"
}
trap end_display EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

fifo=$(mktemp -u) && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
display=
read -r -t "$(scaled 30)" display <"$fifo" || true
if [ -z "$display" ]; then
  echo "with_display.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=:$display
# openbox without a session: no autostart, our own small configuration.
openbox --config-file "$here/openbox-rc.xml" >/dev/null 2>&1 &
wm=$!
# openbox announces itself before it has finished starting, and a window mapped in between stays
# unmanaged for good (seen in one start of seven on a busy machine): a probe window of our own is
# mapped, a fresh one each second, until openbox manages one; then it goes.
managed() { wmctrl -l 2>/dev/null | grep -q .; }
unmanaged() { ! managed; }
probe_managed() {
  local status=0
  xmessage -name with-display-probe probe >/dev/null 2>&1 &
  probe=$!
  wait_until 1 managed || status=1
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  probe=
  wait_until 5 unmanaged || true
  return "$status"
}
wm_ready=
for _ in $(seq 20); do
  if probe_managed; then
    wm_ready=1
    break
  fi
done
# A busy machine may take longer: the command runs all the same, and its own waits tell.
[ -n "$wm_ready" ] || echo "with_display.sh: openbox manages no window yet" >&2
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
status=0
"$@" || status=$?
exit "$status"
