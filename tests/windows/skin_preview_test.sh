#!/usr/bin/env bash
# The skin editor's preview exchange on Windows: the x86_64 Project1.exe, started with
# "/acpreview /actest" under Wine on the display with_display.sh made, and our test editor
# (skin_editor.exe) in the same prefix, which is offered the main window and sends it skins over
# WM_COPYDATA. The skin a message names is seen being taken through what the program does with
# it: a skin of version 6 brings the /actest notice box, a damaged or huge one the "Error" box;
# the main window's frame has the skin's thickness, and after a damaged skin the standard one.
# Environment: WINE_TEST_BUILD (the build folder), PROGRAM (Project1.exe), EDITOR
# (skin_editor.exe), SKIN (our generated MacMetal.asz).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
. "$here/wine_checks.sh"
chinese=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
: "${WINE_TEST_BUILD:?}" "${PROGRAM:?}" "${EDITOR:?}" "${SKIN:?}"

open_case

mkdir "$work/app" "$work/skins"
cp "$PROGRAM" "$work/app/Project1.exe"
printf '<html><head><title>Preview</title></head><body>page</body></html>' >"$work/app/index.html"
cp "$SKIN" "$work/skins/Metal.asz"
printf 'not a skin' >"$work/skins/Broken.asz"
# 1 GiB that takes no disk.
truncate -s 1G "$work/skins/Huge.asz"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
skins=$(windows_path "$work/skins")

# What the editor does, step by step, and the line it must print for each (a bash pattern).
notice='box Project1: This skin has version 6, made for an older version of AlphaControls. AlphaControls v8.02 may draw it incorrectly.'
not_packed='Loaded data is not a packed AlphaSkin file'
steps=() expected=()
while IFS='|' read -r step line; do
  step=${step%% } line=${line# }
  for word in $step; do steps+=("${word//@/$skins\\}"); done
  expected+=("$line")
done <<CASES
offer | offered TForm
frame @Metal.asz | frame of the skin
save @Metal.asz 6.00 @Old.asz | saved
send @Old.asz | taken 1
box | $notice
frame @Old.asz | frame of the skin
send @Broken.asz | taken 1
box | box Error: $not_packed*
standard-frame @Metal.asz | another frame
send @Huge.asz | taken 1
box | box Error: *is larger than the 67108864 bytes a skin may take*
send @Metal.txt | taken 0
send-long 4097 | taken 0
impostor @Broken.asz | impostor taken 0
send @Old.asz | taken 1
box | $notice
frame @Old.asz | frame of the skin
flood 3000 @Broken.asz | flood taken 3000, boxes at once [01]
box | box Error: $not_packed*
send @Old.asz | taken 1
errors-then-box | errors [01], then $notice
send @Metal.asz | taken 1
send @Old.asz | taken 1
box | $notice
close | closed
CASES

# run_exchange EXE ARGUMENTS...: the editor's window first, doing `steps`, then EXE, which offers
# itself to it while it starts; what the editor said must be `expected`.
run_exchange() {
  (cd "$work" && exec wine "$EDITOR" "${steps[@]}" </dev/null >"$work/editor.out" 2>&1) &
  editor_pid=$!
  editor_ready() { grep -q '^ready' "$work/editor.out" 2>/dev/null; }
  wait_until 30 editor_ready || fail "the editor did not get ready"
  (cd "$work" && exec "${chinese[@]}" wine "$@" </dev/null >"$work/program.out" 2>&1) &
  program_pid=$!

  editor_code=0
  wait "$editor_pid" || editor_code=$?
  editor_pid=
  # The editor's last step closes Project1; an editor that stopped short leaves it running.
  [ "$editor_code" -eq 0 ] || wineserver -k || true
  # An editor never offered the window closes nothing.
  program_ended() { ! ps -o stat= -p "$program_pid" | grep -qv Z; }
  wait_until 30 program_ended || { fail "Project1 was not closed"; wineserver -k || true; }
  expect_exit_code 0
  expect_eq "editor exit code" "$editor_code" 0

  mapfile -t said < <(tr -d '\r' <"$work/editor.out" | tail -n +2)
  for i in "${!expected[@]}"; do
    # shellcheck disable=SC2053 # the expected line is a pattern
    [[ "${said[$i]:-}" == ${expected[$i]} ]] || fail "step $((i + 1)): got [${said[$i]:-}], expected [${expected[$i]}]"
  done
  [ "${#said[@]}" -eq "${#expected[@]}" ] || fail "the editor said ${#said[@]} lines, expected ${#expected[@]}"
  if [ "$failures" -ne 0 ]; then
    echo "--- editor:" >&2
    tr -d '\r' <"$work/editor.out" >&2
    echo "--- Project1:" >&2
    tail -n 20 "$work/program.out" >&2
  fi
}

run_exchange "$work/app/Project1.exe" /acpreview /actest

# The program's own window is never taken for the editor's, whatever its title: a copy whose
# stored caption is the editor's title (patched in place, the same length) still offers itself to
# the editor's window, which lies behind its own.
python3 - "$work/app/Project1.exe" "$work/app/Editor-titled.exe" <<'PATCH'
import sys
stored = b"  Color = clBtnFace\n  Font.Charset = DEFAULT_CHARSET\n"
titled = b"  Caption = 'AlphaSkins Editor'\n   Color = clBtnFace\n"
program = open(sys.argv[1], "rb").read()
assert program.count(stored) == 1 and len(stored) == len(titled)
open(sys.argv[2], "wb").write(program.replace(stored, titled))
PATCH
steps=(offer close) expected=("offered TForm" "closed")
run_exchange "$work/app/Editor-titled.exe" /acpreview

[ "$failures" -eq 0 ]
