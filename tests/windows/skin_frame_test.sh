#!/usr/bin/env bash
# One test of the skinned frame of the x86_64 Project1.exe under Wine, on the display
# with_display.sh made:
#   skin_frame_test.sh CASE
# Environment: WINE_TEST_BUILD (the build folder), PROGRAM (Project1.exe), PROBE (probe.exe),
# CHECK (skin_frame_check.exe), SKIN (the carried skin as a file).
# The window's pixels are taken from the X screen (ImageMagick's import) and checked against the
# skin's own pictures by skin_frame_check; pointer input is real X input from xdotool; the window's
# place and size come from the probe.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
test_case=$1
: "${WINE_TEST_BUILD:?}" "${PROGRAM:?}" "${PROBE:?}" "${CHECK:?}" "${SKIN:?}"
. "$here/wine_env.sh"
# A Chinese Windows (ANSI code page 936). Wine names files in the locale's character set: a
# Chinese UTF-8 locale of our own, compiled once into the build folder, holds the Chinese folder
# names whether or not the machine has that locale.
locales="$WINE_TEST_BUILD/locales"
if [ ! -e "$locales/zh_CN.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$locales"
  (flock 9 && [ -e "$locales/zh_CN.UTF-8/LC_CTYPE" ] ||
    localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" 2>/dev/null || true) 9>"$locales.lock"
fi
chinese=(env LOCPATH="$locales" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)

. "$here/wine_checks.sh"

open_case
drive_e="$WINEPREFIX/dosdevices/e:"
restore_after_case() {
  if [ -L "$drive_e" ] && [ "$(readlink "$drive_e")" == "$work/e" ]; then rm -f "$drive_e"; fi
}

mkdir "$work/app"
cp "$PROGRAM" "$work/app/Project1.exe"
printf '<html><head><title>Wine</title></head><body>page</body></html>' >"$work/app/index.html"
# What the screen shows where no window is: the corners the skin leaves see-through show it.
background=5a3c8c
xsetroot -solid "#$background"

start_program() {
  (cd "$work/app" && exec "${chinese[@]}" wine "$work/app/Project1.exe" </dev/null >"$work/program.out" 2>&1) &
  program_pid=$!
}
win_path() { winepath -w "$1" 2>/dev/null; }
# skin_frame_check's output, and its exit status.
check() {
  local output status=0
  output=$(wine "$CHECK" "$(win_path "$SKIN")" "$@" </dev/null 2>&1) || status=$?
  printf '%s\n' "${output//$'\r'/}"
  return $status
}
# The window's outer rectangle as the screen shows it, as a bitmap: SHOT_NAME X Y WIDTH HEIGHT.
shot() {
  import -window root -crop "$4x$5+$2+$3" +repage "BMP3:$work/$1.bmp" 2>/dev/null
  win_path "$work/$1.bmp"
}
# Runs a check on fresh pictures of the window until it passes (the window may not have painted
# yet), reporting its last failures: CHECK WINDOW_REPORT ARGUMENT.
expect_look() {
  local geometry output
  read -r -a geometry <<<"$(field window "$2")"
  for _ in $(seq "$(tries 10 0.25)"); do
    output=$(check "$1" "$(shot look "${geometry[@]}")" "$3") && return 0
    sleep 0.25
  done
  fail "$1 $3: $output"
}
# Screen point of a caption button's middle: BUTTON WINDOW_REPORT.
button_at() {
  local geometry at
  read -r -a geometry <<<"$(field window "$2")"
  read -r -a at <<<"$(check place "$1" "${geometry[2]}")"
  echo "$((geometry[0] + at[0])) $((geometry[1] + at[1]))"
}
x_state() { xprop -id "$(field xid "$1")" _NET_WM_STATE 2>/dev/null; }

case "$test_case" in
  look)
    start_program
    window=$(main_window) || exit 1
    expect_eq "window place and size" "$(field window "$window")" "192 115 850 550"
    xdotool mousemove 5 5
    expect_look skinned "$window" "$background"
    # The client area is what the skin's frame leaves; the controls keep their place in it.
    read -r client_width client_height <<<"$(field client "$window")"
    expect_eq "button" "$(field button "$window" | cut -d' ' -f1-4)" \
      "$(button_place "$client_width")"
    [ "$client_height" -gt 400 ] || fail "client height $client_height"
    wmctrl -i -c "$(field xid "$window")"
    expect_exit_code 0
    ;;
  hot)
    start_program
    window=$(main_window) || exit 1
    for button in close maximize minimize; do
      xdotool mousemove $(button_at "$button" "$window")
      expect_look hot "$window" "$button"
    done
    xdotool mousemove 5 5
    expect_look skinned "$window" "$background"
    wmctrl -i -c "$(field xid "$window")"
    expect_exit_code 0
    ;;
  move_resize)
    # PART X Y (pressed there, in the window) DX DY (dragged by) = the outer rectangle afterwards.
    while read -r part x y dx dy expected; do
      start_program
      window=$(main_window) || exit 1
      xdotool mousemove $((192 + x)) $((115 + y)) mousedown 1
      to_x=$((192 + x + dx)) to_y=$((115 + y + dy))
      # The window manager follows the pointer once it has taken it over: move until it has.
      for _ in $(seq "$(tries 4 0.1)"); do
        xdotool mousemove $((to_x - 1)) "$to_y" mousemove "$to_x" "$to_y"
        [ "$(field window "$(probe window)")" == "$expected" ] && break
        sleep 0.1
      done
      xdotool mouseup 1
      expect_eq "$part dragged" "$(field window "$(probe window)")" "$expected"
      wmctrl -i -c "$(field xid "$window")"
      expect_exit_code 0
    done <<'CASES'
caption 300 12 50 40 242 155 850 550
left_edge 1 300 30 0 222 115 820 550
right_edge 848 300 -100 0 192 115 750 550
bottom_edge 400 548 0 -50 192 115 850 500
bottom_right_corner 846 546 -50 -60 192 115 800 490
CASES
    ;;
  scroll_bar)
    # Made lower than its controls reach, the form shows the system's vertical scroll bar right of
    # its client area, inside the skin's frame; a click on its down arrow scrolls a line of 8
    # pixels, and every child of the form moves by it, the page too.
    start_program
    window=$(main_window) || exit 1
    read -r client_width client_height <<<"$(field client "$window")"
    border=$(((850 - client_width) / 2))
    caption=$((550 - client_height - border))
    xdotool mousemove 592 663 mousedown 1
    for _ in $(seq "$(tries 4 0.1)"); do
      xdotool mousemove 591 160 mousemove 592 160
      [ "$(field window "$(probe window)" | cut -d' ' -f4)" -lt 60 ] && break
      sleep 0.1
    done
    xdotool mouseup 1
    window=$(probe window)
    read -r client_width client_height <<<"$(field client "$window")"
    [ "$client_width" -lt $((850 - 2 * border)) ] ||
      fail "no room for the scroll bar: client $client_width"
    top=$(field button "$window" | cut -d' ' -f2)
    page_top=$(field page "$window" | cut -d' ' -f2)
    [ -n "$page_top" ] || fail "no page in the form: $window"
    # The down arrow: the scroll bar's lower end, right of the client area.
    xdotool mousemove $((192 + border + client_width + 8)) $((115 + caption + client_height - 3))
    xdotool click 1
    scrolled() { [ "$(field button "$(probe window)" | cut -d' ' -f2)" -lt "$top" ]; }
    wait_until 4 scrolled ||
      fail "the controls did not scroll: button at $(field button "$(probe window)")"
    window=$(probe window)
    expect_eq "button's top after a line" "$(field button "$window" | cut -d' ' -f2)" $((top - 8))
    expect_eq "page's top after a line" "$(field page "$window" | cut -d' ' -f2)" $((page_top - 8))
    wmctrl -i -c "$(field xid "$window")"
    expect_exit_code 0
    ;;
  caption_buttons)
    # Close ends the program; maximize and minimize change the window's state.
    for button in close maximize minimize; do
      start_program
      window=$(main_window) || exit 1
      xdotool mousemove $(button_at "$button" "$window") click 1
      case "$button" in
        close)
          expect_exit_code 0
          continue
          ;;
        maximize) wanted=_NET_WM_STATE_MAXIMIZED_HORZ ;;
        minimize) wanted=_NET_WM_STATE_HIDDEN ;;
      esac
      for _ in $(seq "$(tries 10 0.25)"); do
        x_state "$window" | grep -q "$wanted" && break
        # Minimised, the form is hidden: its X window goes away.
        [ "$button" == minimize ] && xwininfo -id "$(field xid "$window")" 2>/dev/null |
          grep -q IsUnMapped && break
        sleep 0.25
      done
      if [ "$button" == maximize ]; then
        x_state "$window" | grep -q "$wanted" || fail "not maximized: $(x_state "$window")"
        read -r _ _ width _ <<<"$(field window "$(probe window)")"
        [ "$width" -gt 850 ] || fail "maximized to a width of $width"
      else
        { x_state "$window" | grep -q "$wanted" ||
          xwininfo -id "$(field xid "$window")" 2>/dev/null | grep -q IsUnMapped; } ||
          fail "not minimized: $(x_state "$window")"
      fi
      kill "$program_pid" 2>/dev/null || true
      wait "$program_pid" 2>/dev/null || true
      program_pid=
    done
    ;;
  maximized)
    # Maximised, the window has square corners: nothing below it shows through the skin's
    # see-through corners.
    start_program
    window=$(main_window) || exit 1
    xdotool mousemove $(button_at maximize "$window") click 1
    for _ in $(seq "$(tries 10 0.25)"); do
      x_state "$window" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ &&
        [ "$(field window "$(probe window)" | cut -d' ' -f3)" -gt 850 ] && break
      sleep 0.25
    done
    x_state "$window" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "not maximized"
    xdotool mousemove 400 400
    expect_look maximized "$(probe window)" "$background"
    wmctrl -i -c "$(field xid "$window")"
    expect_exit_code 0
    ;;
  damaged_skin)
    # The stored skin folder is on drive E:; there the skin's file is damaged.
    if [ -e "$drive_e" ]; then
      fail "drive E: is taken in the prefix"
      exit 1
    fi
    mkdir "$work/e"
    ln -s "$work/e" "$drive_e"
    "${chinese[@]}" wine "$CHECK" - damage 'E:' 'MacMetal (internal)' </dev/null ||
      fail "the damaged skin could not be put in place"
    start_program
    box=$(message_box) || { fail "no message box"; exit 1; }
    expect_eq "box caption" "$(field caption "$box")" "Error"
    expect_eq "box owner" "$(field owner "$box")" TApplication
    [[ "$(field text "$box")" == *"Loaded data is not a packed AlphaSkin file"* ]] ||
      fail "box text: $(field text "$box")"
    at=$(field ok "$box" | cut -d' ' -f1,2)
    xdotool mousemove ${at% *} ${at#* } click 1
    window=$(main_window) || exit 1
    expect_eq "window place and size" "$(field window "$window")" "192 115 850 550"
    xdotool mousemove 5 5
    expect_look standard "$window" -
    wmctrl -i -c "$(field xid "$window")"
    expect_exit_code 0
    ;;
  *)
    echo "unknown case $test_case" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ]
