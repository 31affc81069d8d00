#!/usr/bin/env bash
# Checks Project1.exe as a file: the kind of executable, what it imports, what resources it holds.
#   check_executable.sh PROGRAM.exe i686|x86_64 VERSION
# i686: PE32; x86_64: PE32+. Both: the GUI subsystem, OS and subsystem version 6.0, the image
# version of VERSION, large-address aware, the stack protector and fortified calls, a random
# base, no executable data, terminal-server aware; only the system's own DLLs imported (the
# compiler's runtimes, winpthreads and zlib are linked in); the resources TFORM1, acSHDA, acSHDI,
# MAINICON in Chinese (PRC), the application manifest and the version (VERSION, product
# Project1, Chinese PRC); no link time in the header, so that two builds of a commit are the
# same file.
# Exit status: 0 passed, 1 failed, 77 skipped (the executable has not been built).
set -euo pipefail
program=$1 arch=$2 version=$3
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
# The oldest Windows the imports allow (GetTickCount64: 6.0), as the OS and subsystem versions.
for field in MajorOSystemVersion:6 MinorOSystemVersion:0 MajorSubsystemVersion:6 \
  MinorSubsystemVersion:0; do
  value=$(sed -n "s/^${field%:*}\t*//p" <<<"$headers")
  [ "$value" = "${field#*:}" ] || fail "${field%:*} is ${value:-missing}, not ${field#*:}"
done
# The image version is the version resource's major and minor number.
IFS=. read -r major minor _ <<<"$version"
for field in MajorImageVersion:$major MinorImageVersion:$minor; do
  value=$(sed -n "s/^${field%:*}\t*//p" <<<"$headers")
  [ "$value" = "${field#*:}" ] || fail "${field%:*} is ${value:-missing}, not ${field#*:}"
done
# Hardening: loaded at a random base, no code run from data pages, no compatibility shims under
# Remote Desktop (terminal-server aware); the 64-bit one with all of its address space random.
characteristics=$(sed -n '/^DllCharacteristics/,/^[^\t]/p' <<<"$headers")
hardening="DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE"
[ "$arch" = x86_64 ] && hardening+=" HIGH_ENTROPY_VA"
for flag in $hardening; do
  grep -qP "^\t+$flag\$" <<<"$characteristics" || fail "DllCharacteristics without $flag"
done
# The stack protector: its check's report, from the static libssp, is in the executable.
grep -aq 'stack smashing detected' "$program" || fail "no stack protector"
# Fortified calls: their check's report is there too.
grep -aq 'buffer overflow detected' "$program" || fail "no fortified calls"
# All of the address space a 64-bit Windows gives a process, for the 32-bit build too.
sed -n '/^Characteristics /,/^$/p' <<<"$headers" | grep -qx $'\tlarge address aware' ||
  fail "not large-address aware"
# The COFF header's TimeDateStamp: 4 bytes after the PE signature and the machine and section count.
pe=$(od -An -tu4 -j 60 -N 4 "$program" | tr -d ' ')
stamp=$(od -An -tu4 -j $((pe + 8)) -N 4 "$program" | tr -d ' ')
[ "$stamp" = 0 ] || fail "the header carries a time stamp ($stamp, $(date -u -d "@$stamp"))"

# The system's DLLs the backend uses; anything else would have to be shipped beside the program.
system_dlls='^(KERNEL32|USER32|GDI32|ole32|OLEAUT32|msvcrt|COMCTL32|ADVAPI32|SHELL32|msimg32|UxTheme)\.dll$'
imports=$(sed -n 's/^\tDLL Name: //p' <<<"$headers")
[ -n "$imports" ] || fail "no imports found"
for dll in $imports; do
  grep -qiE "$system_dlls" <<<"$dll" || fail "imports $dll"
done

# The resource directory as windres reads it back: TYPE NAME LANGUAGE,SUBLANGUAGE a line.
resource_script=$("$tools-windres" -J coff -i "$program" -O rc 2>/dev/null)
resources=$(awk '
  /Type: / { type = $0; sub(/.*Type: /, "", type) }
  /Name: / {
    name = $0; sub(/.*Name: /, "", name); sub(/\.  \*\/$/, "", name)
    if ((getline line) > 0 && line ~ /^LANGUAGE/) { split(line, l, /[ ,]+/); language = l[2] "," l[3] }
    print type " " name " " language
  }' <<<"$resource_script")
for expected in 'rcdata "TFORM1" 0,0' 'rcdata "ACSHDA" 0,0' 'rcdata "ACSHDI" 0,0' \
  'group icon "MAINICON" 4,2' '24 1 0,0' 'version 1 4,2'; do
  grep -qxF "$expected" <<<"$resources" || fail "no resource $expected"
done
grep -q '^icon ' <<<"$resources" || fail "no icon images"
# The version resource as windres writes it back: numbers, strings and the translation.
IFS=. read -r major minor patch <<<"$version"
for expected in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
  "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
  'VALUE "ProductName", "Project1"' 'BLOCK "080404B0"' 'VALUE "Translation", 0x804, 1200'; do
  grep -qxF "$expected" <<<"$(sed 's/^ *//' <<<"$resource_script")" || fail "version resource: no $expected"
done
# The definition in the form it is read in, and the manifest that runs the program as its user.
grep -q '^object Form1: TForm1' < <(strings -a "$program") || fail "TFORM1 is not the window definition"
grep -aq 'level="asInvoker"' "$program" || fail "the manifest does not ask for asInvoker"

[ "$failures" -eq 0 ] &&
  echo "$program: $format, GUI 6.0, image $major.$minor, $hardening, stack protector, fortified calls, large-address aware, no time stamp, imports $(echo $imports), resources complete, version $version"
[ "$failures" -eq 0 ]
