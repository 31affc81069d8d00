#!/usr/bin/env bash
# Starts an installed Project1 from an empty folder of its own on the current display and waits
# for its window to show the expected caption (the page's title); ends the program afterwards.
#   show_caption.sh PROGRAM EXPECTED_CAPTION
set -u
program=$1 expected=$2
folder=$(mktemp -d)
(cd "$folder" && exec "$program") &
pid=$!
seen=""
for _ in $(seq 300); do
  for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    seen=$(xdotool getwindowname "$window" 2>/dev/null)
    [ "$seen" = "$expected" ] && break 2
  done
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$folder"
if [ "$seen" != "$expected" ]; then
  echo "show_caption.sh: $program showed \"$seen\", expected \"$expected\"" >&2
  exit 1
fi
