#!/usr/bin/env bash
# The plain chain of 10,000 and of 100,000 equations (bench/sd_reads.cpp, PlainEquationChain) under
# callgrind with a simulated cache: instructions and last-level misses per equation in the timed
# part, and their ratios. Unlike wall time on a shared or virtual machine, these counts repeat, so
# they tell whether the work and the memory traffic grow linearly. Give a last-level size that
# neither size's per-run tables fit (the default, 1 MiB) to compare like with like, and the
# machine's own (e.g. 32 MiB) to see how much the smaller model gains from fitting it.
#
# Usage: bench/chain_misses.sh [build-dir] [last-level bytes]
#   About seven minutes: the two sizes run side by side.
set -euo pipefail
source "$(dirname "$0")/callgrind_common.sh"
ll=${2:-1048576}

cmake --build "$build" --target sd_reads >/dev/null

for n in 10000 100000; do
  valgrind --tool=callgrind --cache-sim=yes --LL="$ll,16,64" --D1=32768,8,64 --I1=32768,8,64 \
    --toggle-collect='double (anonymous namespace)::TimedRun*' --callgrind-out-file="$out/cg.$n" \
    "$build/bench/sd_reads" --benchmark_filter="^PlainEquationChain/$n/" >"$out/log.$n" 2>&1 &
done
wait

# The totals line of a callgrind file: Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw.
totals() { grep -m1 '^totals:' "$out/cg.$1" | cut -d' ' -f2-; }
read -r -a small <<<"$(totals 10000)"
read -r -a large <<<"$(totals 100000)"
awk -v ll="$ll" -v si="${small[0]}" -v sr="${small[7]}" -v sw="${small[8]}" \
    -v li="${large[0]}" -v lr="${large[7]}" -v lw="${large[8]}" 'BEGIN {
  printf "last level %.0f KiB\n", ll / 1024
  printf "%-28s %10s %10s %7s\n", "per equation", "10,000", "100,000", "ratio"
  printf "%-28s %10.0f %10.0f %7.2f\n", "instructions", si / 1e4, li / 1e5, li / si
  printf "%-28s %10.1f %10.1f %7.2f\n", "last-level read misses", sr / 1e4, lr / 1e5, lr / sr
  printf "%-28s %10.1f %10.1f %7.2f\n", "last-level write misses", sw / 1e4, lw / 1e5, lw / sw
}'
