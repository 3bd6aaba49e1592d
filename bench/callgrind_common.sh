# Sourced by the callgrind scripts: the build folder from the first argument (default: build-bench
# next to this folder), a scratch folder removed on exit, and `collected <program> <filter>`, the
# instructions callgrind counts for one benchmark run of the program.
# The programs run on jemalloc (cmake/TarnwellAllocator.cmake), and callgrind counts its
# instructions as the program's. Valgrind tools that replace malloc (memcheck, massif, dhat) look
# for it in the C library only: give them --soname-synonyms=somalloc=libjemalloc.so*. heaptrack and
# the preloaded bench/heap_count.cpp need nothing, since operator new calls malloc.
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build-bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

collected() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$build/bench/$1" \
    --benchmark_filter="$2" >"$out/log" 2>&1
  grep -m1 "Collected" "$out/log" | awk '{gsub(",", "", $4); print $4}'
}
