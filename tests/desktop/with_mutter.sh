#!/usr/bin/env bash
# Runs a command as a GNOME session's X11 programs run in a Wayland session: under GNOME's mutter
# as a headless Wayland compositor, on the Xwayland it starts, in a D-Bus session of its own:
#   with_mutter.sh COMMAND [ARGS...]
# mutter starts the command itself, with DISPLAY (Xwayland's) and WAYLAND_DISPLAY set, and ends
# when it ends; so do the session and Xwayland.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/wait.sh"

case "${PROJECT1_DESKTOP_SESSION:-}" in
  "")
    PROJECT1_DESKTOP_SESSION=compositor exec dbus-run-session -- "$0" "$@"
    ;;
  compositor)
    # The compositor's sockets in a runtime folder of its own. Xwayland wants the X socket folder
    # writable by all, as the system makes it (sticky, 1777); an X server that made it first under
    # a narrow umask leaves it 1755.
    runtime=$(mktemp -d)
    trap 'rm -rf "$runtime"' EXIT
    if [ ! -d /tmp/.X11-unix ]; then
      mkdir -m 1777 /tmp/.X11-unix 2>/dev/null || true
    elif [ -O /tmp/.X11-unix ] && [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ]; then
      chmod 1777 /tmp/.X11-unix
    fi
    # mutter's own words go to a log; the command's output comes back here (below). --headless
    # makes it a Wayland compositor in every release (newer ones no longer list --wayland).
    XDG_RUNTIME_DIR=$runtime PROJECT1_DESKTOP_SESSION=$runtime/status PROJECT1_DESKTOP_OUTPUT=$$ \
      mutter --headless --virtual-monitor 1920x1200 -- "$0" "$@" \
      >"$runtime/mutter.log" 2>&1 &
    mutter=$!
    trap 'kill "$mutter" 2>/dev/null; exit 143' TERM
    trap 'kill "$mutter" 2>/dev/null; exit 130' INT
    status=0
    wait "$mutter" || status=$?
    # mutter does not pass the command's exit code on: the command leaves it behind.
    if [ ! -s "$runtime/status" ]; then
      echo "with_mutter.sh: mutter ended ($status) before the command did:" >&2
      tail -n 20 "$runtime/mutter.log" >&2
      exit 1
    fi
    exit "$(cat "$runtime/status")"
    ;;
  *)
    status_file=$PROJECT1_DESKTOP_SESSION
    exec >"/proc/$PROJECT1_DESKTOP_OUTPUT/fd/1" 2>"/proc/$PROJECT1_DESKTOP_OUTPUT/fd/2"
    unset PROJECT1_DESKTOP_SESSION PROJECT1_DESKTOP_OUTPUT
    . "$here/../common/x_display.sh"
    window_manager_ready mutter || true
    export GDK_BACKEND=x11 NO_AT_BRIDGE=1
    status=0
    "$@" || status=$?
    echo "$status" >"$status_file"
    exit "$status"
    ;;
esac
