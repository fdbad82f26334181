#!/usr/bin/env bash
# Directory/Create... and Directory/Goto... driven with the keyboard and the mouse, as root
# and as an unprivileged user: a directory made with the mode chosen by its toggles, and a
# typed path that becomes the window title.
. "$(dirname "$0")/lib.sh"
bin=$1
start_xvfb
umask 022

# Where the toggles stand in the Create dialog (its bulletin board fills the shell, which
# sits at the top left without a window manager): columns at x 0, 100 and 200, rows of
# Read, Write and Execute below each heading.
toggle_x() { echo $(($1 * 100 + 15)); }
read_y=160
execute_y=222

# open_directory_item DOWNS: F10 opens the menu bar on File, Right moves to Directory,
# Down posts its pane on the first item and each further Down moves one item on.
open_directory_item() {
    local win=$1 downs=$2
    xdotool windowfocus --sync "$win"
    xdotool key F10; sleep 0.3
    xdotool key Right; sleep 0.3
    for _ in $(seq "$downs"); do xdotool key Down; sleep 0.2; done
    xdotool key Return
}

# run_as HOME COMMAND...: creates and goes, as the user E2E_WHO names, checking disk and title.
run_as() {
    local who=$E2E_WHO home=$1
    shift
    local pid win dialog name="made by toggles" target="$home/target dir"
    HOME=$home "$@" & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window "^quorvel: $home\$") || fail "$who: no main window"

    echo "- $who: Create with Group Read, Others Read and Others Execute switched off"
    open_directory_item "$win" 1
    dialog=$(wait_for_window '^Create New Subdirectory$') || fail "$who: no Create dialog"
    xdotool mousemove --window "$dialog" "$(toggle_x 1)" $read_y click 1
    xdotool mousemove --window "$dialog" "$(toggle_x 2)" $read_y click 1
    xdotool mousemove --window "$dialog" "$(toggle_x 2)" $execute_y click 1
    xdotool mousemove --window "$dialog" 150 100 click 1 # into the name field
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 "$name"
    xdotool mousemove --window "$dialog" 60 265 click 1 # Create
    wait_until test -d "$home/$name"
    [ -d "$home/$name" ] || fail "$who: '$name' was not created"
    local mode
    mode=$(stat -c %a "$home/$name")
    [ "$mode" = 710 ] || fail "$who: '$name' has mode $mode, wanted 710"
    if [ "$who" != root ]; then
        [ "$(stat -c %u "$home/$name")" = "$(stat -c %u "$home")" ] ||
            fail "$who: '$name' is not owned by the user who made it"
    fi
    sleep 0.3
    xdotool search --onlyvisible --name '^Create New Subdirectory$' >/dev/null 2>&1 &&
        fail "$who: the Create dialog is still open"
    wait_for_title "$win" "quorvel: $home" || fail "$who: title changed by Create"

    echo "- $who: Goto a typed path with a blank"
    open_directory_item "$win" 2
    dialog=$(wait_for_window '^Change directory$') || fail "$who: no Goto dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 "$target"
    xdotool key Return
    wait_for_title "$win" "quorvel: $target" || fail "$who: Goto did not reach '$target'"

    kill "$pid"; wait "$pid" 2>/dev/null || true
}

make_home() {
    local home=$1
    mkdir -p "$home/target dir"
    chmod 755 "$home" "$home/target dir"
}

as_root_and_nobody -m make_home "Create and Goto" run_as
echo "PASS"
