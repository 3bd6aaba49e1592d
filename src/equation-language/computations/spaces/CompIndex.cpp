/*
 * Adds up the ranks of nested indices and tests nesting by walking up the parents.
 */
#include "CompIndex.h"

namespace Tarnwell::Lang::Computations::Indices {

bool AbstractIndex::Derives(const CompIndex* ancestor, const CompIndex* index) {
    for (const CompIndex* i = index; i; i = i->Parent())
        if (i == ancestor) return true;
    return false;
}

// Two units under a parent of rank 1 give subRank_ 2 and rank_ 3. units_ must stay declared before
// subRank_, which reads its size.
RangeIndex::RangeIndex(std::vector<CompUnit*> units, const CompIndex* parent)
    : AbstractIndex(parent),
      units_(std::move(units)),
      subRank_(static_cast<std::int32_t>(units_.size())),
      rank_(subRank_ + (parent ? parent->Rank() : 0)) {}

RangeIndex::RangeIndex(const std::vector<std::int32_t>& shape, const CompIndex* parent)
    : AbstractIndex(parent),
      sizes_(shape),
      subRank_(static_cast<std::int32_t>(shape.size())),
      rank_(subRank_ + (parent ? parent->Rank() : 0)) {}

}  // namespace Tarnwell::Lang::Computations::Indices
