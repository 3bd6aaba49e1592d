/*
 * Keeps the computation side of one variable: its unit, the name links recorded for its units, and
 * counts of the units below it. Unit events go to the base space first and then into two counts,
 * one for the whole space and one for the unit's period; only a change of state is passed on to
 * the variable. Name lookups are handed to the parent's map. The variable pointer may be null, so
 * the counts go on without it and every report to it is guarded.
 */
#include "model/variables/units/VariableUnitSpace.h"

#include <typeinfo>

#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "model/variables/collections/CopyTable.h"
#include "model/variables/facets/Defined.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/units/UnitVariable.h"
#include "model/variables/units/VariableTag.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Variables {

using Lang::Computations::CompDomain;
using Lang::Computations::CompExprPtr;
using Lang::Computations::CompSpace;
using Lang::Computations::CompUnit;
using Lang::Computations::CompUnitEnumeratorPtr;

namespace {
// One unit, once.
class SingleEnumerator final : public Lang::Computations::CompUnitEnumerator {
public:
    explicit SingleEnumerator(CompUnit* unit) : unit_(unit) {}
    bool MoveNext() override {
        if (done_ || !unit_) return false;
        // The first call moves onto the unit and the next one ends the walk; a null unit ends it
        // at once.
        done_ = true;
        return true;
    }
    CompUnit* Current() const override { return unit_; }

private:
    CompUnit* unit_;
    bool done_ = false;
};
}  // namespace

VariableUnitSpace::VariableUnitSpace(CompSpace& parent, DefinedVariable& outer) : CompSpace(parent), outer_(&outer) {
    name_ = CalculateName();
}

VariableUnitSpace::~VariableUnitSpace() = default;

// Takes the code of the last path segment: of three segments, the one at index 2. Without a
// variable or a path the name is empty.
std::string VariableUnitSpace::CalculateName() const {
    if (!outer_ || !outer_->Name() || outer_->Name()->Count() == 0) return {};
    const NamePath& path = *outer_->Name();
    return path[path.Count() - 1].Code();
}

void VariableUnitSpace::SetName(const std::string& name) {
    if (name == name_) return;
    // The old name is still in place during the first call and the new one during the second; an
    // equal name raises neither.
    CallNameChanging();
    name_ = name;
    CallNameChanged();
}

// Gives the full path, unlike Name's last segment, and falls back to the stored short name once
// the variable is gone.
std::string VariableUnitSpace::GetResultName() const { return outer_ ? NamePath::ToString(outer_->Name()) : name_; }

VariableUnitSpace* VariableUnitSpace::Of(const CompUnit& unit) {
    // Asked for every input a unit gains or loses. Only the two final spaces derive from this
    // one (its constructor is protected), so an exact type test serves and costs far less than
    // a failing cross-cast on each space of the way up.
    for (CompSpace* s = unit.Space(); s; s = s->Parent()) {
        const std::type_info& t = typeid(*s);
        // Another class derived from this space would have to be added here, or the walk would
        // pass over it to an outer space.
        if (t == typeid(ComputableVariableSpace) || t == typeid(CoherentVariableSpace))
            return static_cast<VariableUnitSpace*>(s);
    }
    return nullptr;
}

// ---- links

void VariableUnitSpace::AddLink(CompUnit& output, const NameLink& link) {
    // The table is made with the first link, so a variable without links carries only an empty
    // pointer. A second link for the same output and input replaces the first.
    if (!links_) links_ = std::make_unique<std::unordered_map<LinkKey, NameLink, LinkKeyHash>>();
    (*links_)[LinkKey{&output, link.Input}] = link;
}

// The pointer leads into the table and is good until that link is taken out.
NameLink* VariableUnitSpace::FindLink(const CompUnit& output, const CompUnit& input) {
    if (!links_) return nullptr;
    auto it = links_->find(LinkKey{&output, &input});
    return it == links_->end() ? nullptr : &it->second;
}

// Copies the link out before erasing it; when it returns false, link is left as it was.
bool VariableUnitSpace::TakeLink(const CompUnit& output, const CompUnit& input, NameLink& link) {
    if (!links_) return false;
    auto it = links_->find(LinkKey{&output, &input});
    if (it == links_->end()) return false;
    link = it->second;
    links_->erase(it);
    return true;
}

std::vector<std::pair<CompUnit*, NameLink>> VariableUnitSpace::TakeLinks() {
    std::vector<std::pair<CompUnit*, NameLink>> all;
    if (!links_) return all;
    all.reserve(links_->size());
    // The keys hold const pointers for lookup, but AddLink received each output as non-const, so
    // the cast gives back only what was there.
    for (auto& [key, l] : *links_) all.emplace_back(const_cast<CompUnit*>(key.first), l);
    links_.reset();
    return all;
}

std::size_t VariableUnitSpace::LinkCount() const { return links_ ? links_->size() : 0; }

// ---- resolution counts

int VariableUnitSpace::PeriodIndexOf(const CompUnit& u) {
    // The period is that of the unit's own space, which may lie below this one. It must be the
    // same when the unit is counted in and out, or the periods would drift apart.
    return DependentVariable::GetPeriodIndex(static_cast<VariablePeriod>(u.Space()->Timing()));
}

void VariableUnitSpace::PeriodResolvedMoved(int index) {
    if (outer_) outer_->SetPeriodResolved(index, periods_[static_cast<std::size_t>(index)].IsResolved());
}

void VariableUnitSpace::Created(CompUnit& u) {
    const int index = PeriodIndexOf(u);
    UnitCounts& period = periods_[static_cast<std::size_t>(index)];
    // Read before the count rises, since the first unit is what makes the period defined. That
    // unit takes the period from 0 of 0 resolved to 0 of 1, so it also turns unresolved.
    const bool first = period.Total() == 0;
    const bool moved = counts_.Created();
    const bool periodMoved = period.Created();
    // Both counts are already up to date here, so the variable sees them in agreement when it is
    // told.
    if (!outer_) return;
    if (moved) outer_->SetResolved(counts_.IsResolved());
    if (first) outer_->SetPeriodDefined(index, true);
    if (periodMoved) PeriodResolvedMoved(index);
}

void VariableUnitSpace::Removed(CompUnit& u) {
    const int index = PeriodIndexOf(u);
    UnitCounts& period = periods_[static_cast<std::size_t>(index)];
    // Removing an unresolved unit can resolve the space: 2 of 3 becomes 2 of 2. A resolved unit
    // has to be unresolved first, because 2 of 2 would become 2 of 1, which counts as unresolved.
    const bool moved = counts_.Removed();
    const bool periodMoved = period.Removed();
    if (!outer_) return;
    if (moved) outer_->SetResolved(counts_.IsResolved());
    if (period.Total() == 0) outer_->SetPeriodDefined(index, false);
    if (periodMoved) PeriodResolvedMoved(index);
}

// With 1 of 2 resolved, this step makes 2 of 2 and reports true; with 1 of 3 it reports nothing.
// The total stays, so the period's defined state is not touched.
void VariableUnitSpace::Resolves(CompUnit& u) {
    const int index = PeriodIndexOf(u);
    const bool moved = counts_.Resolves();
    const bool periodMoved = periods_[static_cast<std::size_t>(index)].Resolves();
    if (!outer_) return;
    if (moved) outer_->SetResolved(counts_.IsResolved());
    if (periodMoved) PeriodResolvedMoved(index);
}

void VariableUnitSpace::Unresolves(CompUnit& u) {
    const int index = PeriodIndexOf(u);
    const bool moved = counts_.Unresolves();
    const bool periodMoved = periods_[static_cast<std::size_t>(index)].Unresolves();
    if (!outer_) return;
    if (moved) outer_->SetResolved(counts_.IsResolved());
    if (periodMoved) PeriodResolvedMoved(index);
}

void VariableUnitSpace::OnUnitCreated(CompUnit& u) {
    CompSpace::OnUnitCreated(u);
    Created(u);
}
void VariableUnitSpace::OnUnitRemoved(CompUnit& u) {
    CompSpace::OnUnitRemoved(u);
    Removed(u);
}
// Tracing and branching both add to the one resolved count, and each has its own counterpart below
// that takes the unit off again.
void VariableUnitSpace::OnUnitTraced(CompUnit& u) {
    CompSpace::OnUnitTraced(u);
    Resolves(u);
}
void VariableUnitSpace::OnUnitBranched(CompUnit& u) {
    CompSpace::OnUnitBranched(u);
    Resolves(u);
}
void VariableUnitSpace::OnUnitUntraced(CompUnit& u) {
    CompSpace::OnUnitUntraced(u);
    Unresolves(u);
}
void VariableUnitSpace::OnUnitUnbranched(CompUnit& u) {
    CompSpace::OnUnitUnbranched(u);
    Unresolves(u);
}

// ---- the map

std::int32_t VariableUnitSpace::UnitMap::Count() const {
    // ContainsVariableUnit is asked first because VariableUnit would make the unit, and counting
    // must not create one.
    return Parent().Count() + (space_->ContainsVariableUnit() && space_->VariableUnit().IsCreated() ? 1 : 0);
}
// Names used by the variable's equations are looked up and made in the enclosing space; this map
// adds only the variable's own unit, in Count and the enumerators.
CompUnit* VariableUnitSpace::UnitMap::Item(const std::string& name) const { return Parent().Item(name); }
CompUnit* VariableUnitSpace::UnitMap::Item(const NamePath& path) const { return Parent().Item(path); }
bool VariableUnitSpace::UnitMap::Contains(const std::string& name) const { return Parent().Contains(name); }
CompUnit* VariableUnitSpace::UnitMap::Resolve(const std::string& name) { return Parent().Resolve(name); }
CompUnit* VariableUnitSpace::UnitMap::Resolve(const NamePath& path) { return Parent().Resolve(path); }
CompUnit* VariableUnitSpace::UnitMap::Allocate(const std::string& name) { return Parent().Allocate(name); }
CompUnitEnumeratorPtr VariableUnitSpace::UnitMap::GetSubEnumerator() const {
    CompUnit* u = space_->ContainsVariableUnit() ? &space_->VariableUnit() : nullptr;
    return std::make_shared<SingleEnumerator>(u && u->IsCreated() ? u : nullptr);
}
CompUnitEnumeratorPtr VariableUnitSpace::UnitMap::GetEnumerator() const {
    return std::make_shared<CompSpace::UnitEnumerator>(*space_);
}

// ---- units

bool VariableUnitSpace::Unit::EncodedNameBuilder(std::string& builder) const {
    builder += space_->GetResultName();
    return true;
}

void VariableUnitSpace::Unit::OnExprChanged() {
    CompSpace::Unit::OnExprChanged();
    // Tells the variable whether its unit now has a definition, after the base class has handled
    // the change.
    if (DefinedVariable* v = space_->Outer()) v->SetDefined(IsDefined());
}

void VariableUnitSpace::Unit::OnParameterChanged() {
    CompSpace::Unit::OnParameterChanged();
    // An inactive variable is left alone.
    if (DefinedVariable* v = space_->Outer(); v && v->IsActive()) v->SetArgument();
}

ComputableVariableSpace::ComputableVariableSpace(CompSpace& parent, DefinedVariable& outer)
    : VariableUnitSpace(parent, outer) {}

CompUnit& ComputableVariableSpace::VariableUnit() {
    if (!unit_) {
        // The pointer is stored before Create runs, so a request for the unit during its creation
        // gets this one instead of making a second.
        unit_ = System()->MakeUnit<Unit>(*this);
        unit_->Create();
    }
    return *unit_;
}

void ComputableVariableSpace::Unit::Create() {
    // Set before the base call, so whatever runs during creation already finds the flag on; Remove
    // likewise clears it first.
    owner_->created_ = true;
    VariableUnitSpace::Unit::Create();
}

void ComputableVariableSpace::Unit::Remove() {
    owner_->created_ = false;
    VariableUnitSpace::Unit::Remove();
}

CompExprPtr ComputableVariableSpace::Unit::GetPartialExpr(bool activated) const { return GetDefaultExpr(activated); }

// Finds the unit's copy in a sub-model: the domain's tag gives the variable domain, the variable's
// partial side resolves its copy there, and that copy supplies the unit.
CompUnit* ComputableVariableSpace::Unit::GetPartial(CompDomain& domain) {
    auto tag = domain.GetTag(&VariableDomainTag::VariableDomain);
    auto* value = dynamic_cast<const VariableDomainValue*>(tag.get());
    DefinedVariable* v = owner_->Outer();
    // Fails when the domain carries no variable domain, the variable is gone, or it has no partial
    // side.
    if (!value || !value->Value() || !v || !v->Partial())
        throw InvalidOperationException("The unit has no copy in that domain.");
    auto* copy = dynamic_cast<IUnitVariable*>(&v->Partial()->Resolve(*value->Value()));
    if (!copy) throw InvalidOperationException("The unit has no copy in that domain.");
    return copy->GetCompUnit();
}

CoherentVariableSpace::CoherentVariableSpace(CompSpace& parent, DefinedVariable& outer)
    : VariableUnitSpace(parent, outer) {}

// Makes the copy's unit on first request, storing it before Create for the same reason as the
// whole-model space.
CompUnit& CoherentVariableSpace::VariableUnit() {
    if (!unit_) {
        unit_ = System()->MakeUnit<Unit>(*this);
        unit_->Create();
    }
    return *unit_;
}

}  // namespace Tarnwell::Names::Variables
