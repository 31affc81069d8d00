#!/usr/bin/env bash
# Takes the README's screenshot: the built program with its sample page on a headless display.
#   tools/screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/docs/screenshot.png}")
"$root/tests/gui/with_display.sh" bash -c '
  set -euo pipefail
  build=$1 out=$2
  . "$3/tests/common/wait.sh"
  cd "$build" && ./Project1 & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  titled() {
    local id
    id=$(xdotool search --name "Project1$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && [ "$(xdotool getwindowname "$id")" != Project1 ]
  }
  # The page has painted once two pictures in a row are the same.
  shot() { import -window root -crop 880x580+177+100 "ppm:$out.$1.ppm"; }
  painted() {
    shot new
    if [ -e "$out.old.ppm" ] && cmp -s "$out.old.ppm" "$out.new.ppm"; then return 0; fi
    mv "$out.new.ppm" "$out.old.ppm"
    return 1
  }
  wait_until 20 titled
  wait_until 10 painted || true
  convert "$out.old.ppm" -strip "$out"
  rm -f "$out.old.ppm" "$out.new.ppm"' _ "$build" "$out" "$root"
echo "wrote $out"
