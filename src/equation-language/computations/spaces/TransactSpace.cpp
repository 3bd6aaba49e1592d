/*
 * Sorts names by prefix: those beginning with "transact." become attribute units in the space's
 * own table, and the others go to the owner's map. On first Resolve an attribute's name is
 * checked, its unit is made and created, and its raw expression is set to a term for that
 * attribute. The table is keyed by the full name, while the term gets only the part after the
 * prefix.
 */
#include "TransactSpace.h"

#include <algorithm>

#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/terms/blocks/TransactAttributeTerm.h"

namespace Tarnwell::Lang::Computations::Spaces {

namespace {

constexpr std::string_view AttributePrefix = "transact.";

// The attribute's own name: what follows "transact."; a name of more levels is refused.
std::string AttributeName(const std::string& name) {
    // The caller must have tested the prefix with IsAttribute, as the cut is made by length alone.
    // "transact.size" gives "size"; "transact.a.b" leaves "a.b", whose dot makes it refused.
    std::string rest = name.substr(AttributePrefix.size());
    if (std::count(rest.begin(), rest.end(), '.') != 0)
        throw InvalidOperationException("The transact attribute " + name + " must have only one sub-level name");
    return rest;
}

// The units of one enumerator, then those of another.
class ChainEnumerator final : public CompUnitEnumerator {
public:
    ChainEnumerator(CompUnitEnumeratorPtr first, CompUnitEnumeratorPtr second)
        : current_(std::move(first)), next_(std::move(second)) {}
    bool MoveNext() override {
        for (;;) {
            // Either enumerator may be null, since an empty NameTable returns null. After the
            // switch the loop tries the second one at once, so an empty first part does not end
            // the listing.
            if (current_ && current_->MoveNext()) return true;
            if (!next_) return false;
            current_ = std::move(next_);
            next_ = nullptr;
        }
    }
    CompUnit* Current() const override { return current_ ? current_->Current() : nullptr; }

private:
    CompUnitEnumeratorPtr current_;
    CompUnitEnumeratorPtr next_;
};

// Runs while the arguments for the unit's base class are built, so the transact space must already
// have its system and a non-null owner.
CompSpace& CalculableSpaceOf(TransactSpace& space) {
    return *space.System()->MakeSpace<CalculableSpace>(space, *space.Owner(), "(calc)");
}

}  // namespace

TransactSpace::TransactSpace(CompSpace& parent, CompSpace& owner, std::string name)
    : CompSubSpace(parent, owner), name_(std::move(name)) {}

TransactSpace::TransactSpace(CompSpace& parent, std::string name)
    : TransactSpace(parent, *parent.Owner(), std::move(name)) {}

bool TransactSpace::IsAttribute(const std::string& name) { return name.starts_with(AttributePrefix); }

std::int32_t TransactSpace::UnitMap::Count() const {
    std::int32_t n = space_->attributeTable_.Count() + space_->hiddenTable_.Count();
    // The count climbs to the parent, whereas names that are not attributes are looked up in the
    // owner.
    if (CompSpace* parent = space_->Parent()) n += parent->Units().Count();
    return n;
}

CompUnit* TransactSpace::UnitMap::Item(const std::string& name) const {
    if (!IsAttribute(name)) return space_->Owner()->Units().Item(name);
    // Called only for its check: a name of more than one sub-level throws even in a plain lookup,
    // and so in Contains too.
    AttributeName(name);
    return space_->attributeTable_.Find(name);
}

CompUnit* TransactSpace::UnitMap::Resolve(const std::string& name) {
    if (!IsAttribute(name)) return space_->Owner()->Units().Resolve(name);
    if (CompUnit* u = Item(name)) return u;
    return Allocate(name);
}

CompUnit* TransactSpace::UnitMap::Allocate(const std::string& name) {
    if (!IsAttribute(name)) return space_->Owner()->Units().Allocate(name);
    // The name is checked before a unit is made, so a refused name leaves nothing in the table.
    std::string attribute = AttributeName(name);
    if (space_->attributeTable_.Contains(name))
        throw InvalidOperationException("The transact attribute " + name + " cannot be allocated twice");
    TransactSpace::Unit* u = space_->System()->MakeUnit<TransactSpace::Unit>(*space_, name);
    u->Create();
    u->SetRawExpr(Exprs::TermExpr::Make(nullptr, Terms::TransactAttributeTerm::Make(nullptr, std::move(attribute))));
    return u;
}

CompUnitEnumeratorPtr TransactSpace::UnitMap::GetSubEnumerator() const {
    return std::make_shared<ChainEnumerator>(space_->attributeTable_.GetEnumerator(), space_->hiddenTable_.GetEnumerator());
}

CompUnitEnumeratorPtr TransactSpace::UnitMap::GetEnumerator() const {
    return std::make_shared<CompSpace::UnitEnumerator>(*space_);
}

// The unit's space is the "(calc)" one, but its table is the transact space's, which is how
// UnitMap finds it by name.
TransactSpace::Unit::Unit(TransactSpace& space, std::string name)
    : TableUnit(CalculableSpaceOf(space), space.AttributeTable(), std::move(name)) {}

CompExprPtr TransactSpace::Unit::GetPartialExpr(bool activated) const { return GetDefaultExpr(activated); }

}  // namespace Tarnwell::Lang::Computations::Spaces
