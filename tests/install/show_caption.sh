#!/usr/bin/env bash
# Starts an installed Project1 from an empty folder of its own on the current display and waits
# for its window to show the expected caption (the page's title); ends the program afterwards.
#   show_caption.sh PROGRAM EXPECTED_CAPTION
set -euo pipefail
program=$1 expected=$2
folder=$(mktemp -d)
(cd "$folder" && exec "$program") &
pid=$!
seen=""
. "$(dirname "$0")/../common/wait.sh"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$folder"' EXIT
shows_caption_or_ended() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
    seen=$(xdotool getwindowname "$window" 2>/dev/null || true)
    [ "$seen" != "$expected" ] || return 0
  done
  ! kill -0 "$pid" 2>/dev/null
}
wait_until 30 shows_caption_or_ended || true
if [ "$seen" != "$expected" ]; then
  echo "show_caption.sh: $program showed \"$seen\", expected \"$expected\"" >&2
  exit 1
fi
