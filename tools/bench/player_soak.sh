#!/usr/bin/env bash
# Soak of the main player: CYCLES (default 20) play/back cycles of a 10 s clip served by the
# fixture server, in one process; prints threads, open descriptors and resident memory after
# each cycle, and the growth per cycle after the second.
#   PLAY_MS=3000 bash tools/bench/player_soak.sh   plays 3 s of each cycle instead of all 10 s
set -euo pipefail
. "$(dirname "$0")/../lib/bench.sh"
bench_build player_soak lumora-fixture-server

MEDIA=$BUILD/bench/soak-media
mkdir -p "$MEDIA"
if [ ! -s "$MEDIA/clip10.mp4" ]; then
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc=size=640x360:rate=25:duration=10" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=10" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 64k -movflags +faststart \
    -f mp4 "$MEDIA/.clip10.mp4"
  mv -f "$MEDIA/.clip10.mp4" "$MEDIA/clip10.mp4"
fi
PORTS=$(mktemp)
"$BUILD/tools/fixture_server/lumora-fixture-server" --catalogue "$ROOT/tools/demo_catalogue" --media "$MEDIA" --no-https --port-file "$PORTS" --quiet &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true; rm -f "$PORTS"' EXIT
for _ in $(seq 100); do [ -s "$PORTS" ] && break; sleep 0.1; done
PORT=$(sed -n 's/^http=//p' "$PORTS")
[ -n "$PORT" ] || { echo "the fixture server did not start" >&2; exit 1; }

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
OUT=$(mktemp)
"$BUILD/bench/player_soak" "http://127.0.0.1:$PORT/media/clip10.mp4" "${CYCLES:-20}" ${PLAY_MS:-} 2>/dev/null | grep -E "^(start|cycle) " | tee "$OUT"
awk '$1 == "cycle" { rss[$2] = $8; n = $2 }
     END { if (n > 2) printf "rss growth after cycle 2: %.1f MB a cycle (%d kB over %d cycles)\n",
                             (rss[n] - rss[2]) / 1024 / (n - 2), rss[n] - rss[2], n - 2 }' "$OUT"
rm -f "$OUT"
