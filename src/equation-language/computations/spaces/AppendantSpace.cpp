#include "AppendantSpace.h"

#include "equation-language/computations/graph/CompSystem.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Spaces {

AppendantSpace::AppendantSpace(CompSpace& parent, CompSpace& owner, std::string name)
    : CompSubSpace(parent, owner), name_(std::move(name)) {}

AppendantSpace::AppendantSpace(CompSpace& parent, std::string name)
    : AppendantSpace(parent, *parent.Owner(), std::move(name)) {}

std::int32_t AppendantSpace::UnitMap::Count() const {
    return space_->hiddenTable_.Count() + space_->Parent()->Units().Count();
}

CompUnitEnumeratorPtr AppendantSpace::UnitMap::GetEnumerator() const {
    return std::make_shared<CompSpace::UnitEnumerator>(*space_);
}

CompUnit* AppendantSpace::HiddenUnitMap::Allocate(const std::string& name) {
    if (space_->hiddenTable_.Contains(name))
        throw InvalidOperationException("Hidden unit " + name + " cannot be allocated or resolved twice!");
    HiddenUnit* u = space_->System()->MakeUnit<HiddenUnit>(*space_, name);
    u->Create();
    return u;
}

std::int32_t InitSpace::GetCaching() const { return Parent()->Caching(); }

}  // namespace Tarnwell::Lang::Computations::Spaces
