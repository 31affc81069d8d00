# Sourced by the Wine test scripts after wine_env.sh: how a case fails, and what the probe says.
# Expects `chinese` (the environment the programs run in), PROBE, `work` (the case's folder, with
# the program's output in program.out) and `program_pid` (the program started).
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
  local code
  wait "$program_pid"
  code=$?
  program_pid=
  expect_eq "exit code" "$code" "$1"
}
probe() { "${chinese[@]}" wine "$PROBE" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
field() { sed -n "s/^$1 //p" <<<"$2" | head -n 1; }
# The main window's report, once it is shown.
main_window() {
  local report
  report=$(probe window) || { fail "no main window"; cat "$work/program.out" >&2; exit 1; }
  echo "$report"
}
