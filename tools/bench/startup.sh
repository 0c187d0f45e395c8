#!/usr/bin/env bash
# Whole-process time from start to the launcher's first frame, against a minimal Qt
# Widgets program that shows one 1280x720 window; medians of N runs and their ratio.
set -euo pipefail
. "$(dirname "$0")/../lib/bench.sh"
bench_build lumora app lumora-fixture-server minimal_window
. "$ROOT/tools/lib/demo_server.sh"
start_demo_server
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export VIREO_EXIT_AFTER_ROUTE=/home
HOME_DIR=$(mktemp -d)

time_ms() {  # runs a command, prints its wall time in ms
  local start end
  start=$(date +%s%N)
  HOME=$HOME_DIR "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

# One warm-up each, so both start from a warm file cache.
time_ms "$BUILD/out/lumora" >/dev/null
time_ms "$BUILD/bench/minimal_window" >/dev/null
lumora=(); base=()
for _ in $(seq "$RUNS"); do
  lumora+=("$(time_ms "$BUILD/out/lumora")")
  base+=("$(time_ms "$BUILD/bench/minimal_window")")
done
ml=$(printf '%s\n' "${lumora[@]}" | median)
mb=$(printf '%s\n' "${base[@]}" | median)
echo "platform: $QT_QPA_PLATFORM, runs: $RUNS"
echo "lumora, start to the launcher's first frame: median ${ml} ms"
echo "minimal Qt Widgets window, start to first frame: median ${mb} ms"
ratio "$ml" "$mb"
rm -rf "$HOME_DIR"
