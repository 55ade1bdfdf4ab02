#!/usr/bin/env bash
# Pictures of the main window with its window-manager frame: during the demo calls
# (main-window.png) and a few seconds after the device went away (device-lost.png: two calls,
# then the simulator's "unplug"). A private X server at 1280x800 with openbox, the simulator
# and the real program, each picture from a fresh program folder. Usage: main-screens.sh [<folder>]
set -euo pipefail
source "$(dirname "$0")/x-desktop.sh"
# A short folder, made again for each picture: its name shows in the status bar.
demo_begin /tmp/duvcid-demo "${1:-}"
x_desktop 1280 800 "$work.display"

# shoot <name> <cidsim script> <seconds>: the program against the simulator playing the script,
# the window with its frame taken after that many seconds.
shoot() {
    local name=$1 script=$2 seconds=$3
    local demo="$work"
    rm -rf "$demo"
    demo_station "$demo" "$script"
    XDG_CONFIG_HOME="$demo/config" XDG_RUNTIME_DIR="$demo/runtime" "$demo/app/duvcid" &
    local app=$!
    sleep "$seconds"
    local window
    window=$(xdotool search --name '^DuvCid - Identificador de Chamadas$' | head -n1)
    import -frame -window "$window" "$out/$name.png"
    kill -TERM "$app"
    wait "$app" || true
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
}

shoot main-window scripts/demo/calls.txt 14

unplug=$(mktemp)
trap 'demo_end; rm -f "$unplug"' EXIT
cat >"$unplug" <<'SCRIPT'
wait 3
call 1 1133334444 30
wait 1.5
call 11 2199998888 30
wait 2
unplug
SCRIPT
shoot device-lost "$unplug" 14

echo "main-screens: $out/main-window.png $out/device-lost.png"
