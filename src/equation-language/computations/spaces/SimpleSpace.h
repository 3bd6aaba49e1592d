#pragma once
#include <string>

#include "CompSpace.h"
#include "NameTable.h"

namespace Tarnwell::Lang::Computations::Spaces {

// The root space of a domain: its units are found in its own name table.
class SimpleSpace : public CompSpace {
public:
    class Unit;

    explicit SimpleSpace(CompDomain& domain);

    CompUnitMap& Units() override { return units_; }
    std::string Name() const override { return {}; }
    NameTable& Table() { return table_; }

private:
    class UnitMap final : public CompUnitMap {
    public:
        explicit UnitMap(SimpleSpace& space) : space_(&space) {}
        std::int32_t Count() const override;
        CompUnit* Item(const std::string& name) const override;
        bool Contains(const std::string& name) const override { return Item(name) != nullptr; }
        CompUnit* Resolve(const std::string& name) override;
        CompUnit* Allocate(const std::string& name) override;
        CompUnitEnumeratorPtr GetSubEnumerator() const override { return space_->table_.GetEnumerator(); }
        CompUnitEnumeratorPtr GetEnumerator() const override;
        using CompUnitMap::Item;
        using CompUnitMap::Resolve;

    private:
        SimpleSpace* space_;
    };

    NameTable table_;
    UnitMap units_{*this};
};

// A unit of a simple space, known by its name.
class SimpleSpace::Unit : public TableUnit {
public:
    Unit(SimpleSpace& space, std::string name) : TableUnit(space, space.Table(), std::move(name)) {}
    // The partial copy reads the unit's default expression.
    CompExprPtr GetPartialExpr(bool activated) const override;
};

}  // namespace Tarnwell::Lang::Computations::Spaces
