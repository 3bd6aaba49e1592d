// jemalloc reads its options from this symbol of the program before its first allocation.
// thp:always and metadata_thp:always put the heap and jemalloc's own tables on transparent huge
// pages, which the kernel gives only where asked ("madvise"): large models then take far fewer
// page faults and page-table walks, above all when they are read and cleared. Each arena holds
// at least a huge page of its own, so four arenas, not four per core, share the threads (each
// thread keeps its own cache of small blocks in front of them).
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always,narenas:4";
}
