/*
 * Keeps counts of all, resolved and defined units and compares them around each change, so that a
 * graph-wide truth is announced when it flips, without a scan of the units. The unit hooks call
 * the base first, so handlers of a unit's event still see the old counts. An empty graph counts as
 * resolved and defined.
 */
#include "CompGraph.h"

#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations {

void CompGraph::SetModified(bool modified) {
    if (modified_ == modified) return;
    modified_ = modified;
    OnGraphModifiedChanged(*this);
}

CompTagPtr CompGraph::GetTag(const void*) const { return nullptr; }

void CompGraph::OnUnitCreated(CompUnit& u) {
    CompModel::OnUnitCreated(u);
    std::int32_t old = totalCount_++;
    if (u.IsDefined()) ++definedCount_;
    else if (definedCount_ == old) OnGraphDefinedChanged(*this);
    // A new unit is not yet counted as resolved: 3 of 3 becomes 3 of 4, and old is still 3, so the
    // flip is raised.
    if (resolvedCount_ == old) OnGraphResolvedChanged(*this);
    MarkModified();
}

void CompGraph::OnUnitRemoved(CompUnit& u) {
    CompModel::OnUnitRemoved(u);
    --totalCount_;
    if (u.IsDefined()) --definedCount_;
    else if (definedCount_ == totalCount_) OnGraphDefinedChanged(*this);
    // The resolved count is not lowered here, so the unit must have been untraced or unbranched
    // before. With 3 of 4 resolved, removing the unresolved one leaves 3 of 3 and raises the flip.
    if (resolvedCount_ == totalCount_) OnGraphResolvedChanged(*this);
    MarkModified();
}

void CompGraph::ResolvedGrows() {
    if (++resolvedCount_ == totalCount_) OnGraphResolvedChanged(*this);
}

void CompGraph::ResolvedShrinks() {
    // Compares the count before the decrement: 4 of 4 falling to 3 is a flip, 3 falling to 2 is
    // not.
    if (resolvedCount_-- == totalCount_) OnGraphResolvedChanged(*this);
}

void CompGraph::OnUnitTraced(CompUnit& u) {
    CompModel::OnUnitTraced(u);
    ResolvedGrows();
}

void CompGraph::OnUnitBranched(CompUnit& u) {
    CompModel::OnUnitBranched(u);
    ResolvedGrows();
}

void CompGraph::OnUnitUntraced(CompUnit& u) {
    CompModel::OnUnitUntraced(u);
    ResolvedShrinks();
}

void CompGraph::OnUnitUnbranched(CompUnit& u) {
    CompModel::OnUnitUnbranched(u);
    ResolvedShrinks();
}

void CompGraph::OnUnitExprChanging(CompUnit& u) {
    CompModel::OnUnitExprChanging(u);
    // Takes the unit out of the defined count until OnUnitExprChanged asks again, so in a fully
    // defined graph a unit that stays defined raises the event twice. Units not yet created are
    // left to OnUnitCreated.
    if (u.IsDefined() && u.IsCreated() && definedCount_-- == totalCount_) OnGraphDefinedChanged(*this);
}

void CompGraph::OnUnitExprChanged(CompUnit& u) {
    CompModel::OnUnitExprChanged(u);
    if (u.IsDefined() && u.IsCreated() && ++definedCount_ == totalCount_) OnGraphDefinedChanged(*this);
    MarkModified();
}

namespace {
class ProjectionEnumerator final : public CompUnitEnumerator {
public:
    ProjectionEnumerator(CompUnitEnumeratorPtr inner, bool resolved) : inner_(std::move(inner)), resolved_(resolved) {}
    bool MoveNext() override {
        while (inner_->MoveNext())
            if (inner_->Current()->IsResolved() == resolved_) return true;
        return false;
    }
    CompUnit* Current() const override { return inner_->Current(); }

private:
    CompUnitEnumeratorPtr inner_;
    bool resolved_;
};
}  // namespace

std::int32_t CompGraph::UnitProjection::Count() const {
    return resolved_ ? graph_->resolvedCount_ : graph_->totalCount_ - graph_->resolvedCount_;
}

CompUnitEnumeratorPtr CompGraph::UnitProjection::GetEnumerator() const {
    return std::make_shared<ProjectionEnumerator>(graph_->Units().GetEnumerator(), resolved_);
}

}  // namespace Tarnwell::Lang::Computations
