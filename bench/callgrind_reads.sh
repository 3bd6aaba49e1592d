#!/usr/bin/env bash
# Counts the instructions per read of a stock, step, pulse, ramp and three-argument pulse at a grid
# point under callgrind: one run over 10,000 points and one over 20,000, so translating and
# starting the run cancel out; each read is also given as a multiple of the stock read.
#
# Usage: bench/callgrind_reads.sh [build-dir]
#   build-dir  where the benchmarks are built (default: build-bench next to this folder)
set -euo pipefail
source "$(dirname "$0")/callgrind_common.sh"

cmake --build "$build" --target sd_reads >/dev/null

count() {
  collected sd_reads "ReadCount/$1/$2/"
}
names=(stock step pulse ramp pulse3)
stock=0
for v in 0 1 2 3 4; do
  per=$(( ($(count $v 20000) - $(count $v 10000)) / 10000 ))
  [ "$v" = 0 ] && stock=$per
  echo "${names[$v]}: $per instructions per read ($(awk -v a="$per" -v b="$stock" 'BEGIN { printf "%.2f", a / b }')x a stock read)"
done
