/*
 * Puts a wrapped space's hidden units in front of its visible ones in every lookup by name, and
 * leaves the making of units to the wrapped space's visible map.
 */
#include "UnhiddenSpace.h"

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Spaces {

UnhiddenSpace::UnhiddenSpace(CompSpace& parent, CompSubSpace& wrapped, std::string name)
    : CompSpace(parent), wrapped_(&wrapped), name_(std::move(name)) {}

CompUnit* UnhiddenSpace::UnitMap::Item(const std::string& name) const {
    if (CompUnit* u = space_->wrapped_->HiddenUnits().Item(name)) return u;
    return space_->wrapped_->Units().Item(name);
}

CompUnit* UnhiddenSpace::UnitMap::Resolve(const std::string& name) {
    // Uses Item, not Resolve, on the hidden map: a OnceHiddenUnitMap throws when asked to resolve
    // a name it already holds.
    if (CompUnit* u = space_->wrapped_->HiddenUnits().Item(name)) return u;
    return space_->wrapped_->Units().Resolve(name);
}

CompUnit* UnhiddenSpace::UnitMap::Allocate(const std::string& name) {
    // A visible unit under a hidden name could never be reached here, because Item tries the
    // hidden map first.
    if (space_->wrapped_->HiddenUnits().Contains(name))
        throw InvalidOperationException("There is already allocated unit " + name);
    return space_->wrapped_->Units().Allocate(name);
}

CompUnitEnumeratorPtr UnhiddenSpace::UnitMap::GetEnumerator() const {
    return std::make_shared<CompSpace::UnitEnumerator>(*space_);
}

}  // namespace Tarnwell::Lang::Computations::Spaces
