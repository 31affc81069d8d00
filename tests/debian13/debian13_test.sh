#!/usr/bin/env bash
# Builds Project1 and runs its Linux tests (unit, skin, adblock, GUI, install) inside a Debian 13
# (trixie) root, as on a fresh Debian 13 machine. The root is made once with debootstrap from the
# archive the machine's own apt sources name, with the packages of deps/debian-packages.txt and
# deps/debian-test-packages.txt, and kept in a cache folder outside the tree:
#   debian13_test.sh SOURCE_DIR   (as root; PROJECT1_DEBIAN13_CACHE, default
#                                  $XDG_CACHE_HOME/project1-debian13)
# The source is bound read-only into the root; the build folder lives in the root, so a second
# run builds only what changed. The root runs in a mount namespace of its own that ends with the
# script: nothing stays mounted.
set -euo pipefail
source=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" = 0 ] || { echo "debian13_test.sh: run as root (debootstrap, chroot)" >&2; exit 1; }
cache=${PROJECT1_DEBIAN13_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/project1-debian13}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
root=$cache/root
log() { echo "debian13_test: $*" >&2; }
packages() { grep -hv '^\s*#' "$@" | grep -v '^\s*$' | tr '\n' ' '; }
wanted=$(packages "$source/deps/debian-packages.txt" "$source/deps/debian-test-packages.txt")

exec 9>"$cache/.lock"
flock 9
if [ ! -e "$root/.bootstrapped" ]; then
  . "$here/../common/apt_sources.sh"
  archive=$(apt_first_uri)
  log "debootstrap trixie from $archive into $root"
  rm -rf "$root"
  debootstrap --variant=minbase trixie "$root" "$archive" >&2
  touch "$root/.bootstrapped"
fi
# The packages the lists name now: a list that grew since the root was made adds its new ones.
if [ "$(cat "$root/.packages" 2>/dev/null)" != "$wanted" ]; then
  log "installing the packages of deps/ in the root"
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  # shellcheck disable=SC2086
  chroot "$root" env DEBIAN_FRONTEND=noninteractive sh -c \
    "apt-get -q update && apt-get -q install -y --no-install-recommends $wanted" >&2
  printf '%s' "$wanted" >"$root/.packages"
fi
exec 9>&-

# Inside: a private mount namespace; the kernel's file systems, a fresh /tmp, the source read-only.
mkdir -p "$root/src" "$root/build"
exec unshare -m --propagation private sh -ec '
  root=$1 source=$2
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  mount --bind "$source" "$root/src"
  mount -o remount,bind,ro "$root/src"
  exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    PROJECT1_TEST_TIME_SCALE="${PROJECT1_TEST_TIME_SCALE:-2}" sh -ec "
      . /etc/os-release && echo \"inside \$PRETTY_NAME\"
      cmake -S /src -B /build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
      cmake --build /build -j ${JOBS:-2}
      cd /build && ctest --output-on-failure -j 1 -LE \"bench|wine\""
' debian13 "$root" "$source"
