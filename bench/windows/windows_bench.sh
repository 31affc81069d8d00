#!/usr/bin/env bash
# The Windows executables: size on disk for both, and under Wine (x86_64 only: this machine cannot
# run 32-bit code) Project1's start against the floor, a minimal window program
# (bench/windows/floor_window.cpp). Prints one table.
#   bench/windows/windows_bench.sh WIN32_BUILD WIN64_BUILD [TURNS]
# At 96 and at 144 dpi (LogPixels in the benchmark's own Wine prefix), Project1.exe beside the
# sample page and the floor start in alternating turns, TURNS each, on one display (Xvfb +
# openbox) and one persistent wineserver; one turn of each before them warms the server up and is
# shown apart (cold). In each turn window_watch, started first and waited for until it is
# looking, reports the window as soon as it is visible (it looks every 5 ms) and the process's
# private memory once that has settled. Time to window: from the moment the program is started
# to the moment the watcher sees its window. The ratio of the medians, from turns taken side by
# side, is what counts on a busy machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
win32=$(cd "$1" && pwd) win64=$(cd "$2" && pwd) turns=${3:-11}
if [ -z "${DISPLAY:-}" ] || [ -z "${PROJECT1_BENCH_ON_DISPLAY:-}" ]; then
  PROJECT1_BENCH_ON_DISPLAY=1 exec "$root/tests/gui/with_display.sh" "$0" "$@"
fi
# A prefix of its own: the benchmark changes its resolution.
export WINE_TEST_BUILD=$win64/windows-bench
. "$root/tests/windows/wine_env.sh"
. "$root/tests/common/wait.sh"
chinese=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
watch=$win64/bench/windows/window_watch.exe
floor=$win64/bench/windows/floor_window.exe
work=$(mktemp -d "$WINE_TEST_BUILD/run.XXXXXX") || exit 1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
trap 'wineserver -k || true; wineserver -w || true; rm -rf "$work"' EXIT
cp "$win64/Project1.exe" "$floor" "$root/samples/index.html" "$work/"

now_ms() { local now=${EPOCHREALTIME//[!0-9]/}; echo $((now / 1000)); }
looking() { grep -q '^looking' "$1"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
field() { sed -n "s/^$1 //p" "$2" | tr -d '\r'; }
# One turn of EXE, whose window is of CLASS: "MS PRIVATE_BYTES WIDTHxHEIGHT".
turn() {  # EXE CLASS
  local out="$work/watch.out" start shown pid watcher
  "${chinese[@]}" wine "$watch" "$2" "$(scaled 30)" </dev/null >"$out" 2>/dev/null &
  watcher=$!
  wait_until 30 looking "$out" || { echo "the watcher did not start" >&2; return 1; }
  start=$(now_ms)
  (cd "$work" && exec "${chinese[@]}" wine "$1" </dev/null >/dev/null 2>&1) &
  pid=$!
  wait "$watcher" || { echo "no window from $1" >&2; kill "$pid" || true; return 1; }
  shown=$(field shown "$out")
  wmctrl -i -c "$(field xid "$out")"
  wait_until 30 ended "$pid" || { echo "$1 did not end" >&2; kill "$pid" || true; return 1; }
  wait "$pid" || true
  echo "$((shown - start)) $(field private "$out") $(field size "$out" | tr ' ' x)"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
column() { cut -d' ' -f"$2" <<<"$1"; }
mb() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }

size() { [ -f "$1" ] && stat -c %s "$1" || echo "-"; }
printf '\n%-8s %14s\n' "Project1" "size (bytes)"
printf '%-8s %14s\n' "i686" "$(size "$win32/Project1.exe")"
printf '%-8s %14s\n' "x86_64" "$(size "$win64/Project1.exe")"

table=$(printf '%-4s %-9s %-9s %7s %5s %5s %7s %9s %7s %9s\n' dpi program window \
  "median" min max "cold" "private" "time" "memory")
table+=$'\n'$(printf '%-4s %-9s %-9s %7s %5s %5s %7s %9s %7s %9s' "" "" "" "(ms)" "(ms)" "(ms)" \
  "(ms)" "(MB)" "ratio" "(MB more)")
for dpi in 96 144; do
  "${chinese[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" \
    /f >/dev/null 2>&1
  cold_floor=$(turn floor_window.exe FloorWindow) || exit 1
  cold_program=$(turn Project1.exe TForm) || exit 1
  floor_turns=() program_turns=()
  for _ in $(seq "$turns"); do
    floor_turns+=("$(turn floor_window.exe FloorWindow)") || exit 1
    program_turns+=("$(turn Project1.exe TForm)") || exit 1
  done
  echo "$dpi dpi, floor:    ${floor_turns[*]}" >&2
  echo "$dpi dpi, Project1: ${program_turns[*]}" >&2
  floor_ms=$(for t in "${floor_turns[@]}"; do column "$t" 1; done | median)
  floor_bytes=$(for t in "${floor_turns[@]}"; do column "$t" 2; done | median)
  for name in floor Project1; do
    if [ "$name" = floor ]; then rows=("${floor_turns[@]}") cold=$cold_floor; else rows=("${program_turns[@]}") cold=$cold_program; fi
    ms=$(for t in "${rows[@]}"; do column "$t" 1; done | sort -n)
    bytes=$(for t in "${rows[@]}"; do column "$t" 2; done | median)
    this_ms=$(median <<<"$ms")
    table+=$'\n'$(printf '%-4s %-9s %-9s %7s %5s %5s %7s %9s %7s %9s' "$dpi" "$name" \
      "$(column "${rows[0]}" 3)" "$this_ms" "$(head -n1 <<<"$ms")" "$(tail -n1 <<<"$ms")" \
      "$(column "$cold" 1)" "$(mb "$bytes")" \
      "$(awk -v a="$this_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f", a / b }')" \
      "$(mb $((bytes - floor_bytes)))")
  done
done
"${chinese[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f \
  >/dev/null 2>&1
printf '\n%s\n\n' "$table"
echo "Target: Project1 within 1.30 x the floor's time and 6 MB more private memory, at each dpi;" \
  "$turns alternating turns each, load average $(cut -d' ' -f1-3 /proc/loadavg)."
