#!/usr/bin/env bash
# Counts the instructions per stock-step of the 1,000-stock chain under callgrind for Euler, RK2 and
# RK4: one run over 100 steps and one over 200, so start-up and building cancel out.
#
# Usage: bench/callgrind_sd.sh [build-dir] [benchmark]
#   build-dir  where the benchmarks are built (default: build-bench next to this folder)
#   benchmark  SdChainShort (default: every stage value kept) or SdChainShortLatestStages
set -euo pipefail
source "$(dirname "$0")/callgrind_common.sh"
bench=${2:-SdChainShort}

cmake --build "$build" --target core >/dev/null

count() {
  collected core "$bench/$1/$2/"
}
names=(Euler RK2 RK4)
for m in 0 1 2; do
  short=$(count 1 $m)
  long=$(count 2 $m)
  echo "${names[$m]}: $(( (long - short) / (100 * 1000) )) instructions per stock-step"
done
