# Sourced by the Windows start-up benchmarks (windows_bench.sh, windows32_bench.sh): turns of the
# floor and of Project1.exe in alternation, each watched by window_watch.exe, and each program's
# figures. Expects: root (the sources), WINE_TEST_BUILD's prefix set up (wine_env.sh), floor and
# watch (the floor and the watcher), chinese (the locale's env command), tests/common/wait.sh
# sourced, and TURN_SECONDS (how long one turn may take, on the time-out scale). With
# browser_floor set (the floor that makes the browser control and asks for the page before it
# shows), that floor takes its turns in the same alternation and Project1 is compared with both.

# The turns' folder in the prefix, `work`: Project1.exe of BUILD, the floor and the sample page,
# one persistent wineserver for all turns; both gone at exit.
open_bench_folder() {  # BUILD
  work=$(mktemp -d "$WINE_TEST_BUILD/run.XXXXXX") || exit 1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p
  trap 'wineserver -k || true; wineserver -w || true; rm -rf "$work"' EXIT
  cp "$1/Project1.exe" "$floor" ${browser_floor:+"$browser_floor"} "$root/samples/index.html" \
    "$work/"
}
now_ms() { local now=${EPOCHREALTIME//[!0-9]/}; echo $((now / 1000)); }
looking() { grep -q '^looking' "$1"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
field() { sed -n "s/^$1 //p" "$2" | tr -d '\r'; }
# One turn of EXE, whose window is of CLASS: "MS PRIVATE_BYTES WIDTHxHEIGHT".
turn() {  # EXE CLASS
  local out="$work/watch.out" start shown pid watcher
  "${chinese[@]}" wine "$watch" "$2" "$(scaled "$TURN_SECONDS")" </dev/null >"$out" 2>/dev/null &
  watcher=$!
  wait_until "$TURN_SECONDS" looking "$out" || { echo "the watcher did not start" >&2; return 1; }
  start=$(now_ms)
  (cd "$work" && exec "${chinese[@]}" wine "$1" </dev/null >/dev/null 2>&1) &
  pid=$!
  wait "$watcher" || { echo "no window from $1" >&2; kill "$pid" || true; return 1; }
  shown=$(field shown "$out")
  wmctrl -i -c "$(field xid "$out")"
  wait_until "$TURN_SECONDS" ended "$pid" || { echo "$1 did not end" >&2; kill "$pid" || true; return 1; }
  wait "$pid" || true
  echo "$((shown - start)) $(field private "$out") $(field size "$out" | tr ' ' x)"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
column() { cut -d' ' -f"$2" <<<"$1"; }
ratio() { [ -n "$2" ] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' || echo -; }
mb() { awk -v bytes="$1" 'BEGIN { printf "%.1f", bytes / 1048576 }'; }

# One turn of each to warm the server up (cold), then TURNS of each in alternation. Sets
# cold_floor, cold_program, floor_turns and program_turns (and cold_browser_floor and
# browser_floor_turns with browser_floor).
alternate_turns() {  # TURNS
  cold_floor=$(turn floor_window.exe FloorWindow) || return 1
  if [ -n "${browser_floor:-}" ]; then
    cold_browser_floor=$(turn browser_floor.exe BrowserFloorWindow) || return 1
  fi
  cold_program=$(turn Project1.exe TForm) || return 1
  floor_turns=() browser_floor_turns=() program_turns=()
  for _ in $(seq "$1"); do
    floor_turns+=("$(turn floor_window.exe FloorWindow)") || return 1
    if [ -n "${browser_floor:-}" ]; then
      browser_floor_turns+=("$(turn browser_floor.exe BrowserFloorWindow)") || return 1
    fi
    program_turns+=("$(turn Project1.exe TForm)") || return 1
  done
}

# Each floor's figures and Project1's, a line each: "NAME MEDIAN_MS MIN_MS MAX_MS COLD_MS
# PRIVATE_MB TIME_RATIO BROWSER_FLOOR_TIME_RATIO MB_MORE WINDOW", the ratios against the floors'
# medians ("-" without the browser floor), the memory against the plain floor's.
program_rows() {
  local name names rows cold ms bytes this_ms floor_ms floor_bytes browser_floor_ms=
  floor_ms=$(for t in "${floor_turns[@]}"; do column "$t" 1; done | median)
  floor_bytes=$(for t in "${floor_turns[@]}"; do column "$t" 2; done | median)
  names=(floor Project1)
  if [ ${#browser_floor_turns[@]} -gt 0 ]; then
    browser_floor_ms=$(for t in "${browser_floor_turns[@]}"; do column "$t" 1; done | median)
    names=(floor browser Project1)
  fi
  for name in "${names[@]}"; do
    if [ "$name" = floor ]; then
      rows=("${floor_turns[@]}") cold=$cold_floor
    elif [ "$name" = browser ]; then
      rows=("${browser_floor_turns[@]}") cold=$cold_browser_floor
    else
      rows=("${program_turns[@]}") cold=$cold_program
    fi
    ms=$(for t in "${rows[@]}"; do column "$t" 1; done | sort -n)
    bytes=$(for t in "${rows[@]}"; do column "$t" 2; done | median)
    this_ms=$(median <<<"$ms")
    echo "$name $this_ms $(head -n1 <<<"$ms") $(tail -n1 <<<"$ms") $(column "$cold" 1)" \
      "$(mb "$bytes") $(ratio "$this_ms" "$floor_ms") $(ratio "$this_ms" "$browser_floor_ms")" \
      "$(mb $((bytes - floor_bytes))) $(column "${rows[0]}" 3)"
  done
}
