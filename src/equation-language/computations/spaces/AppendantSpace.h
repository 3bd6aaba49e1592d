#pragma once
#include <string>

#include "CompSubSpace.h"
#include "NameTable.h"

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
    // Visible names resolve in the owner; enumeration lists the hidden units, then the ancestors'.
    class UnitMap final : public CompUnitMap {
    public:
        explicit UnitMap(AppendantSpace& space) : space_(&space) {}
        std::int32_t Count() const override;
        CompUnit* Item(const std::string& name) const override { return space_->Owner()->Units().Item(name); }
        bool Contains(const std::string& name) const override { return space_->Owner()->Units().Contains(name); }
        CompUnit* Resolve(const std::string& name) override { return space_->Owner()->Units().Resolve(name); }
        CompUnit* Allocate(const std::string& name) override { return space_->Owner()->Units().Allocate(name); }
        CompUnitEnumeratorPtr GetSubEnumerator() const override { return space_->hiddenTable_.GetEnumerator(); }
        CompUnitEnumeratorPtr GetEnumerator() const override;
        using CompUnitMap::Item;
        using CompUnitMap::Resolve;

    private:
        AppendantSpace* space_;
    };

    class HiddenUnitMap final : public CompUnitMap {
    public:
        explicit HiddenUnitMap(AppendantSpace& space) : space_(&space) {}
        std::int32_t Count() const override { return space_->hiddenTable_.Count(); }
        CompUnit* Item(const std::string& name) const override { return space_->hiddenTable_.Find(name); }
        bool Contains(const std::string& name) const override { return space_->hiddenTable_.Contains(name); }
        CompUnit* Resolve(const std::string& name) override { return Allocate(name); }
        CompUnit* Allocate(const std::string& name) override;
        CompUnitEnumeratorPtr GetSubEnumerator() const override { return space_->hiddenTable_.GetEnumerator(); }
        CompUnitEnumeratorPtr GetEnumerator() const override { return space_->hiddenTable_.GetEnumerator(); }
        using CompUnitMap::Item;
        using CompUnitMap::Resolve;

    private:
        AppendantSpace* space_;
    };

    std::string name_;
    NameTable hiddenTable_;
    UnitMap units_{*this};
    HiddenUnitMap hiddenUnits_{*this};
};

// A hidden unit of an appendant space.
class AppendantSpace::HiddenUnit : public CompSpace::Unit {
public:
    HiddenUnit(AppendantSpace& space, std::string name)
        : CompSpace::Unit(space), name_(std::move(name)), home_(&space) {}
    std::string Name() const override { return name_; }

protected:
    void AddToTable() override { home_->HiddenTable().Add(name_, *this); }
    void RemoveFromTable() override { home_->HiddenTable().Remove(name_, *this); }

private:
    std::string name_;
    AppendantSpace* home_;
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
