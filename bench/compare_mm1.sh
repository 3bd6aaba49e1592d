#!/usr/bin/env bash
# Runs the block-level M/M/1 benchmark (single-threaded and with a second thread started in the
# process), the same model in SimPy 3 (Debian's python3-simpy3) and as a plain C++ event loop, and
# prints their throughputs in customers per second with the ratios.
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
cmake --build "$build" -j2 --target blocks >/dev/null

# The median of three runs of one benchmark, in customers per second: a shared machine makes single
# runs vary. Each benchmark runs in a process of its own, so the one with a second thread does not
# make the others' shared counts atomic.
median() {
  "$build/bench/blocks" --benchmark_filter="$1" --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    "$python" -c 'import json, sys
runs = json.load(sys.stdin)["benchmarks"]
print(round(next(r for r in runs if r.get("aggregate_name") == "median")["customers_per_second"]))'
}
ours=$(median 'BM_BlockMM1/1000000$')
threaded=$(median 'BM_BlockMM1WithThread/1000000$')
plain=$(median 'BM_PlainMM1/1000000$')
theirs=$("$python" "$here/mm1_simpy.py" "$simpyCustomers" 2>/dev/null)

echo "block-level M/M/1, 10^6 customers, customers/s (median of 3 runs; SimPy: $simpyCustomers customers, 1 run)"
"$python" - "$ours" "$threaded" "$theirs" "$plain" <<'PY'
import sys
ours, threaded, simpy, plain = (float(x) for x in sys.argv[1:])
rows = [("this library, single thread", ours), ("this library, second thread started", threaded),
        ("SimPy 3", simpy), ("plain C++ event loop", plain)]
for name, rate in rows:
    print(f"{name:<38}{rate:>12,.0f}   {rate / simpy:6.1f}x SimPy   plain loop / this: {plain / rate:6.1f}x")
PY
