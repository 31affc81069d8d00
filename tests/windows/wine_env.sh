# Sourced by the Wine test scripts: the build folder's own Wine prefix, made once and reused.
#   WINE_TEST_BUILD  the build folder (default: the current folder)
# Sets WINEPREFIX, WINEDEBUG and WINEARCH; makes the prefix on first use (under a lock, so
# tests started side by side make it once).
export WINEPREFIX="${WINE_TEST_BUILD:-$PWD}/wineprefix"
export WINEARCH=win64 WINEDEBUG=-all
if [ ! -e "$WINEPREFIX/.made" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/.made" ]; then
      rm -rf "$WINEPREFIX"
      # No prompts for Wine's optional Mono and Gecko downloads.
      DISPLAY= WINEDLLOVERRIDES="mscoree=;mshtml=" wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$WINEPREFIX/.made"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
