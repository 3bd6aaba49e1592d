#pragma once
#include <string>

#include "CompSubSpace.h"

namespace Tarnwell::Lang::Computations::Spaces {

// A view of a space of hidden units that shows them as visible names: a name is the wrapped
// space's hidden unit, else whatever the wrapped space's own map gives. It lists no units of its
// own.
class UnhiddenSpace : public CompSpace {
public:
    UnhiddenSpace(CompSpace& parent, CompSubSpace& wrapped, std::string name);

    CompSubSpace& Wrapped() const { return *wrapped_; }
    CompUnitMap& Units() override { return units_; }
    std::string Name() const override { return name_; }

private:
    class UnitMap final : public CompUnitMap {
    public:
        explicit UnitMap(UnhiddenSpace& space) : space_(&space) {}
        std::int32_t Count() const override { return space_->wrapped_->Units().Count(); }
        CompUnit* Item(const std::string& name) const override;
        bool Contains(const std::string& name) const override { return Item(name) != nullptr; }
        CompUnit* Resolve(const std::string& name) override;
        CompUnit* Allocate(const std::string& name) override;
        CompUnitEnumeratorPtr GetSubEnumerator() const override { return nullptr; }
        CompUnitEnumeratorPtr GetEnumerator() const override;
        using CompUnitMap::Item;
        using CompUnitMap::Resolve;

    private:
        UnhiddenSpace* space_;
    };

    CompSubSpace* wrapped_;
    std::string name_;
    UnitMap units_{*this};
};

}  // namespace Tarnwell::Lang::Computations::Spaces
