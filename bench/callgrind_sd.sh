#!/usr/bin/env bash
# Counts the instructions per stock-step of the 1,000-stock chain under callgrind for Euler, RK2 and
# RK4: one run over 100 steps and one over 200, so start-up and building cancel out.
#
# Usage: bench/callgrind_sd.sh [build-dir] [benchmark]
#   build-dir  where the benchmarks are built (default: build-bench next to this folder)
#   benchmark  SdChainShort (default: every stage value kept) or SdChainShortLatestStages
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
bench=${2:-SdChainShort}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cmake --build "$build" --target core >/dev/null

count() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/bench/core" \
    --benchmark_filter="$bench/$1/$2/" >"$out/log" 2>&1
  grep -m1 "Collected" "$out/log" | awk '{gsub(",", "", $4); print $4}'
}
names=(Euler RK2 RK4)
for m in 0 1 2; do
  short=$(count 1 $m)
  long=$(count 2 $m)
  echo "${names[$m]}: $(( (long - short) / (100 * 1000) )) instructions per stock-step"
done
