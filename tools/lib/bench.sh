# Sourced by the benchmark scripts (after `set -euo pipefail`): moves to the source root
# and sets ROOT, BUILD (LUMORA_BUILD_DIR, or build/) and RUNS (default 15).
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
ROOT=$(pwd)
BUILD=${LUMORA_BUILD_DIR:-$ROOT/build}
RUNS=${RUNS:-15}

# bench_build TARGET...: installs what the build needs, configures an optimised build in
# $BUILD and builds the targets.
bench_build() {
  bash tools/setup.sh >/dev/null
  cmake -G Ninja -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j "$(nproc)" --target "$@" >/dev/null
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# ratio A B: prints A / B to two places.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "ratio: %.2f\n", a / b }'; }
