#!/usr/bin/env bash
# Takes the README's screenshot: the built program with its sample page on a headless display.
#   tools/screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/docs/screenshot.png}")
"$root/tests/gui/with_display.sh" bash -c '
  cd "$1" && ./Project1 & pid=$!
  for _ in $(seq 200); do
    id=$(xdotool search --name "Project1$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && [ "$(xdotool getwindowname "$id")" != Project1 ] && break
    sleep 0.1
  done
  sleep 1.5  # let the page paint
  import -window root -crop 880x580+177+100 "$2"
  kill $pid' _ "$build" "$out"
echo "wrote $out"
