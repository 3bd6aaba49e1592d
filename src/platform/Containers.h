#pragma once
#include <cstddef>

namespace Tarnwell {

// Makes room in a hash table for a range about to be added, so that it grows once. Only ever
// grows: a reserve for fewer entries than the buckets hold rehashes the table smaller, and one
// per single add would rehash it again and again.
template <class Table>
void ReserveMore(Table& table, std::size_t adding) {
    const std::size_t want = table.size() + adding;
    if (static_cast<double>(want) > static_cast<double>(table.bucket_count()) * table.max_load_factor()) table.reserve(want);
}

}  // namespace Tarnwell
