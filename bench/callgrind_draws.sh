#!/usr/bin/env bash
# Counts the instructions per stock-step of the 100-stock chain under callgrind for Euler, RK2 and
# RK4, with a memoised random draw in every flow and with a constant in its place: one run over 100
# steps and one over 200, so start-up and building cancel out.
#
# Usage: bench/callgrind_draws.sh [build-dir]
#   build-dir  where the benchmarks are built (default: build-bench next to this folder)
set -euo pipefail
source "$(dirname "$0")/callgrind_common.sh"

cmake --build "$build" --target core >/dev/null

names=(Euler RK2 RK4)
for m in 0 1 2; do
  for d in 1 0; do
    short=$(collected core "SdChainDrawsShort/$d/$m/1/")
    long=$(collected core "SdChainDrawsShort/$d/$m/2/")
    what=$([[ $d -eq 1 ]] && echo "with draws" || echo "without")
    echo "${names[$m]} $what: $(( (long - short) / (100 * 100) )) instructions per stock-step"
  done
done
