#!/usr/bin/env bash
# One test of Project1.exe (x86_64, or i686 under emulated 32-bit Wine) under Wine, on the display
# with_display.sh made:
#   program_test.sh CASE
# Environment: WINE_TEST_BUILD (the build folder), PROGRAM (Project1.exe), PROBE (probe.exe),
# STAND_IN (Project1 with a stand-in for the browser control, stand_in_program.exe), PACKAGE (the
# zip of the Windows package), ELEVATION_STAND_IN (Project1 with a stand-in for the consent prompt,
# elevation_stand_in_program.exe), HELPER (project1-hosts-helper.exe).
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
  hosts_read_only | disk_full | hosts_endings_disk_full | elevation_*)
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

# EXECUTABLE started from FOLDER with ARGS, its output in program.out.
start_in() {  # FOLDER EXECUTABLE [ARGS...]
  local folder=$1
  shift
  (cd "$folder" && exec "${chinese[@]}" WINEDEBUG="${WINEDEBUG}" wine "$@" </dev/null >"$work/program.out" 2>&1) &
  program_pid=$!
}
# The program, started from the current folder the case prepared.
start_program() { start_in "$work/current" "$work/app/Project1.exe" "$@"; }
click() { xdotool mousemove "$1" "$2" click 1; }
click_control() {  # REPORT KIND
  local at
  at=$(field "$2" "$1" | cut -d' ' -f5,6)
  click ${at% *} ${at#* }
}
# The message box on screen: checks caption, owner and text, dismisses it with a click on OK.
expect_box() {  # CAPTION TEXT
  local box at
  box=$(message_box) || { fail "no message box"; return 0; }
  expect_eq "box caption" "$(field caption "$box")" "$1"
  # The application's: no taskbar button of its own.
  expect_eq "box owner" "$(field owner "$box")" TApplication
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
# Ends of a hosts file, each with what is left of it before the block: a Ctrl+Z near the end is cut
# off only when nothing but Ctrl+Z bytes and line breaks follow it.
endings=(
  $'127.0.0.1 localhost\r\n\x1A' $'127.0.0.1 localhost\r\n'
  $'#\x1A\r\n10.0.0.9 keepme\r\n' $'#\x1A\r\n10.0.0.9 keepme\r\n'
  $'127.0.0.1 localhost\r\n\x1A\r\n\n' $'127.0.0.1 localhost\r\n'
  $'127.0.0.1 localhost\r\n\x1A \t\r\n' $'127.0.0.1 localhost\r\n\x1A \t\r\n'
  $'127.0.0.1 localhost\x1A\r\n\x1A\x1A\n' '127.0.0.1 localhost'
)
hosts_is() { cmp -s <(hosts_file) <(printf '%s' "$1"); }
# Wine runs as the owner of its prefix and root writes any file whatever its mode: a read-only
# mount is what makes Wine report a file the user may not write.
etc_read_only() {
  mount --bind "$etc" "$etc" && mount -o remount,bind,ro "$etc" || fail "read-only mount"
}
# The etc folder on an empty drive of 16 KiB, and a list in the current folder that needs far more.
etc_on_a_small_drive_and_a_long_list() {
  local i long_list=
  mount -t tmpfs -o size=16k tmpfs "$etc" || fail "small drive"
  for i in $(seq 1000 3000); do long_list+="0.0.0.0 ad$i.example"$'\n'; done
  printf '%s' "$long_list" >"$work/current/hosts.ini"
}
box_gone() { [ -z "$(probe box 1)" ]; }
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
    # Wine's own browser control, hosted by the real code: active in place inside our host window,
    # Navigate and Silent accepted (no box); it has no HTML engine to complete a page.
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
    # The way back is checked in the call the program makes, from Wine's trace of SetWindowPos,
    # and in its effect: Wine 8 keeps an owned window topmost after HWND_NOTOPMOST when its owner
    # lies right below it, which the backend works around.
    WINEDEBUG=trace+win start_program
    window=$(main_window) || exit 1
    xid=$(field xid "$window")
    above() { xprop -id "$xid" _NET_WM_STATE | grep -c _NET_WM_STATE_ABOVE; }
    set_window_pos_calls() {  # INSERT_AFTER: calls for the form at its place, with no flags
      grep -ac "NtUserSetWindowPos hwnd .*, after $1, 192,115 (850x550), flags 00000000" \
        "$work/program.out"
    }
    # HWND_TOPMOST (-1) and HWND_NOTOPMOST (-2) as the trace prints a handle of this Wine.
    case "$WINEARCH" in
      win32) hwnd_topmost=0xffffffff hwnd_notopmost=0xfffffffe ;;
      *) hwnd_topmost=0xffffffffffffffff hwnd_notopmost=0xfffffffffffffffe ;;
    esac
    expect_eq "topmost at start" "$(field topmost "$window")" 0
    expect_eq "X above state at start" "$(above)" 0
    checked() { [ "$(field checked "$(probe window)")" == "$1" ]; }
    click_control "$window" checkbox
    wait_until 10 checked 1 || true
    window=$(probe window)
    expect_eq "check box after a click" "$(field checked "$window")" 1
    expect_eq "topmost after a click" "$(field topmost "$window")" 1
    expect_eq "X above state after a click" "$(above)" 1
    expect_eq "HWND_TOPMOST calls" "$(set_window_pos_calls $hwnd_topmost)" 1
    click_control "$window" checkbox
    wait_until 10 checked 0 || true
    expect_eq "check box after a second click" "$(field checked "$(probe window)")" 0
    expect_eq "HWND_NOTOPMOST calls" "$(set_window_pos_calls $hwnd_notopmost)" 1
    expect_eq "topmost after a second click" "$(field topmost "$(probe window)")" 0
    close_main_window "$window"
    expect_exit_code 0
    ;;
  box_above_top)
    # With "置顶" checked, the box of a failed click opens above the form: a click at its OK's
    # centre answers it, and the form is topmost again afterwards.
    start_program
    window=$(main_window) || exit 1
    click_control "$window" checkbox
    topmost() { [ "$(field topmost "$(probe window)")" == "$1" ]; }
    wait_until 10 topmost 1 || fail "not topmost after the check box"
    click_control "$window" button
    box=$(message_box) || { fail "no message box"; exit 1; }
    expect_eq "box text" "$(field text "$box")" "File not found."
    at=$(field ok "$box" | cut -d' ' -f1,2)
    # Wine stacks an owned box over the topmost form on its own (the X window manager and Win32's
    # order both), where Windows leaves it beneath: what Windows needs is checked, the form out of
    # the topmost band while the box is open, and Win32's own order at the box's OK.
    expect_eq "window at the box's OK" "$(field at "$(probe at ${at% *} ${at#* })")" "#32770"
    expect_eq "topmost while the box is open" "$(field topmost "$(probe window)")" 0
    expect_eq "application window topmost while the box is open" "$(field owner_topmost "$(probe window)")" 0
    click ${at% *} ${at#* }
    wait_until 10 box_gone || fail "the click on OK did not reach the box"
    wait_until 10 topmost 1 || fail "not topmost after the box"
    # The program goes on: the check box still answers.
    click_control "$window" checkbox
    wait_until 10 topmost 0 || fail "still topmost after the check box was unchecked"
    expect_eq "check box after the box" "$(field checked "$(probe window)")" 0
    close_main_window "$window"
    expect_exit_code 0
    ;;
  version_box)
    # "/acver": the version box before the main window, owned by the application.
    start_program /ACVer
    expect_box Project1 "AlphaControls v8.02"
    window=$(main_window) || exit 1
    close_main_window "$window"
    expect_exit_code 0
    ;;
  package)
    # The zip a user downloads (the x86_64 build's twin of it there), unpacked as a user does and
    # started from its own folder (a double click): the window, the sample list appended, the
    # sample page.
    : "${PACKAGE:?}"
    expect_eq "members" "$(python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$PACKAGE")" \
      "Project1.exe project1-hosts-helper.exe index.html about.html hosts.ini README.txt"
    python3 -m zipfile -e "$PACKAGE" "$work/unpacked"
    # The list as Notepad of any Windows shows it: every line ending in CR LF, no byte-order mark.
    [ "$(head -c 3 "$work/unpacked/hosts.ini" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
      fail "hosts.ini starts with a byte-order mark"
    [ "$(grep -cv $'\r$' "$work/unpacked/hosts.ini")" == 0 ] ||
      fail "hosts.ini has lines without CR LF"
    [ "$(tail -c 2 "$work/unpacked/hosts.ini" | od -An -c | tr -d ' ')" == '\r\n' ] ||
      fail "hosts.ini's last line does not end in CR LF"
    # The sample page asks the system's browser control for its newest document mode.
    grep -qi '<meta http-equiv="X-UA-Compatible" content="IE=edge">' "$work/unpacked/index.html" ||
      fail "index.html does not ask for the newest document mode"
    start_in "$work/unpacked" "$work/unpacked/Project1.exe"
    window=$(main_window) || exit 1
    expect_eq "window place and size" "$(field window "$window")" "192 115 850 550"
    [[ "$(field children "$window")" == *"Shell Embedding"* ]] ||
      fail "the browser control is not active in place: $(field children "$window")"
    click_control "$window" button
    sample=$(grep -v '^$' "$work/unpacked/hosts.ini" | tr -d '\r' | tr '\n' ';')
    appended() { [ "$(hosts_file | tr -d '\r' | grep -v '^$' | tail -n +3 | tr '\n' ';')" == "$sample" ]; }
    wait_until 10 appended || fail "the sample list was not appended: $(hosts_file)"
    expect_eq "message box" "$(probe box 2)" ""
    close_main_window "$window"
    expect_exit_code 0
    # Wine's control has no HTML engine: the stand-in completes the page it was sent to, with the
    # title the unpacked page gives, in its place beside the page.
    cp "$STAND_IN" "$work/unpacked/Project1.exe"
    echo page >"$work/unpacked/stand_in.txt"
    start_in "$work/unpacked" "$work/unpacked/Project1.exe"
    window=$(main_window) || exit 1
    shows_caption() { [ "$(field caption "$(probe window)")" == "我的主页 - Project1" ]; }
    wait_until 10 shows_caption || fail "caption: $(field caption "$(probe window)")"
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
    # Held longer than the case can take; let go at its end.
    "${chinese[@]}" wine "$PROBE" hold 'C:\windows\system32\drivers\etc\hosts' "$(scaled 60)" \
      >"$work/hold.out" 2>/dev/null &
    holder=$!
    for _ in $(seq "$(tries 10 0.05)"); do grep -q held "$work/hold.out" && break; sleep 0.05; done
    grep -q held "$work/hold.out" || fail "the holder could not open the hosts file"
    expect_block_ads_error "I/O error 32."
    kill "$holder" 2>/dev/null || true
    expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    ;;
  hosts_read_only)
    printf '%s' "$list" >"$work/current/hosts.ini"
    etc_read_only
    expect_block_ads_error "File access denied."
    expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    ;;
  elevation_approve | elevation_decline | elevation_missing_helper)
    # A standard user: the hosts file read-only for the program. The consent prompt is the
    # stand-in's, which the case answers: approving gives the rights (the hosts file writable).
    : "${ELEVATION_STAND_IN:?}" "${HELPER:?}"
    cp "$ELEVATION_STAND_IN" "$work/app/Project1.exe"
    [ "$test_case" == elevation_missing_helper ] ||
      cp "$HELPER" "$work/app/project1-hosts-helper.exe"
    printf '%s' "$list" >"$work/current/hosts.ini"
    etc_read_only
    request="$work/current/elevation.request"
    start_program
    window=$(main_window) || exit 1
    click_control "$window" button
    if [ "$test_case" == elevation_missing_helper ]; then
      expect_box Project1 "File access denied."
      [ ! -e "$request" ] || fail "asked for the rights without a helper to run"
    else
      asked() { [ -e "$request" ]; }
      wait_until 10 asked || fail "the rights were not asked for"
      [[ "$(sed -n 1p "$request")" == *'\app\project1-hosts-helper.exe' ]] ||
        fail "asked to run $(sed -n 1p "$request")"
      grep -qxE 'project1-hosts-[0-9a-f]{32}' <(sed -n 2p "$request") ||
        fail "helper arguments: $(sed -n 2p "$request")"
      # While the prompt is open the window takes no input but goes on handling its messages.
      report=$(probe window)
      expect_eq "window while asking: enabled, answers" \
        "$(field enabled "$report") $(field answers "$report")" "0 1"
      if [ "$test_case" == elevation_approve ]; then
        umount "$etc" || fail "the hosts file stays read-only"
        echo approve >"$work/current/elevation.answer"
        expected="$hosts_before$block"
        appended() { [ "$(hosts_file | od -c)" == "$(printf '%s' "$expected" | od -c)" ]; }
        wait_until 10 appended || fail "hosts after approval: $(hosts_file | od -c)"
        expect_eq "message box after approval" "$(probe box 2)" ""
      else
        echo decline >"$work/current/elevation.answer"
        expect_box Project1 "File access denied."
      fi
      enabled_again() { [ "$(field enabled "$(probe window)")" == 1 ]; }
      wait_until 10 enabled_again || fail "the window stays disabled"
    fi
    [ "$test_case" == elevation_approve ] || expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    close_main_window "$window"
    expect_exit_code 0
    ;;
  helper_refusals)
    # The helper run by hand, the hosts file writable: it takes one argument, a pipe's name in
    # the program's form and nothing that names a file, and only a pipe its parent serves.
    : "${HELPER:?}"
    cp "$HELPER" "$work/app/helper.exe"
    name=project1-hosts-0123456789abcdef0123456789abcdef
    expect_refusal() {  # EXIT_CODE ARGUMENTS...
      local expected=$1 code=0
      shift
      "${chinese[@]}" wine "$work/app/helper.exe" "$@" </dev/null >/dev/null 2>&1 || code=$?
      expect_eq "helper's exit code for [$*]" "$code" "$expected"
    }
    expect_refusal 87
    expect_refusal 87 'C:\windows\system32\drivers\etc\hosts'
    expect_refusal 87 'C:\windows\win.ini'
    expect_refusal 87 "..\\..\\$name"
    expect_refusal 87 "\\\\.\\pipe\\$name"
    expect_refusal 87 "\\\\server\\pipe\\$name"
    expect_refusal 87 "${name^^}"
    expect_refusal 87 "${name}0"
    expect_refusal 87 "$name" "$name"
    expect_refusal 2 "$name"
    # A pipe of that name served by another process than its parent.
    "${chinese[@]}" wine "$PROBE" serve "$name" >"$work/serve.out" 2>/dev/null &
    server=$!
    serving() { grep -q serving "$work/serve.out"; }
    wait_until 10 serving || fail "the probe does not serve: $(cat "$work/serve.out")"
    expect_refusal 5 "$name"
    kill "$server" 2>/dev/null || true
    expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    ;;
  disk_full)
    etc_on_a_small_drive_and_a_long_list
    set_hosts "$hosts_before"
    expect_block_ads_error "I/O error 112."
    # What was written before the drive filled is taken back: no cut line is left behind.
    cmp -s <(hosts_file) <(printf '%s' "$hosts_before") ||
      fail "the hosts file is not as it was: $(hosts_file | wc -c) bytes"
    ;;
  hosts_endings)
    printf '%s' "$list" >"$work/current/hosts.ini"
    start_program
    window=$(main_window) || exit 1
    for ((i = 0; i < ${#endings[@]}; i += 2)); do
      set_hosts "${endings[i]}"
      click_control "$window" button
      wait_until 10 hosts_is "${endings[i + 1]}$block" ||
        fail "ending $((i / 2)): $(hosts_file | od -c)"
    done
    expect_eq "message box after success" "$(probe box 2)" ""
    close_main_window "$window"
    expect_exit_code 0
    ;;
  hosts_endings_disk_full)
    # A failed append puts back every byte of the end, a Ctrl+Z it had cut off included.
    etc_on_a_small_drive_and_a_long_list
    start_program
    window=$(main_window) || exit 1
    for ((i = 0; i < ${#endings[@]}; i += 2)); do
      set_hosts "${endings[i]}"
      click_control "$window" button
      expect_box Project1 "I/O error 112."
      wait_until 10 box_gone || fail "the box did not close"
      hosts_is "${endings[i]}" || fail "ending $((i / 2)): $(hosts_file | od -c)"
    done
    close_main_window "$window"
    expect_exit_code 0
    ;;
  list_is_socket)
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
      "$work/current/hosts.ini"
    expect_block_ads_error "File access denied."
    expect_eq "hosts" "$(hosts_file)" "$hosts_before"
    ;;
  broken_definition)
    # The carried definition names a property the form does not have.
    perl -0777 -pi -e 's/OldCreateOrder = /OldCreateOrdeX = /' "$work/app/Project1.exe"
    start_program
    box=$(message_box) || fail "no message box"
    expect_eq "box caption" "$(field caption "$box")" "Application Error"
    text=$(field text "$box")
    [[ "$text" == "Exception EReadError in module Project1.exe at "* ]] || fail "report: $text"
    [[ "$text" == *"Property OldCreateOrdeX does not exist."* ]] || fail "report: $text"
    at=$(field ok "$box" | cut -d' ' -f1,2)
    click ${at% *} ${at#* }
    expect_exit_code 1
    ;;
  no_browser_control)
    # The system's browser control cannot be created (its library switched off): no main window
    # ever shows, the fallback report tells why, and the process ends with exit code 1.
    WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}ieframe=" start_program
    box=$(message_box) || fail "no message box"
    expect_eq "box caption" "$(field caption "$box")" "Application Error"
    text=$(field text "$box")
    [[ "$text" == "Exception EOleError in module Project1.exe at "* ]] || fail "report: $text"
    expect_eq "main window while the report is open" "$(probe window 1)" ""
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
