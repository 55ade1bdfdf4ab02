# Sourced by the screenshot scripts: the output folder, the program built, a work folder removed
# at the end with every process started, and private X servers with the openbox window manager.

# demo_begin <work folder> [<output folder>]: sets ROOT, out, work and pids; cleans up on exit.
demo_begin() {
    cd "$(dirname "${BASH_SOURCE[0]}")/../.."
    ROOT="$PWD"
    out="$(realpath "${2:-docs/screens}")"
    mkdir -p "$out"
    scripts/install-deps # openbox comes with the test tools
    scripts/build --run >/dev/null
    work=$1
    rm -rf "$work"
    mkdir -p "$work"
    pids=()
    trap demo_end EXIT
}

# Stops what was started, last first, and removes the work folder.
demo_end() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}

# x_desktop <width> <height> <display file>: an X server on a free display (-displayfd: the
# server picks the number and writes it) with openbox; exports DISPLAY.
x_desktop() {
    local width=$1 height=$2 displayfile=$3
    Xvfb -displayfd 5 -screen 0 "${width}x${height}x24" -nolisten tcp 5>"$displayfile" &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$displayfile")" QT_QPA_PLATFORM=xcb
    rm -f "$displayfile"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
}

# demo_station <folder> <cidsim script>: a program folder with the demo phone book and settings
# whose Com1 is the simulator, started on that script; sets sim to the simulator's pid.
demo_station() {
    local demo=$1 script=$2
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
    sim=$!
    pids+=($sim)
    for _ in $(seq 50); do [ -e "$demo/tty" ] && break; sleep 0.1; done
}
