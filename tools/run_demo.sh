#!/usr/bin/env bash
# Builds Lumora and runs it against the bundled demo catalogue, served by the local
# fixture server over HTTPS with a CA made for the demo. Without a display it runs under
# a virtual one, saves a screenshot of the launcher and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${LUMORA_BUILD_DIR:-$ROOT/build}

bash tools/setup.sh
echo "Configuring the build in $BUILD"
cmake -G Ninja -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Ninja's own progress lines: a first build takes minutes and should be seen moving.
echo "Building Lumora (a first build takes several minutes; later ones only what changed)"
cmake --build "$BUILD" -j "$(nproc)" --target lumora app lumora-fixture-server

# shellcheck source=tools/lib/demo_server.sh
. "$ROOT/tools/lib/demo_server.sh"
echo "Preparing the demo catalogue's pictures and media (once; then they are reused)"
start_demo_server
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
echo "Demo catalogue served at $LUMORA_DIRECTORY_URL"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$BUILD/out/lumora" "$@"
  exit $?
fi

mkdir -p "$BUILD/screenshots"
SHOT="$BUILD/screenshots/launcher.png"
echo "No display: running Lumora under a virtual display for a screenshot."
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  "$0/out/lumora" & app=$!
  for _ in $(seq 150); do xwininfo -root -tree 2>/dev/null | grep -q "\"Lumora\"" && break; sleep 0.1; done
  sleep 6   # adverts and icons arrive
  import -window root "$1"
  kill $app; wait $app 2>/dev/null || true
' "$BUILD" "$SHOT"
echo "Screenshot of the launcher saved to $SHOT"
