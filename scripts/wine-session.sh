#!/usr/bin/env bash
# Starts or stops the Wine session of one test run: an Xvfb display and a persistent
# wineserver for the build tree's prefix. Stops exactly what it started.
#   wine-session.sh start|stop STATE_DIR
set -uo pipefail
cmd=$1
KELVRA_WINE_STATE=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"

start() {
    stop_session
    kelvra_wine_prefix || exit 1
    local fifo="$KELVRA_WINE_STATE/displayfd"
    rm -f "$fifo"
    Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$fifo" 2>"$KELVRA_WINE_STATE/xvfb.log" &
    local pid=$!
    local num=""
    for _ in $(seq 100); do
        num=$(head -n1 "$fifo" 2>/dev/null)
        [ -n "$num" ] && break
        sleep 0.1
    done
    if [ -z "$num" ]; then
        kill "$pid" 2>/dev/null
        echo "Xvfb did not start" >&2
        exit 1
    fi
    echo "$num $pid" >"$KELVRA_WINE_STATE/xvfb"
    export DISPLAY=":$num"
    # Let a lingering private server of an earlier call end, then keep one for the whole run.
    wineserver -w </dev/null >/dev/null 2>&1
    wineserver -p </dev/null >/dev/null 2>&1
    # Start the desktop process now, detached from any pipe: the first GUI program would
    # otherwise start it with its own stdout, and ctest would wait on that pipe for ever.
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
    echo "wine session on display :$num (Xvfb pid $pid), prefix $WINEPREFIX"
}

stop_session() {
    wineserver -k 2>/dev/null
    local f="$KELVRA_WINE_STATE/xvfb"
    if [ -f "$f" ]; then
        local num pid
        read -r num pid <"$f"
        kill "$pid" 2>/dev/null
        rm -f "$f"
    fi
}

case "$cmd" in
start) start ;;
stop) stop_session; echo "wine session stopped" ;;
*) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
