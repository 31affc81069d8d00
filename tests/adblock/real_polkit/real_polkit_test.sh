#!/usr/bin/env bash
# The block going in with the administrator's rights through the real pkexec and polkitd, on a
# private system bus, in a mount namespace of its own: the program's tree as `make install` leaves
# it under the default prefix (bound over /usr/local), the polkit actions as polkitd then finds
# them, a root password of the test's own (in a copy of /etc/shadow), a temporary hosts file over
# /etc/hosts. The merge runs as user nobody, with a text agent (pkttyagent) or none:
#   1. with the agent, the prompt is the action's own, and the block goes in once the password
#      is typed;
#   2. with no agent, from a terminal (where pkexec's own prompt would be stopped by job control),
#      pkexec gives up at once: "File access denied.";
#   3. a helper of nobody's (beside a merge_cli of nobody's) is never run: "File access denied.", the agent never asks.
# Skipped (77) without root, the polkit packages or a mount namespace.
#   real_polkit_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$source/tests/common/wait.sh"
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

if [ -z "${PROJECT1_POLKIT_NAMESPACE:-}" ]; then
  [ "$(id -u)" = 0 ] || skip "needs root: a mount namespace and a private system bus"
  for tool in pkexec pkttyagent dbus-daemon gdbus openssl python3 unshare; do
    command -v "$tool" >/dev/null || skip "no $tool (Debian packages pkexec, polkitd, dbus-daemon)"
  done
  [ -x /usr/lib/polkit-1/polkitd ] || skip "no polkitd (Debian package polkitd)"
  unshare -m true 2>/dev/null || skip "no mount namespace can be made here"
  exec env PROJECT1_POLKIT_NAMESPACE=1 unshare -m --propagation private "$0" "$@"
fi

work=$(mktemp -d)
bus= authority=
cleanup() {
  local pid
  for pid in $authority $bus; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

# `make install` under the default prefix, with the merge's command-line driver beside the program.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr/local >/dev/null
installed=$work/stage/usr/local/lib/project1
cp "$build/tests/adblock/merge_cli" "$installed/"
action=$work/stage/usr/share/polkit-1/actions/org.project1.hosts-helper.policy
[ -f "$action" ] || fail "make install left no polkit action in /usr/share/polkit-1/actions"
mount --bind "$work/stage/usr/local" /usr/local
mkdir "$work/actions"
cp /usr/share/polkit-1/actions/* "$action" "$work/actions/"
mount --bind "$work/actions" /usr/share/polkit-1/actions

# The administrator is root, with a password of the test's own.
password=project1-polkit-test
hash=$(openssl passwd -6 -salt project1 "$password")
sed "s|^root:[^:]*:|root:$hash:|" /etc/shadow >"$work/shadow"
chmod 640 "$work/shadow"
mount --bind "$work/shadow" /etc/shadow
mkdir -m 755 "$work/rules"
echo 'polkit.addAdminRule(function(action, subject) { return ["unix-user:root"]; });' \
  >"$work/rules/00-project1-test.rules"
mount --bind "$work/rules" /etc/polkit-1/rules.d

# The hosts file, and a list nobody can read.
printf '127.0.0.1 localhost\n' >"$work/hosts"
mount --bind "$work/hosts" /etc/hosts
printf '0.0.0.0 ads.example\n' >"$work/hosts.ini"
chmod 644 "$work/hosts.ini"

# A system bus of our own, and polkitd on it.
mkdir -m 755 "$work/dbus"
mount --bind "$work/dbus" /run/dbus
cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile >"$work/bus.log" 2>&1 &
bus=$!
wait_until 10 test -S /run/dbus/system_bus_socket || fail "the private system bus did not start"
/usr/lib/polkit-1/polkitd --no-debug >"$work/polkitd.log" 2>&1 &
authority=$!
name_owned() {
  gdbus call --system --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.PolicyKit1 2>/dev/null | grep -q true
}
wait_until 20 name_owned || fail "polkitd did not take its name: $(cat "$work/polkitd.log")"

# merge_cli as nobody against /etc/hosts: its JSON report.
merge_as_nobody() {
  RESULT_OUT=$work/out RESULT_ERR=$work/err \
    python3 "$here/run_as_user.py" "$1/merge_cli" "$work/hosts.ini" "$password" "$2" "$(scaled 30)"
}
field() { python3 -c 'import json, sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }

report=$(merge_as_nobody /usr/local/lib/project1 yes)
[ "$(field "$report" asked)" = True ] || fail "1: the agent was not asked: $report"
grep -q "Authentication is required to add the hosts of hosts.ini to /etc/hosts" \
  <<<"$(field "$report" agent)" || fail "1: not the action's own prompt: $report"
[ "$(field "$report" stdout)" = $'ok\nheld 0' ] || fail "1: the merge failed: $report"
printf '127.0.0.1 localhost\n\r\n0.0.0.0 ads.example\r\n\r\n' >"$work/expected"
cmp -s "$work/hosts" "$work/expected" || fail "1: hosts file: $(od -c "$work/hosts")"
echo "1. asked with the action's prompt, password typed: the block went in. The agent showed:"
field "$report" agent | tr -d '\r' | sed 's/^/     /'


report=$(merge_as_nobody /usr/local/lib/project1 terminal)
[ "$(field "$report" stdout)" = $'error 5 File access denied\nheld 0' ] ||
  fail "2: no agent, from a terminal: $report"
cmp -s "$work/hosts" "$work/expected" || fail "2: the hosts file changed"
echo "2. no agent, started from a terminal: File access denied. at once"

mkdir -m 755 /usr/local/lib/project1-nobody
cp "$installed/merge_cli" "$installed/project1-hosts-helper" /usr/local/lib/project1-nobody/
chown -R 65534:65534 /usr/local/lib/project1-nobody
report=$(merge_as_nobody /usr/local/lib/project1-nobody yes)
[ "$(field "$report" stdout)" = $'error 5 File access denied\nheld 0' ] ||
  fail "3: a helper of nobody's: $report"
[ "$(field "$report" asked)" = False ] || fail "3: the agent asked for the password: $report"
grep -q "project1-nobody/project1-hosts-helper is not run as root: .* belongs to user 65534" \
  <<<"$(field "$report" stderr)" ||
  fail "3: standard error does not say why: $report"
cmp -s "$work/hosts" "$work/expected" || fail "3: the hosts file changed"
echo "3. a helper of nobody's: not run, File access denied."
echo "real polkit: ok"
