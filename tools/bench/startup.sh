#!/usr/bin/env bash
# Start-up: time from process start to the first frame in which the launcher shows its
# service tiles over the advert it shows, its fade-in over, against a minimal Qt Widgets
# program that shows one bare 1280x720 window (time to its first paint), in the same run;
# twice: a plain window (the application's is composed the same way), and one made for
# OpenGL composition (the driver loaded, the first frame composed through it).
# Under Xvfb with the xcb platform, like a real display (offscreen only when xvfb-run is
# missing). Lumora talks HTTPS to the fixture server with the demo catalogue, as in the
# demo; every run starts with an empty home folder (no preferences, no picture cache).
# Prints each run, both medians and their ratio; RUNS=N (default 15),
# XVFB_SERVER_NUM=N (first display number xvfb-run tries, default 99).
set -euo pipefail
if [ -z "${STARTUP_BENCH_INNER:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -n "${XVFB_SERVER_NUM:-99}" -s "-screen 0 1920x1080x24 -nolisten tcp" \
    env STARTUP_BENCH_INNER=1 QT_QPA_PLATFORM=xcb bash "$0" "$@"
fi
. "$(dirname "$0")/../lib/bench.sh"
bench_build lumora app lumora-fixture-server minimal_window
. "$ROOT/tools/lib/demo_server.sh"
start_demo_server
WORK=$(mktemp -d)
trap 'kill $SERVER_PID 2>/dev/null || true; rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# Both programs print their own figure, counted from VIREO_T0_NS: the wall clock taken
# right before the process is started.
run_lumora() {  # prints "<ready ms> <ms at which the launcher was pushed>"
  local home out
  home=$(mktemp -d "$WORK/home.XXXX")
  out=$(VIREO_T0_NS=$(date +%s%N) HOME=$home XDG_RUNTIME_DIR=$home VIREO_EXIT_WHEN_READY=1 VIREO_TRACE=1 \
        timeout 30 "$BUILD/out/lumora" 2>&1 || true)
  rm -rf "$home"
  local ready pushed
  ready=$(sed -n 's/^ready-ms //p' <<<"$out")
  pushed=$(sed -n 's|^\[trace\] *\([0-9.]*\) route: shown /home$|\1|p' <<<"$out")
  if [ -z "$ready" ]; then
    echo "lumora never showed its launcher ready:" >&2
    tail -n 20 <<<"$out" >&2
    exit 1
  fi
  echo "$ready ${pushed:-?}"
}
# With an empty home folder too: the OpenGL drivers and Qt keep compiled shaders under
# ~/.cache, and a warm cache there would spare the baseline what Lumora pays.
run_baseline() {  # [--opengl]
  local home
  home=$(mktemp -d "$WORK/home.XXXX")
  VIREO_T0_NS=$(date +%s%N) HOME=$home XDG_RUNTIME_DIR=$home timeout 30 "$BUILD/bench/minimal_window" "$@" 2>/dev/null |
    sed -n 's/^first-paint-ms //p'
  rm -rf "$home"
}

# One warm-up each, so both start from a warm file cache.
run_lumora >/dev/null
run_baseline >/dev/null
run_baseline --opengl >/dev/null
ready=(); pushed=(); base=(); glbase=()
for _ in $(seq "$RUNS"); do
  read -r r p < <(run_lumora)
  ready+=("$r"); pushed+=("$p")
  base+=("$(run_baseline)")
  glbase+=("$(run_baseline --opengl)")
done
mr=$(printf '%s\n' "${ready[@]}" | median)
mp=$(printf '%s\n' "${pushed[@]}" | grep -v '?' | median)
mb=$(printf '%s\n' "${base[@]}" | median)
mg=$(printf '%s\n' "${glbase[@]}" | median)
echo "platform: $QT_QPA_PLATFORM${DISPLAY:+ (display $DISPLAY)}, runs: $RUNS, $(uptime | sed 's/.*load/load/')"
echo "lumora, start to the launcher with its tiles and shown advert painted, fade over: median ${mr} ms"
echo "  runs: ${ready[*]}"
echo "  of which start to the launcher pushed (its 250 ms fade begins): median ${mp} ms (${pushed[*]})"
echo "bare 1280x720 Qt Widgets window, start to its first paint: median ${mb} ms"
echo "  runs: ${base[*]}"
echo "  launcher against it: $(ratio "$mr" "$mb")"
echo "the same window made for OpenGL composition, start to its first paint: median ${mg} ms"
echo "  runs: ${glbase[*]}"
echo "  launcher against it: $(ratio "$mr" "$mg")"
