/*
 * Finds names first in the space's own table and then in the parent's map, and makes missing units
 * through the system, calling Create on each. Resolve is content with an ancestor's unit, while
 * Allocate looks at this table alone.
 */
#include "SimpleSpace.h"

#include "equation-language/computations/graph/CompSystem.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Spaces {

SimpleSpace::SimpleSpace(CompDomain& domain) : CompSpace(domain) {}

std::int32_t SimpleSpace::UnitMap::Count() const {
    std::int32_t n = space_->table_.Count();
    // Names are not compared between levels: two units here and a parent count of three give five,
    // even if a name occurs in both.
    if (CompSpace* parent = space_->Parent()) n += parent->Units().Count();
    return n;
}

CompUnit* SimpleSpace::UnitMap::Item(const std::string& name) const {
    if (CompUnit* u = space_->table_.Find(name)) return u;
    if (CompSpace* parent = space_->Parent()) return parent->Units().Item(name);
    return nullptr;
}

CompUnit* SimpleSpace::UnitMap::Resolve(const std::string& name) {
    if (CompUnit* u = Item(name)) return u;
    SimpleSpace::Unit* u = space_->System()->MakeUnit<SimpleSpace::Unit>(*space_, name);
    u->Create();
    return u;
}

CompUnit* SimpleSpace::UnitMap::Allocate(const std::string& name) {
    // A name held only by an ancestor is still free here; once entered in this table, the new unit
    // hides the ancestor's in Item.
    if (space_->table_.Contains(name)) throw InvalidOperationException("Unit " + name + " cannot be allocated twice!");
    SimpleSpace::Unit* u = space_->System()->MakeUnit<SimpleSpace::Unit>(*space_, name);
    u->Create();
    return u;
}

CompUnitEnumeratorPtr SimpleSpace::UnitMap::GetEnumerator() const {
    return std::make_shared<CompSpace::UnitEnumerator>(*space_);
}

CompExprPtr SimpleSpace::Unit::GetPartialExpr(bool activated) const { return GetDefaultExpr(activated); }

}  // namespace Tarnwell::Lang::Computations::Spaces
