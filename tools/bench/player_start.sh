#!/usr/bin/env bash
# Time from pushing the main player to its first rendered frame (from a page that plays, whose
# engine is started ahead, and over a blank page), for a local file served
# over HTTP by the fixture server, next to libmpv alone opening the same URL in the same
# run; N runs of each (alternating, one process per run): each run's figures, the medians,
# their ratio and the worst ratio of a pair of runs, next to the noise floor: the worst
# ratio of two baseline runs back to back, which no budget on a pair can be finer than.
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

# measure LABEL LUMORA_PLATFORM BASELINE_MODE [RUNNER...]: one warm-up each, so both start
# from a warm file cache, then RUNS alternating runs of each, one process per run. Each
# run prints its figures on lines of their own (the engine logs go elsewhere). A pair is
# one run of each, back to back; its ratio is the figure closest to "in every run".
measure() {
  local label=$1 platform=$2 base_mode=$3; shift 3
  local one=("$@" env QT_QPA_PLATFORM="$platform" "$BUILD/bench/player_start")
  "${one[@]}" lumora "$URL" >/dev/null 2>&1
  "${one[@]}" lumora-route "$URL" >/dev/null 2>&1
  "${one[@]}" "$base_mode" "$URL" >/dev/null 2>&1
  local lumora=() base=() lopen=() bopen=() pairs=() again=() noise=() route=() ropen=() out
  for _ in $(seq "$RUNS"); do
    out=$("${one[@]}" lumora "$URL" 2>/dev/null)
    lumora+=("$(sed -n 's/^first-frame-ms //p' <<<"$out")")
    lopen+=("$(sed -n 's/^open-ms //p' <<<"$out")")
    out=$("${one[@]}" "$base_mode" "$URL" 2>/dev/null)
    base+=("$(sed -n 's/^first-frame-ms //p' <<<"$out")")
    bopen+=("$(sed -n 's/^open-ms //p' <<<"$out")")
    pairs+=("$(awk -v a="${lumora[-1]}" -v b="${base[-1]}" 'BEGIN { printf "%.2f", a / b }')")
    out=$("${one[@]}" lumora-route "$URL" 2>/dev/null)
    route+=("$(sed -n 's/^first-frame-ms //p' <<<"$out")")
    ropen+=("$(sed -n 's/^open-ms //p' <<<"$out")")
    # The baseline once more, right after: the same measurement twice, the larger over
    # the smaller.
    out=$("${one[@]}" "$base_mode" "$URL" 2>/dev/null)
    again+=("$(sed -n 's/^first-frame-ms //p' <<<"$out")")
    noise+=("$(awk -v a="${base[-1]}" -v b="${again[-1]}" 'BEGIN { printf "%.2f", (a > b ? a / b : b / a) }')")
  done
  local ml mb mr
  ml=$(printf '%s\n' "${lumora[@]}" | median)
  mr=$(printf '%s\n' "${route[@]}" | median)
  mb=$(printf '%s\n' "${base[@]}" | median)
  echo "$label (platform $platform, runs: $RUNS)"
  echo "  lumora, player pushed from a page that plays (its engine started ahead) to its first rendered frame: median ${ml} ms  (${lumora[*]})"
  echo "    open sent to the engine after: median $(printf '%s\n' "${lopen[@]}" | median) ms  (${lopen[*]})"
  echo "  lumora, player pushed over a blank page (as by a named route; engine started with the push): median ${mr} ms  (${route[*]})"
  echo "    open sent to the engine after: median $(printf '%s\n' "${ropen[@]}" | median) ms  (${ropen[*]}); $(ratio "$mr" "$mb") against libmpv alone"
  echo "  libmpv alone ($base_mode), handle created to first rendered frame: median ${mb} ms  (${base[*]})"
  echo "    loadfile sent after: median $(printf '%s\n' "${bopen[@]}" | median) ms  (${bopen[*]})"
  echo "  per-run ratios: ${pairs[*]}"
  echo "  $(ratio "$ml" "$mb") (medians); worst per-run ratio: $(printf '%s\n' "${pairs[@]}" | sort -n | tail -1)"
  echo "  noise floor, libmpv alone against itself (a second run right after each): ${again[*]}"
  echo "    per-pair ratios (larger over smaller): ${noise[*]}; worst: $(printf '%s\n' "${noise[@]}" | sort -n | tail -1)"
  echo "  where the time goes, one more run (ms after the push; engine events as the UI thread reads them):"
  VIREO_TRACE=1 "${one[@]}" lumora "$URL" 2>&1 >/dev/null |
    awk '/^\[trace\]/ { what = substr($0, index($0, $3)); if (what == "player pushed") t0 = $2;
                          if (t0 != "") printf "    %7.1f  %s\n", $2 - t0, what }'
}

echo "media: $URL"
measure "software video view" offscreen libmpv
# The path the application takes on a display: the OpenGL view, in a window that was
# shown before the player opened.
if command -v xvfb-run >/dev/null; then
  if [ -n "${BENCH_DISPLAY:-}" ]; then
    # BENCH_DISPLAY=N: one Xvfb on display :N for every run, instead of one per run on
    # the first free display.
    Xvfb ":$BENCH_DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill $SERVER_PID $XVFB_PID 2>/dev/null || true; rm -f "$PORTS"' EXIT
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$BENCH_DISPLAY" ] && break; sleep 0.1; done
    measure "OpenGL video view under Xvfb" xcb libmpv-gl env DISPLAY=":$BENCH_DISPLAY"
  else
    measure "OpenGL video view under Xvfb" xcb libmpv-gl xvfb-run -a -s "-screen 0 1920x1080x24"
  fi
else
  echo "OpenGL video view: not measured (no xvfb-run)"
fi
