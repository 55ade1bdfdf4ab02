#!/usr/bin/env bash
# Pictures of the main window with its window-manager frame: during the demo calls
# (main-window.png) and a few seconds after the device went away (device-lost.png: two calls,
# then the simulator's "unplug"). A private X server at 1280x800 with openbox, the simulator
# and the real program, each picture from a fresh program folder. Usage: main-screens.sh [<folder>]
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(realpath "${1:-docs/screens}")"
mkdir -p "$out"
scripts/install-deps # openbox comes with the test tools
scripts/build --run >/dev/null

# A short folder, made again for each picture: its name shows in the status bar.
work=/tmp/duvcid-demo
rm -rf "$work"
mkdir -p "$work"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# -displayfd: the X server picks a free display number and writes it.
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work.display" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work.display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work.display")" QT_QPA_PLATFORM=xcb
rm -f "$work.display"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# shoot <name> <cidsim script> <seconds>: the program against the simulator playing the script,
# the window with its frame taken after that many seconds.
shoot() {
    local name=$1 script=$2 seconds=$3
    local demo="$work"
    rm -rf "$demo"
    mkdir -p "$demo/app" "$demo/config/DuvCid" "$demo/runtime"
    chmod 0700 "$demo/runtime"
    cp build/duvcid "$demo/app/duvcid"
    python3 scripts/demo/make-phonebook.py "$demo/app/phone.dat"
    cat >"$demo/config/DuvCid/DuvCid.conf" <<CONF
[Properties]
Com1=$demo/tty
CommPort=1
Settings=19200,N,8,1
Handshaking=0
CONF
    build/cidsim --link "$demo/tty" --log "$demo/cidsim.log" --script "$script" --no-stdin >"$demo/cidsim.out" &
    local sim=$!
    for _ in $(seq 50); do [ -e "$demo/tty" ] && break; sleep 0.1; done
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
trap 'cleanup; rm -f "$unplug"' EXIT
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
