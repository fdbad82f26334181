#!/usr/bin/env bash
# Double-clicks under a real window manager (mwm), with xdotool's real button presses: on a
# folder icon that is not selected, and on one that a click has selected first (its first
# click then takes the selection away); both enter the folder. Then the keyboard goes on
# among the new icons at once: the space bar selects the first one and Return opens it.
# As root and as an unprivileged user.
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
start_xvfb
start_mwm

# Replaces the path field's text by $2 in window $1 and presses Enter.
enter_path() {
    xdotool mousemove --window "$1" 300 51 click --repeat 3 --delay 40 1
    xdotool type --delay 4 "$2"
    xdotool key Return
}

double_clicks() {
    local home=$1 pid main x found=
    shift
    mkdir -p "$home/target/inner"
    (cd "$E2E_TMP" && HOME=$home exec "$@") & pid=$!; E2E_PIDS+=("$pid")
    main=$(wait_for_window "^quorvel: $home\$") || fail "no main window"

    # The icons stand in one row from the top left: ".", "..", "target", in cells as wide as
    # the widest of them. Probe from the right, past the third cell, for the folder's icon.
    for x in $(seq 260 -12 8); do
        xdotool mousemove --window "$main" "$x" 87 click --repeat 2 --delay 60 1
        if wait_for_title "$main" "quorvel: $home/target" 1 2>/dev/null; then
            found=$x
            break
        fi
        [ "$(window_name "$main")" = "quorvel: $home" ] || fail "a double-click at x=$x went elsewhere"
    done
    [ -n "$found" ] || fail "no double-click entered the unselected folder"
    echo "  unselected folder entered by a double-click at x=$found"

    enter_path "$main" "$home"
    wait_for_title "$main" "quorvel: $home" || fail "Enter in the path field did not go home"
    # One click selects the folder; the double-click comes later than the double-click
    # time, so that it is a click of its own and not the start of a triple-click.
    xdotool mousemove --window "$main" "$found" 87 click 1
    sleep 0.6
    xdotool click --repeat 2 --delay 60 1
    wait_for_title "$main" "quorvel: $home/target" || fail "a double-click on the selected folder did not open it"
    echo "  selected folder entered by a double-click"

    # The keyboard is in the new icons at once: "." is the first, ".." the second.
    xdotool key Right space Return
    wait_for_title "$main" "quorvel: $home" || fail "Right, space and Return did not open '..'"
    echo "  '..' opened by the keyboard after the drawing"

    kill -0 "$pid" || fail "the program ended"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

as_root_and_nobody "double-clicks and keys under mwm" double_clicks
echo "PASS"
