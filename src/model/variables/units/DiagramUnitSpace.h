#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "equation-language/computations/spaces/CompSpace.h"
#include "model/names/NamePath.h"
#include "model/names/NameReference.h"
#include "model/variables/units/UnitCounts.h"
#include "model/variables/units/VariableTag.h"

namespace Tarnwell::Names::Variables {

class DependentVariable;
class ResolventSpace;
class VariableSpace;
class NameUnit;
class NameUnitWaiters;

// The computation space of one diagram (a variable space of the model): it holds the name units
// of the names its equations use, has the variable spaces of its variables below it, counts how
// many of all those units are resolved and records the name links of its variables' units. The
// variable space is a back-pointer that Detach clears when it goes.
class DiagramUnitSpace : public Lang::Computations::CompSpace {
public:
    ~DiagramUnitSpace() override;

    ResolventSpace* Outer() const { return outer_; }
    std::string Name() const override { return name_; }
    // The space's path text followed by ".(section)".
    std::string CalculateName() const;
    void SetName(const std::string& name);
    const UnitCounts& Counts() const { return counts_; }

    // The variable space is going: nothing reaches it any more, and the name units stop
    // following names.
    virtual void Detach();

    void OnUnitCreated(Lang::Computations::CompUnit& u) override;
    void OnUnitRemoved(Lang::Computations::CompUnit& u) override;
    void OnUnitTraced(Lang::Computations::CompUnit& u) override;
    void OnUnitUntraced(Lang::Computations::CompUnit& u) override;
    void OnUnitBranched(Lang::Computations::CompUnit& u) override;
    void OnUnitUnbranched(Lang::Computations::CompUnit& u) override;
    // Records on the output's variable what the output reads through a name unit of this space.
    void OnUnitLinkAdded(Lang::Computations::CompUnit& input, Lang::Computations::CompUnit& u) override;
    void OnUnitLinkRemoved(Lang::Computations::CompUnit& input, Lang::Computations::CompUnit& u) override;

protected:
    // parent: the root space of the computation domain.
    DiagramUnitSpace(Lang::Computations::CompSpace& parent, ResolventSpace& outer);

private:
    friend class NameUnit;
    // The name unit of this space that input stands for (input itself or the owner of its
    // initial companion), or null.
    NameUnit* NameOf(Lang::Computations::CompUnit& input) const;
    void Counted(bool moved);

    ResolventSpace* outer_;
    std::string name_;
    UnitCounts counts_;
};

// A name unit: one name that the equations of a diagram use. Its expression reads the unit of
// the variable that the name stands for; without one it has none.
class NameUnit : public Lang::Computations::CompSpace::Unit {
public:
    const NamePathPtr& ParameterName() const { return parameterName_; }
    INamed* ParameterTarget() const { return parameterTarget_; }
    DependentVariable* GetVariable() const { return variable_; }
    ParameterState GetParameterState() const { return parameterState_; }
    DiagramUnitSpace& DiagramSpace() const { return *space_; }
    // The dotted text of the name.
    std::string Name() const override { return text_; }
    // Final: the readers of the three tags (VariableTag.h) read a name unit's fields directly.
    Lang::Computations::CompTagPtr GetTag(const void* key) const final;

    void SetVariable(DependentVariable* variable);
    void SetParameterName(NamePathPtr path);
    void SetParameterTarget(INamed* target);
    void SetParameterState(ParameterState state);

    virtual void OnParameterNameChanging();
    virtual void OnParameterNameChanged();
    virtual void OnParameterTargetChanging();
    virtual void OnParameterTargetChanged();
    virtual void OnParameterStateChanging();
    virtual void OnParameterStateChanged();
    // Each undoes (or redoes) the links of the unit's readers on its variable and moves the
    // variable's reference.
    virtual void OnVariableChanging();
    virtual void OnVariableChanged();
    void OnCreated() override;
    void OnRemoved() override;

    // Drops the variable without touching it: it is being destroyed.
    void ForgetVariable();
    // Lets go of the variable like SetVariable(nullptr), but records no missing name on the
    // unit's readers: they leave with it.
    void DropVariable();

protected:
    NameUnit(DiagramUnitSpace& space, NamePathPtr path);

private:
    // Undoes (redo false) or redoes the link records of every reader of this unit and of its
    // initial companion.
    void Relink(bool redo);

    NamePathPtr parameterName_;
    std::string text_;
    INamed* parameterTarget_ = nullptr;
    DependentVariable* variable_ = nullptr;
    DiagramUnitSpace* space_;
    ParameterState parameterState_ = ParameterState::Normal;
};

// The diagram space of the whole model. Its name units are registered by path; resolution
// passes over a unit whose name is being renamed, then asks the root space, then makes a unit.
class ComputableDiagramSpace final : public DiagramUnitSpace {
public:
    class Unit;

    // context: the name space whose names the units follow. waiters: the system's index of name
    // units whose item has no variable yet.
    ComputableDiagramSpace(Lang::Computations::CompSpace& parent, ResolventSpace& outer, INameSpace& context,
                           NameUnitWaiters& waiters);
    ~ComputableDiagramSpace() override;

    INameSpace* NameContext() const { return context_; }
    NameUnitWaiters& Waiters() const { return *waiters_; }
    Lang::Computations::CompUnitMap& Units() override { return map_; }
    std::int32_t RegisteredCount() const { return registered_; }

    // A new name unit for path, not created yet.
    Unit& CreateSubUnit(NamePathPtr path);
    void AddUnit(const NamePathPtr& path, Unit& unit);
    void RemoveUnit(const NamePathPtr& path, Unit& unit);
    // The first unit registered under path; with skipRenaming, the first in state Normal.
    Unit* Find(const NamePath& path, bool skipRenaming) const;
    // The registered units, path by path.
    std::vector<Unit*> RegisteredUnits() const;

    // Every name unit stops following names and lets go of its variable, the space staying
    // attached to its variable space.
    void ReleaseUnits();
    // ReleaseUnits (the space leaves the model), then Detach.
    void Release();
    void Detach() override;

private:
    class UnitMap final : public Lang::Computations::CompUnitMap {
    public:
        explicit UnitMap(ComputableDiagramSpace& space) : space_(&space) {}
        std::int32_t Count() const override;
        Lang::Computations::CompUnit* Item(const std::string& name) const override;
        Lang::Computations::CompUnit* Item(const NamePath& path) const override;
        bool Contains(const std::string& name) const override;
        Lang::Computations::CompUnit* Resolve(const std::string& name) override;
        Lang::Computations::CompUnit* Resolve(const NamePath& path) override;
        Lang::Computations::CompUnit* Allocate(const std::string& name) override;
        Lang::Computations::CompUnitEnumeratorPtr GetSubEnumerator() const override;
        Lang::Computations::CompUnitEnumeratorPtr GetEnumerator() const override;

    private:
        Lang::Computations::CompUnitMap* Parent() const;
        ComputableDiagramSpace* space_;
    };

    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(const NamePathPtr& p) const { return p ? p->Hash() : 0; }
        std::size_t operator()(const NamePath& p) const { return p.Hash(); }
    };
    struct PathEqual {
        using is_transparent = void;
        bool operator()(const NamePathPtr& a, const NamePathPtr& b) const { return NamePath::Equals(a, b); }
        bool operator()(const NamePath& a, const NamePathPtr& b) const { return b && a == *b; }
        bool operator()(const NamePathPtr& a, const NamePath& b) const { return a && *a == b; }
    };

    INameSpace* context_;
    NameUnitWaiters* waiters_;
    std::unordered_map<NamePathPtr, std::vector<Unit*>, PathHash, PathEqual> dictionary_;
    std::int32_t registered_ = 0;
    UnitMap map_{*this};
};

// A name unit of the whole model: it follows its item through a name reference.
class ComputableDiagramSpace::Unit final : public NameUnit {
public:
    class UnitReference;

    Unit(ComputableDiagramSpace& space, NamePathPtr path);
    ~Unit() override;
    ComputableDiagramSpace& Owner() const { return *owner_; }
    const NameReference& Reference() const;

    // The expression of a sub-model's copy: the unit's resolved term, whatever the copy's
    // state (the variable unit's copy decides between the value and its start).
    Lang::Computations::CompExprPtr GetPartialExpr(bool activated) const override;
    // A new name unit of the same name in the copy of this unit's diagram in domain's sub-model.
    Lang::Computations::CompUnit* GetPartial(Lang::Computations::CompDomain& domain) override;

    void OnCreated() override;
    void OnRemoved() override;
    void OnParameterNameChanging() override;
    void OnParameterNameChanged() override;

    // Takes the variable of the target item, or treats the name as missing.
    void ApplyTarget(INamed* target);
    // The variable of the target is being destroyed: forget it and wait for another one.
    void LoseVariable();
    // Stops following names, without touching any variable.
    void Quiesce();

private:
    void Wait(INamed* target);
    void Unwait();

    ComputableDiagramSpace* owner_;
    std::unique_ptr<UnitReference> reference_;
    INamed* waitingFor_ = nullptr;
    bool registered_ = false;
};

// The name units of a system that name an item whose variable does not exist (yet): when the
// variable comes, they take it.
class NameUnitWaiters {
public:
    void Add(INamed* item, ComputableDiagramSpace::Unit& unit) { waiting_[item].push_back(&unit); }
    void Remove(INamed* item, ComputableDiagramSpace::Unit& unit);
    // The units waiting for item, taken out of the index.
    std::vector<ComputableDiagramSpace::Unit*> Take(INamed* item);
    std::size_t Count() const { return waiting_.size(); }

private:
    std::unordered_map<INamed*, std::vector<ComputableDiagramSpace::Unit*>> waiting_;
};

// The diagram space of a sub-model copy: every resolution makes a new partial name unit.
class CoherentDiagramSpace final : public DiagramUnitSpace {
public:
    class Unit;
    CoherentDiagramSpace(Lang::Computations::CompSpace& parent, ResolventSpace& outer);
    Lang::Computations::CompUnitMap& Units() override { return map_; }

private:
    class UnitMap final : public Lang::Computations::CompUnitMap {
    public:
        explicit UnitMap(CoherentDiagramSpace& space) : space_(&space) {}
        std::int32_t Count() const override;
        Lang::Computations::CompUnit* Item(const std::string& name) const override;
        bool Contains(const std::string& name) const override;
        Lang::Computations::CompUnit* Resolve(const std::string& name) override;
        Lang::Computations::CompUnit* Resolve(const NamePath& path) override;
        Lang::Computations::CompUnit* Allocate(const std::string& name) override;
        Lang::Computations::CompUnitEnumeratorPtr GetSubEnumerator() const override;
        Lang::Computations::CompUnitEnumeratorPtr GetEnumerator() const override;
        using CompUnitMap::Item;

    private:
        CoherentDiagramSpace* space_;
    };
    UnitMap map_{*this};
};

// A partial name unit of a sub-model: its variable is the sub-model's copy of the variable of
// its principal.
class CoherentDiagramSpace::Unit final : public NameUnit {
public:
    Unit(CoherentDiagramSpace& space, NamePathPtr path) : NameUnit(space, std::move(path)) {}
    // Freed with its space while the copy it reads may stay: the copy must not keep it as a reader.
    ~Unit() override { ForgetVariable(); }
    void OnExprChanged() override;
};

}  // namespace Tarnwell::Names::Variables
