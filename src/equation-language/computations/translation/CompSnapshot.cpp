// Freezing a domain: a record per unit the translator reads, in blocks, with texts and links copied
// into a few large pieces, the expressions in one array, and an open-addressing index by unit. The
// units are frozen as the branch traces reach them, so that the live graph is read in one pass.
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

std::uint32_t TagOf(const CompUnit* unit) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(unit) >> 4); }

}  // namespace

FrozenUnit::FrozenUnit(const CompSnapshot& snapshot, const CompUnit& unit, std::uint32_t index)
    : snapshot_(&snapshot), unit_(&unit), number_(unit.Number()), index_(index),
      flags_(unit.IsInitialUnit() ? InitialUnitFlag : 0) {}

static_assert(sizeof(FrozenUnit) == 64);

std::string FrozenUnit::EncodedName() const {
    if (!(flags_ & EncodedApartFlag)) return ToString();
    std::uint32_t size;
    std::memcpy(&size, names_ + textSize_, sizeof size);
    return std::string(names_ + textSize_ + sizeof size, size);
}

inline const FrozenUnit* CompSnapshot::RecordAt(std::uint32_t index) const {
    // Most snapshots have one block, sized for the domain.
    const RecordBlock* first = records_.data();
    if (index < first->Capacity) return first->Items + index;
    std::size_t i = index;
    for (const RecordBlock& b : records_) {
        if (i < b.Capacity) return b.Items + i;
        i -= b.Capacity;
    }
    return nullptr;
}

[[gnu::always_inline]] inline const FrozenUnit* CompSnapshot::Probe(const CompUnit& unit, std::size_t& slot) const {
    const std::size_t mask = index_.size() - 1;
    const std::uint32_t tag = TagOf(&unit);
    std::size_t i = HashOf(&unit) & mask;
    for (; index_[i].Record; i = (i + 1) & mask)
        if (index_[i].Tag == tag)
            if (const FrozenUnit* r = RecordAt(index_[i].Record - 1); r->unit_ == &unit) return r;
    slot = i;
    return nullptr;
}

struct CompSnapshot::Builder {
    explicit Builder(CompSnapshot& snapshot) : Snapshot(snapshot) {}

    CompSnapshot& Snapshot;
    std::vector<std::pair<const CompUnit*, FrozenUnit*>> pending;
    std::size_t pendingLimit = 1024;
    // Reused for every unit, so that building a text allocates nothing once it has grown.
    std::string text;
    std::string encoded;
    std::vector<const FrozenUnit*> links;
    std::vector<CompUnit*> influence;
    std::byte* next = nullptr;
    std::size_t left = 0;
    std::size_t pieceSize = 0;
    std::size_t blockSize = 0;

    std::byte* NewPiece(std::size_t n) {
        Snapshot.pieces_.reserve(Snapshot.pieces_.size() + 1);
        auto* p = static_cast<std::byte*>(::Simulation::Quendel::HugePages::Allocate(n));
        Snapshot.pieces_.push_back({p, n});
        return p;
    }

    void* Allocate(std::size_t n, std::size_t align) {
        std::size_t pad = -reinterpret_cast<std::uintptr_t>(next) & (align - 1);
        if (pad + n > left) {
            // A piece larger than a quarter of the usual stands alone and leaves the current one open.
            if (n > pieceSize / 4) return NewPiece(n);
            next = NewPiece(pieceSize);
            left = pieceSize;
            pad = 0;
            pieceSize *= 2;
        }
        std::byte* p = next + pad;
        next = p + n;
        left -= pad + n;
        return p;
    }

    FrozenUnit* Make(const CompUnit& u) {
        text.clear();
        u.ToStringBuilder(text);
        encoded.clear();
        // Most units go by their text: the encoded name is kept only when it differs.
        const bool apart = u.EncodedNameBuilder(encoded) && encoded != text;
        const std::uint32_t textSize = Size32(text.size());
        const std::size_t size = text.size() + (apart ? sizeof(std::uint32_t) + encoded.size() : 0);
        char* names = size ? static_cast<char*>(Allocate(size, 1)) : nullptr;
        if (size) std::memcpy(names, text.data(), text.size());
        if (apart) {
            const std::uint32_t encodedSize = Size32(encoded.size());
            std::memcpy(names + text.size(), &encodedSize, sizeof encodedSize);
            std::memcpy(names + text.size() + sizeof encodedSize, encoded.data(), encoded.size());
        }
        if (Snapshot.records_.empty() || Snapshot.records_.back().Used == Snapshot.records_.back().Capacity) {
            const std::size_t capacity = blockSize;
            Snapshot.records_.reserve(Snapshot.records_.size() + 1);
            void* items = ::Simulation::Quendel::HugePages::Allocate(capacity * sizeof(FrozenUnit), alignof(FrozenUnit));
            Snapshot.records_.push_back({static_cast<FrozenUnit*>(items), 0, capacity});
            blockSize *= 2;
        }
        // The index keeps a record's place plus one.
        const std::uint32_t index = Size32(Snapshot.exprs_.size() + 1) - 1;
        Snapshot.exprs_.push_back(u.Resolvent());
        RecordBlock& block = Snapshot.records_.back();
        FrozenUnit* r = new (block.Items + block.Used) FrozenUnit(Snapshot, u, index);
        ++block.Used;
        r->names_ = names;
        r->textSize_ = textSize;
        if (apart) r->flags_ |= FrozenUnit::EncodedApartFlag;
        // A variable of the model goes by a result name of its own; one of a bare domain by its text.
        r->variable_ = apart || (u.Domain() && u.Space() == &u.Domain()->RootSpace());
        return r;
    }

    // Room for at least the given number of records.
    void Grow(std::size_t records = 0) {
        std::size_t size = std::max<std::size_t>(Snapshot.index_.size() * 2, 64);
        while (size * 5 < records * 8) size *= 2;
        Array<Slot> old(size, Slot{0, 0});
        old.swap(Snapshot.index_);
        const std::size_t mask = Snapshot.index_.size() - 1;
        for (const Slot& s : old) {
            if (!s.Record) continue;
            std::size_t i = HashOf(&Snapshot.RecordAt(s.Record - 1)->Unit()) & mask;
            while (Snapshot.index_[i].Record) i = (i + 1) & mask;
            Snapshot.index_[i] = s;
        }
    }

    FrozenUnit* Record(const CompUnit& u) {
        // At most five eighths full, so that a miss ends after a few slots.
        if ((Snapshot.recordCount_ + 1) * 8 > Snapshot.index_.size() * 5) Grow();
        std::size_t i;
        if (const FrozenUnit* found = Snapshot.Probe(u, i)) return const_cast<FrozenUnit*>(found);
        FrozenUnit* r = Make(u);
        Snapshot.index_[i] = {r->index_ + 1, TagOf(&u)};
        ++Snapshot.recordCount_;
        return r;
    }

    // A unit whose links the translator follows: its influence, initial unit and parent. Linked
    // now when the trace is on it; otherwise when the trace reaches it, or at the end.
    FrozenUnit* Linked(const CompUnit& u) {
        FrozenUnit* r = Record(u);
        if (!(r->flags_ & FrozenUnit::QueuedFlag)) {
            r->flags_ |= FrozenUnit::QueuedFlag;
            pending.emplace_back(&u, r);
        }
        return r;
    }

    void LinkOnce(const CompUnit& u, FrozenUnit& r) {
        if (r.flags_ & FrozenUnit::LinkedFlag) return;
        r.flags_ |= FrozenUnit::QueuedFlag | FrozenUnit::LinkedFlag;
        // The waiting units the trace has linked meanwhile leave the queue: most at its end, while
        // fresh; the rest now and then, so that it stays short.
        while (!pending.empty() && (pending.back().second->flags_ & FrozenUnit::LinkedFlag)) pending.pop_back();
        if (pending.size() >= pendingLimit) {
            std::erase_if(pending, [](const auto& p) { return (p.second->flags_ & FrozenUnit::LinkedFlag) != 0; });
            pendingLimit = std::max<std::size_t>(pendingLimit, pending.size() * 2);
        }
        Link(u, r);
    }

    void Link(const CompUnit& u, FrozenUnit& r) {
        links.clear();
        influence.clear();
        CompTranslator::GetUnitInfluence(u, influence);
        for (CompUnit* x : influence) links.push_back(Linked(*x));
        const FrozenUnit* initial = nullptr;
        const FrozenUnit* owner = nullptr;
        const FrozenUnit* parent = nullptr;
        if (CompUnit* i = CompTranslator::GetInitialUnit(u)) initial = Linked(*i);
        if (CompUnit* p = u.Parent()) parent = Record(*p);
        if (u.IsInitialUnit() && u.InitialOwner()) {
            const CompUnit& o = *u.InitialOwner();
            owner = Record(o);
            if (dynamic_cast<const Exprs::ReferenceExpr*>(o.Resolvent().get())) r.flags_ |= FrozenUnit::OwnerReadsReferenceFlag;
        }
        const std::uint8_t fixed = (initial ? FrozenUnit::HasInitial : 0) | (owner ? FrozenUnit::HasOwner : 0) |
                                   (parent ? FrozenUnit::HasParent : 0);
        r.influenceSize_ = Size32(links.size());
        r.flags_ |= fixed;
        if (fixed || !links.empty()) {
            // The initial unit, the owner and the parent, those there are, then the influence.
            const std::size_t n = FrozenUnit::CountLinks(fixed) + links.size();
            auto* kept = static_cast<const FrozenUnit**>(Allocate(n * sizeof(const FrozenUnit*), alignof(const FrozenUnit*)));
            const FrozenUnit** out = kept;
            for (const FrozenUnit* x : {initial, owner, parent})
                if (x) *out++ = x;
            std::copy(links.begin(), links.end(), out);
            r.links_ = kept;
        }
        // What the unit's expression may read, so that a failed lookup names it.
        for (const UnitSlot* s = u.FirstInputSlot(); s != u.InputEnd(); s = s->NextIn) Record(*s->Input);
        for (const UnitRelation* c = u.FirstChildRelation(); c != u.ChildEnd(); c = c->Next) Record(*c->Child);
    }

    void Run(const CompDomain& domain) {
        // Most models record about as many units as they have; the blocks double from there.
        const auto expected = static_cast<std::size_t>(std::max(domain.TotalCount(), 0));
        blockSize = expected + expected / 8 + 16;
        pieceSize = std::max<std::size_t>(blockSize * 48, 4096);
        Grow(expected);
        Snapshot.units_.reserve(expected);
        Snapshot.exprs_.reserve(blockSize);
        // Each unit is recorded and linked as the trace reaches it, while it is still in cache: a
        // large model's trace would have pushed it out before a second pass came back to it.
        for (std::int32_t level : {1, 2, 4})
            for (auto e = domain.Branches()[level].GetEnumerator(); e.MoveNext();)
                e.Current()->Trace().ForEach([&](CompUnit& u) {
                    // Often the unit its input has just linked, with its record at hand.
                    FrozenUnit* r = !pending.empty() && pending.back().first == &u ? pending.back().second : Record(u);
                    Snapshot.units_.push_back(r);
                    LinkOnce(u, *r);
                });
        // The units linked to that no trace lists.
        while (!pending.empty()) {
            auto [x, r] = pending.back();
            pending.pop_back();
            LinkOnce(*x, *r);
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
        ::Simulation::Quendel::HugePages::Release(b.Items, b.Capacity * sizeof(FrozenUnit), alignof(FrozenUnit));
    }
    for (const Piece& p : pieces_) ::Simulation::Quendel::HugePages::Release(p.Data, p.Size);
}

const FrozenUnit* CompSnapshot::Find(const CompUnit& unit) const {
    if (index_.empty()) return nullptr;
    std::size_t slot;
    return Probe(unit, slot);
}

}  // namespace Tarnwell::Lang::Computations
