#!/usr/bin/env bash
# One test of the x86_64 Project1.exe under Wine, on the display with_display.sh made:
#   program_test.sh CASE
# Environment: WINE_TEST_BUILD (the build folder), PROGRAM (Project1.exe), PROBE (probe.exe),
# STAND_IN (Project1 with a stand-in for the browser control, stand_in_program.exe).
# The program runs in the build folder's own Wine prefix, in a fresh folder holding it and a
# page; a persistent wineserver serves every Wine process of the test. The probe, a Windows
# program of ours in the same prefix, reads Project1's windows through Win32; clicks are real X
# pointer events from xdotool; the X side is checked with xprop.
# Exit status: 0 passed, 1 failed, 77 skipped (the machine does not permit a mount namespace).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
# A Chinese Windows: the ANSI code page is 936, which holds the controls' captions.
chinese=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
test_case=$1
: "${WINE_TEST_BUILD:?}" "${PROGRAM:?}" "${PROBE:?}" "${STAND_IN:?}"
# Cases that mount over the prefix's etc folder run in a private mount namespace, with their own
# wineserver inside it (Wine's server opens files on its clients' behalf).
case "$test_case" in
  hosts_read_only | disk_full)
    if [ -z "${PROJECT1_IN_NAMESPACE:-}" ]; then
      unshare -m mount -t tmpfs -o size=4k tmpfs /mnt 2>/dev/null || {
        echo "SKIPPED: no private mount namespace here" >&2
        exit 77
      }
      PROJECT1_IN_NAMESPACE=1 exec unshare -m "$0" "$@"
    fi
    ;;
esac

. "$here/wine_checks.sh"

etc="$WINEPREFIX/drive_c/windows/system32/drivers/etc"
open_case
restore_after_case() {
  if [ -d "$work/etc.saved" ]; then
    rm -rf "$etc"
    mv "$work/etc.saved" "$etc"
  fi
}

mkdir "$work/app" "$work/current"
case "$test_case" in
  stand_in_*) cp "$STAND_IN" "$work/app/Project1.exe" ;;
  *) cp "$PROGRAM" "$work/app/Project1.exe" ;;
esac
printf '<html><head><title>Wine</title></head><body>page</body></html>' >"$work/app/index.html"
hosts_before=$'127.0.0.1 localhost\r\n::1 localhost'
list=$'0.0.0.0 ads.example\n0.0.0.0 tracker.example'
block=$'\r\n0.0.0.0 ads.example\r\n0.0.0.0 tracker.example\r\n\r\n'

# The program, started from the current folder the case prepared.
start_program() {
  (cd "$work/current" && exec "${chinese[@]}" WINEDEBUG="${WINEDEBUG}" wine "$work/app/Project1.exe" </dev/null >"$work/program.out" 2>&1) &
  program_pid=$!
}
click() { xdotool mousemove "$1" "$2" click 1; }
click_control() {  # REPORT KIND
  local at
  at=$(field "$2" "$1" | cut -d' ' -f5,6)
  click ${at% *} ${at#* }
}
# The message box on screen: checks caption and text, dismisses it with a click on OK.
expect_box() {  # CAPTION TEXT
  local box at
  box=$(probe box) || { fail "no message box"; return 0; }
  expect_eq "box caption" "$(field caption "$box")" "$1"
  expect_eq "box text" "$(field text "$box")" "$2"
  grep -qx icon <<<"$box" || fail "box without icon"
  at=$(field ok "$box" | cut -d' ' -f1,2)
  click ${at% *} ${at#* }
}
close_main_window() {  # REPORT
  wmctrl -i -c "$(field xid "$1")"
}
hosts_file() { cat "$etc/hosts" 2>/dev/null; }
set_hosts() { printf '%s' "$1" >"$etc/hosts"; }
# A click on "屏蔽广告" that fails: the box with TEXT, then a normal end.
expect_block_ads_error() {  # TEXT
  local window
  start_program
  window=$(main_window) || exit 1
  click_control "$window" button
  expect_box Project1 "$1"
  close_main_window "$window"
  expect_exit_code 0
}
set_hosts "$hosts_before"
case "$test_case" in
  window)
    start_program
    window=$(main_window) || exit 1
    expect_eq "window place and size" "$(field window "$window")" "192 115 850 550"
    read -r client_width client_height <<<"$(field client "$window")"
    # Anchored to the top right corner of the client area, as designed for a client 842 wide.
    expect_eq "check box" "$(field checkbox "$window" | cut -d' ' -f1-4,7)" \
      "$(check_box_place "$client_width") 置顶"
    expect_eq "button" "$(field button "$window" | cut -d' ' -f1-4,7)" \
      "$(button_place "$client_width") 屏蔽广告"
    [ "$client_height" -gt 400 ] || fail "client height $client_height"
    # Wine's own browser control, hosted by the real code: made once the window shows, active in
    # place inside our host window, Navigate and Silent accepted (no box); it has no HTML engine
    # to complete a page.
    in_place() {
      children=$(field children "$(probe window)")
      [[ "$children" == *"TWebBrowser Shell Embedding Shell DocObject View"* ]]
    }
    wait_until 10 in_place || fail "the browser control is not active in place: $children"
    expect_eq "message box" "$(probe box 2)" ""
    close_main_window "$window"
    expect_exit_code 0
    ;;
  stay_on_top)
    # Wine 8 keeps an owned window topmost after HWND_NOTOPMOST (a window without owner does
    # lose it), and the form is owned by the application window as on Windows. So the way back is
    # checked in the call the program makes, from Wine's trace of SetWindowPos.
    WINEDEBUG=trace+win start_program
    window=$(main_window) || exit 1
    xid=$(field xid "$window")
    above() { xprop -id "$xid" _NET_WM_STATE | grep -c _NET_WM_STATE_ABOVE; }
    set_window_pos_calls() {  # INSERT_AFTER: calls for the form at its place, with no flags
      grep -ac "NtUserSetWindowPos hwnd .*, after $1, 192,115 (850x550), flags 00000000" \
        "$work/program.out"
    }
    expect_eq "topmost at start" "$(field topmost "$window")" 0
    expect_eq "X above state at start" "$(above)" 0
    checked() { [ "$(field checked "$(probe window)")" == "$1" ]; }
    click_control "$window" checkbox
    wait_until 10 checked 1 || true
    window=$(probe window)
    expect_eq "check box after a click" "$(field checked "$window")" 1
    expect_eq "topmost after a click" "$(field topmost "$window")" 1
    expect_eq "X above state after a click" "$(above)" 1
    expect_eq "HWND_TOPMOST calls" "$(set_window_pos_calls 0xffffffffffffffff)" 1
    click_control "$window" checkbox
    wait_until 10 checked 0 || true
    expect_eq "check box after a second click" "$(field checked "$(probe window)")" 0
    expect_eq "HWND_NOTOPMOST calls" "$(set_window_pos_calls 0xfffffffffffffffe)" 1
    close_main_window "$window"
    expect_exit_code 0
    ;;
  block_ads)
    printf '%s' "$list" >"$work/current/hosts.ini"
    # A list beside the program is not the one taken.
    printf '0.0.0.0 wrong.example\n' >"$work/app/hosts.ini"
    start_program
    window=$(main_window) || exit 1
    for count in 1 2; do
      click_control "$window" button
      expected="$hosts_before"
      for _ in $(seq "$count"); do expected+="$block"; done
      for _ in $(seq "$(tries 10 0.1)"); do [ "$(hosts_file | od -c)" == "$(printf '%s' "$expected" | od -c)" ] && break; sleep 0.1; done
      cmp <(hosts_file) <(printf '%s' "$expected") || fail "hosts after $count clicks"
    done
    # Success is silent.
    expect_eq "message box after success" "$(probe box 2)" ""
    close_main_window "$window"
    expect_exit_code 0
    ;;
  missing_list)
    expect_block_ads_error "File not found."
    expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    ;;
  missing_hosts_folder)
    printf '%s' "$list" >"$work/current/hosts.ini"
    mv "$etc" "$work/etc.saved"
    expect_block_ads_error "Invalid filename."
    [ ! -e "$etc" ] || fail "the etc folder was made"
    ;;
  hosts_in_use)
    printf '%s' "$list" >"$work/current/hosts.ini"
    "${chinese[@]}" wine "$PROBE" hold 'C:\windows\system32\drivers\etc\hosts' 30 >"$work/hold.out" 2>/dev/null &
    holder=$!
    for _ in $(seq "$(tries 10 0.05)"); do grep -q held "$work/hold.out" && break; sleep 0.05; done
    grep -q held "$work/hold.out" || fail "the holder could not open the hosts file"
    expect_block_ads_error "I/O error 32."
    kill "$holder" 2>/dev/null || true
    expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    ;;
  hosts_read_only)
    # Wine runs as the owner of its prefix and root writes any file whatever its mode: a
    # read-only mount is what makes Wine report a file the user may not write.
    printf '%s' "$list" >"$work/current/hosts.ini"
    mount --bind "$etc" "$etc" && mount -o remount,bind,ro "$etc" || fail "read-only mount"
    expect_block_ads_error "File access denied."
    expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    ;;
  disk_full)
    # The etc folder on a drive of 16 KiB; the list needs far more.
    mount -t tmpfs -o size=16k tmpfs "$etc" || fail "small drive"
    set_hosts "$hosts_before"
    long_list=
    for i in $(seq 1000 3000); do long_list+="0.0.0.0 ad$i.example"$'\n'; done
    printf '%s' "$long_list" >"$work/current/hosts.ini"
    expect_block_ads_error "I/O error 112."
    # What was written before the drive filled is taken back: no cut line is left behind.
    cmp -s <(hosts_file) <(printf '%s' "$hosts_before") ||
      fail "the hosts file is not as it was: $(hosts_file | wc -c) bytes"
    ;;
  broken_definition)
    # The carried definition names a property the form does not have.
    perl -0777 -pi -e 's/OldCreateOrder = /OldCreateOrdeX = /' "$work/app/Project1.exe"
    start_program
    box=$(probe box) || fail "no message box"
    expect_eq "box caption" "$(field caption "$box")" "Application Error"
    text=$(field text "$box")
    [[ "$text" == "Exception EReadError in module Project1.exe at "* ]] || fail "report: $text"
    [[ "$text" == *"Property OldCreateOrdeX does not exist."* ]] || fail "report: $text"
    at=$(field ok "$box" | cut -d' ' -f1,2)
    click ${at% *} ${at#* }
    expect_exit_code 1
    ;;
  stand_in_titles)
    # A completed HTML document captions the window with its title in code page 936, where what
    # the code page cannot hold becomes "?"; the next document's title replaces it.
    while IFS='=' read -r titles caption; do
      : >"$work/current/stand_in.log"
      tr '|' '\n' <<<"$titles" >"$work/current/stand_in.txt"
      start_program
      window=$(main_window) || exit 1
      shows_caption() { [ "$(field caption "$(probe window)")" == "$caption" ]; }
      wait_until 10 shows_caption || true
      expect_eq "caption after [$titles]" "$(field caption "$(probe window)")" "$caption"
      close_main_window "$window"
      expect_exit_code 0
    done <<'CASES'
html:Wine 置顶 page=Wine 置顶 page
html:First|html:Second 한 😀=Second ? ??
CASES
    # The hosting code's calls, in order, and the control let go at the end.
    page=$(sed 's|/|\\|g' <<<"Z:$work/app/index.html")
    expect_eq "calls" "$(tr -d '\r' <"$work/current/stand_in.log" | tr '\n' ';')" \
      "SetClientSite;DoVerb in place;Advise;Navigate $page with 5 arguments;Silent on;title html First;title html Second 한 😀;Unadvise;Close;SetClientSite none;released;"
    ;;
  stand_in_errors)
    # A document that is no HTML document, and titles that cannot be read: the box tells why (the
    # description without trailing blanks and full stops, else the system's text for the code -
    # Wine's Chinese one here - else the code), the caption stays that of the last HTML document.
    while IFS='=' read -r documents text; do
      : >"$work/current/stand_in.log"
      printf 'html:Start\n%s\n' "$documents" >"$work/current/stand_in.txt"
      start_program
      window=$(main_window) || exit 1
      expect_box Project1 "$text"
      expect_eq "caption after [$documents]" "$(field caption "$(probe window)")" "Start"
      close_main_window "$window"
      expect_exit_code 0
    done <<'CASES'
other=Interface not supported.
fail:Title refused. 	=Title refused.
failcode:80041234=OLE error 80041234.
failcode:80004005=调用失败。.
CASES
    ;;
  *)
    echo "unknown case $test_case" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ]
