#pragma once
#include <cstdint>
#include <limits>
#include <vector>

namespace Tarnwell::Lang::Computations {

class CompUnit;
struct UnitSlot;

// A topological order of a system's units over their dependencies, kept up to date link by link,
// so that the cycle search after an edit looks only where a cycle can be instead of at everything
// downstream.
//
// The units form one list in dependency order; each carries a label that grows along the list,
// with gaps, so that units can move without relabelling the rest. For every ordered slot the
// input's label is below the owner's. A new link against the order searches from both ends at
// once, within the labels between them, and moves whichever side finishes first: the units that
// reach the input go just before the owner, or the units the owner reaches go just after the
// input. A link that closes a cycle cannot be ordered: it stays listed as unordered until it goes,
// or until a removed link breaks its cycle and it is tried again.
class UnitOrder {
public:
    UnitOrder() = default;
    UnitOrder(const UnitOrder&) = delete;
    UnitOrder& operator=(const UnitOrder&) = delete;

    // A new unit goes last.
    void Place(CompUnit& u);
    // Orders a new slot before it joins the rings. Throws only before anything changed.
    void Insert(UnitSlot& s);
    // The slot is leaving the rings.
    void Erase(UnitSlot& s);
    // The unit is leaving the graph.
    void Forget(CompUnit& u);

    // The highest label a unit on a cycle through u can have: every path back to u climbs the
    // order and can fall back only through an unordered slot.
    std::int64_t CycleBound(const CompUnit& u);

    std::size_t UnorderedCount() const { return unordered_.size(); }

private:
    // The labels stay within these, so that no difference of two overflows.
    static constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min() / 4;
    static constexpr std::int64_t Highest = std::numeric_limits<std::int64_t>::max() / 4;
    // The gap a new unit leaves after the last one, and the least gap a relabelling leaves.
    static constexpr std::int64_t Spacing = std::int64_t{1} << 32;
    static constexpr std::int64_t MinSpacing = std::int64_t{1} << 16;
    // Retrying more unordered slots than this after each removal would cost more than the walks
    // it saves: a model with that many cycles keeps its slots until their owners are edited.
    static constexpr std::size_t RetryLimit = 64;
    static constexpr std::int64_t None = std::numeric_limits<std::int64_t>::min();

    // Moves units so that input comes before owner; false when owner already reaches input.
    bool Order(CompUnit& input, CompUnit& owner);
    // Takes the units of run out of the list and puts them, in their order, just before or just
    // after anchor (which is not among them).
    void Move(std::vector<CompUnit*>& run, CompUnit& anchor, bool before);
    void Spread(CompUnit* left, CompUnit* right, std::size_t count);
    void Unlink(CompUnit& u);
    void List(UnitSlot& s);
    void Unlist(UnitSlot& s);
    void Retry();

    CompUnit* first_ = nullptr;
    CompUnit* last_ = nullptr;
    std::vector<UnitSlot*> unordered_;
    // Bounds on the labels of the unordered slots' inputs (ceiling) and owners (floor): loose
    // after a move, exact after a retry.
    std::int64_t ceiling_ = None;
    std::int64_t floor_ = std::numeric_limits<std::int64_t>::max();
    // A removed ordered slot may have broken the cycle of an unordered one.
    bool stale_ = false;
    std::uint64_t mark_ = 0;
    // Scratch of the searches, kept to avoid allocating per link.
    std::vector<CompUnit*> aheadStack_, behindStack_, ahead_, behind_;
};

}  // namespace Tarnwell::Lang::Computations
