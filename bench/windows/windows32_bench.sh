#!/usr/bin/env bash
# The i686 Project1.exe's start under 32-bit Wine in qemu's user-mode emulator
# (tests/windows/wine32_setup.sh), against the floor, the minimal window program of bench/windows
# built for i686, under the same emulator in the same run. Prints one table.
#   bench/windows/windows32_bench.sh WIN32_BUILD [TURNS]
# Project1.exe beside the sample page and the floor start in alternating turns, TURNS each, at
# 96 dpi, on one display (Xvfb + openbox) and one persistent wineserver; one turn of each before
# them warms the server up and is shown apart (cold). In each turn the i686 window_watch, started
# first and waited for until it is looking, reports the window as soon as it is visible and the
# process's private memory once that has settled. Under the emulator that memory is the qemu
# process's (the guest's and qemu's own, its translated code among it): only the difference from
# the floor says something about the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
win32=$(cd "$1" && pwd) turns=${2:-7}
if [ -z "${DISPLAY:-}" ] || [ -z "${PROJECT1_BENCH_ON_DISPLAY:-}" ]; then
  PROJECT1_BENCH_ON_DISPLAY=1 exec "$root/tests/gui/with_display.sh" "$0" "$@"
fi
watch=$win32/bench/windows/window_watch.exe
floor=$win32/bench/windows/floor_window.exe
# The floor and the watcher are the x86_64 benchmark's programs, built for i686 by `make
# windows-all`; without them there is nothing to compare with, which is said, not hidden.
for needed in "$win32/Project1.exe" "$watch" "$floor"; do
  if [ ! -f "$needed" ]; then
    echo "windows32_bench.sh: not run, $needed has not been built (make windows-all)" >&2
    exit 0
  fi
done
# A prefix of its own, for the 32-bit Wine.
export WINE_TEST_BUILD=$win32/windows-bench
mkdir -p "$WINE_TEST_BUILD" && echo win32 >"$WINE_TEST_BUILD/wine_arch"
. "$root/tests/windows/wine_env.sh"
. "$root/tests/common/wait.sh"
chinese=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
work=$(mktemp -d "$WINE_TEST_BUILD/run.XXXXXX") || exit 1
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p
trap 'wineserver -k || true; wineserver -w || true; rm -rf "$work"' EXIT
cp "$win32/Project1.exe" "$floor" "$root/samples/index.html" "$work/"

now_ms() { local now=${EPOCHREALTIME//[!0-9]/}; echo $((now / 1000)); }
looking() { grep -q '^looking' "$1"; }
field() { sed -n "s/^$1 //p" "$2" | tr -d '\r'; }
# One turn of EXE, whose window is of CLASS: "MS PRIVATE_BYTES".
turn() {  # EXE CLASS
  local out="$work/watch.out" start shown pid watcher
  "${chinese[@]}" wine "$watch" "$2" "$(scaled 60)" </dev/null >"$out" 2>/dev/null &
  watcher=$!
  wait_until 60 looking "$out" || { echo "the watcher did not start" >&2; return 1; }
  start=$(now_ms)
  (cd "$work" && exec "${chinese[@]}" wine "$1" </dev/null >/dev/null 2>&1) &
  pid=$!
  wait "$watcher" || { echo "no window from $1" >&2; kill "$pid" || true; return 1; }
  shown=$(field shown "$out")
  wmctrl -i -c "$(field xid "$out")"
  wait "$pid" || true
  echo "$((shown - start)) $(field private "$out")"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
column() { cut -d' ' -f"$2" <<<"$1"; }
mb() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }

cold_floor=$(turn floor_window.exe FloorWindow) || exit 1
cold_program=$(turn Project1.exe TForm) || exit 1
floor_turns=() program_turns=()
for _ in $(seq "$turns"); do
  floor_turns+=("$(turn floor_window.exe FloorWindow)") || exit 1
  program_turns+=("$(turn Project1.exe TForm)") || exit 1
done
echo "i686 emulated, floor:    ${floor_turns[*]}" >&2
echo "i686 emulated, Project1: ${program_turns[*]}" >&2
floor_ms=$(for t in "${floor_turns[@]}"; do column "$t" 1; done | median)
floor_bytes=$(for t in "${floor_turns[@]}"; do column "$t" 2; done | median)
printf '\n%-24s %7s %5s %5s %7s %9s %7s %9s\n' "i686 under qemu, 96 dpi" median min max cold \
  private time memory
printf '%-24s %7s %5s %5s %7s %9s %7s %9s\n' "" "(ms)" "(ms)" "(ms)" "(ms)" "(MB)" ratio \
  "(MB more)"
for name in floor Project1; do
  if [ "$name" = floor ]; then rows=("${floor_turns[@]}") cold=$cold_floor; else rows=("${program_turns[@]}") cold=$cold_program; fi
  ms=$(for t in "${rows[@]}"; do column "$t" 1; done | sort -n)
  bytes=$(for t in "${rows[@]}"; do column "$t" 2; done | median)
  this_ms=$(median <<<"$ms")
  printf '%-24s %7s %5s %5s %7s %9s %7s %9s\n' "$name" "$this_ms" "$(head -n1 <<<"$ms")" \
    "$(tail -n1 <<<"$ms")" "$(column "$cold" 1)" "$(mb "$bytes")" \
    "$(awk -v a="$this_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f", a / b }')" \
    "$(mb $((bytes - floor_bytes)))"
done
echo
echo "$turns alternating turns each, load average $(cut -d' ' -f1-3 /proc/loadavg)."
