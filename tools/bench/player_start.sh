#!/usr/bin/env bash
# Time from pushing the main player to its first rendered frame, for a local file served
# over HTTP by the fixture server, next to libmpv alone opening the same URL in the same
# run; medians of N runs of each (alternating, one process per run) and their ratio.
set -euo pipefail
. "$(dirname "$0")/../lib/bench.sh"
bench_build player_start lumora-fixture-server

MEDIA=$BUILD/bench/media
bash tools/make_media.sh "$MEDIA" >/dev/null
PORTS=$(mktemp)
"$BUILD/tools/fixture_server/lumora-fixture-server" --catalogue "$ROOT/tools/demo_catalogue" --media "$MEDIA" --no-https --port-file "$PORTS" --quiet &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true; rm -f "$PORTS"' EXIT
for _ in $(seq 100); do [ -s "$PORTS" ] && break; sleep 0.1; done
PORT=$(sed -n 's/^http=//p' "$PORTS")
[ -n "$PORT" ] || { echo "the fixture server did not start" >&2; exit 1; }
URL="http://127.0.0.1:$PORT/media/${MEDIA_FILE:-long.mp4}"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
one() { "$BUILD/bench/player_start" "$1" "$URL" 2>/dev/null | sed -n 's/^first-frame-ms //p'; }

# Each run prints its own figure on a line of its own (the engine logs go elsewhere).
# One warm-up each, so both start from a warm file cache.
"$BUILD/bench/player_start" lumora "$URL" >/dev/null 2>&1
"$BUILD/bench/player_start" libmpv "$URL" >/dev/null 2>&1
lumora=(); base=()
for _ in $(seq "$RUNS"); do
  lumora+=("$(one lumora)")
  base+=("$(one libmpv)")
done
ml=$(printf '%s\n' "${lumora[@]}" | median)
mb=$(printf '%s\n' "${base[@]}" | median)
echo "media: $URL, platform: $QT_QPA_PLATFORM, runs: $RUNS"
echo "lumora, player pushed to its first rendered frame: median ${ml} ms  (${lumora[*]})"
echo "libmpv alone, handle created to first rendered frame: median ${mb} ms  (${base[*]})"
ratio "$ml" "$mb"
