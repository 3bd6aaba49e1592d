/*
 * Sets up a named sub-space, owned by the parent's owner unless another is given, and gives
 * initial spaces their parent's caching.
 */
#include "AppendantSpace.h"

#include "equation-language/computations/graph/CompSystem.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Spaces {

AppendantSpace::AppendantSpace(CompSpace& parent, CompSpace& owner, std::string name)
    : CompSubSpace(parent, owner), name_(std::move(name)) {}

AppendantSpace::AppendantSpace(CompSpace& parent, std::string name)
    : AppendantSpace(parent, *parent.Owner(), std::move(name)) {}

// Caching() initialises the parent first if needed.
std::int32_t InitSpace::GetCaching() const { return Parent()->Caching(); }

}  // namespace Tarnwell::Lang::Computations::Spaces
