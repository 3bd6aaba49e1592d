#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "CompIndex.h"
#include "equation-language/computations/graph/CompOperation.h"
#include "equation-language/computations/graph/CompUnitHooks.h"
#include "equation-language/computations/units/SystemUnit.h"

namespace Tarnwell::Names {
class NamePath;
}

namespace Tarnwell::Lang::Computations {

class CompDomain;
class CompSystem;

// The units reachable from a space by name. Enumeration lists the space's own units first, then
// those of every ancestor space.
class CompUnitMap : public CompUnitCollection {
public:
    // The unit of that name, or null.
    virtual CompUnit* Item(const std::string& name) const = 0;
    virtual CompUnit* Item(const Names::NamePath& path) const;
    virtual bool Contains(const std::string& name) const = 0;
    // The unit of that name, made if the map allows it.
    virtual CompUnit* Resolve(const std::string& name) = 0;
    virtual CompUnit* Resolve(const Names::NamePath& path);
    // A new unit of that name; fails when the map has it already.
    virtual CompUnit* Allocate(const std::string& name) = 0;
    // Only the units of the map's own space (null: none).
    virtual CompUnitEnumeratorPtr GetSubEnumerator() const = 0;
};

// A named scope of units inside one domain. Spaces form a tree under the domain's root space; a
// space decides how its units are named, resolved, timed, cached and indexed, and relays every unit
// event of its subtree to the handlers registered on it.
class CompSpace {
public:
    class Unit;
    class UnitEnumerator;

    virtual ~CompSpace() = default;
    CompSpace(const CompSpace&) = delete;
    CompSpace& operator=(const CompSpace&) = delete;

    CompDomain* Domain() const { return domain_; }
    CompSystem* System() const { return system_; }
    CompSpace* Parent() const { return parent_; }
    CompSpace* Owner() const { return owner_; }

    // The effective values, made by the one-time initialisation.
    std::int32_t Caching();
    std::int32_t Timing();
    const CompIndex* Index();
    bool IsInitialized() const { return initialized_; }
    void Initialize();

    // The initial space of a unit: a new InitSpace named after it, under this space.
    virtual CompSpace* GetInitial(CompUnit& unit);
    // The partial space of a unit for another domain: a new PartialSpace under that domain's root.
    virtual CompSpace* GetPartial(CompUnit& unit, CompDomain& domain);
    virtual std::int32_t GetCaching() const { return 1; }
    virtual std::int32_t GetTiming() const { return 0; }
    virtual const CompIndex* GetIndex() const { return nullptr; }
    virtual bool IsIndexSpace() const { return false; }
    // A substitute space or one derived from it; asked for every name a term resolves.
    virtual bool IsSubstituteSpace() const { return false; }
    virtual bool IsTransactSpace() const { return false; }
    virtual CompUnitMap& Units() = 0;
    virtual std::string Name() const = 0;
    virtual void ToStringBuilder(std::string& builder) const;
    std::string ToString() const;

    // Whether space is a proper ancestor of this space.
    bool IsDescendantOf(const CompSpace& space) const;
    bool IsNestedTransactSubSpace() const;

    // The index of a space under a space of index outer that declares inner: indices must nest.
    static const CompIndex* AggregateIndex(const CompIndex* outer, const CompIndex* inner);

    CompUnitChannel::Ptr& Channel() { return channel_; }

    // A space made for one expansion or one initial companion: it goes with the last of its
    // units and sub-spaces once they are freed. Other spaces live as long as their system.
    bool IsReclaimable() const { return reclaimable_; }
    void MarkReclaimable() { reclaimable_ = true; }

    // ---- space hooks, with the space concerned
    virtual void OnSpaceNameChanging(CompSpace& s);
    virtual void OnSpaceNameChanged(CompSpace& s);
    virtual void OnSpaceOperationStarted(CompSpace& s);
    virtual void OnSpaceOperationCreated(CompSpace& s, const CompOperationPtr& op);
    virtual void OnSpaceOperationCompleted(CompSpace& s);

    // ---- unit hooks, with the unit concerned
    TARNWELL_COMP_DECLARE_UNIT_HOOKS
    virtual void OnUnitTagChanging(CompUnit& u, const CompTagPtr& tag);
    virtual void OnUnitTagChanged(CompUnit& u, const CompTagPtr& tag);
    virtual void OnUnitOperationCreated(CompUnit& u, const CompOperationPtr& op);

    // Raise a space event about this space: on this space and each ancestor, then on the domain,
    // then on the system.
    void CallNameChanging();
    void CallNameChanged();
    void CallOperationStarted();
    void CallOperationCreated(const CompOperationPtr& op);
    void CallOperationCompleted();

protected:
    explicit CompSpace(CompSpace& parent);
    CompSpace(CompSpace& parent, CompSpace& owner);
    // A root space of domain.
    explicit CompSpace(CompDomain& domain);

private:
    friend class CompSystem;
    template <typename F>
    void Relay(F&& f);

    CompDomain* domain_;
    CompSystem* system_;
    CompSpace* parent_;
    CompSpace* owner_;
    const CompIndex* index_ = nullptr;
    CompUnitChannel::Ptr channel_;
    std::int32_t caching_ = 1;
    std::int32_t timing_ = 0;
    bool initialized_ = false;
    bool reclaimable_ = false;
    // The units made in this space and the spaces made under it or owned by it, not yet freed.
    std::int32_t holders_ = 0;
    std::size_t arenaIndex_ = 0;
};

// The base of every unit that lives in a space: its text joins the space's text and its name, and
// each hook raises the unit's own event, then the system's, the domain's and the space chain's.
class CompSpace::Unit : public DomainUnit {
public:
    void ToStringBuilder(std::string& builder) const override;

    void OnCreated() override;
    void OnRemoved() override;
    void OnLevelChanging() override;
    void OnLevelChanged() override;
    void OnSignalChanging() override;
    void OnSignalChanged() override;
    void OnCounterChanging() override;
    void OnCounterChanged() override;
    void OnTraced() override;
    void OnRetraced() override;
    void OnUntraced() override;
    void OnBranched() override;
    void OnUnbranched() override;
    void OnExprChanging() override;
    void OnExprChanged() override;
    void OnParameterChanging() override;
    void OnParameterChanged() override;
    void OnNameChanging() override;
    void OnNameChanged() override;
    void OnTagChanging(const CompTagPtr& tag) override;
    void OnTagChanged(const CompTagPtr& tag) override;
    void OnInputAdded(CompUnit& input) override;
    void OnInputRemoved(CompUnit& input) override;
    void OnChildAdded(CompUnit& child) override;
    void OnChildRemoved(CompUnit& child) override;
    void OnPartialAdded(CompUnit& partial) override;
    void OnPartialRemoved(CompUnit& partial) override;
    void OnPartialActivating(CompUnit& partial) override;
    void OnPartialActivated(CompUnit& partial) override;
    void OnPartialDeactivating(CompUnit& partial) override;
    void OnPartialDeactivated(CompUnit& partial) override;
    void OnOperationStarted() override;
    void OnOperationCreated(const CompOperationPtr& operation) override;
    void OnOperationCompleted() override;

protected:
    explicit Unit(CompSpace& space) : DomainUnit(space) {}

private:
    friend class NameTable;
    Unit* tableNext_ = nullptr;
    Unit* tablePrev_ = nullptr;

    // The unit's event under key, then the same event on the system, the domain and the spaces.
    template <typename G, typename S>
    void Route(CompUnitEvent key, G&& graphHook, S&& spaceHook);
    template <typename G, typename S>
    void Route(CompUnitEvent key, CompUnit& other, G&& graphHook, S&& spaceHook);
};

// Walks the own units of a space, then those of its parent, and so on up to the root.
class CompSpace::UnitEnumerator final : public CompUnitEnumerator {
public:
    explicit UnitEnumerator(const CompSpace& start) : start_(&start), current_(&start) {}
    bool MoveNext() override;
    CompUnit* Current() const override;

private:
    const CompSpace* start_;
    const CompSpace* current_;
    CompUnitEnumeratorPtr sub_;
    bool started_ = false;
};

}  // namespace Tarnwell::Lang::Computations
