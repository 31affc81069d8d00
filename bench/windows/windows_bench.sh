#!/usr/bin/env bash
# The Windows executables: size on disk for both, and under Wine the x86_64 Project1's start
# against two floors: a minimal window program (bench/windows/floor_window.cpp), and one that
# keeps Project1's order, making the browser control and asking for the page before its window
# shows (bench/windows/browser_floor.cpp); the i686 one's, under the emulated 32-bit Wine, is
# windows32_bench.sh's. Prints one table.
#   bench/windows/windows_bench.sh WIN32_BUILD WIN64_BUILD [TURNS]
# At 96 and at 144 dpi (LogPixels in the benchmark's own Wine prefix), Project1.exe beside the
# sample page and the floors start in alternating turns, TURNS each, on one display (Xvfb +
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
browser_floor=$win64/bench/windows/browser_floor.exe
TURN_SECONDS=30
. "$here/turns.sh"
open_bench_folder "$win64"

size() { [ -f "$1" ] && stat -c %s "$1" || echo "-"; }
printf '\n%-8s %14s\n' "Project1" "size (bytes)"
printf '%-8s %14s\n' "i686" "$(size "$win32/Project1.exe")"
printf '%-8s %14s\n' "x86_64" "$(size "$win64/Project1.exe")"

row='%-4s %-9s %-9s %7s %5s %5s %7s %9s %7s %9s %9s'
table=$(printf "$row\n" dpi program window "median" min max "cold" "private" "time" "time" \
  "memory")
table+=$'\n'$(printf "$row" "" "" "" "(ms)" "(ms)" "(ms)" "(ms)" "(MB)" "ratio" "/browser" \
  "(MB more)")
for dpi in 96 144; do
  "${chinese[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" \
    /f >/dev/null 2>&1
  alternate_turns "$turns" || exit 1
  echo "$dpi dpi, floor:    ${floor_turns[*]}" >&2
  echo "$dpi dpi, browser:  ${browser_floor_turns[*]}" >&2
  echo "$dpi dpi, Project1: ${program_turns[*]}" >&2
  while read -r name ms min max cold private ratio browser_ratio more window; do
    table+=$'\n'$(printf "$row" "$dpi" "$name" "$window" "$ms" "$min" "$max" "$cold" "$private" \
      "$ratio" "$browser_ratio" "$more")
  done < <(program_rows)
done
"${chinese[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f \
  >/dev/null 2>&1
printf '\n%s\n\n' "$table"
echo "Target: Project1 within 1.20 x the browser floor's time (\"/browser\") and 6 MB more" \
  "private memory than the plain floor, at each dpi; $turns alternating turns each, load" \
  "average $(cut -d' ' -f1-3 /proc/loadavg)."
