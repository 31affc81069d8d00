#!/usr/bin/env bash
# The Windows executables: size on disk for both, and under Wine (x86_64 only: this machine cannot
# run 32-bit code) the time from start to the main window shown. Prints one table.
#   bench/windows/windows_bench.sh WIN32_BUILD WIN64_BUILD [TURNS]
# Each turn starts Project1.exe beside the sample page on one display (Xvfb + openbox) and one
# persistent wineserver; the probe, started first and waiting, reports the main window once it is
# visible (it looks every 50 ms). The first turn after the server started (cold) is shown on its
# own; the others give the median (warm).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
win32=$(cd "$1" && pwd) win64=$(cd "$2" && pwd) turns=${3:-7}
if [ -z "${DISPLAY:-}" ] || [ -z "${PROJECT1_BENCH_ON_DISPLAY:-}" ]; then
  PROJECT1_BENCH_ON_DISPLAY=1 exec "$root/tests/gui/with_display.sh" "$0" "$@"
fi
export WINE_TEST_BUILD=$win64
. "$root/tests/windows/wine_env.sh"
chinese=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
work=$(mktemp -d "$win64/wine-bench.XXXXXX") || exit 1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
trap 'wineserver -k || true; wineserver -w || true; rm -rf "$work"' EXIT
cp "$win64/Project1.exe" "$root/samples/index.html" "$work/"

now_ms() { date +%s%3N; }
# One turn: milliseconds from start to the main window shown.
turn() {
  local probe_out="$work/probe.out" start shown pid
  "${chinese[@]}" wine "$win64/tests/windows/probe.exe" window </dev/null >"$probe_out" 2>/dev/null &
  local probe=$!
  # The probe's own start under Wine is not the program's: it is given a second to be looking.
  sleep 1
  start=$(now_ms)
  (cd "$work" && exec "${chinese[@]}" wine Project1.exe </dev/null >/dev/null 2>&1) &
  pid=$!
  wait "$probe" || true
  shown=$(now_ms)
  grep -q '^window ' "$probe_out" || { echo "no window" >&2; kill "$pid" || true; return 1; }
  wmctrl -i -c "$(sed -n 's/^xid //p' "$probe_out" | tr -d '\r')"
  wait "$pid" || true
  echo $((shown - start))
}

cold=$(turn) || exit 1
warm=()
for _ in $(seq "$turns"); do warm+=("$(turn)") || exit 1; done
median=$(printf '%s\n' "${warm[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
size() { [ -f "$1" ] && stat -c %s "$1" || echo "-"; }

printf '\n%-8s %14s %22s %22s\n' "Project1" "size (bytes)" "to window, cold (ms)" "to window, warm (ms)"
printf '%-8s %14s %22s %22s\n' "i686" "$(size "$win32/Project1.exe")" "cannot run here" "cannot run here"
printf '%-8s %14s %22s %22s\n' "x86_64" "$(size "$win64/Project1.exe")" "$cold" "$median (${turns} turns)"
printf '\nwarm turns: %s\n' "${warm[*]}"
