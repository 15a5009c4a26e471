#!/usr/bin/env bash
# Starts or stops the Wine session of one test run: an Xvfb display and a persistent
# wineserver for the build tree's prefix. Stops exactly what it started.
#   wine-session.sh start|stop STATE_DIR
# KELVRA_XVFB_SCREEN sets the screen (default 1280x1024x24).
set -uo pipefail
cmd=$1
KELVRA_WINE_STATE=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"

start() {
    # A session left over by an interrupted run would otherwise keep its server and display.
    stop_session
    kelvra_wine_prefix || exit 1
    local numfile="$KELVRA_WINE_STATE/displayfd"
    rm -f "$numfile"
    # Xvfb picks a free display itself and writes its number to the file. No descriptor of
    # ours stays open in it, so ctest does not wait for it.
    Xvfb -displayfd 1 -screen 0 "${KELVRA_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp </dev/null >"$numfile" \
        2>"$KELVRA_WINE_STATE/xvfb.log" &
    local pid=$!
    local num=""
    for _ in $(seq 100); do
        num=$(head -n1 "$numfile" 2>/dev/null)
        [ -n "$num" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$num" ]; then
        kill "$pid" 2>/dev/null
        echo "Xvfb did not start, see $KELVRA_WINE_STATE/xvfb.log" >&2
        exit 1
    fi
    echo "$num $pid" >"$KELVRA_WINE_STATE/xvfb"
    export DISPLAY=":$num"
    # One server for the whole run, so that each test does not pay for starting Wine anew.
    wineserver -p </dev/null >/dev/null 2>&1
    echo "wine session on display :$num (Xvfb pid $pid), prefix $WINEPREFIX"
}

stop_session() {
    # Ends this prefix's server and every Windows process in it (probes, tools, services);
    # servers of other prefixes are not touched.
    wineserver -k </dev/null >/dev/null 2>&1
    wineserver -w </dev/null >/dev/null 2>&1
    local f="$KELVRA_WINE_STATE/xvfb"
    if [ -f "$f" ]; then
        local num pid
        read -r num pid <"$f"
        # Only the Xvfb that this session started, even if its pid was reused meanwhile.
        if grep -qa Xvfb "/proc/$pid/cmdline" 2>/dev/null; then
            kill "$pid" 2>/dev/null
        fi
        rm -f "$f"
    fi
}

case "$cmd" in
start) start ;;
stop) stop_session; echo "wine session stopped" ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
