#!/usr/bin/env bash
# The same-moment wall-time ratio of the 1,000-stock RK4 chain against the vectorised plain loop
# (bench/core SdChainRatio), and of the chain typed as text against the same loop (bench/sd_reads
# StockChainRatio/1000), each in fresh processes over several rounds, the two alternating: every
# round's ratio, their median and spread, and the machine's load average before and after, since
# other builds on a shared machine slow the two sides unevenly.
#
# Usage: bench/sd_chain_ratio.sh [build-dir] [rounds]
#   rounds  default 5
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
rounds=${2:-5}

cmake --build "$build" --target core sd_reads >/dev/null

counter() {  # program filter counter
  "$build/bench/$1" --benchmark_filter="$2" --benchmark_format=json 2>/dev/null |
    python3 -c "import json, sys; print(json.load(sys.stdin)['benchmarks'][0]['$3'])"
}
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average before: $(load) on $(nproc) processors"
library=() text=()
for ((i = 0; i < rounds; ++i)); do
  library+=("$(counter core '^SdChainRatio/' library/plain)")
  text+=("$(counter sd_reads '^StockChainRatio/1000$' text/plain)")
done
echo "load average after:  $(load)"
python3 - "${library[*]}" "${text[*]}" <<'PY'
import statistics as st, sys
for name, values in (("library chain / plain loop", sys.argv[1]), ("text chain / plain loop", sys.argv[2])):
    v = [float(x) for x in values.split()]
    print(f"{name}: {' '.join(f'{x:.1f}' for x in v)}; median {st.median(v):.1f}x, from {min(v):.1f} to {max(v):.1f}")
PY
