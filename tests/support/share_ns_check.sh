#!/usr/bin/env bash
# Run by share_ns.sh: the private mount namespace is what the Share tests rely on. The
# fixture and lock files are in place, the stand-ins log who called them with what, a rename
# over /etc/smb.conf works, and changes land in the scratch directory, not in the machine's
# /etc (seen through the first process's root, which stays in the machine's namespace).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
S=${QUORVEL_NS_DIR:?not inside share_ns.sh}

cmp -s /etc/smb.conf "$here/../fixtures/smb/hand-edited.conf" || fail "fixture not at /etc/smb.conf"
{ [ -e /var/lock/subsys/smb ] && [ -e /var/lock/subsys/nfs ]; } || fail "lock files missing"

/etc/rc.d/init.d/smb stop
setpriv --reuid=65534 --regid=65534 --clear-groups /etc/rc.d/init.d/nfs start
printf -v want '%s\n' "/etc/rc.d/init.d/smb stop uid=0" "/etc/rc.d/init.d/nfs start uid=65534"
[ "$(cat "$S/calls.log")" = "${want%$'\n'}" ] || fail "stand-in log: $(cat "$S/calls.log")"

probe=quorvel-ns-probe-$$
{ echo new >/etc/smb.conf.tmp && mv /etc/smb.conf.tmp /etc/smb.conf; } || fail "rename over /etc/smb.conf"
: >"/etc/$probe"
: >"/var/lock/subsys/$probe"
[ -e "$S/upper/$probe" ] || fail "a change under /etc did not land in the scratch directory"
[ "$(cat "$S/upper/smb.conf")" = new ] || fail "the new smb.conf is not in the scratch directory"
[ -e "$S/lock/subsys/$probe" ] || fail "/var/lock is not the scratch lock directory"
[ "$(readlink /proc/1/ns/mnt)" != "$(readlink /proc/self/ns/mnt)" ] || fail "not in a mount namespace of its own"
[ ! -e "/proc/1/root/etc/$probe" ] || fail "the machine's /etc changed"
[ ! -e "/proc/1/root/run/lock/subsys/$probe" ] || fail "the machine's lock directory changed"
echo PASS
