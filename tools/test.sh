#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test:
# the native CTest suite (secure store inside a D-Bus session, OpenGL tests under Xvfb),
# the same suite built with the address and undefined-behaviour sanitizers, the bounded
# fuzz runs and the Windows host under Wine.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${LUMORA_BUILD_DIR:-$ROOT/build}
JOBS=$(nproc)

bash tools/setup.sh || exit 1

status=0
# Each step's wall time goes to the log and to the summary at the end.
timings=()
current=""
started=$SECONDS
step_end() {
  [ -n "$current" ] && timings+=("$(printf '%6d s  %s' $((SECONDS - started)) "$current")")
  current=""
}
step() {
  step_end
  current="$*"
  started=$SECONDS
  echo
  echo "=== $* ==="
}

step "configure and build"
cmake -G Ninja -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=ON >/dev/null || exit 1
cmake --build "$BUILD" -j "$JOBS" || exit 1

step "tests"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" -LE gl) || status=1
if (cd "$BUILD" && ctest -N -L gl | grep -q "Total Tests: [1-9]"); then
  step "OpenGL tests under Xvfb"
  (cd "$BUILD" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -L gl) || status=1
fi

if [ -x tests/sanitize/run_sanitized.sh ]; then
  step "AddressSanitizer + UndefinedBehaviorSanitizer (leak checking on)"
  bash tests/sanitize/run_sanitized.sh "$BUILD-asan" "$JOBS" || status=1
fi

if [ -x tests/fuzz/run_fuzz.sh ]; then
  step "fuzzing (bounded)"
  bash tests/fuzz/run_fuzz.sh "$BUILD-fuzz" "${LUMORA_FUZZ_SECONDS:-20}" || status=1
fi

if [ -x host/win32/run_tests.sh ]; then
  step "Windows host under Wine"
  bash host/win32/run_tests.sh "$BUILD-win32" || status=1
fi

step_end
echo
echo "Wall time per step:"
printf '%s\n' "${timings[@]}"
echo
if [ $status -eq 0 ]; then echo "ALL TEST STEPS PASSED"; else echo "SOME TEST STEPS FAILED"; fi
exit $status
