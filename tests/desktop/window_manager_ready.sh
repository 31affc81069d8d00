# Sourced by the desktop display scripts once their window manager is started: waits until it
# manages a window. A window manager may announce itself before it has finished starting, and a
# window mapped in between can stay unmanaged, so a probe window of our own is mapped, a fresh one
# each second, until one is managed; then it goes. Needs tests/common/wait.sh.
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
