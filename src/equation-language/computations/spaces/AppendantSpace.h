#pragma once
#include <string>

#include "CompSubSpace.h"
#include "HiddenUnitMap.h"

namespace Tarnwell::Lang::Computations::Spaces {

// A space of hidden units kept in a name table; each hidden name can be asked for once.
class AppendantSpace : public CompSubSpace {
public:
    class HiddenUnit;

    AppendantSpace(CompSpace& parent, CompSpace& owner, std::string name);
    // Owned by the parent's owner.
    AppendantSpace(CompSpace& parent, std::string name);

    CompUnitMap& Units() override { return units_; }
    CompUnitMap& HiddenUnits() override { return hiddenUnits_; }
    std::string Name() const override { return name_; }
    NameTable& HiddenTable() { return hiddenTable_; }

private:
    std::string name_;
    NameTable hiddenTable_;
    OwnerUnitMap units_{*this, hiddenTable_};
    OnceHiddenUnitMap<AppendantSpace, HiddenUnit> hiddenUnits_{*this, hiddenTable_};
};

// A hidden unit of an appendant space.
class AppendantSpace::HiddenUnit : public TableUnit {
public:
    HiddenUnit(AppendantSpace& space, std::string name) : TableUnit(space, space.HiddenTable(), std::move(name)) {}
};

// A space of hidden units that depend on their owner's unit.
class DependentSpace : public AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
};

// A dependent space whose values are computed in place at each use (caching 0).
class CalculableSpace : public DependentSpace {
public:
    using DependentSpace::DependentSpace;
    std::int32_t GetCaching() const override { return 0; }
};

// The base of the flow transforms' spaces.
class TransformSpace : public DependentSpace {
protected:
    using DependentSpace::DependentSpace;
};

// A space of delayed timing: what it holds is read lazily, so feedback through it is allowed.
class DelayedSpace : public AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
    std::int32_t GetTiming() const override { return 1; }
};

// A space whose units are evaluated only at the integration grid points.
class DiscreteSpace : public AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
};

// A space of singular timing.
class SingularSpace : public AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
    std::int32_t GetTiming() const override { return 3; }
};

// The space of a unit's initial companion: timed at the start of a run, cached as its parent.
class InitSpace : public AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
    std::int32_t GetCaching() const override;
    std::int32_t GetTiming() const override { return 2; }
};

// The space of a unit's partial copy in another domain.
class PartialSpace : public AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
};

}  // namespace Tarnwell::Lang::Computations::Spaces
