#!/usr/bin/env bash
# Runs inside Xvfb: starts DuvCid, lets the simulator's demo play, takes a screenshot of the
# whole screen and ends the program the way a session would (SIGTERM).
set -euo pipefail
DEMO="$1"
"$DEMO/app/duvcid" &
APP=$!
sleep 14
import -window root "$DEMO/screenshot.png"
kill -TERM "$APP"
wait "$APP" || true
