#!/usr/bin/env bash
# Counts the instructions per customer of the block-level M/M/1 under callgrind: one run of 10^5
# customers timed by the benchmark and one counted for its peak heap, so two runs in all; then the
# model typed as equations over the block-level one, one run each.
#
# Usage: bench/callgrind_mm1.sh [build-dir]
#   build-dir  where the benchmarks are built (default: build-bench next to this folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
customers=100000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target blocks >/dev/null

valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/bench/blocks" \
  --benchmark_filter="BM_BlockMM1/$customers\$" --benchmark_min_time=0.0001 >"$out/log" 2>&1
# The benchmark's iterations, read from its own report line.
iterations=$(grep -E "^BM_BlockMM1/$customers " "$out/log" | awk '{print $6}')
runs=$((iterations + 1))
# Annotated to a file first: grep stopping at its first match would end the pipe under pipefail.
callgrind_annotate --inclusive=yes "$out/cg" >"$out/annotated" 2>/dev/null
model=$(grep -m1 "RunModel(long)" "$out/annotated" | awk '{gsub(",", "", $1); print $1}')
echo "block-level M/M/1: $((model / (runs * customers))) instructions per customer ($runs runs of $customers customers)"

# The same model typed as equations over the block-level one, one run each in one process (with a
# second thread, as the translator benchmark runs).
cmake --build "$build" -j2 --target translator_mm1 >/dev/null
valgrind --tool=callgrind --callgrind-out-file="$out/cg2" "$build/bench/translator_mm1" \
  --benchmark_filter="MM1TypedAndBlockOnce/$customers/" >"$out/log2" 2>&1
callgrind_annotate --inclusive=yes "$out/cg2" >"$out/annotated2" 2>/dev/null
inclusive() {
  grep -m1 "$1" "$out/annotated2" | awk '{gsub(",", "", $1); print $1}'
}
typed=$(inclusive "RunThroughOptions(long)")
block=$(inclusive "RunBlockLevel(long)")
echo "typed M/M/1: $((typed / customers)) instructions per customer; block-level in the same process: $((block / customers))"
awk -v t="$typed" -v b="$block" 'BEGIN { printf "typed / block: %.2f\n", t / b }'
