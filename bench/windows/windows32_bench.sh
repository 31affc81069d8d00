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
TURN_SECONDS=60
. "$here/turns.sh"
open_bench_folder "$win32"

alternate_turns "$turns" || exit 1
echo "i686 emulated, floor:    ${floor_turns[*]}" >&2
echo "i686 emulated, Project1: ${program_turns[*]}" >&2
printf '\n%-24s %7s %5s %5s %7s %9s %7s %9s\n' "i686 under qemu, 96 dpi" median min max cold \
  private time memory
printf '%-24s %7s %5s %5s %7s %9s %7s %9s\n' "" "(ms)" "(ms)" "(ms)" "(ms)" "(MB)" ratio \
  "(MB more)"
while read -r name ms min max cold private ratio _ more _; do
  printf '%-24s %7s %5s %5s %7s %9s %7s %9s\n' "$name" "$ms" "$min" "$max" "$cold" "$private" \
    "$ratio" "$more"
done < <(program_rows)
echo
echo "$turns alternating turns each, load average $(cut -d' ' -f1-3 /proc/loadavg)."
