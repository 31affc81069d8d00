#!/usr/bin/env bash
# Makes 32-bit Wine runnable on an x86_64 machine without 32-bit support and without touching the
# system's packages: Debian's i386 Wine unpacked into a private sysroot and run by qemu's
# user-mode emulator. Everything lives in one cache folder, made once and reused:
#   wine32_setup.sh            prints the folder (PROJECT1_WINE32_CACHE, default
#                              $XDG_CACHE_HOME/project1-wine32) once it is ready
# Its bin/ holds `wine`, `wineserver`, `wineboot` and `winepath` for that Wine. The packages come
# through apt with private configurations (own state, cache and source lists), so apt checks their
# signatures against the system's Debian keyring; the system's own dpkg database, architectures
# and Wine stay as they are.
set -euo pipefail
cache=${PROJECT1_WINE32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/project1-wine32}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
# Bumped when what is made here changes, so an older cache is made again.
layout=1
if [ "$(cat "$cache/.ready" 2>/dev/null)" = "$layout" ]; then
  echo "$cache"
  exit 0
fi

exec 9>"$cache/.lock"
flock 9
if [ "$(cat "$cache/.ready" 2>/dev/null)" = "$layout" ]; then
  echo "$cache"
  exit 0
fi
log() { echo "wine32_setup: $*" >&2; }

# A private apt: its own configuration, state, lists and downloads under $cache/apt-NAME.
#   private_apt NAME ARCH SOURCES-TEXT  then  apt_in NAME apt-get ...
private_apt() {
  local root=$cache/apt-$1
  mkdir -p "$root/etc/sources.list.d" "$root/etc/preferences.d" "$root/state/lists/partial" \
    "$root/cache/archives/partial" "$root/downloads"
  : >"$root/state/status"
  printf '%s\n' "$3" >"$root/etc/sources.list.d/debian.sources"
  cat >"$root/etc/apt.conf" <<EOF
APT::Architecture "$2";
APT::Architectures { "$2"; };
APT::Install-Recommends "false";
Dir::Etc "$root/etc";
Dir::Etc::main "apt.conf";
Dir::Etc::parts "$root/etc/apt.conf.d";
Dir::Etc::sourcelist "$root/etc/sources.list";
Dir::Etc::sourceparts "$root/etc/sources.list.d";
Dir::Etc::preferencesparts "$root/etc/preferences.d";
Dir::Etc::trusted "/etc/apt/trusted.gpg";
Dir::Etc::trustedparts "/etc/apt/trusted.gpg.d";
Dir::State "$root/state";
Dir::State::status "$root/state/status";
Dir::Cache "$root/cache";
Dir::Log "$root/log";
APT::Sandbox::User "root";
EOF
  mkdir -p "$root/etc/apt.conf.d" "$root/log"
}
apt_in() {
  local name=$1
  shift
  APT_CONFIG="$cache/apt-$name/etc/apt.conf" "$@"
}

# The machine's own Debian sources, each stanza restricted to one architecture.
. "$(dirname "$0")/../common/apt_sources.sh"
restricted_sources() {
  apt_sources | awk -v arch="$1" '/^Types:/ { print; print "Architectures: " arch; next } { print }'
}
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
debian_uri=$(apt_first_uri)

sysroot=$cache/sysroot
if [ ! -e "$sysroot/.unpacked" ]; then
  log "downloading i386 Wine into $cache/apt-i386"
  private_apt i386 i386 "$(restricted_sources i386)"
  apt_in i386 apt-get -q update >&2
  apt_in i386 apt-get -q -y -d --no-install-recommends install wine32 >&2
  log "unpacking $(ls "$cache/apt-i386/cache/archives/"*.deb | wc -l) packages into $sysroot"
  rm -rf "$sysroot" && mkdir -p "$sysroot"
  for deb in "$cache/apt-i386/cache/archives/"*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
  done
  apt_in i386 apt-get clean
  touch "$sysroot/.unpacked"
fi

qemu_root=$cache/qemu
if [ ! -e "$qemu_root/.unpacked" ]; then
  # The backports' qemu: bookworm's 7.2 needs a reserved guest address space and faults in Wine's
  # background processes.
  log "downloading qemu-user from $codename-backports"
  private_apt backports amd64 "Types: deb
URIs: $debian_uri
Suites: $codename-backports
Components: main
Architectures: amd64
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  apt_in backports apt-get -q update >&2
  (cd "$cache/apt-backports/downloads" && rm -f ./*.deb &&
    apt_in backports apt-get -q download "qemu-user/$codename-backports" >&2)
  rm -rf "$qemu_root" "$cache/qemu-user" && mkdir -p "$qemu_root/usr/bin"
  dpkg-deb -x "$cache/apt-backports/downloads/"qemu-user_*.deb "$cache/qemu-user"
  # Only the i386 emulator is kept (the package has every architecture's, 360 MB).
  mv "$cache/qemu-user/usr/bin/qemu-i386" "$qemu_root/usr/bin/"
  rm -rf "$cache/qemu-user" "$cache/apt-backports/downloads/"*.deb
  touch "$qemu_root/.unpacked"
fi
qemu=$qemu_root/usr/bin/qemu-i386
[ -x "$qemu" ] || { log "no qemu-i386 in the backports' qemu-user"; exit 1; }

log "fixing up the sysroot"
# The guest's loader reads the sysroot's cache, so it finds the sysroot's libc, not the host's.
printf '%s\n' /lib/i386-linux-gnu /usr/lib/i386-linux-gnu /usr/lib/i386-linux-gnu/wine \
  >"$sysroot/etc/ld.so.conf"
rm -rf "$sysroot/etc/ld.so.conf.d"
ldconfig -r "$sysroot"
# Wine's own user32 imports zlib1.dll, which the Debian package leaves in the mingw folder.
windows_dlls=$sysroot/usr/lib/i386-linux-gnu/wine/i386-windows
ln -sf ../../../../i686-w64-mingw32/lib/zlib1.dll "$windows_dlls/zlib1.dll"
[ -e "$windows_dlls/zlib1.dll" ] || { log "no zlib1.dll in the sysroot"; exit 1; }
# Wine starts each process through its preloader; the emulator takes its place.
rm -f "$sysroot/usr/lib/wine/wine-preloader"
printf '#!/bin/sh\nexec "%s" -L "%s" "$@"\n' "$qemu" "$sysroot" >"$sysroot/usr/lib/wine/wine-preloader"
chmod +x "$sysroot/usr/lib/wine/wine-preloader"

# The commands the tests call, for this Wine. The server is the host's own (same version), which
# the sysroot's wineserver script finds.
mkdir -p "$cache/bin"
cat >"$cache/bin/wine" <<EOF
#!/bin/sh
# 32-bit Wine under qemu-i386 (made by tests/windows/wine32_setup.sh)
export WINEARCH=win32 WINELOADERNOEXEC=1
exec "$qemu" -L "$sysroot" "$sysroot/usr/lib/wine/wine" "\$@"
EOF
cat >"$cache/bin/wineserver" <<EOF
#!/bin/sh
exec /usr/lib/wine/wineserver64 "\$@"
EOF
for tool in wineboot winepath; do
  printf '#!/bin/sh\nexec "%s/bin/wine" %s "$@"\n' "$cache" "$tool" >"$cache/bin/$tool"
done
chmod +x "$cache/bin/"*
echo "$layout" >"$cache/.ready"
log "ready: $(du -sh "$cache" | cut -f1)"
echo "$cache"
