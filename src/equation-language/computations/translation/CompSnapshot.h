#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FrozenUnit.h"
#include "Simulation.Quendel/HugeArray.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Lang::Computations {

class CompDomain;
class CompSystem;

// The resolved units of a domain frozen for translation: every run of the simulation made from
// them reads this, never the live graph, which the editing thread may change meanwhile. It keeps
// its system alive and pins it, so that no unit the frozen expressions name is freed while it
// lives; it is shared by all runs.
class CompSnapshot {
public:
    ~CompSnapshot();
    CompSnapshot(const CompSnapshot&) = delete;
    CompSnapshot& operator=(const CompSnapshot&) = delete;

    // The domain's resolved units with everything the translator reads of them, and the units they
    // link to. On the editing thread; linear in the units recorded.
    static std::shared_ptr<const CompSnapshot> Freeze(CompDomain& domain);

    // The resolved units in translation order.
    const std::vector<const FrozenUnit*>& Units() const { return units_; }
    // The record of a unit: a listed unit or one a listed unit links to; none for any other.
    const FrozenUnit* Find(const CompUnit& unit) const;
    std::size_t RecordCount() const { return recordCount_; }

private:
    CompSnapshot() = default;
    struct Builder;

    // Frozen units are made in blocks, so that they stay put while more are added, and their texts
    // and links in a few large pieces: a model of many units costs a few allocations. A large
    // model's blocks, pieces and arrays lie in huge pages.
    template <typename T>
    using Array = std::vector<T, ::Simulation::Quendel::HugeArrayAllocator<T>>;
    struct RecordBlock {
        FrozenUnit* Items;
        std::size_t Used;
        std::size_t Capacity;
    };
    // The index of the records by unit: open addressing over a power-of-two table. A slot holds a
    // record's place plus one (none when empty) and bits of its unit's address, so that most probes
    // that miss end without reading the record: 8 bytes, so that a large model's index stays small.
    struct Slot {
        std::uint32_t Record;
        std::uint32_t Tag;
    };
    struct Piece {
        std::byte* Data;
        std::size_t Size;
    };

    friend class FrozenUnit;

    const FrozenUnit* RecordAt(std::uint32_t index) const;
    // The unit's record, or none with the slot where it would go.
    const FrozenUnit* Probe(const CompUnit& unit, std::size_t& slot) const;

    std::shared_ptr<const CompSystem> system_;
    // The records' expressions by record index: released together, without visiting the records.
    Array<CompExprPtr> exprs_;
    // While it is held, no unit removed after the freezing is freed.
    std::uint64_t pin_ = 0;
    bool pinned_ = false;
    std::vector<RecordBlock> records_;
    std::vector<Piece> pieces_;
    Array<Slot> index_;
    std::size_t recordCount_ = 0;
    std::vector<const FrozenUnit*> units_;
};

inline const CompExprPtr& FrozenUnit::Resolvent() const { return snapshot_->exprs_[index_]; }

inline void FrozenUnit::Prefetch(int stage) const {
    const CompExpr* resolvent = Resolvent().get();
    if (stage == 0) PrefetchLines(resolvent, 128);
    else if (resolvent) resolvent->PrefetchParts();
}

}  // namespace Tarnwell::Lang::Computations
