#!/bin/bash
# Runs merge_cli, copied beside the hosts helper, on $DIR/list into /etc/hosts, which is $DIR/hosts
# bound read-only in a mount namespace of its own: the system's hosts file without rights to it.
# The two lie in a tree only root can change, as installed ones do: $DIR/bin (the temp folder is
# in the world-writable /tmp) bound over /mnt. PATH is left as the caller set it, for merge_cli to
# find (or not) a stand-in pkexec there.
set -euo pipefail
/bin/mkdir -m 755 "$DIR/bin" && /bin/cp "$CLI" "$HELPER" "$DIR/bin/" || exit 1
exec /usr/bin/unshare -m /bin/sh -c '/bin/mount --bind "$DIR/hosts" /etc/hosts &&
  /bin/mount -o remount,bind,ro /etc/hosts && /bin/mount --bind "$DIR/bin" /mnt &&
  exec /mnt/merge_cli "$DIR/list" /etc/hosts'
