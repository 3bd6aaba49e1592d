#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "equation-language/computations/spaces/CompSpace.h"
#include "model/names/NamePath.h"
#include "model/variables/units/UnitCounts.h"

namespace Tarnwell::Names::Variables {

class DefinedVariable;
class DependentVariable;

// What a unit of a variable recorded on that variable for one of its name-unit inputs: an input
// reference to the named variable, or a phantom reference to the name while it has none.
struct NameLink {
    Lang::Computations::CompUnit* Input = nullptr;
    DependentVariable* Target = nullptr;
    NamePathPtr Phantom;
    int InputIndex = 0;
    int OutputIndex = 0;
    // False for a link in a period without a reference cell.
    bool Recorded = false;
};

// The computation space of one variable, nested in its diagram's space: it holds the variable's
// unit and the hidden units of its equation, counts how many of them are resolved (in all and
// per period) and keeps the name links of those units. The variable is a back-pointer that
// Detach clears when the variable goes; the space itself lives as long as its system.
class VariableUnitSpace : public Lang::Computations::CompSpace {
public:
    class Unit;

    ~VariableUnitSpace() override;

    DefinedVariable* Outer() const { return outer_; }
    std::string Name() const override { return name_; }
    // The identifier form of the variable's name (its last name).
    std::string CalculateName() const;
    // Stores a different name between the space's name events.
    void SetName(const std::string& name);
    // The dotted text of the variable's path.
    std::string GetResultName() const;
    const UnitCounts& Counts() const { return counts_; }
    // Indexed by period index.
    const UnitCounts& PeriodCounts(int index) const { return periods_.at(static_cast<std::size_t>(index)); }

    // The unit of the variable, made and created on first request.
    virtual Lang::Computations::CompUnit& VariableUnit() = 0;
    virtual bool ContainsVariableUnit() const = 0;

    void AddLink(Lang::Computations::CompUnit& output, const NameLink& link);
    // Takes out the link of output on input; false when there is none.
    bool TakeLink(const Lang::Computations::CompUnit& output, const Lang::Computations::CompUnit& input,
                  NameLink& link);
    // The link of output on input, or null.
    NameLink* FindLink(const Lang::Computations::CompUnit& output, const Lang::Computations::CompUnit& input);
    // Takes out every link, for the variable to undo before it goes.
    std::vector<std::pair<Lang::Computations::CompUnit*, NameLink>> TakeLinks();
    std::size_t LinkCount() const;

    // The variable is going: nothing reaches it any more.
    void Detach() { outer_ = nullptr; }
    // Whether new links are recorded: not while the variable leaves the model.
    bool IsLinking() const { return linking_; }
    void SetLinking(bool value) { linking_ = value; }

    void OnUnitCreated(Lang::Computations::CompUnit& u) override;
    void OnUnitRemoved(Lang::Computations::CompUnit& u) override;
    void OnUnitTraced(Lang::Computations::CompUnit& u) override;
    void OnUnitUntraced(Lang::Computations::CompUnit& u) override;
    void OnUnitBranched(Lang::Computations::CompUnit& u) override;
    void OnUnitUnbranched(Lang::Computations::CompUnit& u) override;

    // The variable space that holds unit, or null.
    static VariableUnitSpace* Of(const Lang::Computations::CompUnit& unit);

protected:
    // parent: the computation space of the variable's diagram space.
    VariableUnitSpace(Lang::Computations::CompSpace& parent, DefinedVariable& outer);

    // The unit map of both variable spaces: every name is the diagram's.
    class UnitMap final : public Lang::Computations::CompUnitMap {
    public:
        explicit UnitMap(VariableUnitSpace& space) : space_(&space) {}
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
        Lang::Computations::CompUnitMap& Parent() const { return space_->Parent()->Units(); }
        VariableUnitSpace* space_;
    };

private:
    // Raises the resolved flags of the variable that a step moved.
    void Created(Lang::Computations::CompUnit& u);
    void Removed(Lang::Computations::CompUnit& u);
    void Resolves(Lang::Computations::CompUnit& u);
    void Unresolves(Lang::Computations::CompUnit& u);
    static int PeriodIndexOf(const Lang::Computations::CompUnit& u);
    void PeriodResolvedMoved(int index);

    DefinedVariable* outer_;
    std::string name_;
    UnitCounts counts_;
    std::array<UnitCounts, 4> periods_{};
    bool linking_ = true;
    // One entry per (output, input): a stock with a thousand flows must not scan a thousand
    // links for each one it adds or removes.
    using LinkKey = std::pair<const Lang::Computations::CompUnit*, const Lang::Computations::CompUnit*>;
    struct LinkKeyHash {
        std::size_t operator()(const LinkKey& k) const noexcept {
            const std::size_t a = std::hash<const void*>{}(k.first), b = std::hash<const void*>{}(k.second);
            return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
        }
    };
    std::unique_ptr<std::unordered_map<LinkKey, NameLink, LinkKeyHash>> links_;
};

// The base of the two variable units: the variable follows the unit's parameter (its argument)
// and its resolved expression (its defined flag).
class VariableUnitSpace::Unit : public Lang::Computations::CompSpace::Unit {
public:
    VariableUnitSpace& VariableSpace() const { return *space_; }
    bool EncodedNameBuilder(std::string& builder) const override;
    void OnExprChanged() override;
    void OnParameterChanged() override;

protected:
    explicit Unit(VariableUnitSpace& space) : CompSpace::Unit(space), space_(&space) {}

private:
    VariableUnitSpace* space_;
};

// The variable space of a whole-model variable: its unit "(var)" is kept alive by the
// variable's counter and has one partial copy per sub-model that holds the variable.
class ComputableVariableSpace final : public VariableUnitSpace {
public:
    class Unit;
    ComputableVariableSpace(Lang::Computations::CompSpace& parent, DefinedVariable& outer);

    Lang::Computations::CompUnit& VariableUnit() override;
    bool ContainsVariableUnit() const override { return unit_ != nullptr; }
    bool IsCreated() const { return created_; }
    Lang::Computations::CompUnitMap& Units() override { return map_; }

private:
    Unit* unit_ = nullptr;
    bool created_ = false;
    UnitMap map_{*this};
};

class ComputableVariableSpace::Unit final : public VariableUnitSpace::Unit {
public:
    explicit Unit(ComputableVariableSpace& space) : VariableUnitSpace::Unit(space), owner_(&space) {}
    std::string Name() const override { return "(var)"; }
    void Create() override;
    void Remove() override;
    Lang::Computations::CompExprPtr GetPartialExpr(bool activated) const override;
    // The unit of the variable's copy in the sub-model of domain.
    Lang::Computations::CompUnit* GetPartial(Lang::Computations::CompDomain& domain) override;

private:
    ComputableVariableSpace* owner_;
};

// The variable space of a sub-model copy: its unit "(part)" is the copy's share of the principal
// variable's unit.
class CoherentVariableSpace final : public VariableUnitSpace {
public:
    class Unit;
    CoherentVariableSpace(Lang::Computations::CompSpace& parent, DefinedVariable& outer);

    Lang::Computations::CompUnit& VariableUnit() override;
    bool ContainsVariableUnit() const override { return unit_ != nullptr; }
    Lang::Computations::CompUnitMap& Units() override { return map_; }

private:
    Unit* unit_ = nullptr;
    UnitMap map_{*this};
};

class CoherentVariableSpace::Unit final : public VariableUnitSpace::Unit {
public:
    explicit Unit(CoherentVariableSpace& space) : VariableUnitSpace::Unit(space) {}
    std::string Name() const override { return "(part)"; }
};

}  // namespace Tarnwell::Names::Variables
