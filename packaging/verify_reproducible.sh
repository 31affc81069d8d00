#!/usr/bin/env bash
# Builds the release of HEAD twice and compares the two dist/ folders byte for byte. The builds run
# one after the other in two fresh clones at paths of different lengths, with another time zone,
# locale and umask, and without ccache (a cached object would hide a compiler that differs).
# On a difference it names the file and shows where it differs (diffoscope if installed, else
# cmp). The work folder is removed when both agree and kept for a look when they do not.
#   verify_reproducible.sh               the release: every file of dist/
#   verify_reproducible.sh GOAL FILE...  one part, quicker: `make GOAL`, then the FILEs (paths in
#                                        the clone), e.g.
#                                        release-win64 build-release/win64/Project1.exe
#   VERIFY_COMMIT=REF                    another commit of this clone than HEAD
set -euo pipefail
source=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$source" rev-parse --verify "${VERIFY_COMMIT:-HEAD}^{commit}")
goal=${1:-release}
[ $# -gt 0 ] && shift
work=$(mktemp -d "${TMPDIR:-/tmp}/project1-reproducible.XXXXXX")
if [ -z "${VERIFY_COMMIT:-}" ] && [ -n "$(git -C "$source" status --porcelain --untracked-files=no)" ]; then
  echo "note: uncommitted changes are not verified; the clones build $commit"
fi

# release FOLDER TZ LOCALE UMASK
release() {
  local folder=$1 log=$1.log start=$SECONDS
  git clone -q "$source" "$folder"
  git -C "$folder" checkout -q --detach "$commit"
  echo "make $goal in $folder (TZ=$2 LC_ALL=$3 umask $4); log: $log"
  if ! (umask "$4" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u CMAKE_CXX_COMPILER_LAUNCHER \
          -u CMAKE_C_COMPILER_LAUNCHER CCACHE_DISABLE=1 TZ="$2" LC_ALL="$3" \
          make -C "$folder" "$goal" >"$log" 2>&1); then
    tail -n 30 "$log" >&2
    echo "FAILED: make $goal failed in $folder (log kept: $log)" >&2
    exit 1
  fi
  echo "  built in $((SECONDS - start)) s"
}
release "$work/a/project1" UTC C.UTF-8 022
release "$work/second-build/checkout/p1" Asia/Shanghai C 002

first=$work/a/project1 second=$work/second-build/checkout/p1
status=0
if [ $# = 0 ]; then
  if ! diff <(cd "$first/dist" && LC_ALL=C ls) <(cd "$second/dist" && LC_ALL=C ls); then
    echo "FAILED: the two dist/ folders hold different files" >&2
    status=1
  fi
  set -- $(cd "$first" && LC_ALL=C ls -d dist/*)
fi
for file in "$@"; do
  if [ ! -f "$first/$file" ] || [ ! -f "$second/$file" ]; then
    echo "MISSING: $file in one of the builds" >&2
    status=1
    continue
  fi
  if cmp -s "$first/$file" "$second/$file"; then
    echo "same: $file $(sha256sum <"$first/$file" | cut -c1-16)"
    continue
  fi
  status=1
  echo "DIFFERS: $file" >&2
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$first/$file" "$second/$file" | head -n 80 >&2 || true
  else
    cmp -l "$first/$file" "$second/$file" | head -n 20 >&2 || true
  fi
done
if [ $status = 0 ]; then
  rm -rf "$work"
  echo "reproducible: $* the same in both builds of $commit"
else
  echo "FAILED: not reproducible; both builds are kept in $work" >&2
fi
exit $status
