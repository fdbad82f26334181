#!/usr/bin/env bash
# The shared-folder picture with the real binary: the configuration is read after the first
# drawing, so the first picture of the home directory shows plain folders, and from the next
# drawing on the folder that /etc/smb.conf shares shows the shared-folder picture, the
# others not. Run as root and as an unprivileged user, in the private mount namespace of
# tests/support/share_ns.sh (it skips without root).
# Usage: shared_folder.e2e.sh PATH/TO/quorvel
if [ -z "${QUORVEL_NS_DIR:-}" ]; then
    exec bash "$(dirname "$0")/../support/share_ns.sh" --no-conf -- bash "$0" "$@"
fi
. "$(dirname "$0")/lib.sh"
bin=$1
start_xvfb
nobody_bin=$(unprivileged_copy "$bin")

home="$E2E_TMP/home"
mkdir -p "$home/plain" "$home/shared"
chmod -R a+rX "$E2E_TMP"
# The icon area of a main window at the top left of the screen (no window manager); the
# icons stand in a row at its top.
icon_area=560x340+6+74

# shot ID NAME: the icon area as a picture.
shot() { import -window "$1" -crop "$icon_area" +repage "$E2E_TMP/$2.png"; }
# pixels_differ A B: how many pixels of the two pictures differ.
pixels_differ() { compare -metric AE "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" null: 2>&1 || true; }
# changed_box A B: where the two pictures differ, as WxH+X+Y.
changed_box() {
    { compare "$E2E_TMP/$1.png" "$E2E_TMP/$2.png" -compose src -highlight-color black \
        -lowlight-color white png:- 2>/dev/null || true; } | convert png:- -trim -format '%wx%h%O' info:
}

# One start: the first drawing, then two more through Enter in the path field.
# run WHO SHARED_DIR PREFIX
run() {
    local who=$1 shared=$2 prefix=$3 launch pid win
    printf '[global]\nworkgroup = TEST\n[pub]\n   path = %s/\n' "$home/$shared" >/etc/smb.conf
    launch=(env HOME="$home" "$bin")
    [ "$who" = nobody ] && launch=(env HOME="$home" "${AS_NOBODY[@]}" "$nobody_bin")
    # With no window manager the keyboard follows the pointer: kept off the window, so that
    # no first picture shows the location cursor that the window taking the focus draws.
    xdotool mousemove 1270 1010
    "${launch[@]}" & pid=$!; E2E_PIDS+=("$pid")
    win=$(wait_for_window "^quorvel: $home\$") || fail "no main window for $who"
    sleep 0.5
    shot "$win" "$prefix-first"
    for n in second third; do
        xdotool mousemove --window "$win" 300 51 click --repeat 3 --delay 40 1
        sleep 0.2
        xdotool type --delay 4 "$home"
        xdotool key Return
        sleep 0.8
        shot "$win" "$prefix-$n"
    done
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

for who in root nobody; do
    echo "- $who: the shared folder's picture changes from the second drawing on"
    run "$who" shared "$who-s"
    [ "$(pixels_differ "$who-s-first" "$who-s-second")" -gt 0 ] ||
        fail "$who: the second drawing shows no shared folder"
    [ "$(pixels_differ "$who-s-second" "$who-s-third")" = 0 ] ||
        fail "$who: the third drawing differs from the second"

    echo "- $who: sharing the other folder changes the other icon, the first drawing not at all"
    run "$who" plain "$who-p"
    [ "$(pixels_differ "$who-s-first" "$who-p-first")" = 0 ] ||
        fail "$who: the first drawing depends on the configuration"
    [ "$(pixels_differ "$who-p-first" "$who-p-second")" -gt 0 ] ||
        fail "$who: the second drawing shows no shared folder"
    box_s=$(changed_box "$who-s-first" "$who-s-second")
    box_p=$(changed_box "$who-p-first" "$who-p-second")
    echo "  changed: $box_s when 'shared' is shared, $box_p when 'plain' is"
    [ "$box_s" != "$box_p" ] || fail "$who: the same icon changed for either share"
done
echo "PASS"
