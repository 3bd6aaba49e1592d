#pragma once
// The inner workings of TranslationMap; included by TranslationMap.h only.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Simulation.Quendel/Run.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/Arrays/ArrayOptions.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "platform/InvalidOperationException.h"
#include "PointKept.h"
#include "TranslatorSupport.h"
#include "UnitMap.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {

using ::Simulation::Quendel::Run;
using OptionSim = SimulationOf<TranslationOption>;

// What Translate was given, copied once and shared by every run: the functions, the distinct units
// in ascending order, and the slot in every run's table of each unit in listing order.
template <typename Spec>
class Model {
public:
    Model(std::vector<const Spec*> units, TranslatorFunctions<Spec> functions)
        : Functions(std::move(functions)), Index(MakeIndex(std::move(units), SlotOfListing)), Keys(Index->Keys()),
          ListedInOrder(Index->ListingIsKeys() || InOrder(SlotOfListing)) {}

    // The slot of the unit equal to unit, or NotFound.
    std::size_t Find(const Spec& unit) const { return Index->Find(unit); }

    const TranslatorFunctions<Spec> Functions;
    // The slot of each listed unit, in listing order; empty when the listing is the keys. In 32
    // bits, as a run's table counts its slots.
    std::vector<std::uint32_t> SlotOfListing;  // filled by the index, which comes after it
    // Shared with every run's table, which holds one entry per key in this order.
    const std::shared_ptr<const UnitIndex<Spec>> Index;
    const std::vector<const Spec*>& Keys;
    // Whether the units are listed once each, in ascending order: the listing is the keys.
    const bool ListedInOrder;

private:
    static bool InOrder(const std::vector<std::uint32_t>& listed) {
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i] != i) return false;
        return true;
    }

    static std::shared_ptr<const UnitIndex<Spec>> MakeIndex(std::vector<const Spec*> units,
                                                            std::vector<std::uint32_t>& listingSlots) {
        for (const Spec* unit : units)
            if (!unit) throw std::invalid_argument("The units to translate cannot contain a null unit.");
        return std::make_shared<const UnitIndex<Spec>>(std::move(units), &listingSlots);
    }
};

// The translations of a map's entries, each beside its unit and at its entry's place, made as the
// entries finish. The run's table is the base map's block itself, lent once every entry is done,
// so that no translation is copied. A lent block destroys its values when its last holder goes;
// otherwise the entries destroy theirs at the run's teardown.
template <typename Spec>
class ValueBlock {
public:
    using Value = std::pair<const Spec*, TranslationOption>;

    explicit ValueBlock(std::size_t count) : data_(std::allocator<Value>().allocate(count)), count_(count) {}
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;
    ~ValueBlock() {
        // Last place first: a unit's readers usually come after it, so each value goes as its
        // count falls to zero, instead of the first one taking a long chain of readers with it.
        if (lent_)
            for (std::size_t place = count_; place-- > 0;) data_[place].~Value();
        std::allocator<Value>().deallocate(data_, count_);
    }

    Value* Data() const noexcept { return data_; }
    TranslationOption& At(std::size_t place) const noexcept { return data_[place].second; }

    void Make(std::size_t place, const Spec& unit, TranslationOption value) {
        new (&data_[place]) Value(&unit, std::move(value));
        ++made_;
    }
    // Destroys a made value, unless the block is lent: then its holders keep it.
    void Unmake(std::size_t place) noexcept {
        if (lent_) return;
        data_[place].~Value();
        --made_;
    }
    // From now on the block's values go with the block; every value must be made.
    void Lend() {
        if (made_ != count_) throw std::logic_error("The run's table is not complete.");
        lent_ = true;
    }

private:
    Value* const data_;
    const std::size_t count_;
    std::size_t made_ = 0;
    bool lent_ = false;
};

// One unit's entry in a map: the unit's translation against that map, run at the entry's first
// evaluation in the run and kept for the rest of it. Entries are nodes of the engine's
// simulations; the handles that Item gives out share the ownership of the whole context. A map's
// entries lie in one array, each at its place: a slot of the run's table for the base map, a
// member of the closure for a derived one.
template <typename Spec>
class Entry final : public ::Simulation::Quendel::Detail::Node<Run, TranslationOption> {
public:
    explicit Entry(const MapNode<Spec>* map) noexcept : map_(reinterpret_cast<std::uintptr_t>(map)) {}
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() override { Drop(); }

    TranslationOption Eval(const Run& run) const override { return Force(run); }

    const TranslationOption& Force(const Run& run) const;

    void Drop() noexcept;

private:
    enum class State : std::uint8_t { Fresh, Busy, Done, Dropped };
    static constexpr std::uintptr_t StateBits = 3;

    static const MapNode<Spec>* MapOf(std::uintptr_t word) noexcept {
        return reinterpret_cast<const MapNode<Spec>*>(word & ~StateBits);
    }
    std::uintptr_t word() const noexcept { return map_.load(std::memory_order_relaxed); }
    const MapNode<Spec>* map() const noexcept { return MapOf(word()); }
    State state() const noexcept { return static_cast<State>(word() & StateBits); }
    // Only the owning run's thread writes; another run's thread may read the map bits, which stay.
    void set(State s) const noexcept {
        map_.store((word() & ~StateBits) | static_cast<std::uintptr_t>(s), std::memory_order_relaxed);
    }

    [[gnu::noinline]] const TranslationOption& ForceSlow(const Run& run) const;

    const Spec& Unit() const;
    std::size_t Place() const noexcept;
    // The value's room in the map's block; made while Done.
    TranslationOption& Value() const noexcept;

    // One word besides the node's, since a run holds one per unit: the unit, the run, the
    // translator and the value's block are the map's, the place is the distance from the map's
    // first entry, and the state sits in the low bits of the map's address.
    mutable std::atomic<std::uintptr_t> map_;
};

// The units that Substitute translates again, found once per run and unit: the unit first, then
// its influences depth first, then its initial unit and that unit's influences.
template <typename Spec>
struct Closure {
    struct Member {
        const Spec* Unit;
        std::size_t Slot;  // in the run's table, or NotFound
    };
    std::vector<Member> Members;
    std::size_t InitIndex = NotFound;  // the initial unit's place among Members
};

// A replaced entry of a derived map: a fresh entry, or a simulation given by the caller.
template <typename Spec>
struct Override {
    std::size_t Slot;
    const Spec* Unit;
    Entry<Spec>* Fresh;
    OptionSim Given;
};

// One map of a run. The base map holds the run's table; a derived map holds its parent and the
// entries it replaces, made when it is first looked into.
template <typename Spec>
class MapNode {
public:
    MapNode(std::shared_ptr<Context<Spec>> context, MapNode* parent, const Closure<Spec>* closure, OptionSim sim)
        : Parent(parent), RunId(context->RunId()), closure_(closure), sim_(std::move(sim)) {
        self_.context_ = std::move(context);
        self_.node_ = this;
    }
    MapNode(const MapNode&) = delete;
    MapNode& operator=(const MapNode&) = delete;

    // The map itself, as the units' translations receive it; valid for the rest of the run.
    const TranslationMap<Spec>& Self() const { return self_; }

    // The translator of a unit, as the run's model gives it; only while the run lasts.
    const ITranslator<Spec>& TranslatorOf(const Spec& unit) const;
    // The unit of an entry's place in this map.
    const Spec& UnitAt(std::size_t place) const;
    // The entry of place 0; the map's entries follow it.
    const Entry<Spec>* FirstEntry() const noexcept { return entries_; }
    // The block of the entries' values, at the same places.
    ValueBlock<Spec>& Values() const noexcept { return *values_; }

    MapNode* const Parent;
    const std::int64_t RunId;

private:
    friend class Context<Spec>;

    const Closure<Spec>* closure_;
    OptionSim sim_;
    bool built_ = false;
    Entry<Spec>* entries_ = nullptr;
    ValueBlock<Spec>* values_ = nullptr;  // owned by the context
    std::vector<Override<Spec>> inTable_;   // by slot
    std::vector<Override<Spec>> outside_;   // units the run's table does not hold, by unit
    std::optional<typename TranslationMap<Spec>::Table> table_;
    TranslationMap<Spec> self_;
};

// Everything one run's translation owns: its maps, their entries and the closures of the units
// substituted in it. The context keeps itself alive through its maps' handles until the run's
// teardown, which drops every value, simulation and handle it holds, so that the cycles between
// translations and the maps they read cannot outlive the run.
template <typename Spec>
class Context final : public ::Simulation::Quendel::ITeardown {
    static_assert(TranslationUnit<Spec>);

public:
    static std::shared_ptr<Context> Create(std::shared_ptr<const Model<Spec>> model, const Run& run) {
        auto context = std::make_shared<Context>(std::move(model), run.UniqueId);
        context->maps_.emplace_back(context, nullptr, nullptr, OptionSim());
        run.AddTeardown(std::shared_ptr<::Simulation::Quendel::ITeardown>(context));
        return context;
    }

    Context(std::shared_ptr<const Model<Spec>> model, std::int64_t runId) : model_(std::move(model)), runId_(runId) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() override {
        // A teardown has released what every made entry held; what is left needs no destructor.
        for (const auto& d : derived_) {
            if (!tornDown_) std::destroy_n(d.Entries, d.Count);
            std::allocator<Entry<Spec>>().deallocate(d.Entries, d.Count);
        }
        if (!baseEntries_) return;
        if (!tornDown_)
            for (std::size_t slot = 0; slot < baseMade_.size(); ++slot)
                if (baseMade_[slot]) baseEntries_[slot].~Entry();
        std::allocator<Entry<Spec>>().deallocate(baseEntries_, baseMade_.size());
    }

    const Model<Spec>& Input() const { return *model_; }
    std::int64_t RunId() const { return runId_; }
    bool TornDown() const { return tornDown_; }
    MapNode<Spec>& Base() { return maps_.front(); }

    // The base map's entry of a slot; the first call builds the table.
    Entry<Spec>& BaseEntry(std::size_t slot) {
        Build(Base());
        return BaseAt(slot);
    }

    // The base map's values in slot order, each beside its key, shared with the caller; every
    // base entry must be done.
    std::shared_ptr<const typename ValueBlock<Spec>::Value> BaseValues() {
        Build(Base());
        baseValues_->Lend();
        return std::shared_ptr<const typename ValueBlock<Spec>::Value>(baseValues_, baseValues_->Data());
    }

    // The unit's entry in the map: a fresh or base entry, or a given simulation.
    struct Found {
        Entry<Spec>* Fresh;
        const OptionSim* Given;
    };
    Found Lookup(MapNode<Spec>& map, const Spec& unit) {
        Force(map);
        const std::size_t slot = model_->Find(unit);
        for (const MapNode<Spec>* n = &map; n->Parent; n = n->Parent) {
            const Override<Spec>* o = nullptr;
            if (slot != NotFound) {
                auto it = std::lower_bound(n->inTable_.begin(), n->inTable_.end(), slot,
                                           [](const Override<Spec>& x, std::size_t s) { return x.Slot < s; });
                if (it != n->inTable_.end() && it->Slot == slot) o = &*it;
            } else {
                std::size_t i = FindUnit(std::span<const Override<Spec>>(n->outside_), unit,
                                         [](const Override<Spec>& x) { return x.Unit; });
                if (i != NotFound) o = &n->outside_[i];
            }
            if (o) return o->Fresh ? Found{o->Fresh, nullptr} : Found{nullptr, &o->Given};
        }
        if (slot == NotFound) ThrowNotFound(unit.ToString());
        return Found{&BaseAt(slot), nullptr};
    }

    // The value of the unit's entry in the map, for the run.
    TranslationOption Evaluate(MapNode<Spec>& map, const Spec& unit, const Run& run) {
        Found f = Lookup(map, unit);
        return f.Fresh ? f.Fresh->Force(run) : f.Given->Invoke(run);
    }

    OptionSim Handle(const std::shared_ptr<Context>& self, Found f) const {
        if (f.Fresh) return OptionSim(std::shared_ptr<const typename OptionSim::NodeType>(self, f.Fresh));
        return *f.Given;
    }

    // The stored unit equal to unit, so that what a map keeps never refers to the caller's copy.
    const Spec* Canonical(const Spec& unit) const {
        std::size_t slot = model_->Find(unit);
        return slot == NotFound ? &unit : model_->Keys[slot];
    }

    MapNode<Spec>& Derive(const std::shared_ptr<Context>& self, MapNode<Spec>& parent, const Spec& unit, OptionSim sim) {
        const Closure<Spec>& closure = ClosureOf(unit);
        return maps_.emplace_back(self, &parent, &closure, std::move(sim));
    }

    typename TranslationMap<Spec>::Table MakeTable(const std::shared_ptr<Context>& self, MapNode<Spec>& map) {
        Force(map);
        std::vector<OptionSim> bySlot;
        bySlot.reserve(model_->Keys.size());
        for (std::size_t slot = 0; slot < model_->Keys.size(); ++slot)
            bySlot.push_back(Handle(self, Found{&BaseAt(slot), nullptr}));
        std::map<const Spec*, OptionSim, PointeeLess<Spec>> outside;
        std::vector<const MapNode<Spec>*> chain;
        for (const MapNode<Spec>* n = &map; n->Parent; n = n->Parent) chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            for (const Override<Spec>& o : (*it)->inTable_) bySlot[o.Slot] = Handle(self, Found{o.Fresh, &o.Given});
            for (const Override<Spec>& o : (*it)->outside_) outside.insert_or_assign(o.Unit, Handle(self, Found{o.Fresh, &o.Given}));
        }
        std::vector<typename TranslationMap<Spec>::Table::value_type> entries;
        entries.reserve(bySlot.size() + outside.size());
        auto next = outside.begin();
        for (std::size_t slot = 0; slot < bySlot.size(); ++slot) {
            const Spec* key = model_->Keys[slot];
            for (; next != outside.end() && UnitLess(*next->first, *key); ++next) entries.emplace_back(next->first, next->second);
            entries.emplace_back(key, std::move(bySlot[slot]));
        }
        for (; next != outside.end(); ++next) entries.emplace_back(next->first, next->second);
        if (outside.empty()) return typename TranslationMap<Spec>::Table(std::move(entries), model_->Index);
        return typename TranslationMap<Spec>::Table(std::move(entries));
    }

    const typename TranslationMap<Spec>::Table& TableOf(const std::shared_ptr<Context>& self, MapNode<Spec>& map) {
        if (!map.table_) map.table_.emplace(MakeTable(self, map));
        return *map.table_;
    }

    // Allocates nothing: it also runs while a run unwinds from running out of memory.
    void Teardown() noexcept override {
        if (tornDown_) return;
        tornDown_ = true;
        // The maps' handles may hold the last references to this context: keep it until the end.
        std::shared_ptr<Context> keep = maps_.front().self_.context_;
        // Last place first, as a lent block does.
        for (std::size_t slot = baseMade_.size(); slot-- > 0;)
            if (baseMade_[slot]) baseEntries_[slot].Drop();
        // A lent block goes with its last holder: now, unless a table of the run still has it.
        baseValues_.reset();
        for (const auto& d : derived_)
            for (std::size_t k = 0; k < d.Count; ++k) d.Entries[k].Drop();
        // The handles first, then the given simulations, which may hold the last references to
        // what the handles' entries read.
        for (MapNode<Spec>& map : maps_) {
            map.table_.reset();
            map.self_.context_.reset();
        }
        for (MapNode<Spec>& map : maps_) {
            OptionSim sim = std::move(map.sim_);
            std::vector<Override<Spec>> inTable = std::move(map.inTable_), outside = std::move(map.outside_);
            map.inTable_.clear();
            map.outside_.clear();
        }
    }

    // The array of elem's values over the ranges, the first outermost, in the map's run.
    // outer is the number of elements of the dimensions already entered.
    static TranslationOption ArrayOver(const TranslationMap<Spec>& map, const Spec& elem,
                                       std::span<const Spec* const> ranges, const Run& run, std::int64_t outer = 1) {
        Context& context = *map.context_;
        if (context.TornDown()) ThrowAfterRun();
        if (ranges.empty()) return context.Evaluate(*map.node_, elem, run);
        const Spec& range = *ranges.front();
        const auto [low, high] = RangeBounds(context.Evaluate(*map.node_, range, run));
        // In 64 bits, so that a range ending at the largest integer ends.
        const std::int64_t count = high >= low ? std::int64_t{high} - low + 1 : 0;
        CheckArraySize(outer, count);
        std::vector<TranslationOption> elements;
        for (std::int64_t i = low; i <= high; ++i) {
            CheckStop(run);
            TranslationMap<Spec> element = map.Substitute(range, ConstantIndex(static_cast<std::int32_t>(i)));
            elements.push_back(ArrayOver(element, elem, ranges.subspan(1), run, outer * count));
        }
        return TranslationOptionModule::Arr(low, elements);
    }

private:
    // Makes the unit's entry for the map in place; the unit's translator is asked at the entry's
    // first evaluation.
    void Add(Entry<Spec>* at, const MapNode<Spec>& map) { new (at) Entry<Spec>(&map); }

    // An entry tells its place in 32 bits.
    static void CheckPlaces(std::size_t count) {
        if (count > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("A map of a run cannot hold more than 4294967295 units.");
    }

    // The base map's entry of a slot, made at its first use: a run touches each entry when it
    // translates the unit and once more at its teardown, and a large run's entries are not swept
    // beforehand (each sweep reads them all from memory again).
    Entry<Spec>& BaseAt(std::size_t slot) {
        if (!baseMade_[slot]) [[unlikely]]
            MakeBase(slot);
        return baseEntries_[slot];
    }
    [[gnu::noinline]] void MakeBase(std::size_t slot) {
        if (tornDown_) ThrowAfterRun();
        Add(&baseEntries_[slot], Base());
        baseMade_[slot] = 1;
    }

    // Builds the map and every ancestor not yet built, the oldest first.
    void Force(MapNode<Spec>& map) {
        if (map.built_) [[likely]]
            return;
        std::vector<MapNode<Spec>*> pending;
        for (MapNode<Spec>* n = &map; n && !n->built_; n = n->Parent) pending.push_back(n);
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) Build(**it);
    }

    void Build(MapNode<Spec>& map) {
        if (map.built_) return;
        if (tornDown_) ThrowAfterRun();
        if (!map.Parent) {
            // The run's table: room for an entry per distinct unit, each made at its first use.
            const std::size_t count = model_->Keys.size();
            CheckPlaces(count);
            std::vector<std::uint8_t> made(count);
            auto values = std::make_shared<ValueBlock<Spec>>(count);
            baseEntries_ = std::allocator<Entry<Spec>>().allocate(count);
            baseMade_ = std::move(made);
            baseValues_ = std::move(values);
            map.entries_ = baseEntries_;
            map.values_ = baseValues_.get();
        } else {
            // Built aside and kept only when complete: a translator that fails leaves the map unbuilt.
            const Closure<Spec>& closure = *map.closure_;
            std::vector<Override<Spec>> inTable, outside;
            const std::size_t count = closure.Members.size();
            CheckPlaces(count);
            // An entry for every member, those given by the caller unused: an entry's place is
            // its distance from the first. Owned by the context from the start.
            // Room for one more first, grown by doubling: an array has a derived map per element.
            if (derived_.size() == derived_.capacity()) derived_.reserve(2 * derived_.size() + 1);
            ValueBlock<Spec>& values = derivedValues_.emplace_back(count);
            Entry<Spec>* entries = std::allocator<Entry<Spec>>().allocate(count);
            for (std::size_t k = 0; k < count; ++k) Add(&entries[k], map);
            derived_.push_back(Derived{entries, count});
            map.entries_ = entries;
            map.values_ = &values;
            for (std::size_t k = 0; k < closure.Members.size(); ++k) {
                const auto& member = closure.Members[k];
                Override<Spec> o{member.Slot, member.Unit, nullptr, OptionSim()};
                if (k == 0) {
                    o.Given = map.sim_;
                } else if (k == closure.InitIndex) {
                    o.Given = ::Simulation::Quendel::SimulationModule::Map(
                        [](const TranslationOption& x) { return TranslationOptionModule::Init(x); }, map.sim_);
                } else {
                    o.Fresh = &entries[k];
                }
                (member.Slot != NotFound ? inTable : outside).push_back(std::move(o));
            }
            std::sort(inTable.begin(), inTable.end(),
                      [](const Override<Spec>& a, const Override<Spec>& b) { return a.Slot < b.Slot; });
            std::sort(outside.begin(), outside.end(),
                      [](const Override<Spec>& a, const Override<Spec>& b) { return UnitLess(*a.Unit, *b.Unit); });
            map.inTable_ = std::move(inTable);
            map.outside_ = std::move(outside);
        }
        map.built_ = true;
    }

    // The unit, then every unit that its translation reaches through the influence function,
    // depth first in the order the function yields them, then its initial unit and what that
    // reaches. The walk keeps its own stack, so a long chain of influences cannot exhaust the
    // thread's.
    const Closure<Spec>& ClosureOf(const Spec& unit) {
        const Spec* u = Canonical(unit);
        auto found = closures_.find(u);
        if (found != closures_.end()) return *found->second;

        const Model<Spec>& model = *model_;
        auto closure = std::make_unique<Closure<Spec>>();
        std::unordered_set<std::size_t> inTable;
        std::map<const Spec*, bool, PointeeLess<Spec>> outside;
        auto add = [&](const Spec* x) {
            std::size_t slot = model.Find(*x);
            bool added = slot != NotFound ? inTable.insert(slot).second : outside.emplace(x, true).second;
            if (added) closure->Members.push_back({slot != NotFound ? model.Keys[slot] : x, slot});
            return added;
        };
        struct Frame {
            std::vector<const Spec*> Units;
            std::size_t Next = 0;
        };
        std::vector<Frame> stack;
        auto walk = [&](const Spec& from) {
            stack.push_back(Frame{model.Functions.Influence(from)});
            while (!stack.empty()) {
                Frame& top = stack.back();
                if (top.Next == top.Units.size()) {
                    stack.pop_back();
                    continue;
                }
                const Spec* x = top.Units[top.Next++];
                if (x && add(x)) stack.push_back(Frame{model.Functions.Influence(*x)});
            }
        };
        add(u);
        walk(*u);
        if (model.Functions.Init) {
            if (const Spec* i = model.Functions.Init(*u)) {
                add(i);
                for (std::size_t k = 0; k < closure->Members.size(); ++k)
                    if (UnitEqual(*closure->Members[k].Unit, *i)) closure->InitIndex = k;
                walk(*i);
            }
        }
        return *closures_.emplace(u, std::move(closure)).first->second;
    }

    std::shared_ptr<const Model<Spec>> model_;
    const std::int64_t runId_;
    bool tornDown_ = false;
    Entry<Spec>* baseEntries_ = nullptr;  // room for one per key; baseMade_ tells which are made
    std::vector<std::uint8_t> baseMade_;
    std::shared_ptr<ValueBlock<Spec>> baseValues_;  // until teardown
    // The entries of a derived map; their values are in derivedValues_.
    struct Derived {
        Entry<Spec>* Entries;
        std::size_t Count;
    };
    std::vector<Derived> derived_;
    std::deque<ValueBlock<Spec>> derivedValues_;  // never lent
    std::deque<MapNode<Spec>> maps_;    // the base map first
    std::map<const Spec*, std::unique_ptr<Closure<Spec>>, PointeeLess<Spec>> closures_;
};

template <typename Spec>
const ITranslator<Spec>& MapNode<Spec>::TranslatorOf(const Spec& unit) const {
    return self_.context_->Input().Functions.Translator(unit);
}

template <typename Spec>
const Spec& MapNode<Spec>::UnitAt(std::size_t place) const {
    return Parent ? *closure_->Members[place].Unit : *self_.context_->Input().Keys[place];
}

template <typename Spec>
std::size_t Entry<Spec>::Place() const noexcept {
    return static_cast<std::size_t>(this - map()->FirstEntry());
}

template <typename Spec>
const Spec& Entry<Spec>::Unit() const {
    return map()->UnitAt(Place());
}

template <typename Spec>
TranslationOption& Entry<Spec>::Value() const noexcept {
    return map()->Values().At(Place());
}

template <typename Spec>
void Entry<Spec>::Drop() noexcept {
    if (state() == State::Done) map()->Values().Unmake(Place());
    set(State::Dropped);
}

template <typename Spec>
inline const TranslationOption& Entry<Spec>::Force(const Run& run) const {
    // One read of the word: a run that does not own the entry reads its state safely, and only
    // the owner's is taken.
    const std::uintptr_t w = word();
    const MapNode<Spec>* m = MapOf(w);
    if (run.UniqueId == m->RunId && static_cast<State>(w & StateBits) == State::Done) [[likely]]
        return m->Values().At(static_cast<std::size_t>(this - m->FirstEntry()));
    return ForceSlow(run);
}

// The variable a failing unit belongs to: the unit itself, or the nearest variable reached through
// its parents, the units it is the start value of, and its readers (never down into its own
// parts). None when the unit kind keeps no such links, or within a bounded search.
template <typename Spec>
const Spec* VariableOf(const Spec& unit) noexcept {
    if constexpr (requires {
                      unit.IsVariable();
                      unit.Influence();
                      unit.Parent();
                      unit.InitialOwner();
                  }) {
        if (unit.IsVariable()) return &unit;
        try {
            std::vector<const Spec*> queue{&unit};
            std::unordered_set<const Spec*> seen{&unit};
            for (std::size_t i = 0; i < queue.size() && seen.size() < 1024; ++i) {
                const Spec& u = *queue[i];
                auto visit = [&](const Spec* v) {
                    if (!v || v->Parent() == &u || !seen.insert(v).second) return false;
                    if (v->IsVariable()) return true;
                    queue.push_back(v);
                    return false;
                };
                if (visit(u.Parent())) return u.Parent();
                if (visit(u.InitialOwner())) return u.InitialOwner();
                for (const Spec* v : u.Influence())
                    if (visit(v)) return v;
            }
        } catch (...) {
            // Out of memory while failing: the failure goes unnamed.
        }
    }
    return nullptr;
}

template <typename Spec>
std::string VariableName(const Spec& variable) {
    if constexpr (requires { variable.EncodedName(); })
        return variable.EncodedName();
    else
        return variable.ToString();
}

template <typename Spec>
const TranslationOption& Entry<Spec>::ForceSlow(const Run& run) const {
    static_assert(alignof(MapNode<Spec>) > StateBits);
    static_assert(sizeof(Entry) <= 16);
    if (run.UniqueId != map()->RunId)
        throw InvalidOperationException(::Simulation::Quendel::SimulationModule::MemoMisuseMessage);
    switch (state()) {
    case State::Done: return Value();
    case State::Busy: ThrowCyclic(Unit().ToString());
    case State::Dropped: ThrowAfterRun();
    case State::Fresh: break;
    }
    if (StackNearlyExhausted()) ThrowTooDeep(Unit().ToString());
    set(State::Busy);
    try {
        const ITranslator<Spec>& translator = map()->TranslatorOf(Unit());
        OptionSim translation = translator.GetTranslation(map()->Self());
        TranslationOption value = translator.KeepsLastPoint() ? KeptAtGridPoints(translation.Invoke(run)) : translation.Invoke(run);
        if (state() == State::Busy) {
            map()->Values().Make(Place(), Unit(), std::move(value));
            set(State::Done);
        }
    } catch (const std::exception& e) {
        if (state() == State::Busy) set(State::Fresh);
        if (NamesItsVariable(e))
            if (const Spec* variable = VariableOf(Unit())) ThrowNamed(e, VariableName(*variable));
        throw;
    } catch (...) {
        if (state() == State::Busy) set(State::Fresh);
        throw;
    }
    if (state() != State::Done) ThrowAfterRun();
    return Value();
}

}  // namespace Tarnwell::Lang::Translations::Detail::Translator

namespace Tarnwell::Lang::Translations {

template <typename Spec>
Detail::Translator::Context<Spec>& TranslationMap<Spec>::CheckedContext() const {
    if (!context_ || context_->TornDown()) Detail::Translator::ThrowAfterRun();
    return *context_;
}

template <typename Spec>
const typename TranslationMap<Spec>::Table& TranslationMap<Spec>::Map() const {
    return CheckedContext().TableOf(context_, *node_);
}

template <typename Spec>
SimulationOf<TranslationOption> TranslationMap<Spec>::Item(const Spec& unit) const {
    auto& context = CheckedContext();
    return context.Handle(context_, context.Lookup(*node_, unit));
}

template <typename Spec>
TranslationMap<Spec> TranslationMap<Spec>::Substitute(const Spec& unit, SimulationOf<TranslationOption> sim) const {
    return CheckedContext().Derive(context_, *node_, unit, std::move(sim)).Self();
}

template <typename Spec>
SimulationOf<TranslationOption> TranslationMap<Spec>::Arr(const Spec& elem, std::span<const Spec* const> ranges) const {
    auto& context = CheckedContext();
    std::vector<const Spec*> units;
    units.reserve(ranges.size());
    for (const Spec* range : ranges) {
        if (!range) throw std::invalid_argument("The ranges of an array cannot contain a null unit.");
        units.push_back(context.Canonical(*range));
    }
    return SimulationOf<TranslationOption>(
        [map = *this, e = context.Canonical(elem), units = std::move(units)](const ::Simulation::Quendel::Run& run) {
            return Detail::Translator::Context<Spec>::ArrayOver(map, *e, std::span<const Spec* const>(units), run);
        });
}

}  // namespace Tarnwell::Lang::Translations
