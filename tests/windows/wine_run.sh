#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, in the build folder's own prefix:
#   wine_run.sh PROGRAM.exe [ARGS...]      (WINE_TEST_BUILD: the build folder)
# The test executables' emulator; a Chinese locale makes the ANSI code page 936, as on the
# Windows the program was written for.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh"
exec env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$@"
