# Sourced by the Wine test scripts after wine_env.sh: how a case fails, and what the probe says.
# Expects `chinese` (the environment the programs run in), PROBE, `work` (the case's folder, with
# the program's output in program.out) and `program_pid` (the program started).
. "$(dirname "${BASH_SOURCE[0]}")/../common/wait.sh"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # WHAT ACTUAL EXPECTED
  [ "$2" == "$3" ] || fail "$1: got [$2], expected [$3]"
}
# Waits for the program to end and checks its exit code.
expect_exit_code() {
  local code=0
  wait "$program_pid" || code=$?
  program_pid=
  expect_eq "exit code" "$code" "$1"
}
# The two small controls where the window definition puts them, anchored to the client area's top
# right corner: "X Y WIDTH HEIGHT" for a client area CLIENT_WIDTH wide.
button_place() { echo "$(($1 - 130)) 8 65 17"; }
check_box_place() { echo "$(($1 - 58)) 8 49 17"; }
probe() { "${chinese[@]}" wine "$PROBE" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
field() { sed -n "/^$1 /{s/^$1 //p;q}" <<<"$2"; }
# Win32 calls a window visible before the window manager has mapped its X window, and a click
# in between reaches the root window and is lost: REPORT's window once the X server shows it.
shown_on_x() {  # REPORT
  local xid
  xid=$(field xid "$1")
  viewable() { xwininfo -id "$xid" 2>/dev/null | grep -q IsViewable; }
  wait_until 10 viewable && echo "$1"
}
# The main window's report, once it is shown.
main_window() {
  local report
  report=$(probe window) && report=$(shown_on_x "$report") ||
    { fail "no main window"; cat "$work/program.out" >&2; exit 1; }
  echo "$report"
}
# The message box's report, once it is shown; status 1 when none is.
message_box() {
  local report
  report=$(probe box) && shown_on_x "$report"
}
# The case's own folder and Wine server. On exit the programs it started end, the server with
# them, then `restore_after_case` (where a script defines one) puts back what the case changed
# outside its folder, and the folder goes.
open_case() {
  work=$(mktemp -d "${WINE_TEST_BUILD}/wine-test.XXXXXX") || exit 1
  # A case cut off at its time-out never ran its trap: its server, still running, would refuse
  # this case's (and keep the programs it served).
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p
  trap close_case EXIT
}
close_case() {
  local pid
  for pid in "${program_pid:-}" "${editor_pid:-}"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  if declare -F restore_after_case >/dev/null; then restore_after_case || true; fi
  rm -rf "$work"
}
