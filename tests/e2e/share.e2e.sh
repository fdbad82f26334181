#!/usr/bin/env bash
# The Share menu driven from the keyboard as root, in a private mount namespace (so the
# machine's /etc is never touched): a share added and answered with "Don't Restart", the new
# section in /etc/smb.conf and the old file kept as /etc/smb.conf.old; the share removed
# again from the list; the NFS server stopped. An unprivileged user has no Share menu.
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${QUORVEL_NS_DIR:-}" ]; then
    # share_ns.sh skips (77) for a user who cannot make a mount namespace.
    exec bash "$here/../support/share_ns.sh" -- bash "$0" "$@"
fi
. "$here/lib.sh"
bin=$1
start_xvfb
fixture=$here/../fixtures/smb/hand-edited.conf
home=$E2E_TMP/home
mkdir -p "$home/pub" "$home/pub2"
chmod -R a+rX "$E2E_TMP"

# open_share_item N: the Share menu by keys (F10, then right past File and Directory), down
# to its Nth item, Return.
open_share_item() {
    xdotool windowfocus --sync "$win"
    xdotool key F10; sleep 0.3
    xdotool key Right; sleep 0.2
    xdotool key Right; sleep 0.3
    for _ in $(seq "$1"); do xdotool key Down; sleep 0.2; done
    xdotool key Return
}

# said_more N: standard error holds more than N lines "OK, not restarting.".
said_more() { [ "$(grep -c "OK, not restarting." "$E2E_TMP/stderr" || true)" -gt "$1" ]; }

# dont_restart: answers the restart question with "Don't Restart" (Right, then the space bar:
# Return would press the default, Restart).
dont_restart() {
    local q before
    before=$(grep -c "OK, not restarting." "$E2E_TMP/stderr" || true)
    q=$(wait_for_window '^Restart SMB server\?$') || fail "no restart question"
    xdotool windowfocus --sync "$q"; sleep 0.2
    xdotool key Right; sleep 0.2
    xdotool key space
    wait_until said_more "$before" && return 0
    fail "no 'OK, not restarting.' on standard error: $(cat "$E2E_TMP/stderr")"
}

echo "- root adds a share from the keyboard; Don't Restart; the old file is kept"
HOME=$home "$bin" 2>>"$E2E_TMP/stderr" & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window"
open_share_item 1
dialog=$(wait_for_window '^Add New SMB Share$') || fail "no Add New SMB Share dialog"
xdotool windowfocus --sync "$dialog"; sleep 0.2
xdotool type --delay 10 "$home/pub"
xdotool key Tab; xdotool type --delay 10 "pub share"
xdotool key Tab; xdotool type --delay 10 "Everyone's files"
xdotool key Return
dont_restart
grep -qx "\[pub share\]" /etc/smb.conf || fail "no [pub share] section: $(cat /etc/smb.conf)"
section=$(sed -n '/^\[pub share\]$/,/^$/p' /etc/smb.conf)
want="[pub share]
comment = Everyone's files
path = $home/pub
browseable = no
printable = no
public = no
read only = yes"
[ "$section" = "$want"$'\n' ] || [ "$section" = "$want" ] || fail "section is: $section"
cmp -s /etc/smb.conf.old "$fixture" || fail "/etc/smb.conf.old is not the old file"
testparm -s /etc/smb.conf >/dev/null 2>&1 || fail "testparm refuses the written file"
[ "$(cat "$QUORVEL_NS_DIR/calls.log")" = "" ] || fail "a script ran: $(cat "$QUORVEL_NS_DIR/calls.log")"

echo "- the share is removed again from the list, by keys"
open_share_item 2
dialog=$(wait_for_window '^List SMB Shares$') || fail "no List SMB Shares dialog"
xdotool windowfocus --sync "$dialog"; sleep 0.2
# The list holds the keyboard focus: to its last item ("pub share", added last), select it,
# then Tab to "Remove share" and press it.
xdotool key ctrl+End; sleep 0.2; xdotool key space; sleep 0.2
xdotool key Tab; sleep 0.2; xdotool key space
dont_restart
grep -q "pub share" /etc/smb.conf && fail "the share is still in /etc/smb.conf"
grep -qx "\[media\]" /etc/smb.conf || fail "another share went with it"

echo "- the NFS server is stopped from its dialog, by keys"
open_share_item 4 # past the separator: NFS Server...
dialog=$(wait_for_window '^Configure NFS Server$') || fail "no Configure NFS Server dialog"
xdotool windowfocus --sync "$dialog"; sleep 0.2
xdotool key Down; sleep 0.2; xdotool key space; sleep 0.2 # Disable NFS server
xdotool key Tab; sleep 0.2; xdotool key space             # OK
wait_until test -s "$QUORVEL_NS_DIR/calls.log"
[ "$(cat "$QUORVEL_NS_DIR/calls.log")" = "/etc/rc.d/init.d/nfs stop uid=0" ] ||
    fail "stand-in log: $(cat "$QUORVEL_NS_DIR/calls.log")"
kill "$pid"; wait "$pid" 2>/dev/null || true

echo "- two copies each add a share, and a hand edit made meanwhile stays"
# add_share_by_keys WINDOW PATH NAME [restart]: Share / Add SMB share in that copy's window,
# then Don't Restart, or Restart (Return, the default) when a fourth argument is given.
add_share_by_keys() {
    win=$1
    open_share_item 1
    dialog=$(wait_for_window '^Add New SMB Share$') || fail "no Add New SMB Share dialog"
    xdotool windowfocus --sync "$dialog"; sleep 0.2
    xdotool type --delay 10 "$2"
    xdotool key Tab; xdotool type --delay 10 "$3"
    xdotool key Return
    if [ -n "${4:-}" ]; then
        local q
        q=$(wait_for_window '^Restart SMB server\?$') || fail "no restart question"
        xdotool windowfocus --sync "$q"; sleep 0.2
        xdotool key Return
    else
        dont_restart
    fi
}
HOME=$home "$bin" 2>>"$E2E_TMP/stderr" & pid_a=$!; E2E_PIDS+=("$pid_a")
HOME=$home "$bin" 2>>"$E2E_TMP/stderr" & pid_b=$!; E2E_PIDS+=("$pid_b")
win_a=""
win_b=""
for _ in $(seq 300); do
    [ -n "$win_a" ] || win_a=$(xdotool search --all --onlyvisible --pid "$pid_a" --name '^quorvel: ' 2>/dev/null | head -n1 || true)
    [ -n "$win_b" ] || win_b=$(xdotool search --all --onlyvisible --pid "$pid_b" --name '^quorvel: ' 2>/dev/null | head -n1 || true)
    [ -n "$win_a" ] && [ -n "$win_b" ] && break
    sleep 0.1
done
{ [ -n "$win_a" ] && [ -n "$win_b" ]; } || fail "the two main windows did not come up"
# Each window names its own process: the two searches find two windows, not one twice.
[ "$win_a" != "$win_b" ] || fail "both searches found the one window $win_a"
printf '[hand]\npath = /srv/hand\n' >>/etc/smb.conf
add_share_by_keys "$win_a" "$home/pub" "from-a"
add_share_by_keys "$win_b" "$home/pub2" "from-b"
for section in hand from-a from-b media; do
    grep -qx "\[$section\]" /etc/smb.conf || fail "no [$section] in the final file: $(cat /etc/smb.conf)"
done
testparm -s /etc/smb.conf >/dev/null 2>&1 || fail "testparm refuses the final file"
kill "$pid_a" "$pid_b"; wait "$pid_a" "$pid_b" 2>/dev/null || true

echo "- File/Exit during the restart's pause: the program ends only after the start"
: >"$QUORVEL_NS_DIR/calls.log"
HOME=$home "$bin" 2>>"$E2E_TMP/stderr" & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window"
add_share_by_keys "$win" "$home/pub" "restarted" true
# stop_logged: the stand-in has logged the stop, so the five-second pause has begun.
stop_logged() { grep -q "smb stop" "$QUORVEL_NS_DIR/calls.log"; }
wait_until stop_logged || fail "no stop: $(cat "$QUORVEL_NS_DIR/calls.log")"
# ends_after_start: the program ends with status 0, and the stand-in logged stop, then start.
ends_after_start() {
    wait_for_exit "$pid"
    [ "$EXIT_STATUS" = 0 ] || fail "exit status: $EXIT_STATUS; stand-in log:" \
        "$(cat "$QUORVEL_NS_DIR/calls.log"); standard error: $(tail -n 3 "$E2E_TMP/stderr")"
    [ "$(cut -d' ' -f1-2 "$QUORVEL_NS_DIR/calls.log")" = "/etc/rc.d/init.d/smb stop
/etc/rc.d/init.d/smb start" ] || fail "stand-in log: $(cat "$QUORVEL_NS_DIR/calls.log")"
}
xdotool windowfocus --sync "$win"
xdotool key F10; sleep 0.3
xdotool key Down; sleep 0.3 # the File menu open
xdotool key x               # Exit, by its mnemonic
ends_after_start

echo "- the window manager's close of the main window during the pause: the same"
: >"$QUORVEL_NS_DIR/calls.log"
HOME=$home "$bin" 2>>"$E2E_TMP/stderr" & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window"
add_share_by_keys "$win" "$home/pub2" "closed" true
wait_until stop_logged || fail "no stop: $(cat "$QUORVEL_NS_DIR/calls.log")"
"$QUORVEL_WM_CLOSE" "$win"
ends_after_start

echo "- an unprivileged user has no Share menu: the same keys reach Help"
cp /etc/smb.conf "$E2E_TMP/before.conf"
nobody_bin=$(unprivileged_copy "$bin")
HOME=$home "${AS_NOBODY[@]}" "$nobody_bin" 2>/dev/null & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window for user 65534"
open_share_item 1
wait_for_window '^quorvel: Help!$' 5 >/dev/null || fail "the keys did not reach the Help menu"
wait_for_window '^Add New SMB Share$' 1 >/dev/null && fail "an Add New SMB Share dialog for user 65534"
kill "$pid"; wait "$pid" 2>/dev/null || true
cmp -s /etc/smb.conf "$E2E_TMP/before.conf" || fail "/etc/smb.conf changed"
echo "PASS"
