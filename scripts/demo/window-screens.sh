#!/usr/bin/env bash
# Pictures of the main window, the settings window and the Preferences window on a small
# screen with 125 % scaling (1366x768) and a large one with 200 % (1920x1080): a private X
# server with the openbox window manager, the device simulator playing the demo calls, and
# the real program driven through its menus with xdotool. The whole screen is taken, so the
# pictures show where each window opens. Usage: window-screens.sh [<folder>]
set -euo pipefail
source "$(dirname "$0")/x-desktop.sh"
# A short fixed folder: its name shows in the status bar of the pictures.
demo_begin /tmp/duvcid-telas "${1:-}"

for screen in "1366 768 1.25 1366x768-125" "1920 1080 2 1920x1080-200"; do
    read -r width height scale tag <<<"$screen"
    demo="$work/$tag"
    demo_station "$demo" scripts/demo/calls.txt

    x_desktop "$width" "$height" "$demo/display"
    export QT_SCALE_FACTOR="$scale" XDG_CONFIG_HOME="$demo/config" XDG_RUNTIME_DIR="$demo/runtime"

    "$demo/app/duvcid" &
    app=$!
    sleep 14 # the demo calls arrive
    import -window root "$out/main-window-$tag.png"

    # "Configurações" -> "Setup geral", then Esc (Cancel).
    xdotool key alt+c
    sleep 0.5
    xdotool key Return
    sleep 2
    import -window root "$out/settings-$tag.png"
    xdotool key Escape
    sleep 1

    # "Configurações" -> "Preferências...", then Esc (Cancel).
    xdotool key alt+c
    sleep 0.5
    xdotool key Down Return
    sleep 2
    import -window root "$out/preferences-$tag.png"
    xdotool key Escape
    sleep 0.5

    kill -TERM "$app"
    wait "$app" || true
    unset DISPLAY QT_SCALE_FACTOR
done
echo "window-screens: $out/{main-window,settings,preferences}-{1366x768-125,1920x1080-200}.png"
