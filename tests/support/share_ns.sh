#!/usr/bin/env bash
# Runs a command in a private mount namespace where the Share code may do as it likes:
# /etc is an overlay whose changes land in a scratch directory, /var/lock is a directory of
# its own, /etc/smb.conf is a fixture, and /etc/rc.d/init.d/{smb,nfs} are stand-ins that
# append "$0 $* uid=$(id -u)" to a log. The machine's own files are never touched, and the
# mounts end with the command.
#
#   share_ns.sh [--conf FILE | --no-conf] [--stopped] [--] COMMAND [ARG...]
#
#   --conf FILE  the fixture copied to /etc/smb.conf (default: tests/fixtures/smb/hand-edited.conf)
#   --no-conf    no /etc/smb.conf at all
#   --stopped    no lock files: neither server counts as running (default: both do)
#
# The command sees QUORVEL_NS_DIR, the scratch directory: $QUORVEL_NS_DIR/calls.log is the
# stand-ins' log (world-writable, so a script run as another user can log too) and
# $QUORVEL_NS_DIR/upper holds what was changed under /etc. The exit status is the
# command's. Needs root; otherwise it says so and exits 77, which CTest counts as skipped.
# A command that only lists gtest cases (--gtest_list_tests) runs as it is, so test
# discovery works for every user.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = --inside ]; then
    shift
    S=$1 conf=$2 running=$3
    shift 3
    mount -t overlay overlay -o "lowerdir=/etc,upperdir=$S/upper,workdir=$S/work" /etc
    # /var/lock is usually a link to /run/lock; the bind follows it. Files are never bound
    # one by one: renaming over a bound file fails with EBUSY.
    mount --bind "$S/lock" /var/lock
    mkdir -p /var/lock/subsys
    if [ "$running" = 1 ]; then
        : >/var/lock/subsys/smb
        : >/var/lock/subsys/nfs
    fi
    rm -f /etc/smb.conf /etc/smb.conf.old
    [ -n "$conf" ] && cp "$conf" /etc/smb.conf && chmod 644 /etc/smb.conf
    mkdir -p /etc/rc.d/init.d
    for name in smb nfs; do
        # shellcheck disable=SC2016 # the stand-in's own text: "$0", "$*" and $(id -u) are its own
        printf '#!/bin/sh\necho "$0 $* uid=$(id -u)" >>%q\n' "$S/calls.log" >"/etc/rc.d/init.d/$name"
        chmod 755 "/etc/rc.d/init.d/$name"
    done
    export QUORVEL_NS_DIR=$S
    exec "$@"
fi

conf=$here/../fixtures/smb/hand-edited.conf
running=1
while [ $# -gt 0 ]; do
    case $1 in
    --conf) conf=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --no-conf) conf=; shift ;;
    --stopped) running=0; shift ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: share_ns.sh [--conf FILE | --no-conf] [--stopped] [--] COMMAND [ARG...]" >&2; exit 2; }

for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the Share tests need root for a private mount namespace (run as root, as CI does)"
    exit 77
fi

S=$(mktemp -d /tmp/quorvel-ns-XXXXXX)
chmod 755 "$S"
mkdir "$S/upper" "$S/work" "$S/lock"
: >"$S/calls.log"
chmod 666 "$S/calls.log"
status=0
unshare --mount --propagation private -- bash "${BASH_SOURCE[0]}" --inside "$S" "$conf" "$running" "$@" || status=$?
rm -rf "$S"
exit $status
