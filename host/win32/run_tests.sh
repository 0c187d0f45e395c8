#!/usr/bin/env bash
# Builds lumora.exe and its tests with mingw-w64 and runs them under Wine.
#   host/win32/run_tests.sh <build-dir> [extra ctest arguments]
# Needs the packages of tools/setup.sh. Starts its own Xvfb and wineserver and
# stops them again; exits with CTest's status.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <build-dir> [ctest arguments]" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1
shift
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" -S "$here" -B "$build" </dev/null
cmake --build "$build" </dev/null

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=""
server_started=""
display_file=$(mktemp)
cleanup() {
  if [ -n "$server_started" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
    timeout 30 wineserver -w </dev/null >/dev/null 2>&1 || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -f "$display_file"
}
trap cleanup EXIT

# A screen large enough that no test window is clamped to it. Xvfb picks a free
# display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$display_file" </dev/null \
  >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "run_tests: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "run_tests: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"

# The prefix is made once per build folder; only a wineserver that ends can save
# it, so this comes before the persistent server.
"$here/tests/init_wine_prefix.sh" "$WINEPREFIX" </dev/null

# One server for all test programs saves its start-up in each of them. Its stdio
# goes nowhere: helper services inherit it and would keep CTest's pipes open.
# A server already running for this prefix (exit code 2) is used as it is, and
# left running.
if wineserver -p </dev/null >/dev/null 2>&1; then
  server_started=1
fi
# The first program also starts Wine's helper services, which live as long as
# the server and keep whatever stdio they inherit: let them inherit nothing.
timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1

status=0
ctest --test-dir "$build" --output-on-failure "$@" </dev/null || status=$?
exit $status
