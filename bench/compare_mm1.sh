#!/usr/bin/env bash
# Runs the block-level M/M/1 benchmark and the same model in SimPy 3 (Debian's python3-simpy3) and
# prints both throughputs in customers per second and their ratio.
#
# Usage: bench/compare_mm1.sh [build-dir] [simpy-customers]
#   build-dir        where the benchmarks are built (default: build-bench next to this folder)
#   simpy-customers  customers of the SimPy run (default 1000000; fewer give a quicker estimate)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
simpyCustomers=${2:-1000000}
# Debian's interpreter: the one that has python3-simpy3, whatever else is first on the path.
python=/usr/bin/python3

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BENCH=ON >/dev/null
cmake --build "$build" --target blocks >/dev/null

# The median of three runs: a shared machine makes single runs vary.
ours=$("$build/bench/blocks" --benchmark_filter='BM_BlockMM1/1000000$' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
  "$python" -c 'import json, sys
runs = json.load(sys.stdin)["benchmarks"]
print(round(next(r for r in runs if r.get("aggregate_name") == "median")["customers_per_second"]))')
theirs=$("$python" "$here/mm1_simpy.py" "$simpyCustomers" 2>/dev/null)

echo "block-level M/M/1, this library: $ours customers/s (10^6 customers, median of 3 runs)"
echo "same model in SimPy 3:           $theirs customers/s ($simpyCustomers customers)"
"$python" -c "print(f'ratio: {$ours / $theirs:.1f}x')"
