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
# The emulated Wine sees only its sysroot's fonts, none of them Chinese. The prefix gets the
# system's Chinese font where a Chinese Windows has SimSun: in its Fonts folder as simsun.ttc, its
# face standing in for SimSun's, which the faces the system draws with already take their missing
# glyphs from; the form's own face is linked to it as well. The faces themselves stay, so the
# text's measured heights do not change.
give_chinese_font() {
  [ "$WINEARCH" = win32 ] || return 0
  local face key='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$WINEPREFIX/drive_c/windows/Fonts/simsun.ttc" ||
    return 1
  DISPLAY= wine reg add "$key\FontSubstitutes" /v SimSun /t REG_SZ /d 'WenQuanYi Micro Hei' /f \
    >/dev/null 2>&1 || return 1
  for face in "MS Sans Serif" "DejaVu Sans"; do
    DISPLAY= wine reg add "$key\FontLink\SystemLink" /v "$face" /t REG_MULTI_SZ \
      /d 'simsun.ttc,SimSun' /f >/dev/null 2>&1 || return 1
  done
  wineserver -w
}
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
# A prefix made before the font was given gets it too.
if [ ! -e "$WINEPREFIX/.chinese_font" ]; then
  (
    flock 9
    if [ ! -e "$WINEPREFIX/.chinese_font" ]; then
      give_chinese_font && touch "$WINEPREFIX/.chinese_font"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
