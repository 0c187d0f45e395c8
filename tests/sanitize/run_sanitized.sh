#!/usr/bin/env bash
# Builds the native tests with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of their own and runs them with leak checking on. Any report ends its program
# with an error, so the step fails.
# Usage: run_sanitized.sh <build-dir> [jobs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:?usage: run_sanitized.sh <build-dir> [jobs]}"
jobs="${2:-$(nproc)}"

# Line tables are all a report's stack needs; full debug information makes the build
# about a quarter slower and its objects twice as large. At -O2 the sanitizers' checks
# nearly double each file's compile time against -O1, which finds the same faults.
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=ON \
  -DLUMORA_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
# Only what the tests run: the tools and benchmarks are built and checked by the plain build.
cmake --build "$build" -j "$jobs" --target sanitized_tests

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$here/leaks.supp:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
# Everything runs a few times slower: the tests wait that much longer before giving up.
export LUMORA_TEST_PATIENCE="${LUMORA_TEST_PATIENCE:-3}"
cd "$build"
# The OpenGL tests stay out: Mesa's drivers are not built for the sanitizers.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ctest --output-on-failure -j "$jobs" -LE gl 2>&1 | tee "$log"; [ "${PIPESTATUS[0]}" -eq 0 ]; then
  exit 0
fi
# The leak checker stops every thread at exit from a tracer of its own, which now and then
# crashes itself ("LeakSanitizer has encountered a fatal error"), with no report about the
# program. Only then are the failed programs run once more; any report of a fault fails.
if grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
  ! grep -qE "ERROR: (LeakSanitizer: detected|AddressSanitizer)|runtime error:|\[  FAILED  \]" "$log"; then
  echo "The leak checker's own tracer crashed at a program's end: running the failed programs again."
  ctest --output-on-failure -j "$jobs" -LE gl --rerun-failed
else
  exit 1
fi
