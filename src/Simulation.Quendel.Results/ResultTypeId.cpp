/*
 * Makes, orders, hashes and prints value kinds. An array kind is a chain of shared immutable nodes
 * linked by element_, ending at a kind that is not an array. Comparison, Hash and ToString walk
 * that chain in loops, and equality in the header rests on the comparison.
 */
#include "ResultTypeId.h"

#include <cassert>
#include <stdexcept>

namespace Simulation::Quendel::Results {

namespace {
// Indexed by ordinal in CaseName, so the order must match the enum.
constexpr std::string_view caseNames[] = {
    "EmptyId",      "IntId",         "IntListId",     "IntSamplingStatsId", "IntTimingStatsId",
    "DoubleId",     "DoubleListId",  "DoubleSamplingStatsId", "DoubleTimingStatsId", "StringId",
    "ArrayId",      "SeparatorId",   "FiniteQueueId", "InfiniteQueueId",    "ServerId",
    "ArrivalTimerId", "ResourceId",  "BlockQueueId",  "FacilityId",         "StorageId",
};
}  // namespace

ResultTypeId::ResultTypeId(ResultTypeIdCase c) : case_(c) {
    if (c == ResultTypeIdCase::ArrayId) throw std::logic_error("ArrayId is made with its element kind.");
}

ResultTypeId ResultTypeId::ArrayId(const ResultTypeId& element) {
    // Starts as EmptyId because the constructor throws for ArrayId; the case and element are then
    // set together.
    ResultTypeId id(ResultTypeIdCase::EmptyId);
    id.case_ = ResultTypeIdCase::ArrayId;
    id.element_ = std::make_shared<const ResultTypeId>(element);
    return id;
}

// Walks nested array kinds without recursion.
std::strong_ordering operator<=>(const ResultTypeId& a, const ResultTypeId& b) {
    const ResultTypeId* x = &a;
    const ResultTypeId* y = &b;
    while (true) {
        if (auto c = x->Ordinal() <=> y->Ordinal(); c != 0) return c;
        // Equal ordinals settle it unless both are arrays; a shared node means the rest is equal
        // too.
        if (x->case_ != ResultTypeIdCase::ArrayId || x == y) return std::strong_ordering::equal;
        x = x->element_.get();
        y = y->element_.get();
        assert(x && y);
    }
}

std::size_t ResultTypeId::Hash() const noexcept {
    std::size_t h = 0;
    // ArrayId(DoubleId) hashes to 10, then 10 * 31 + 5 = 315.
    for (const ResultTypeId* x = this; x; x = x->element_.get()) h = h * 31 + static_cast<std::size_t>(x->Ordinal());
    return h;
}

std::string ResultTypeId::ToString() const {
    std::string s;
    std::size_t depth = 0;
    const ResultTypeId* x = this;
    for (; x->case_ == ResultTypeIdCase::ArrayId; x = x->element_.get(), ++depth) s += "ArrayId(";
    s += CaseName(x->case_);
    s.append(depth, ')');
    return s;
}

std::string_view CaseName(ResultTypeIdCase c) {
    auto i = static_cast<std::size_t>(c);
    // A negative case converts to a huge index, so this one test covers both ends.
    return i < std::size(caseNames) ? caseNames[i] : std::string_view("<invalid>");
}

}  // namespace Simulation::Quendel::Results
