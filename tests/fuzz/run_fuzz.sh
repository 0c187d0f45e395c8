#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time on a seed corpus.
# Usage: run_fuzz.sh <build-dir> [seconds-per-target]
# Exits non-zero when a target reports a crash, a leak, a time-out or a sanitizer error.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: run_fuzz.sh <build-dir> [seconds-per-target]}"
seconds="${2:-20}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"

cxx="$(command -v clang++-14 || command -v clang++)"
cmake -G Ninja -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

status=0
for target in fuzz_records fuzz_continue_watching; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  log="$build/$target.log"
  echo "fuzz: $target for ${seconds}s"
  if "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -dict="$here/json.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "$corpus" "$here/seeds" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$log" | sed "s/^/fuzz: $target /"
  else
    status=1
    echo "fuzz: $target FAILED; log: $log; reproducers in $artifacts" >&2
    grep -E "ERROR|SUMMARY|invariant broken|runtime error" "$log" | head -20 >&2 || true
  fi
done
exit "$status"
