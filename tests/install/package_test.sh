#!/usr/bin/env bash
# The Debian package `make package` builds. Its contents and fields are checked always. Installing
# it changes the machine for everyone on it, so `dpkg -i`, a run of the installed program, `dpkg -r`
# and the check that nothing is left happen only where asked for: CI=true (a throwaway machine) or
# PROJECT1_DPKG_TEST=1, as root (or through sudo), and never over a project1 package already installed.
# Always: the package as a Debian packager judges it (lintian, hardening-check) and its versions.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

if ! output=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" 2>&1); then
  fail "$output"
fi
deb=$(ls "$work"/project1_*.deb)
[ "$(dpkg-deb -f "$deb" Package)" = project1 ] || fail "package name"
dpkg-deb -f "$deb" Depends | grep -q 'libwebkit2gtk-4\.1' || fail "no dependency on WebKitGTK"
contents=$(dpkg-deb -c "$deb")
grep -q ' \./usr/bin/project1 -> \.\./lib/project1/Project1$' <<<"$contents" || fail "no link on PATH"
for file in usr/lib/project1/Project1 usr/lib/project1/project1-hosts-helper \
            usr/lib/project1/index.html usr/share/applications/org.project1.Project1.desktop \
            usr/share/icons/hicolor/256x256/apps/project1.png \
            usr/share/polkit-1/actions/org.project1.hosts-helper.policy; do
  grep -q " \./$file\$" <<<"$contents" || fail "the package lacks $file"
done

# lintian with every tag shown; an error or a warning fails (the info and pedantic tags left are
# explained in docs/packaging.md).
if ! report=$(lintian -I -E --pedantic --fail-on error,warning "$deb" 2>&1); then
  fail "lintian finds errors or warnings:"$'\n'"$report"
fi
echo "lintian:"; sed 's/^/  /' <<<"$report"
# Both executables built with Debian's hardening; the helper runs as root. Not control-flow
# protection: Debian 12's C start-up files carry no IBT/SHSTK note, so no executable linked here
# gets one, though our code is compiled with -fcf-protection.
# Nor branch protection, an AArch64 feature that Debian 13's tool checks on every architecture
# (every amd64 executable fails it); Debian 12's tool knows no such check and rejects the option.
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
skipped=(--nocfprotection)
if grep -q -e '--nobranchprotection' "$(command -v hardening-check)"; then
  skipped+=(--nobranchprotection)
fi
for program in Project1 project1-hosts-helper; do
  if ! report=$(hardening-check "${skipped[@]}" "$work/root/usr/lib/project1/$program" 2>&1); then
    fail "hardening-check:"$'\n'"$report"
  fi
done
# One version everywhere: the package's (with its Debian revision), the changelog's newest entry,
# the AppStream release and the manual page.
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
changelog=$(gzip -dc "$work/root/usr/share/doc/project1/changelog.Debian.gz" | sed -n 1p)
[[ $changelog == "project1 ($version) "* ]] || fail "changelog's newest entry is not $version: $changelog"
grep -q "<release version=\"$upstream\" " "$work/root/usr/share/metainfo/org.project1.Project1.metainfo.xml" ||
  fail "the metainfo's release is not $upstream"
manual=$(gzip -dc "$work/root/usr/share/man/man1/project1.1.gz")
grep -q "^\.TH .* \"Project1 $upstream\"" <<<"$manual" ||
  fail "the manual page is not for $upstream"
echo "package $version: lintian and hardening-check clean, one version throughout"

if [ "${CI:-}" != true ] && [ "${PROJECT1_DPKG_TEST:-}" != 1 ]; then
  echo "package contents: ok; dpkg -i / -r skipped (set CI=true or PROJECT1_DPKG_TEST=1, as root)"
  exit 77
fi
# As the Makefile installs packages: as root, or through sudo without a password.
as_root=()
if [ "$(id -u)" != 0 ]; then
  sudo -n true 2>/dev/null || fail "dpkg -i needs root, or sudo without a password"
  as_root=(sudo -n)
fi
if dpkg-query -W -f='${Status}' project1 2>/dev/null | grep -qv 'not-installed'; then
  fail "dpkg knows a project1 package already; not touching it"
fi

# Whatever happens from here on, the package goes again.
trap '"${as_root[@]}" dpkg -r project1 >/dev/null 2>&1; rm -rf "$work"' EXIT
"${as_root[@]}" dpkg -i "$deb" >/dev/null
installed=$(dpkg -L project1)
title=$(sed -n 's|.*<title>\(.*\)</title>.*|\1|p' "$source/samples/index.html")
status=0
LC_ALL=C.UTF-8 "$source/tests/gui/with_display.sh" "$here/show_caption.sh" /usr/bin/project1 "$title" ||
  status=$?
"${as_root[@]}" dpkg -r project1 >/dev/null
[ $status = 0 ] || fail "the installed program did not show its page"
if dpkg-query -W -f='${Status}' project1 2>/dev/null | grep -qv 'not-installed'; then
  fail "dpkg still knows project1: $(dpkg-query -W -f='${Status}' project1)"
fi
while read -r path; do
  if [ -L "$path" ] || [ -f "$path" ]; then fail "left behind: $path"; fi
done <<<"$installed"
for folder in /usr/lib/project1 /usr/share/doc/project1; do
  [ ! -e "$folder" ] || fail "left behind: $folder"
done
echo "package: installed, ran, removed, nothing left"
