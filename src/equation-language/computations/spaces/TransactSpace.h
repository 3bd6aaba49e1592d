#pragma once
#include <string>

#include "AppendantSpace.h"
#include "CompSubSpace.h"
#include "HiddenUnitMap.h"

namespace Tarnwell::Lang::Computations::Spaces {

// A space in which block expressions see the current transact: a name "transact." followed by
// one more name is an attribute of that transact, made as a unit on first use; other names
// resolve in the owner. Its units are its attribute units, then its hidden units: Count and
// enumeration both take both kinds, then the ancestors' units.
class TransactSpace : public CompSubSpace {
public:
    class Unit;
    class HiddenUnit;

    TransactSpace(CompSpace& parent, CompSpace& owner, std::string name);
    // Owned by the parent's owner.
    TransactSpace(CompSpace& parent, std::string name);

    bool IsTransactSpace() const override { return true; }
    CompUnitMap& Units() override { return units_; }
    CompUnitMap& HiddenUnits() override { return hiddenUnits_; }
    std::string Name() const override { return name_; }
    NameTable& AttributeTable() { return attributeTable_; }
    NameTable& HiddenTable() { return hiddenTable_; }

    // Whether name is a transact attribute, that is, begins with "transact.".
    static bool IsAttribute(const std::string& name);

private:
    class UnitMap final : public CompUnitMap {
    public:
        explicit UnitMap(TransactSpace& space) : space_(&space) {}
        std::int32_t Count() const override;
        CompUnit* Item(const std::string& name) const override;
        bool Contains(const std::string& name) const override { return Item(name) != nullptr; }
        CompUnit* Resolve(const std::string& name) override;
        CompUnit* Allocate(const std::string& name) override;
        CompUnitEnumeratorPtr GetSubEnumerator() const override;
        CompUnitEnumeratorPtr GetEnumerator() const override;
        using CompUnitMap::Item;
        using CompUnitMap::Resolve;

    private:
        TransactSpace* space_;
    };

    std::string name_;
    NameTable attributeTable_;
    NameTable hiddenTable_;
    UnitMap units_{*this};
    OnceHiddenUnitMap<TransactSpace, HiddenUnit> hiddenUnits_{*this, hiddenTable_};
};

// A transact space of delayed timing.
class DelayedTransactSpace : public TransactSpace {
public:
    using TransactSpace::TransactSpace;
    std::int32_t GetTiming() const override { return 1; }
};

// A transact attribute: it lives in a space "(calc)" of its own under the transact space, so it
// is computed in place at each use, and it is listed in the transact space's attribute table.
class TransactSpace::Unit : public TableUnit {
public:
    Unit(TransactSpace& space, std::string name);
    // The partial copy reads the unit's default expression.
    CompExprPtr GetPartialExpr(bool activated) const override;
};

class TransactSpace::HiddenUnit : public TableUnit {
public:
    HiddenUnit(TransactSpace& space, std::string name) : TableUnit(space, space.HiddenTable(), std::move(name)) {}
};

}  // namespace Tarnwell::Lang::Computations::Spaces
