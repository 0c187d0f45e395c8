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
# Each step's wall time, and the processor time its programs used, go to the summary at
# the end.
timings=()
current=""
started=$SECONDS
cpu_started=0
cpu=0
times_file=$(mktemp)
failures_file=$(mktemp)  # what the test steps printed, to repeat what failed at the end
trap 'rm -f "$times_file" "$failures_file"' EXIT
read_cpu() {  # sets cpu: user + system seconds of the programs this script has run so far
  times >"$times_file"  # here, not in a pipe or $(...): a child would report its own
  cpu=$(tail -n 1 "$times_file" | awk '{ t = 0; for (i = 1; i <= NF; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d", t }')
}
step_end() {
  [ -z "$current" ] && return
  read_cpu
  timings+=("$(printf '%6d s %9d s  %s' $((SECONDS - started)) $((cpu - cpu_started)) "$current")")
  current=""
}
step() {
  step_end
  current="$*"
  started=$SECONDS
  read_cpu
  cpu_started=$cpu
  echo
  echo "=== $* ==="
}

step "configure and build"
cmake -G Ninja -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=ON >/dev/null || exit 1
cmake --build "$BUILD" -j "$JOBS" || exit 1

step "tests"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" -LE gl) 2>&1 | tee -a "$failures_file"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
if (cd "$BUILD" && ctest -N -L gl | grep -q "Total Tests: [1-9]"); then
  step "OpenGL tests under Xvfb"
  (cd "$BUILD" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -L gl) 2>&1 | tee -a "$failures_file"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
fi

if [ -x tests/sanitize/run_sanitized.sh ]; then
  step "AddressSanitizer + UndefinedBehaviorSanitizer (leak checking on)"
  bash tests/sanitize/run_sanitized.sh "$BUILD-asan" "$JOBS" 2>&1 | tee -a "$failures_file"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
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
printf '%8s %11s  %s\n' wall processor step
printf '%s\n' "${timings[@]}"
echo
if [ $status -ne 0 ]; then
  # A long log is often read from its end: what failed, said again here, short.
  echo "=== what failed ==="
  grep -a -E -B3 -A30 '^\*\*\* ' "$failures_file" | cut -c1-300 | head -n 100
  grep -a -E -A8 'Failure$|^\[  FAILED  \]|Subprocess aborted|\*\*\*Timeout|\*\*\*Exception|ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:' \
    "$failures_file" | cut -c1-300 | head -n 150
  echo
fi
if [ $status -eq 0 ]; then echo "ALL TEST STEPS PASSED"; else echo "SOME TEST STEPS FAILED"; fi
exit $status
