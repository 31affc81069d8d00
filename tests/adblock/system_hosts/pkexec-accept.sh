#!/bin/bash
# Stands in for pkexec when the user gives the administrator's rights: runs the program in a mount
# namespace of its own in which /etc/hosts is the test's writable file, $STANDIN_HOSTS.
set -euo pipefail
[ "$1" = --disable-internal-agent ] || { echo "pkexec: may ask on the terminal" >&2; exit 127; }
shift
exec /usr/bin/unshare -m /bin/sh -c '/bin/mount --bind "$STANDIN_HOSTS" /etc/hosts && exec "$@"' \
  pkexec "$@"
