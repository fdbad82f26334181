#!/usr/bin/env bash
# A HOME of 1,100 bytes: the toolkit keeps its home directory in a buffer of 1,024 bytes
# when it looks for the icons of its message boxes, so a careless start-up aborts at the
# first warning. Here the warning opens, the program keeps running, and a program it starts
# sees HOME exactly as it was.
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
start_xvfb

home=$E2E_TMP/h
while [ ${#home} -lt 1100 ]; do home="$home/$(printf 'h%.0s' $(seq 150))"; done
home=${home:0:1100}
mkdir -p "$home"
cat >"$E2E_TMP/prog" <<'SCRIPT'
#!/bin/sh
printf '%s' "$HOME" >"$(dirname "$0")/seen.tmp" && mv "$(dirname "$0")/seen.tmp" "$(dirname "$0")/seen"
SCRIPT
chmod 755 "$E2E_TMP/prog"

(cd "$E2E_TMP" && HOME=$home exec "$bin") & pid=$!; E2E_PIDS+=("$pid")
win=$(wait_for_window '^quorvel: ') || fail "no main window"
[ "$(window_name "$win")" = "quorvel: $home" ] || fail "the home directory is not shown"

enter_path() {
    xdotool mousemove --window "$win" 300 51 click --repeat 3 --delay 40 1
    sleep 0.2
    xdotool type --delay 4 "$1"
    xdotool key Return
}

echo "- a warning opens"
enter_path "$E2E_TMP/missing"
wait_for_window "^quorvel: Can't do that\$" >/dev/null || fail "no warning"
kill -0 "$pid" 2>/dev/null || fail "the program ended"

echo "- a started program gets HOME as it was"
enter_path "$E2E_TMP/prog"
wait_until test -f "$E2E_TMP/seen"
[ "$(cat "$E2E_TMP/seen" 2>/dev/null)" = "$home" ] || fail "the program did not see HOME unchanged"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS"
