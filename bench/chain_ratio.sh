#!/usr/bin/env bash
# The time of the plain chain of 100,000 equations over that of 10,000 (bench/sd_reads.cpp,
# PlainEquationChain), measured so that a shared machine's noise shows. Each size runs in fresh
# processes, the two sizes alternating, since a process that follows a large one often runs
# slower; single runs of either size vary by a third on a virtual machine. Prints the medians of
# the times and of every phase, the ratio of the medians with a bootstrap interval, and the ratio
# of the fastest runs.
#
# Usage: bench/chain_ratio.sh [build-dir] [rounds]
#   build-dir  where the benchmarks are built (default: build-bench next to this folder)
#   rounds     pairs of runs (default 15, about ten seconds each)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
rounds=${2:-15}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target sd_reads >/dev/null

out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((i = 0; i < rounds; ++i)); do
  for n in 10000 100000; do
    "$build/bench/sd_reads" --benchmark_filter="^PlainEquationChain/$n/" --benchmark_format=json 2>/dev/null |
      python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin)["benchmarks"][0]))' >>"$out"
  done
done

python3 - "$out" <<'EOF'
import json, random, statistics as st, sys
runs = [json.loads(line) for line in open(sys.argv[1])]
small = [r for r in runs if r["name"].startswith("PlainEquationChain/10000/")]
large = [r for r in runs if r["name"].startswith("PlainEquationChain/100000/")]
a = [r["real_time"] for r in small]
b = [r["real_time"] for r in large]
random.seed(1)
boot = sorted(st.median(random.choices(b, k=len(b))) / st.median(random.choices(a, k=len(a))) for _ in range(4000))
print(f"runs: {len(a)} of each size")
print(f"10,000 equations:  median {st.median(a):7.1f} ms, fastest {min(a):7.1f} ms")
print(f"100,000 equations: median {st.median(b):7.1f} ms, fastest {min(b):7.1f} ms")
print(f"ratio of the medians {st.median(b) / st.median(a):.2f} (90% bootstrap interval {boot[200]:.2f} to {boot[3800]:.2f}); "
      f"of the fastest {min(b) / min(a):.2f}")
print(f"{'phase, median ms':18} {'10,000':>9} {'100,000':>9} {'ratio':>7}")
for key in sorted(k for k in small[0] if k.endswith(" ms")):
    x = st.median(r[key] for r in small)
    y = st.median(r[key] for r in large)
    print(f"{key[:-3]:18} {x:9.2f} {y:9.2f} {y / x if x else 0:7.2f}")
EOF
