#!/usr/bin/env bash
# Checks Project1.exe as a file: the kind of executable, what it imports, what resources it holds.
#   check_executable.sh PROGRAM.exe i686|x86_64
# i686: PE32; x86_64: PE32+. Both: the GUI subsystem; only the system's own DLLs imported (the
# compiler's runtimes, winpthreads and zlib are linked in); the resources TFORM1, acSHDA, acSHDI,
# MAINICON in Chinese (PRC) and the application manifest.
# Exit status: 0 passed, 1 failed, 77 skipped (the executable has not been built).
set -euo pipefail
program=$1 arch=$2
if [ ! -f "$program" ]; then
  echo "SKIPPED: $program has not been built (make windows)" >&2
  exit 77
fi
case "$arch" in
  i686) tools=i686-w64-mingw32 format=pei-i386 magic="010b	(PE32)" ;;
  x86_64) tools=x86_64-w64-mingw32 format=pei-x86-64 magic="020b	(PE32+)" ;;
  *) echo "unknown architecture $arch" >&2; exit 2 ;;
esac
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

headers=$("$tools-objdump" -p "$program") || { fail "objdump cannot read $program"; exit 1; }
grep -q "file format $format\$" <<<"$headers" || fail "not $format"
grep -qP "^Magic\t+\Q$magic\E" <<<"$headers" || fail "magic is not $magic"
grep -qP "^Subsystem\t+00000002\t\(Windows GUI\)" <<<"$headers" || fail "not a GUI program"

# The system's DLLs the backend uses; anything else would have to be shipped beside the program.
system_dlls='^(KERNEL32|USER32|GDI32|ole32|OLEAUT32|msvcrt|COMCTL32|ADVAPI32|SHELL32|msimg32|UxTheme)\.dll$'
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
[ -n "$imports" ] || fail "no imports found"
for dll in $imports; do
  grep -qiE "$system_dlls" <<<"$dll" || fail "imports $dll"
done

# The resource directory as windres reads it back: TYPE NAME LANGUAGE,SUBLANGUAGE a line.
resources=$("$tools-windres" -J coff -i "$program" -O rc 2>/dev/null | awk '
  /Type: / { type = $0; sub(/.*Type: /, "", type) }
  /Name: / {
    name = $0; sub(/.*Name: /, "", name); sub(/\.  \*\/$/, "", name)
    if ((getline line) > 0 && line ~ /^LANGUAGE/) { split(line, l, /[ ,]+/); language = l[2] "," l[3] }
    print type " " name " " language
  }')
for expected in 'rcdata "TFORM1" 0,0' 'rcdata "ACSHDA" 0,0' 'rcdata "ACSHDI" 0,0' \
  'group icon "MAINICON" 4,2' '24 1 0,0'; do
  grep -qxF "$expected" <<<"$resources" || fail "no resource $expected"
done
grep -q '^icon ' <<<"$resources" || fail "no icon images"
# The definition in the form it is read in, and the manifest that runs the program as its user.
grep -q '^object Form1: TForm1' < <(strings -a "$program") || fail "TFORM1 is not the window definition"
grep -aq 'level="asInvoker"' "$program" || fail "the manifest does not ask for asInvoker"

[ "$failures" -eq 0 ] && echo "$program: $format, GUI, imports $(echo $imports), resources complete"
[ "$failures" -eq 0 ]
