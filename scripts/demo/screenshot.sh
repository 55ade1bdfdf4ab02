#!/usr/bin/env bash
# Runs inside Xvfb: starts DuvCid, lets the simulator's demo play, takes a screenshot of the
# main window, then downloads the device's memory through the menu as a user would (keys sent
# with xdotool), and ends the program the way a session would (SIGTERM).
set -euo pipefail
DEMO="$1"
"$DEMO/app/duvcid" &
APP=$!
sleep 14
WINDOW=$(xwininfo -root -tree | awk '/"DuvCid - Identificador de Chamadas"/ {print $1; exit}')
if [ -n "$WINDOW" ]; then
    import -window "$WINDOW" "$DEMO/screenshot.png"
else
    import -window root "$DEMO/screenshot.png"
fi

# "Funções do Identificador" → "Download e salvar memória em arquivo" → OK. The simulator
# sends back the calls it played; the program writes them to <ddMMhhmm>.idc.
if [ -n "$WINDOW" ] && command -v xdotool >/dev/null; then
    xdotool windowfocus --sync "$((WINDOW))" || true
    xdotool key alt+f
    sleep 0.5
    xdotool key Down Return
    sleep 1
    xdotool key Return
    for _ in $(seq 100); do
        compgen -G "$DEMO/app/[0-9]*.idc" >/dev/null && break
        sleep 0.1
    done
    sleep 1
    import -window root "$DEMO/download.png"
fi

kill -TERM "$APP"
wait "$APP" || true
