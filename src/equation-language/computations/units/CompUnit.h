#pragma once
#include <any>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CompTag.h"
#include "CompUnitChannel.h"
#include "UnitCollections.h"
#include "UnitLinks.h"
#include "equation-language/computations/CompExpr.h"
#include "equation-language/computations/CompLevel.h"
#include "equation-language/computations/types/CompParameter.h"
#include "equation-language/computations/types/CompSignal.h"

namespace Tarnwell::Lang::Computations {

class CompSystem;
class CompDomain;
class CompSpace;
class CompBranch;
class CompOperation;
using CompOperationPtr = std::shared_ptr<CompOperation>;

// One variable of a model's system of equations: its raw and resolved expression, its level,
// signal and parameter, its links to inputs, dependants, parent, children and partial copies,
// and the bookkeeping of resolution and collection.
//
// Units are owned by their system. A removed unit stays behind as a tombstone whose text is
// "(removed)", so raw pointers in expressions never dangle; the system frees the tombstones of
// hidden units, initial companions and units that ask for it once no frozen snapshot can reach
// them (see CompSystem::ReclaimTombstones). Every walk over the links is iterative and keeps its way back
// in the units' return fields.
class CompUnit {
public:
    CompUnit(const CompUnit&) = delete;
    CompUnit& operator=(const CompUnit&) = delete;
    virtual ~CompUnit();

    // ---- identity and place
    std::int64_t Number() const { return number_; }
    int CompareTo(const CompUnit& other) const { return number_ < other.number_ ? -1 : number_ > other.number_ ? 1 : 0; }
    friend std::strong_ordering operator<=>(const CompUnit& a, const CompUnit& b) { return a.number_ <=> b.number_; }
    friend bool operator==(const CompUnit& a, const CompUnit& b) { return a.number_ == b.number_; }
    CompSystem* System() const { return system_; }
    CompDomain* Domain() const { return domain_; }
    CompSpace* Space() const { return space_; }

    // ---- names and text
    virtual std::string Name() const = 0;
    // A unit's full name is its text; frozen units rely on that to keep one copy.
    std::string GetFullName() const { return ToString(); }
    // The name the unit's results go by: its text, unless its kind names them otherwise.
    std::string GetEncodedName() const;
    // Appends the encoded name and says true; says false, appending nothing, when it is the text.
    virtual bool EncodedNameBuilder(std::string& builder) const;
    virtual void ToStringBuilder(std::string& builder) const = 0;
    std::string ToString() const;
    virtual CompTagPtr GetTag(const void* key) const;

    // ---- partial copies
    // The expression a partial copy of this unit gets while activated or deactivated.
    virtual CompExprPtr GetPartialExpr(bool activated) const;
    // The partial copy of this unit for domain: the "(value)" unit of this unit's partial space.
    virtual CompUnit* GetPartial(CompDomain& domain);

    // ---- entry into and exit from the graph
    virtual void Create() = 0;
    // Allowed only once the collector has utilized the unit.
    virtual void Remove();

    // ---- hooks, each raised with this unit (and the other unit or value named)
    virtual void OnCreated() = 0;
    virtual void OnRemoved() = 0;
    virtual void OnLevelChanging() = 0;
    virtual void OnLevelChanged() = 0;
    virtual void OnSignalChanging() = 0;
    virtual void OnSignalChanged() = 0;
    virtual void OnCounterChanging() = 0;
    virtual void OnCounterChanged() = 0;
    virtual void OnTraced() = 0;
    virtual void OnRetraced() = 0;
    virtual void OnUntraced() = 0;
    virtual void OnBranched() = 0;
    virtual void OnUnbranched() = 0;
    virtual void OnExprChanging() = 0;
    virtual void OnExprChanged() = 0;
    virtual void OnParameterChanging() = 0;
    virtual void OnParameterChanged() = 0;
    virtual void OnNameChanging() = 0;
    virtual void OnNameChanged() = 0;
    virtual void OnTagChanging(const CompTagPtr& tag) = 0;
    virtual void OnTagChanged(const CompTagPtr& tag) = 0;
    virtual void OnInputAdded(CompUnit& input) = 0;
    virtual void OnInputRemoved(CompUnit& input) = 0;
    virtual void OnOutputAdded(CompUnit& output);
    virtual void OnOutputRemoved(CompUnit& output);
    virtual void OnChildAdded(CompUnit& child) = 0;
    virtual void OnChildRemoved(CompUnit& child) = 0;
    virtual void OnParentAssigned(CompUnit& parent);
    virtual void OnParentDeassigned(CompUnit& parent);
    virtual void OnPartialAdded(CompUnit& partial) = 0;
    virtual void OnPartialRemoved(CompUnit& partial) = 0;
    virtual void OnPartialActivating(CompUnit& partial) = 0;
    virtual void OnPartialActivated(CompUnit& partial) = 0;
    virtual void OnPartialDeactivating(CompUnit& partial) = 0;
    virtual void OnPartialDeactivated(CompUnit& partial) = 0;
    virtual void OnPrincipalAssigned(CompUnit& principal);
    virtual void OnPrincipalDeassigned(CompUnit& principal);
    virtual void OnCollected() = 0;
    virtual void OnPartialCollected(CompUnit& partial);
    virtual void OnOperationStarted() = 0;
    virtual void OnOperationCreated(const CompOperationPtr& operation) = 0;
    virtual void OnOperationCompleted() = 0;
    virtual void OnForegroundComputing() = 0;
    virtual void OnForegroundComputed() = 0;
    virtual void OnBackgroundComputing() = 0;
    virtual void OnBackgroundComputed() = 0;

    // ---- expression and value
    // The raw expression; an initial unit without one takes init of its owner's raw expression.
    const CompExprPtr& RawExpr();
    const CompExprPtr& RawExprField() const { return rawExpr_; }
    // Refused on an initial unit and on a partial copy.
    void SetRawExpr(const CompExprPtr& e);
    // Sets the expression and resolves the unit at once (the partial copies use it directly).
    void AssignRawExpr(const CompExprPtr& e);
    const CompExprPtr& Resolvent() const { return resolvent_; }
    bool IsDefined() const { return resolvent_ != nullptr; }

    CompLevel Level() const { return level_; }
    void SetLevel(CompLevel level);

    const CompSignal& Signal() const { return signal_; }
    const CompSignal& SyncedSignal() const { return syncedSignal_; }
    CompSignal CalculateSignal() const;

    const std::optional<CompParameter>& Parameter() const { return parameter_; }
    void SetParameter(const std::optional<CompParameter>& p);

    std::int32_t Counter() const { return counter_; }
    void SetCounter(std::int32_t value);
    // Raises the counter and lowers it again, so that an unreferenced unit becomes a candidate.
    void CheckForRemoval();

    // Pointers to the unit kept outside the graph (an equation's parameters): a removed unit that
    // is held is never freed. Every hold is released before the system goes or together with it.
    void Hold() { ++holds_; }
    void Release() { --holds_; }

    // The initial companion, made on first request.
    CompUnit* Initial();
    CompUnit* InitialField() const { return initial_; }
    CompUnit* InitialOwner() const { return initialOwner_; }
    bool IsInitialUnit() const { return initial_ == this; }

    // The expression a partial copy reads: the resolved term as is, or its start value.
    CompExprPtr GetDefaultExpr(bool asIs) const;

    bool IsResolved() const { return resolvedInputCount_ == inputCount_ && branch_ != nullptr; }
    bool IsUnresolved() const { return !IsResolved(); }
    bool IsTraced() const { return traceSlot_ != nullptr; }
    bool IsBranched() const { return branch_ != nullptr && traceSlot_ == nullptr; }
    CompBranch* Branch() const { return branch_; }
    CompBranch* LeadingBranch() const { return leadingBranch_; }

    bool IsPostInitializable() const { return postInitializable_; }
    bool IsCreated() const { return created_; }
    bool IsCollected() const { return collected_; }
    bool IsUtilized() const { return utilized_; }

    // ---- links
    std::int32_t InputCount() const { return inputCount_; }
    std::int32_t OutputCount() const { return outputCount_; }
    std::int32_t ChildCount() const { return childCount_; }
    std::int32_t PartialCount() const { return partialCount_; }
    std::int32_t ResolvedInputCount() const { return resolvedInputCount_; }
    CompUnit* Parent() const { return parentRelation_.Parent; }
    const UnitPart* PrincipalPart() const { return principalPart_.Principal ? &principalPart_ : nullptr; }
    CompUnit* Principal() const { return principalPart_.Principal; }

    // The unit sets may change only while the unit is unlocked (above 0).
    std::int32_t UnlockCount() const { return unlockCount_; }
    void Unlock() { ++unlockCount_; }
    void Lock() { --unlockCount_; }

    class InputUnitSet;
    class OutputUnitSet;
    class ChildUnitSet;
    class PartialUnitSet;
    InputUnitSet Inputs();
    OutputUnitSet Outputs();
    ChildUnitSet Children();
    PartialUnitSet Partials();

    // First and end of the rings, for walks.
    UnitSlot* FirstInputSlot() const { return ring_.NextIn; }
    const UnitSlot* InputEnd() const { return &ring_; }
    UnitSlot* FirstOutputSlot() const { return ring_.NextOut; }
    const UnitSlot* OutputEnd() const { return &ring_; }
    UnitRelation* FirstChildRelation() const { return childRing_.Next; }
    const UnitRelation* ChildEnd() const { return &childRing_; }
    UnitPart* FirstPart() const { return partRing_.Next; }
    const UnitPart* PartEnd() const { return &partRing_; }

    // ---- events
    CompUnitChannel::Ptr& Channel() { return channel_; }
    void AddRemoved(const CompUnitHandler& h) { removed_ += h; }
    void RemoveRemoved(const CompUnitHandler& h) { removed_ -= h; }
    void AddTagChanged(const CompUnitTagger& h) { tagChanged_ += h; }
    void RemoveTagChanged(const CompUnitTagger& h) { tagChanged_ -= h; }

    // Values the source generator attaches to the unit, by key.
    std::map<const void*, std::any>& Annotations();

protected:
    // Constructed in a space: takes its number, system, domain and space.
    explicit CompUnit(CompSpace& space);

    void RaiseRemoved() {
        CompUnitArgs args{this, *this};
        removed_.Invoke(args);
    }
    void RaiseTagChanged(const CompTagPtr& tag) {
        CompUnitTagArgs args{this, *this, tag};
        tagChanged_.Invoke(args);
    }
    void SetCreated(bool created) { created_ = created; }
    // Asks the system to free the unit once it is removed and nothing can reach it any more, though
    // its space stays: for units that only stand for something else, like the name units of a space.
    void FreeWhenRemoved() { freeWhenRemoved_ = true; }

private:
    friend class CompSystem;
    friend class CompBranch;
    friend class SystemUnit;
    friend struct Resolution;
    friend struct Collection;
    friend struct Initialization;
    friend struct Tracer;
    friend struct UnitLinks;
    friend struct InitializationWalk;
    friend struct UnitWalk;
    friend class UnitOrder;

    std::int64_t number_;
    CompSystem* system_;
    CompDomain* domain_;
    CompSpace* space_;

    CompExprPtr rawExpr_;
    CompExprPtr resolvent_;
    CompSignal signal_;
    CompSignal syncedSignal_;
    std::optional<CompParameter> parameter_;
    CompLevel level_ = CompLevel::Variable;
    std::int32_t counter_ = 0;

    CompUnit* initial_ = nullptr;
    CompUnit* initialOwner_ = nullptr;

    // The sentinel of both slot rings: the input ring threads NextIn and PrevIn, the output ring
    // NextOut and PrevOut, so one slot ends both. The parent's relation and the principal's part
    // live in the child and the partial.
    UnitSlot ring_;
    UnitRelation childRing_;
    UnitRelation parentRelation_;
    UnitPart partRing_;
    UnitPart principalPart_;

    std::int32_t inputCount_ = 0;
    std::int32_t outputCount_ = 0;
    std::int32_t childCount_ = 0;
    std::int32_t partialCount_ = 0;
    std::int32_t resolvedInputCount_ = 0;
    std::int32_t unlockCount_ = 0;

    // Resolution: the candidate and the committed state.
    UnitSlot* leadingSlot_ = nullptr;
    CompBranch* leadingBranch_ = nullptr;
    UnitSlot* traceSlot_ = nullptr;
    CompBranch* branch_ = nullptr;

    // Return links of the walks: resolution; scan and collection; demarking and initialization.
    UnitSlot* resolveReturn_ = nullptr;
    UnitSlot* scanReturnSlot_ = nullptr;
    UnitRelation* scanReturnRelation_ = nullptr;
    UnitSlot* demarkReturnSlot_ = nullptr;
    UnitRelation* demarkReturnRelation_ = nullptr;

    // The unit's place in its system's dependency order (see UnitOrder): its label, its
    // neighbours in the order, the scratch mark of the order's searches.
    std::int64_t order_ = 0;
    std::uint64_t orderMark_ = 0;
    CompUnit* orderPrev_ = nullptr;
    CompUnit* orderNext_ = nullptr;

    // Scratch of the trace enumeration.
    std::uint64_t traceStamp_ = 0;
    std::int32_t tracePending_ = 0;

    std::int32_t holds_ = 0;
    // The unit's place in its system's arena.
    std::uint32_t arenaIndex_ = 0;

    bool postInitializable_ = true;
    bool utilized_ = false;
    bool collected_ = false;
    bool created_ = false;
    bool initMark_ = false;
    // An input's signal changed: the unit's own is recalculated when its slot is expanded.
    bool signalDirty_ = false;
    // Set while the unit's companion takes its initial form, so that no walk does it again meanwhile.
    bool initializing_ = false;
    bool visited_ = false;
    bool garbage_ = false;
    // Whether the unit waits among the tombstones to be freed, and whether the running
    // reclamation marks it.
    bool retired_ = false;
    bool reclaim_ = false;
    bool freeWhenRemoved_ = false;
    // Whether the unit is in the dependency order.
    bool listed_ = false;

    CompUnitChannel::Ptr channel_;
    Events::Multicast<CompUnitArgs> removed_;
    Events::Multicast<CompUnitTagArgs> tagChanged_;
    std::unique_ptr<std::map<const void*, std::any>> annotations_;
};

// The inputs of a unit: the units it depends on.
class CompUnit::InputUnitSet : public CompUnitCollection {
public:
    explicit InputUnitSet(CompUnit& owner) : u_(&owner) {}
    // Makes the owner depend on x; the duplicate search runs over the shorter ring.
    void Add(CompUnit& x);
    void AddRange(const CompUnitEnumeration& units);
    bool Remove(CompUnit& x);
    void RemoveAt(UnitSlot* slot);
    void Clear();
    UnitSlot* SlotOf(const CompUnit& x) const;
    bool Contains(const CompUnit& x) const { return SlotOf(x) != nullptr; }
    std::int32_t Count() const override { return u_->inputCount_; }
    CompUnitEnumeratorPtr GetEnumerator() const override;

private:
    CompUnit* u_;
};

// The dependants of a unit.
class CompUnit::OutputUnitSet : public CompUnitCollection {
public:
    explicit OutputUnitSet(CompUnit& owner) : x_(&owner) {}
    // Makes y depend on the owner.
    void Add(CompUnit& y);
    bool Remove(CompUnit& y);
    void RemoveAt(UnitSlot* slot);
    void Clear();
    UnitSlot* SlotOf(const CompUnit& y) const;
    bool Contains(const CompUnit& y) const { return SlotOf(y) != nullptr; }
    std::int32_t Count() const override { return x_->outputCount_; }
    CompUnitEnumeratorPtr GetEnumerator() const override;

private:
    CompUnit* x_;
};

// The children of a unit; a unit has at most one parent.
class CompUnit::ChildUnitSet : public CompUnitCollection {
public:
    explicit ChildUnitSet(CompUnit& owner) : p_(&owner) {}
    void Add(CompUnit& child);
    bool Remove(CompUnit& child);
    UnitRelation* RelationOf(const CompUnit& child) const;
    bool Contains(const CompUnit& child) const { return RelationOf(child) != nullptr; }
    std::int32_t Count() const override { return p_->childCount_; }
    CompUnitEnumeratorPtr GetEnumerator() const override;

private:
    CompUnit* p_;
};

// The partial copies of a unit in other domains, with their activation states.
class CompUnit::PartialUnitSet : public CompUnitCollection {
public:
    explicit PartialUnitSet(CompUnit& principal) : p_(&principal) {}
    // Adds q as a partial copy in state Deactivating; q may already be this unit's copy.
    UnitPart* Add(CompUnit& q);
    void RemoveAt(UnitPart* part);
    UnitPart* PartOf(const CompDomain& domain) const;
    UnitPart* PartOf(const CompUnit& partial) const;
    CompUnit* operator[](const CompDomain& domain) const;
    UnitPart* Request(CompDomain& domain);
    // The existing copy for domain, or a new one that deferred operations deactivate.
    CompUnit* Resolve(CompDomain& domain);
    void PreActivate(CompDomain& domain);
    void Activate(CompDomain& domain);
    void PreDeactivate(CompDomain& domain);
    void Deactivate(CompDomain& domain);
    // Moves the part to state (nothing when it is there already).
    void SetState(UnitPart* part, UnitPartState state);
    std::int32_t Count() const override { return p_->partialCount_; }
    CompUnitEnumeratorPtr GetEnumerator() const override;

private:
    CompUnit* p_;
};

inline CompUnit::InputUnitSet CompUnit::Inputs() { return InputUnitSet(*this); }
inline CompUnit::OutputUnitSet CompUnit::Outputs() { return OutputUnitSet(*this); }
inline CompUnit::ChildUnitSet CompUnit::Children() { return ChildUnitSet(*this); }
inline CompUnit::PartialUnitSet CompUnit::Partials() { return PartialUnitSet(*this); }

}  // namespace Tarnwell::Lang::Computations
