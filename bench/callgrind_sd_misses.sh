#!/usr/bin/env bash
# The RK4 chain of 1,000 stocks under callgrind with a simulated cache: per stock-step, the
# instructions, data reads and writes, L1 data misses and last-level data misses of the chain
# written with SD.Integ (bench/core SdChainShort), of the same chain typed as equation text
# (bench/sd_reads StockChainReadAll) and of the plain loop (SdChainPlainShort). Each is one run over
# 100 steps and one over 200, so that building, translating and starting cancel out. The caches are
# one core's of the machine the figures were taken on: 32 KiB 8-way L1 data, 1 MiB 8-way L2 as the
# last level.
#
# Usage: bench/callgrind_sd_misses.sh [build-dir] [latest]
#   latest  1: the chain keeps the inner phases of its latest steps only (SdChainShortLatestStages),
#           as a model typed as text does; the text chain keeps them so either way
#   Under a minute: the six runs go three at a time.
set -euo pipefail
source "$(dirname "$0")/callgrind_common.sh"
library=SdChainShort
[[ ${2:-0} == 1 ]] && library=SdChainShortLatestStages

cmake --build "$build" --target core sd_reads >/dev/null

run() {  # name program filter
  valgrind --tool=callgrind --cache-sim=yes --D1=32768,8,64 --I1=32768,8,64 --LL=1048576,8,64 \
    --callgrind-out-file="$out/cg.$1" "$build/bench/$2" --benchmark_filter="$3" >"$out/log.$1" 2>&1
}
for h in 1 2; do
  run "library.$h" core "^$library/$h/2/" &
  run "text.$h" sd_reads "^StockChainReadAll/0/$h/" &
  run "plain.$h" core "^SdChainPlainShort/$h/" &
  wait
done

# The totals line of a callgrind file: Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw.
totals() { grep -m1 '^totals:' "$out/cg.$1" | cut -d' ' -f2-; }
printf "%-22s %12s %12s %12s %12s\n" "per stock-step" instructions "reads+writes" "L1d misses" "LL misses"
for kind in library text plain; do
  read -r -a a <<<"$(totals "$kind.1")"
  read -r -a b <<<"$(totals "$kind.2")"
  awk -v k="$kind" -v i="$((b[0] - a[0]))" -v m="$((b[1] + b[2] - a[1] - a[2]))" \
      -v d="$((b[4] + b[5] - a[4] - a[5]))" -v l="$((b[7] + b[8] - a[7] - a[8]))" 'BEGIN {
    n = 100 * 1000
    printf "%-22s %12.1f %12.1f %12.2f %12.2f\n", k, i / n, m / n, d / n, l / n
  }'
done
