#!/usr/bin/env bash
# Opening items as a person does it, with the real binary on a private Xvfb: a double-click
# on a folder icon enters it, a directory path typed into the path field and Enter goes
# there, an executable's path and Enter starts it in the background while the window keeps
# answering, a path that cannot be opened brings up the warning, and File/Exit ends the
# program with status 0. Run once as root and once as an unprivileged user.
# Usage: opening.e2e.sh PATH/TO/quorvel
set -euo pipefail

binary=${1:?usage: opening.e2e.sh PATH/TO/quorvel}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/lib.sh"

work=$E2E_TMP
app_pid=
trap 'echo "FAIL: ${BASH_SOURCE[0]} line $LINENO: $BASH_COMMAND" >&2' ERR

fail() {
    echo "FAIL ($who): $*" >&2
    exit 1
}

start_xvfb
cp "$binary" "$work/quorvel"
chmod 755 "$work/quorvel"

title_is() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }
warning_count() { { xdotool search --onlyvisible --name "^quorvel: Can't do that\$" 2>/dev/null || true; } | wc -l; }
more_warnings_than() { [ "$(warning_count)" -gt "$1" ]; }

# Replaces the path field's text by $1 and presses Enter: a triple click selects the whole
# line, typing replaces the selection.
enter_path() {
    xdotool mousemove --window "$main" 300 51 click --repeat 3 --delay 40 1
    sleep 0.2
    xdotool type --delay 4 "$1"
    xdotool key Return
}

# One pass as the user of the given uid (0 or 65534).
run_as() {
    local uid=$1
    who=$([ "$uid" -eq 0 ] && echo root || echo unprivileged)
    local base="$work/$who"
    mkdir -p "$base/home/target" "$base/elsewhere/inner" "$base/bin" "$base/out" "$base/private"
    # The program writes its marker, then waits until the test opens its gate: a start that
    # waited for it would keep the window from answering for ever.
    printf '#!/bin/sh\ntouch "%s/out/started"\nwhile [ ! -e "%s/out/go" ]; do sleep 0.05; done\ntouch "%s/out/finished"\n' \
        "$base" "$base" "$base" >"$base/bin/slow program.sh"
    chmod 755 "$base/bin/slow program.sh"
    chmod -R a+rX "$base"
    chmod 777 "$base/out"
    chmod 700 "$base/private" # root's: the other user may not search it

    local launch=(env HOME="$base/home" "$work/quorvel")
    if [ "$uid" -ne 0 ]; then
        launch=(setpriv --reuid="$uid" --regid="$uid" --clear-groups "${launch[@]}")
    fi
    "${launch[@]}" >"$work/$who.log" 2>&1 &
    app_pid=$!
    E2E_PIDS+=("$app_pid")

    main=
    wait_until bash -c "xdotool search --onlyvisible --name '^quorvel: $base/home\$' >/dev/null" ||
        fail "the main window did not appear: $(cat "$work/$who.log")"
    main=$(xdotool search --onlyvisible --name "^quorvel: $base/home\$" | head -n1)
    sleep 0.3

    # A double-click on the folder icon. The icons stand in a row from the top left: ".",
    # "..", then "target", each in a cell about as wide as the widest of them; probe from
    # the right, well past the third cell, so the first icon met is the folder's.
    local entered='' now
    for x in $(seq 450 -24 10); do
        xdotool mousemove --window "$main" "$x" 87 click --repeat 2 --delay 60 1
        E2E_BOUND=1 wait_until title_is "quorvel: $base/home/target" || true
        now=$(xdotool getwindowname "$main")
        if [ "$now" = "quorvel: $base/home/target" ]; then
            entered=yes
            break
        fi
        [ "$now" = "quorvel: $base/home" ] || fail "a double-click at x=$x went to '$now'"
    done
    [ -n "$entered" ] || fail "no double-click entered the folder"

    # A directory typed into the path field, then Enter.
    enter_path "$base/elsewhere"
    wait_until title_is "quorvel: $base/elsewhere" ||
        fail "Enter on a directory path left the title at '$(xdotool getwindowname "$main")'"

    # An executable typed into the path field starts it; the window answers the next
    # command while the program still runs.
    enter_path "$base/bin/slow program.sh"
    wait_until test -e "$base/out/started" || fail "the program was not started"
    enter_path "$base/home"
    wait_until title_is "quorvel: $base/home" || fail "the window did not answer while the program ran"
    [ ! -e "$base/out/finished" ] || fail "the start waited for the program to end"
    title_is "quorvel: $base/home" || fail "starting a program changed the title"

    # A path that cannot be opened (missing for root, not searchable for the other user).
    local warnings_before
    warnings_before=$(warning_count)
    enter_path "$base/private/nothing"
    wait_until more_warnings_than "$warnings_before" ||
        fail "no warning for a path that cannot be opened"
    title_is "quorvel: $base/home" || fail "a refused path changed the title"

    # File/Exit (its mnemonic is X) ends the program with status 0.
    xdotool mousemove --window "$main" 22 17 click 1
    [ -n "$(wait_for_popup)" ] || fail "the File menu did not open"
    xdotool key x
    wait_for_exit "$app_pid"
    app_pid=
    [ "$EXIT_STATUS" = 0 ] || fail "File/Exit: exit status $EXIT_STATUS"

    touch "$base/out/go"
    wait_until test -e "$base/out/finished" || fail "the started program did not run to its end"
    echo "ok ($who): double-click, typed directory, started program, warning, exit"
}

run_as 0
run_as 65534
echo "opening e2e: all passed"
