#!/usr/bin/env bash
# Keyboard only, under a real window manager (which gives each new window the focus, as a
# user's desktop does): File/Copy through the menu bar's keys, the source typed, Tab, the
# destination typed, Return; Escape closing a dialog; File/Find... with a pattern typed over
# the selected "*" and Return, then Copy of the one result from the results window's own
# menu. As root and as an unprivileged user.
. "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
start_xvfb
start_mwm

# wait_for_focus NAME: waits until the window holding the input focus is called NAME.
focus_on() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }
wait_for_focus() {
    wait_until focus_on "$1" && return 0
    echo "focus on '$(xdotool getwindowfocus getwindowname 2>/dev/null)', wanted '$1'" >&2
    return 1
}

# wait_for_file PATH: waits until PATH exists.
wait_for_file() {
    wait_until test -e "$1"
}

by_keyboard() {
    local home=$1 pid win
    shift
    echo "original" >"$home/source file.txt"
    mkdir -p "$home/data/deeper"
    echo "the needle" >"$home/data/deeper/needle one"
    echo "hay" >"$home/data/hay"
    (cd "$E2E_TMP" && HOME=$home exec "$@") & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window '^quorvel: ') || fail "no main window"
    wait_for_title "$win" "quorvel: $home" || fail "title at start"
    wait_for_focus "quorvel: $home" || fail "the main window did not get the focus"

    # File/Copy is the second item; typing starts in the source field.
    file_menu 2
    wait_for_window '^Copy$' >/dev/null || fail "no Copy dialog"
    wait_for_focus "Copy" || fail "the Copy dialog did not get the focus"
    xdotool type --delay 10 'source file.txt'
    xdotool key Tab
    xdotool type --delay 10 'copy by keys.txt'
    xdotool key Return
    wait_for_file "$home/copy by keys.txt" || fail "Return in the destination field copied nothing"
    [ "$(cat "$home/copy by keys.txt")" = original ] || fail "the copy holds something else"
    [ -f "$home/source file.txt" ] || fail "the source went away"
    xdotool search --name '^Copy$' >/dev/null 2>&1 && fail "the Copy dialog stayed open"

    # Escape closes the dialog as its Cancel does, and gives the keys back to the main window.
    wait_for_focus "quorvel: $home" || fail "the focus did not come back to the main window"
    file_menu 2
    wait_for_window '^Copy$' >/dev/null || fail "no second Copy dialog"
    wait_for_focus "Copy" || fail "the second Copy dialog did not get the focus"
    xdotool key Escape
    wait_until no_window '^Copy$'
    xdotool search --name '^Copy$' >/dev/null 2>&1 && fail "Escape left the Copy dialog open"

    # File/Find... is the sixth item; the pattern field opens with its "*" selected, so what
    # is typed replaces it.
    wait_for_focus "quorvel: $home" || fail "the focus did not come back to the main window"
    file_menu 6
    wait_for_window '^Find file' >/dev/null || fail "no Find dialog"
    wait_for_focus "Find file(s)" || fail "the Find dialog did not get the focus"
    xdotool type --delay 10 'needle*'
    xdotool key Return
    wait_for_window 'Results of Find' >/dev/null || fail "Return in the pattern field showed no results"
    wait_for_focus "quorvel: Results of Find" || fail "the results window did not get the focus"

    # The list has the focus on its one item: select it, then Copy from the window's menu.
    xdotool key space
    file_menu 2
    wait_for_window '^Copy$' >/dev/null || fail "no Copy dialog from the results"
    wait_for_focus "Copy" || fail "the Copy dialog from the results did not get the focus"
    xdotool key Tab
    xdotool type --delay 10 'found.txt'
    xdotool key Return
    wait_for_file "$home/found.txt" || fail "the result was not copied"
    [ "$(cat "$home/found.txt")" = "the needle" ] || fail "the results listed something else"

    kill -0 "$pid" || fail "the program ended"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

copies_are_the_users() {
    [ "$(stat -c %u "$1/found.txt")" = 65534 ] || fail "the copy is not the user's"
}

as_root_and_nobody "Copy and Find from the keyboard" by_keyboard copies_are_the_users
echo "PASS"
