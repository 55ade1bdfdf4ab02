#!/usr/bin/env bash
# Runs inside Xvfb: starts DuvCid, lets the simulator's demo play, takes a screenshot of the
# main window and ends the program the way a session would (SIGTERM).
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
kill -TERM "$APP"
wait "$APP" || true
