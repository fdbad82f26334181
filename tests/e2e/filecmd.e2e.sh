#!/usr/bin/env bash
# File/Copy and File/Delete driven with the keyboard and the mouse, as root and as an
# unprivileged user: a file copied into a directory through the dialog, and a directory
# tree removed through the question.
. "$(dirname "$0")/lib.sh"
bin=$1
start_xvfb

# open_file_item WIN N: clicks File, waits for its pane and clicks its Nth item (Run 1,
# Copy 2, Move 3, Delete 4, Info 5, Find 6, Exit 7); the items share the pane's height.
# A click lost under load is tried again.
open_file_item() {
    local win=$1 n=$2 w h x y
    for _ in 1 2 3; do
        xdotool mousemove --window "$win" 25 16 click 1
        read -r w h x y <<<"$(wait_for_popup)"
        [ -n "${h:-}" ] && break
    done
    [ -n "${h:-}" ] || fail "the File menu did not open"
    xdotool mousemove $((x + w / 2)) $((y + 3 + (2 * n - 1) * (h - 6) / 14)) click 1
}

# The copy dialog sits at the top left without a window manager: its source field near
# y 38, its destination field near y 90.
fill_copy_dialog() {
    local dialog=$1 source=$2 dest=$3
    xdotool mousemove --window "$dialog" 150 38 click 1
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 "$source"
    xdotool mousemove --window "$dialog" 150 90 click 1
    xdotool type --delay 20 "$dest"
}

gone_within() { # NAME-REGEX: true once no visible window has that name
    wait_until no_visible_window "$1"
}

# run_as HOME COMMAND...: copies and deletes, as the user E2E_WHO names.
run_as() {
    local who=$E2E_WHO home=$1
    shift
    local pid win dialog
    HOME=$home "$@" & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window "^quorvel: $home\$") || fail "$who: no main window"

    echo "- $who: Copy 'a file' into 'into dir', Return in the destination field"
    open_file_item "$win" 2
    dialog=$(wait_for_window '^Copy$') || fail "$who: no Copy dialog"
    fill_copy_dialog "$dialog" "a file" "into dir"
    xdotool key Return
    wait_until test -f "$home/into dir/a file"
    [ "$(cat "$home/into dir/a file" 2>/dev/null)" = "some content" ] ||
        fail "$who: 'a file' was not copied into 'into dir'"
    [ -f "$home/a file" ] || fail "$who: Copy removed its source"
    gone_within '^Copy$' || fail "$who: the Copy dialog is still open"

    if [ "$who" != root ]; then
        echo "- $who: Copy of an unreadable file is refused with a warning"
        open_file_item "$win" 2
        dialog=$(wait_for_window '^Copy$') || fail "$who: no Copy dialog"
        fill_copy_dialog "$dialog" "secret" "into dir"
        xdotool key Return
        local warning
        warning=$(wait_for_window "^quorvel: Can't do that\$") || fail "$who: no warning for 'secret'"
        [ -e "$home/into dir/secret" ] && fail "$who: 'secret' was copied"
        xdotool windowfocus --sync "$warning"
        xdotool key Return
        gone_within "^quorvel: Can't do that\$" || fail "$who: the warning did not close"
    fi

    echo "- $who: Delete the tree 'doomed': a stray Return keeps it, Left and Return remove it"
    # The icons stand in one row: ".", "..", then "doomed", the first directory by name.
    xdotool mousemove --window "$win" 230 87 click 1
    sleep 0.3
    open_file_item "$win" 4
    dialog=$(wait_for_window '^Delete this file\?$') || fail "$who: no delete question"
    xdotool windowfocus --sync "$dialog"
    xdotool key Return
    gone_within '^Delete this file\?$' || fail "$who: Return did not answer the question"
    [ -d "$home/doomed" ] || fail "$who: Return removed 'doomed'"
    open_file_item "$win" 4
    dialog=$(wait_for_window '^Delete this file\?$') || fail "$who: no second delete question"
    xdotool windowfocus --sync "$dialog"
    # The focus starts on Cancel, the default; OK stands left of it.
    xdotool key Left Return
    wait_until missing "$home/doomed"
    [ -e "$home/doomed" ] && fail "$who: 'doomed' is still there"
    { [ -d "$home/into dir" ] && [ -f "$home/a file" ]; } || fail "$who: Delete removed more than 'doomed'"
    gone_within '^Delete this file\?$' || fail "$who: the question is still open"
    wait_for_title "$win" "quorvel: $home" || fail "$who: title changed by Delete"

    kill "$pid"; wait "$pid" 2>/dev/null || true
}

make_home() {
    local home=$1
    mkdir -p "$home/into dir" "$home/doomed/sub dir/-deeper"
    echo "some content" >"$home/a file"
    echo x >"$home/doomed/sub dir/-deeper/leaf"
    echo x >"$home/doomed/top"
    chmod -R a+rX "$home"
}

# hide_secret HOME: a file the unprivileged run cannot read: root's own beside a user's
# files, or the user's own with no permission at all.
hide_secret() {
    echo hidden >"$1/secret"
    if [ "$(id -u)" = 0 ]; then chmod 600 "$1/secret"; else chmod 000 "$1/secret"; fi
}

as_root_and_nobody -m make_home -h hide_secret "Copy and Delete" run_as
echo "PASS"
