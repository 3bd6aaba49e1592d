// Freezing a domain: a record per unit the translator reads, in blocks, with texts and influence
// lists copied into a few large pieces and an open-addressing index by unit.
#include "CompSnapshot.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "CompTranslator.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations {

namespace {

std::uint32_t Size32(std::size_t n) {
    if (n > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("A frozen unit's text or list is too long.");
    return static_cast<std::uint32_t>(n);
}

// Units made together lie together in memory and are frozen together: the units of one page of
// memory share a stretch of the index, by their place in the page, and the pages are spread.
std::size_t HashOf(const CompUnit* unit) {
    const auto p = reinterpret_cast<std::uintptr_t>(unit);
    const std::uint64_t page = (p >> 12) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(((page ^ (page >> 29)) << 8) | ((p >> 4) & 0xFF));
}

}  // namespace

FrozenUnit::FrozenUnit(const CompSnapshot& snapshot, const CompUnit& unit, std::string_view text,
                       std::string_view encodedName)
    : snapshot_(&snapshot), unit_(&unit), number_(unit.Number()), resolvent_(unit.Resolvent()), text_(text.data()),
      encodedName_(encodedName.data()), textSize_(Size32(text.size())), encodedSize_(Size32(encodedName.size())),
      initialUnit_(unit.IsInitialUnit()) {}

struct CompSnapshot::Builder {
    explicit Builder(CompSnapshot& snapshot) : Snapshot(snapshot) {}

    CompSnapshot& Snapshot;
    std::vector<std::pair<const CompUnit*, FrozenUnit*>> pending;
    // Reused for every unit, so that building a text allocates nothing once it has grown.
    std::string text;
    std::string encoded;
    std::vector<const FrozenUnit*> links;
    std::vector<CompUnit*> influence;
    std::byte* next = nullptr;
    std::size_t left = 0;
    std::size_t pieceSize = 0;
    std::size_t blockSize = 0;

    void* Allocate(std::size_t n, std::size_t align) {
        std::size_t pad = -reinterpret_cast<std::uintptr_t>(next) & (align - 1);
        if (pad + n > left) {
            // A piece larger than a quarter of the usual stands alone and leaves the current one open.
            if (n > pieceSize / 4) {
                Snapshot.pieces_.push_back(std::make_unique_for_overwrite<std::byte[]>(n));
                return Snapshot.pieces_.back().get();
            }
            Snapshot.pieces_.push_back(std::make_unique_for_overwrite<std::byte[]>(pieceSize));
            next = Snapshot.pieces_.back().get();
            left = pieceSize;
            pad = 0;
            pieceSize *= 2;
        }
        std::byte* p = next + pad;
        next = p + n;
        left -= pad + n;
        return p;
    }

    std::string_view Keep(std::string_view s) {
        if (s.empty()) return {};
        char* p = static_cast<char*>(Allocate(s.size(), 1));
        std::memcpy(p, s.data(), s.size());
        return {p, s.size()};
    }

    FrozenUnit* Make(const CompUnit& u) {
        text.clear();
        u.ToStringBuilder(text);
        encoded.clear();
        const std::string_view kept = Keep(text);
        // Most units go by their text: one copy serves both.
        const std::string_view keptEncoded = u.EncodedNameBuilder(encoded) && encoded != text ? Keep(encoded) : kept;
        if (Snapshot.records_.empty() || Snapshot.records_.back().Used == Snapshot.records_.back().Capacity) {
            const std::size_t capacity = blockSize;
            Snapshot.records_.reserve(Snapshot.records_.size() + 1);
            Snapshot.records_.push_back({std::allocator<FrozenUnit>().allocate(capacity), 0, capacity});
            blockSize *= 2;
        }
        RecordBlock& block = Snapshot.records_.back();
        FrozenUnit* r = new (block.Items + block.Used) FrozenUnit(Snapshot, u, kept, keptEncoded);
        ++block.Used;
        return r;
    }

    // Room for at least the given number of records.
    void Grow(std::size_t records = 0) {
        std::size_t size = std::max<std::size_t>(Snapshot.index_.size() * 2, 64);
        while (size * 5 < records * 8) size *= 2;
        std::vector<Slot> old(size, Slot{nullptr, nullptr});
        old.swap(Snapshot.index_);
        const std::size_t mask = Snapshot.index_.size() - 1;
        for (const Slot& s : old) {
            if (!s.Unit) continue;
            std::size_t i = HashOf(s.Unit) & mask;
            while (Snapshot.index_[i].Unit) i = (i + 1) & mask;
            Snapshot.index_[i] = s;
        }
    }

    FrozenUnit* Record(const CompUnit& u) {
        // At most five eighths full, so that a miss ends after a few slots.
        if ((Snapshot.recordCount_ + 1) * 8 > Snapshot.index_.size() * 5) Grow();
        const std::size_t mask = Snapshot.index_.size() - 1;
        std::size_t i = HashOf(&u) & mask;
        for (; Snapshot.index_[i].Unit; i = (i + 1) & mask)
            if (Snapshot.index_[i].Unit == &u) return const_cast<FrozenUnit*>(Snapshot.index_[i].Record);
        FrozenUnit* r = Make(u);
        Snapshot.index_[i] = {&u, r};
        ++Snapshot.recordCount_;
        return r;
    }

    // A unit whose links the translator follows: its influence, initial unit and parent.
    FrozenUnit* Linked(const CompUnit& u) {
        FrozenUnit* r = Record(u);
        if (!r->linked_) {
            r->linked_ = true;
            pending.emplace_back(&u, r);
        }
        return r;
    }

    void Link(const CompUnit& u, FrozenUnit& r) {
        links.clear();
        influence.clear();
        CompTranslator::GetUnitInfluence(u, influence);
        for (CompUnit* x : influence) links.push_back(Linked(*x));
        if (!links.empty()) {
            auto* kept = static_cast<const FrozenUnit**>(Allocate(links.size() * sizeof(const FrozenUnit*), alignof(const FrozenUnit*)));
            std::copy(links.begin(), links.end(), kept);
            r.influence_ = kept;
            r.influenceSize_ = Size32(links.size());
        }
        if (CompUnit* i = CompTranslator::GetInitialUnit(u)) r.initial_ = Linked(*i);
        if (CompUnit* p = u.Parent()) r.parent_ = Record(*p);
        if (u.IsInitialUnit() && u.InitialOwner()) {
            const CompUnit& owner = *u.InitialOwner();
            r.owner_ = Record(owner);
            r.ownerReadsReference_ = dynamic_cast<const Exprs::ReferenceExpr*>(owner.Resolvent().get()) != nullptr;
        }
        // What the unit's expression may read, so that a failed lookup names it.
        for (const UnitSlot* s = u.FirstInputSlot(); s != u.InputEnd(); s = s->NextIn) Record(*s->Input);
        for (const UnitRelation* c = u.FirstChildRelation(); c != u.ChildEnd(); c = c->Next) Record(*c->Child);
    }

    void Run(const CompDomain& domain) {
        std::vector<CompUnit*> listing = CompTranslator::GetUnits(domain);
        // Most models record about as many units as they list; the blocks double from there.
        blockSize = listing.size() + listing.size() / 8 + 16;
        pieceSize = std::max<std::size_t>(blockSize * 48, 4096);
        Grow(listing.size());
        Snapshot.units_.reserve(listing.size());
        for (CompUnit* u : listing) {
            Snapshot.units_.push_back(Linked(*u));
            // Linked while the unit just read is still in cache: a large model's first pass would
            // have pushed it out before a second one came back to it.
            while (!pending.empty()) {
                auto [x, r] = pending.back();
                pending.pop_back();
                Link(*x, *r);
            }
        }
    }
};

std::shared_ptr<const CompSnapshot> CompSnapshot::Freeze(CompDomain& domain) {
    std::shared_ptr<CompSnapshot> snapshot(new CompSnapshot());
    snapshot->system_ = domain.System().shared_from_this();
    snapshot->pin_ = domain.System().PinSnapshot();
    snapshot->pinned_ = true;
    Builder(*snapshot).Run(domain);
    return snapshot;
}

// Often on a run thread, as the last run lets it go; the system may go with it.
CompSnapshot::~CompSnapshot() {
    if (pinned_) system_->UnpinSnapshot(pin_);
    for (const RecordBlock& b : records_) {
        std::destroy_n(b.Items, b.Used);
        std::allocator<FrozenUnit>().deallocate(b.Items, b.Capacity);
    }
}

const FrozenUnit* CompSnapshot::Find(const CompUnit& unit) const {
    if (index_.empty()) return nullptr;
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = HashOf(&unit) & mask; index_[i].Unit; i = (i + 1) & mask)
        if (index_[i].Unit == &unit) return index_[i].Record;
    return nullptr;
}

}  // namespace Tarnwell::Lang::Computations
