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

# The fonts a Chinese Windows draws these texts with, in every test prefix. The emulated Wine sees
# only its sysroot's fonts: no Chinese one, and neither Wine has its own (Debian's fonts-wine, which
# Wine only recommends). The prefix's Fonts folder gets Wine's fonts, WenQuanYi Micro Hei
# (fonts-wqy-microhei) under the names of Windows' Chinese faces, and, as Windows' font links do,
# the faces the program's windows fall to (DejaVu Sans for the form's "MS Sans Serif", Tahoma for
# the system's dialogs and menus) take the characters they lack from it. The faces stay what they
# were, so the measured text heights, and with them every layout, do not change: Wine's own
# "MS Sans Serif" is left out, since it would replace DejaVu Sans as the form's face.
wine_fonts_version=1
wine_own_fonts() {  # prints the folder of Wine's own fonts, fetched once into the user's cache
  if [ -e /usr/share/wine/fonts/marlett.ttf ]; then
    echo /usr/share/wine/fonts
    return 0
  fi
  local cache=${XDG_CACHE_HOME:-$HOME/.cache}/project1-wine-fonts
  mkdir -p "$cache"
  (
    flock 8
    if [ ! -e "$cache/.unpacked" ]; then
      rm -rf "$cache/download" "$cache/root" && mkdir -p "$cache/download" &&
        (cd "$cache/download" && apt-get -q download fonts-wine >&2) &&
        dpkg-deb -x "$cache/download/"fonts-wine_*.deb "$cache/root" &&
        rm -rf "$cache/download" && touch "$cache/.unpacked"
    fi
  ) 8>"$cache.lock"
  [ -e "$cache/.unpacked" ] && echo "$cache/root/usr/share/wine/fonts"
}
multi_sz() {  # STRING: a one-string REG_MULTI_SZ value as a .reg file writes it
  printf '%s\0\0' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 | tr -s ' \n' ' ' |
    sed 's/^ //; s/ $//; s/ /,/g; s/^/hex(7):/'
}
give_fonts() {
  local own fonts chinese=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  own=$(wine_own_fonts) || return 1
  mkdir -p "$fonts"
  find "$own" -maxdepth 1 -type f \( -name '*.ttf' -o -name '*.fon' \) \
    ! -name 'ms_sans_serif.ttf' ! -name 'sserif*.fon' ! -name 'ssee*.fon' ! -name 'ssef*.fon' \
    -exec cp {} "$fonts/" \; || return 1
  cp "$chinese" "$fonts/" || return 1
  local face link
  link=$(multi_sz 'wqy-microhei.ttc,WenQuanYi Micro Hei')
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in SimSun 宋体 NSimSun 新宋体 'Microsoft YaHei' 微软雅黑; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for face in 'DejaVu Sans' Tahoma; do
      printf '"%s"=%s\r\n' "$face" "$link"
    done
  } | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$WINEPREFIX/fonts.reg"
  DISPLAY= wine reg import 'Z:'"$WINEPREFIX/fonts.reg" >/dev/null 2>&1 && wineserver -w &&
    rm -f "$WINEPREFIX/fonts.reg"
}
# Given once to each prefix, and again when what is given changes.
if [ "$(cat "$WINEPREFIX/.fonts" 2>/dev/null)" != "$wine_fonts_version" ]; then
  (
    flock 9
    if [ "$(cat "$WINEPREFIX/.fonts" 2>/dev/null)" != "$wine_fonts_version" ]; then
      if give_fonts; then
        echo "$wine_fonts_version" >"$WINEPREFIX/.fonts"
      else
        echo "wine_env.sh: the fonts could not be given to $WINEPREFIX" >&2
      fi
    fi
  ) 9>"$WINEPREFIX.lock"
fi
