#!/usr/bin/env bash
# `make install` into a DESTDIR: the layout, the link on PATH resolving to the private folder (the
# installed program started through it shows its page's title), and the desktop files validated.
#   install_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

expected="usr/bin/project1
usr/lib/project1/Project1
usr/lib/project1/about.html
usr/lib/project1/index.html
usr/lib/project1/project1-hosts-helper
usr/share/applications/org.project1.Project1.desktop
usr/share/doc/project1/LICENSE
usr/share/doc/project1/hosts.ini"
for size in 16 22 24 32 48 64 128 256; do
  expected+=$'\n'"usr/share/icons/hicolor/${size}x${size}/apps/project1.png"
done
expected+="
usr/share/man/man1/project1.1
usr/share/metainfo/org.project1.Project1.metainfo.xml
usr/share/polkit-1/actions/org.project1.hosts-helper.policy"
actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  echo "installed files differ:"; diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual"); exit 1
fi

fail() { echo "$*" >&2; exit 1; }
[ "$(readlink "$root/usr/bin/project1")" = ../lib/project1/Project1 ] || fail "bin/project1 is no link to the program"
[ -x "$root/usr/lib/project1/project1-hosts-helper" ] || fail "the helper is not executable"
grep -q '<annotate key="org.freedesktop.policykit.exec.path">/usr/lib/project1/project1-hosts-helper</annotate>' \
  "$root/usr/share/polkit-1/actions/org.project1.hosts-helper.policy" || fail "polkit action names another helper"
grep -qx 'Exec=/usr/bin/project1' "$root/usr/share/applications/org.project1.Project1.desktop" ||
  fail "the desktop entry starts another program"
for size in 16 22 24 32 48 64 128 256; do
  [ "$(identify -format '%wx%h %m' "$root/usr/share/icons/hicolor/${size}x${size}/apps/project1.png")" = "${size}x${size} PNG" ] ||
    fail "the ${size}-pixel icon is no ${size}x${size} PNG"
done
desktop-file-validate "$root/usr/share/applications/org.project1.Project1.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.project1.Project1.metainfo.xml"
man --warnings -l "$root/usr/share/man/man1/project1.1" >/dev/null

# Under the default prefix too, the polkit action goes where polkitd reads actions, naming the
# helper under that prefix, and the list of installed files has it for whoever removes them.
local_root=$(mktemp -d)
trap 'rm -rf "$root" "$local_root"' EXIT
DESTDIR=$local_root cmake --install "$build" --prefix /usr/local >/dev/null
action=usr/share/polkit-1/actions/org.project1.hosts-helper.policy
grep -q '<annotate key="org.freedesktop.policykit.exec.path">/usr/local/lib/project1/project1-hosts-helper</annotate>' \
  "$local_root/$action" || fail "no polkit action in /$(dirname "$action") for the prefix /usr/local"
[ ! -e "$local_root/usr/local/share/polkit-1" ] || fail "a polkit action under the prefix, where polkitd never reads it"
grep -q "/$action\$" "$build/install_manifest.txt" || fail "install_manifest.txt lacks the polkit action"

# Started through the link on PATH, the program finds the page beside its real executable.
title=$(sed -n 's|.*<title>\(.*\)</title>.*|\1|p' "$source/samples/index.html")
LC_ALL=C.UTF-8 PATH="$root/usr/bin:$PATH" "$source/tests/gui/with_display.sh" \
  "$here/show_caption.sh" project1 "$title"
echo "install tree: ok"
