# Sourced by the Wine test scripts: the build folder's own Wine prefix, made once and reused.
#   WINE_TEST_BUILD  the build folder (default: the current folder)
# Sets WINEPREFIX, WINEDEBUG and WINEARCH; makes the prefix on first use (under a lock, so
# tests started side by side make it once). A build for 32-bit Windows (its folder's wine_arch
# says win32) runs under 32-bit Wine in qemu's user-mode emulator, whose commands
# wine32_setup.sh makes once and this puts first on PATH.
wine_test_build=${WINE_TEST_BUILD:-$PWD}
export WINEPREFIX="$wine_test_build/wineprefix"
export WINEARCH=win64 WINEDEBUG=-all
if [ "$(cat "$wine_test_build/wine_arch" 2>/dev/null)" = win32 ]; then
  wine32=$("$(dirname "${BASH_SOURCE[0]}")/wine32_setup.sh")
  export PATH="$wine32/bin:$PATH" WINEARCH=win32 WINELOADERNOEXEC=1
fi
if [ ! -e "$WINEPREFIX/.made" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/.made" ]; then
      rm -rf "$WINEPREFIX"
      # The i386 Wine's user32 imports zlib1.dll, which Debian keeps outside Wine's own DLLs: it
      # is put where the prefix's first processes look for it.
      if [ "$WINEARCH" = win32 ]; then
        mkdir -p "$WINEPREFIX/drive_c/windows/system32"
        cp "$wine32/sysroot/usr/i686-w64-mingw32/lib/zlib1.dll" "$WINEPREFIX/drive_c/windows/system32/"
      fi
      # No prompts for Wine's optional Mono and Gecko downloads.
      DISPLAY= WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i >/dev/null 2>&1 && wineserver -w &&
        touch "$WINEPREFIX/.made"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
