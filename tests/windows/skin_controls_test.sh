#!/usr/bin/env bash
# The skin on Project1's button, popup menus and system boxes under Wine, on the display
# with_display.sh made:
#   skin_controls_test.sh CASE
# Environment: WINE_TEST_BUILD (the build folder), PROGRAM (Project1.exe), PROBE (probe.exe),
# SKIN_PROBE (skin_probe.exe), HOOK_PROGRAM (skin_hook_program.exe: Project1 with a trigger window
# of the tests' own), SKIN (the carried skin as a packed file, for the expected colours), ICON
# (the program's icon file).
# Looks are read off the X screen (a PPM capture) and checked by skin_probe against the skin's
# own pictures; the pointer and keys are real X events from xdotool.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
chinese=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
# The resolution cases run where the form's font is DejaVu Sans on both builds, as the Linux
# build's own test runs: a Chinese locale gives it a Chinese font, a pixel higher at some sizes.
neutral=(env LANG=C.UTF-8 LC_ALL=C.UTF-8)
program_locale=("${chinese[@]}")
. "$here/wine_checks.sh"
test_case=$1
: "${WINE_TEST_BUILD:?}" "${PROGRAM:?}" "${PROBE:?}" "${SKIN_PROBE:?}" "${HOOK_PROGRAM:?}" "${SKIN:?}" "${ICON:?}"

open_case
restore_after_case() {
  [ -f "$work/user.reg.saved" ] && cp "$work/user.reg.saved" "$WINEPREFIX/user.reg"
}

mkdir "$work/app" "$work/current"
cp "$SKIN" "$work/skin.asz"
cp "$ICON" "$work/icon.ico"
printf '<html><head><title>Wine</title></head><body>page</body></html>' >"$work/app/index.html"

start_program() {  # EXECUTABLE
  cp "$1" "$work/app/Project1.exe"
  (cd "$work/current" && exec "${program_locale[@]}" WINEDEBUG="${program_debug:-$WINEDEBUG}" wine "$work/app/Project1.exe" </dev/null >"$work/program.out" 2>&1) &
  program_pid=$!
}
skin_probe() { "${chinese[@]}" wine "$SKIN_PROBE" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
# Whether the screen shows LOOK (skin_probe's look arguments), looking up to twenty times.
expect_look() {  # DESCRIPTION LOOK...
  local what=$1 verdict=
  shift
  for _ in $(seq "$(tries 10 0.5)"); do
    import -window root -depth 8 "$work/screen.ppm" 2>/dev/null || true
    verdict=$(skin_probe look 'Z:'"$work/screen.ppm" 'Z:'"$work/skin.asz" "$@") && return 0
    sleep 0.5
  done
  fail "$what: $verdict"
}
close_main_window() { wmctrl -i -c "$(field xid "$1")"; }
# The prefix's screen resolution for the programs started after it.
set_resolution() {  # DPI
  cp "$WINEPREFIX/user.reg" "$work/user.reg.saved"
  "${chinese[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    >/dev/null 2>&1 || fail "LogPixels not set"
}
# The resolution table's line for DPI (tests/common/high_dpi_cases.txt, which the Linux build's
# test reads too) into width, height, inset_x, inset_y, check_width, check_height, button_width,
# button_height and font.
read_resolution_case() {  # DPI
  read -r _ _ width height inset_x inset_y check_width check_height button_width button_height \
    font < <(grep "^$1 " "$here/../common/high_dpi_cases.txt") || { fail "no case for $1 dpi"; exit 1; }
}
# The probe's report of the main window against one line of the resolution table: outer size,
# client inset, the two controls' sizes at the client area's top right, their fonts.
expect_window_at() {  # WHEN REPORT "W H" "X Y" "CHECK_W CHECK_H" "BUTTON_W BUTTON_H" FONT
  local report=$2 client_width
  expect_eq "$1: outer size" "$(field window "$report" | cut -d' ' -f3,4)" "$3"
  expect_eq "$1: client inset" "$(field inset "$report")" "$4"
  client_width=$(field client "$report" | cut -d' ' -f1)
  expect_eq "$1: check box size" "$(field checkbox "$report" | cut -d' ' -f3,4)" "$5"
  expect_eq "$1: button size" "$(field button "$report" | cut -d' ' -f3,4)" "$6"
  # Anchored to the top right as the design size, scaled, says: the check box's right edge 9
  # scaled pixels from the client area's, as far as its left edge from the button's right one.
  local check_left button_left
  check_left=$(field checkbox "$report" | cut -d' ' -f1)
  button_left=$(field button "$report" | cut -d' ' -f1)
  [ -n "$check_left" ] && [ -n "$button_left" ] &&
    [ "$((check_left + ${5% *}))" -lt "$client_width" ] &&
    [ "$((button_left + ${6% *}))" -lt "$check_left" ] ||
    fail "$1: controls not at the top right: $report"
  skin_probe trigger 4 >/dev/null || fail "no trigger window"
  local fonts=
  for _ in $(seq "$(tries 5 0.1)"); do
    fonts=$(tr -d '\r' <"$work/program.out" | { grep '^font ' || true; } | tail -n 2 | sort | tr '\n' ';')
    [ "$(grep -o ';' <<<"$fonts" | wc -l)" -ge 2 ] && break
    sleep 0.1
  done
  expect_eq "$1: font heights" "$fonts" "font button $7;font checkbox $7;"
}

case "$test_case" in
  button_states)
    start_program "$PROGRAM"
    window=$(main_window) || exit 1
    read -r x y <<<"$(field button "$window" | cut -d' ' -f5,6)"
    [ -n "$x" ] || { fail "no push button: $window"; exit 1; }
    xdotool mousemove 0 0
    expect_look "normal" button normal
    expect_look "no focus rectangle" focus off
    xdotool mousemove "$x" "$y"
    expect_look "hot under the pointer" button hot
    xdotool mousedown 1
    expect_look "pressed while held" button pressed
    # Released away from the button: no click; it has the focus now.
    xdotool mousemove 0 0 mouseup 1
    expect_look "normal again" button normal
    expect_look "focus rectangle" focus on
    skin_probe disable >/dev/null || fail "cannot disable the button"
    expect_look "disabled" button disabled
    close_main_window "$window"
    expect_exit_code 0
    ;;
  button_clicks)
    # Still a push button: a click, and Space or Enter while it has the focus, each append the list
    # once.
    etc="$WINEPREFIX/drive_c/windows/system32/drivers/etc"
    hosts_before=$'127.0.0.1 localhost\r\n'
    printf '%s' "$hosts_before" >"$etc/hosts"
    printf '0.0.0.0 ads.example\n' >"$work/current/hosts.ini"
    block=$'\r\n0.0.0.0 ads.example\r\n\r\n'
    start_program "$PROGRAM"
    window=$(main_window) || exit 1
    read -r x y <<<"$(field button "$window" | cut -d' ' -f5,6)"
    expected="$hosts_before"
    expect_hosts() {  # AFTER
      for _ in $(seq "$(tries 10 0.1)"); do [ "$(od -c <"$etc/hosts")" == "$(printf '%s' "$expected" | od -c)" ] && break; sleep 0.1; done
      cmp -s "$etc/hosts" <(printf '%s' "$expected") || fail "hosts after $1: $(od -c <"$etc/hosts")"
    }
    xdotool mousemove "$x" "$y" click 1
    expected+="$block"
    expect_hosts "a click"
    # The focus without a click: pressed, then released away from the button. The key's click
    # gives the page the focus.
    for key in space Return; do
      xdotool mousemove "$x" "$y" mousedown 1
      expect_look "pressed before the release away" button pressed
      xdotool mousemove 0 0 mouseup 1
      expect_look "focus after a press" focus on
      xdotool key "$key"
      expected+="$block"
      expect_hosts "$key"
    done
    expect_eq "message box" "$(probe box 2)" ""
    close_main_window "$window"
    expect_exit_code 0
    ;;
  focus_cues)
    # The focus mark shows while the window shows focus cues: the system hides them after mouse
    # use and shows them again once the keyboard is used.
    start_program "$PROGRAM"
    window=$(main_window) || exit 1
    read -r x y <<<"$(field button "$window" | cut -d' ' -f5,6)"
    [ -n "$x" ] || { fail "no push button: $window"; exit 1; }
    xdotool mousemove "$x" "$y" mousedown 1
    expect_look "pressed" button pressed
    xdotool mousemove 0 0 mouseup 1
    expect_look "focus mark while focus cues show" focus on
    skin_probe focus_cues hide >/dev/null || fail "cannot hide the focus cues"
    expect_look "no focus mark while focus cues are hidden" focus off
    skin_probe focus_cues show >/dev/null || fail "cannot show the focus cues"
    expect_look "focus mark again" focus on
    close_main_window "$window"
    expect_exit_code 0
    ;;
  menu)
    # The window menu (Alt+Space) is a popup menu of the program's thread.
    start_program "$PROGRAM"
    window=$(main_window) || exit 1
    # The keys go to the active window: the form, once the window manager has activated it.
    xid=$(field xid "$window")
    for _ in $(seq "$(tries 5 0.1)"); do [ "$(xdotool getactivewindow 2>/dev/null)" == "$((xid))" ] && break; sleep 0.1; done
    expect_eq "active X window" "$(xdotool getactivewindow 2>/dev/null)" "$((xid))"
    xdotool key alt+space
    expect_look "popup menu frame" menu skinned
    expect_look "popup menu cut to the skin's picture" menu_shape skinned
    # Out of the menu, and out of menu mode.
    xdotool key Escape
    menu_gone() {
      import -window root -depth 8 "$work/screen.ppm" 2>/dev/null &&
        ! skin_probe look 'Z:'"$work/screen.ppm" 'Z:'"$work/skin.asz" menu skinned >/dev/null
    }
    wait_until 10 menu_gone || fail "the popup menu stayed open"
    xdotool key Escape
    close_main_window "$window"
    expect_exit_code 0
    ;;
  high_dpi_*)
    # At each resolution of the table both builds share, the window, its frame, its controls and
    # their fonts grow by the form font's text height there over 13. The prefix's resolution is
    # put back after the case.
    dpi=${test_case#high_dpi_}
    read_resolution_case "$dpi"
    set_resolution "$dpi"
    program_locale=("${neutral[@]}")
    start_program "$HOOK_PROGRAM"
    window=$(main_window) || exit 1
    expect_window_at "$dpi dpi" "$window" "$width $height" "$inset_x $inset_y" \
      "$check_width $check_height" "$button_width $button_height" "$font"
    # The caption's icon at a size the icon holds no image of comes from the next larger one.
    scale=$(awk -v dpi="$dpi" '$1 == dpi { print $2 / 13 }' "$here/../common/high_dpi_cases.txt")
    expect_look "caption icon at $dpi dpi" icon "$scale" 'Z:'"$work/icon.ico"
    close_main_window "$window"
    expect_exit_code 0
    ;;
  control_text_*)
    # The controls' Chinese captions are drawn as characters, not as a missing font's empty boxes,
    # where the program shows them: in a Chinese locale (in another, the ANSI code page has no
    # Chinese and the captions read "??").
    dpi=${test_case#control_text_}
    set_resolution "$dpi"
    start_program "$PROGRAM"
    window=$(main_window) || exit 1
    xdotool mousemove 0 0
    expect_look "$dpi dpi: the check box's caption" text checkbox
    expect_look "$dpi dpi: the button's caption" text button
    close_main_window "$window"
    expect_exit_code 0
    ;;
  start_scale)
    # The system's resolution is 96 dpi, but the monitor the stored place falls on is at 144 (the
    # per-monitor function's stand-in says so): the window starts laid out for 144, as one
    # started at 144 dpi is.
    read_resolution_case 144
    set_resolution 96
    echo 144 >"$work/current/monitor_dpi.txt"
    program_locale=("${neutral[@]}")
    start_program "$HOOK_PROGRAM"
    window=$(main_window) || exit 1
    expect_eq "place" "$(field window "$window" | cut -d' ' -f1,2)" "192 115"
    expect_window_at "a monitor at 144 dpi" "$window" "$width $height" "$inset_x $inset_y" \
      "$check_width $check_height" "$button_width $button_height" "$font"
    close_main_window "$window"
    expect_exit_code 0
    ;;
  dpi_changed)
    # Started at 96 dpi, then told (as Windows tells a per-monitor aware window moved to another
    # screen) that it is now at 192: it takes the rectangle suggested and lays itself out again
    # as a window started at 192 dpi is.
    read_resolution_case 192
    set_resolution 96
    program_locale=("${neutral[@]}")
    start_program "$HOOK_PROGRAM"
    window=$(main_window) || exit 1
    skin_probe trigger 5 192 $(((height << 16) | width)) >/dev/null || fail "no trigger window"
    took_rectangle() { [ "$(field window "$(probe window)")" == "100 60 $width $height" ]; }
    wait_until 5 took_rectangle || true
    window=$(probe window)
    expect_eq "suggested rectangle taken" "$(field window "$window")" "100 60 $width $height"
    expect_window_at "the change to 192 dpi" "$window" "$width $height" "$inset_x $inset_y" \
      "$check_width $check_height" "$button_width $button_height" "$font"
    close_main_window "$window"
    expect_exit_code 0
    ;;
  dialogs)
    start_program "$HOOK_PROGRAM"
    window=$(main_window) || exit 1
    skin_probe trigger 1 >/dev/null || fail "no trigger window"
    expect_look "unowned box" dialog Unowned skinned
    expect_look "unowned box's text on the skin's colour" dialog_text Unowned skinned
    skin_probe close Unowned >/dev/null || fail "cannot close the unowned box"
    skin_probe trigger 2 >/dev/null || fail "no trigger window"
    expect_look "owned box" dialog Owned standard
    expect_look "owned box's text on the system's colour" dialog_text Owned standard
    skin_probe close Owned >/dev/null || fail "cannot close the owned box"
    close_main_window "$window"
    expect_exit_code 0
    ;;
  shutdown)
    # While the skin is on, a new popup menu window is framed and the thread's window hook sees it
    # made; once the program has ended its loop and its window, neither: the hook went with the
    # skin. Wine's trace of hook calls tells which windows a hook saw made (HCBT_CREATEWND is 3).
    program_debug=+hook start_program "$HOOK_PROGRAM"
    window=$(main_window) || exit 1
    skin_probe trigger 3 >/dev/null || fail "no trigger window"
    for _ in $(seq "$(tries 5 0.1)"); do grep -aq "while skinned: new" "$work/program.out" && break; sleep 0.1; done
    close_main_window "$window"
    expect_exit_code 0
    events=$(tr -d '\r' <"$work/program.out" | awk '
      /: making a menu window/ { print; next }
      /subclassed/ { print; next }
      /calling hook .* WH_CBT code 3 / { print "hook saw a window made" }' |
      sed -n '/while skinned: making/,$p' | uniq)
    expect_eq "events" "$(grep -v '^hook saw' <<<"$events" | tr '\n' ';')" \
      "while skinned: making a menu window;while skinned: new menu window subclassed 1;after shutdown: making a menu window;after shutdown: new menu window subclassed 0;"
    expect_eq "hook calls for the menu windows" \
      "$(sed -n '/making a menu window/{n;p}' <<<"$events" | tr '\n' ';')" \
      "hook saw a window made;after shutdown: new menu window subclassed 0;"
    ;;
  *)
    echo "unknown case $test_case" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ]
