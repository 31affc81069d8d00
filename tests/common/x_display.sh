# Sourced by the scripts that run a command on a headless X display of its own
# (tests/gui/with_display.sh, tests/desktop/with_xfwm4.sh; tests/desktop/with_mutter.sh takes
# window_manager_ready alone). Needs tests/common/wait.sh.
#   start_xvfb WIDTHxHEIGHT WHO  Xvfb on a display number it picks itself (so runs side by side
#                                never collide), DISPLAY exported; status 1, with a word from WHO
#                                on stderr, when it did not start
#   start_window_manager COMMAND [ARGS...]  the window manager, its output dropped
#   window_manager_ready NAME    waits until it manages a window (below)
# What they started ends with the script however it ends, the window manager before the server.
display_pids=()
display_fifo=
end_display() {
  local pid
  for pid in "${display_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$display_fifo" ] || rm -f "$display_fifo"
}

start_xvfb() {
  local display=
  trap end_display EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  display_fifo=$(mktemp -u) && mkfifo "$display_fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$display_fifo" >/dev/null 2>&1 &
  display_pids=("$!" "${display_pids[@]}")
  read -r -t "$(scaled 30)" display <"$display_fifo" || true
  if [ -z "$display" ]; then
    echo "$2: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$display
}

start_window_manager() {
  "$@" >/dev/null 2>&1 &
  display_pids=("$!" "${display_pids[@]}")
}

# A window manager may announce itself before it has finished starting, and a window mapped in
# between can stay unmanaged for good (seen in one start of seven on a busy machine), so a probe
# window of our own is mapped, a fresh one each second, until one is managed; then it goes.
#   window_manager_ready NAME   (status 1, with a word on stderr, when none was managed in time)
window_manager_ready() {
  local probe status attempt
  managed() { wmctrl -l 2>/dev/null | grep -q .; }
  unmanaged() { ! managed; }
  for attempt in $(seq 20); do
    xmessage -name window-manager-probe probe >/dev/null 2>&1 &
    probe=$!
    status=0
    wait_until 1 managed || status=1
    kill "$probe" 2>/dev/null || true
    wait "$probe" 2>/dev/null || true
    wait_until 5 unmanaged || true
    [ "$status" = 1 ] || return 0
  done
  # A busy machine may take longer: the command runs all the same, and its own waits tell.
  echo "$1 manages no window yet" >&2
  return 1
}
