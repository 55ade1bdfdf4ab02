#!/usr/bin/env bash
# Pictures of the caller card and of a desktop notification: a private X server, session bus
# and notification daemon (dunst) around duvcid_alert_screens. Usage: alert-screens.sh <folder>
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(realpath "${1:-docs/screens}")"
cmake --build build --target duvcid_alert_screens >/dev/null
Xvfb :87 -screen 0 1024x640x24 -nolisten tcp &
xpid=$!
trap 'kill "$xpid" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=:87 QT_QPA_PLATFORM=xcb dbus-run-session -- sh -c '
    dunst & dpid=$!
    sleep 1
    build/packaging/bin/duvcid_alert_screens "$0"; status=$?
    kill "$dpid"
    exit $status' "$out"
echo "alert-screens: $out/caller-card.png $out/notification.png"
