#!/usr/bin/env bash
# Runs a command on an X server of its own, so that window tests run side by
# side: each has its own pointer, keyboard focus and clipboard. The server
# picks a free display number itself (-displayfd), which no race can take.
#   own_display.sh COMMAND [ARGUMENT...]
set -u
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 200); do
    [ -s "$display_file" ] && break
    kill -0 $server 2>/dev/null || break
    sleep 0.05
done
number="$(tr -dc '0-9' <"$display_file")"
[ -n "$number" ] || { echo "own_display: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"
