#!/usr/bin/env bash
# Runs a test program on the current X display with a window manager (openbox) that
# was there before the program's first window, and returns the program's exit code.
set -uo pipefail
if [ $# -lt 1 ] || [ -z "${DISPLAY:-}" ]; then
  echo "usage: DISPLAY=... $0 <test-binary> [arguments...]" >&2
  exit 2
fi
command -v openbox >/dev/null || { echo "run_with_window_manager: openbox is missing (tools/setup.sh)" >&2; exit 2; }
home=$(mktemp -d)
HOME="$home" openbox --sm-disable </dev/null >"$home/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; wait $wm 2>/dev/null; rm -rf "$home"' EXIT
# Ready once its check window names itself; a loaded machine can take many seconds.
for _ in $(seq 600); do
  child=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
  [ -n "$child" ] && xprop -id "$child" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$child" && break
  sleep 0.1
done
"$@"
