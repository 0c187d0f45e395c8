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

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=ON \
  -DLUMORA_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$build"
# The OpenGL tests stay out: Mesa's drivers are not built for the sanitizers.
ctest --output-on-failure -j "$jobs" -LE gl
