#!/usr/bin/env bash
# The launcher and every home left alone (bench/idle_frames), under Xvfb with the xcb
# platform so the window is composed as on a display (offscreen without xvfb-run).
# Arguments go to idle_frames: --seconds N (default 60), --only NAME, --why.
set -euo pipefail
if [ -z "${IDLE_BENCH_INNER:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -n "${XVFB_SERVER_NUM:-99}" -s "-screen 0 1920x1080x24 -nolisten tcp" \
    env IDLE_BENCH_INNER=1 QT_QPA_PLATFORM=xcb bash "$0" "$@"
fi
. "$(dirname "$0")/../lib/bench.sh"
bench_build idle_frames
bash "$ROOT/tools/demo_catalogue/make_images.sh" "$BUILD/demo/images" >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_RUNTIME_DIR=$home "$BUILD/bench/idle_frames" --images "$BUILD/demo/images" "$@"
