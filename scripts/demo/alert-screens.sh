#!/usr/bin/env bash
# Pictures of the caller card and of a desktop notification: a private X server, session bus
# and notification daemon (dunst) around duvcid_alert_screens. Usage: alert-screens.sh <folder>
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(realpath "${1:-docs/screens}")"
scripts/build --run >/dev/null # a build folder configured, if there is none yet
cmake --build build --target duvcid_alert_screens >/dev/null
# -displayfd: the X server picks a free display number and writes it.
displayfile=$(mktemp)
Xvfb -displayfd 5 -screen 0 1024x640x24 -nolisten tcp 5>"$displayfile" &
xpid=$!
trap 'kill "$xpid" 2>/dev/null || true; rm -f "$displayfile"' EXIT
for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
DISPLAY=":$(head -n1 "$displayfile")" QT_QPA_PLATFORM=xcb dbus-run-session -- sh -c '
    dunst & dpid=$!
    sleep 1
    build/packaging/bin/duvcid_alert_screens "$0"; status=$?
    kill "$dpid"
    exit $status' "$out"
echo "alert-screens: $out/caller-card.png $out/notification.png"
