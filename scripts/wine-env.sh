# Sourced by the Wine scripts: the environment of this build tree's own Wine prefix.
# Expects KELVRA_WINE_STATE to name the state folder (under the build tree).
export WINEPREFIX="$KELVRA_WINE_STATE/prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask for the network.
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINEARCH=win64

# Creates the prefix once; concurrent callers wait for the first. The marker is written only
# after wineboot succeeded: the registry files themselves appear only when the server that
# wineboot started has saved them, which may be much later.
kelvra_wine_prefix() {
    mkdir -p "$KELVRA_WINE_STATE"
    (
        flock 9
        if [ ! -f "$KELVRA_WINE_STATE/prefix.ready" ]; then
            # Our own descriptors stay out of the server and services that wineboot leaves.
            if ! wineboot -i </dev/null >"$KELVRA_WINE_STATE/wineboot.log" 2>&1; then
                echo "wine prefix creation failed, see $KELVRA_WINE_STATE/wineboot.log" >&2
                exit 1
            fi
            touch "$KELVRA_WINE_STATE/prefix.ready"
        fi
    ) 9>"$KELVRA_WINE_STATE/prefix.lock"
}

# Sets DISPLAY to the session's Xvfb when one is running.
kelvra_wine_display() {
    local f="$KELVRA_WINE_STATE/xvfb"
    if [ -f "$f" ]; then
        local num pid
        read -r num pid <"$f"
        if kill -0 "$pid" 2>/dev/null; then
            export DISPLAY=":$num"
            return 0
        fi
    fi
    return 1
}
