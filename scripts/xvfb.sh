# shellcheck shell=bash
# Sourced: start_xvfb starts a private Xvfb on a display number the server picks itself
# (so two scripts starting at once never share one) and exports DISPLAY; stop_xvfb ends it.
# Used by the run and test scripts and by the end-to-end tests.

start_xvfb() {
    local numfile
    numfile=$(mktemp)
    # -noreset: by default the server resets when its last client goes, and refuses the
    # connections that come in meanwhile; between two tests that is any moment.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    local tries=0
    until [ -s "$numfile" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
            rm -f "$numfile"
            echo "Xvfb did not start" >&2
            return 1
        fi
        sleep 0.05
    done
    DISPLAY=":$(head -n1 "$numfile")"
    export DISPLAY
    rm -f "$numfile"
    until xdpyinfo >/dev/null 2>&1; do sleep 0.05; done
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}
