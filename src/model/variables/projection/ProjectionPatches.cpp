/*
 * Switches a system projector from one shown domain, or the whole model, to another through a tree
 * of patches: system, spaces, then the variables and arguments of each space. Init changes
 * nothing; it records old and new elements, flag differences and the ranges of projectors being
 * enabled, disabled, included or excluded. BeginUpdate announces those ranges, PerformUpdate swaps
 * the elements, and EndUpdate raises flag changes and the closing range events. The phases must
 * run in that order, because PerformUpdate overwrites the old state that Init reads. Closing
 * events mirror the opening ones, so notifications nest like brackets.
 */
#include "model/variables/projection/ProjectionPatches.h"

#include "model/variables/collections/CopyTable.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableArgument.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/projection/VariableArgumentProjector.h"
#include "model/variables/projection/VariableProjector.h"
#include "model/variables/projection/VariableSpaceProjector.h"
#include "model/variables/projection/VariableSystemProjector.h"

namespace Tarnwell::Names::Variables {

namespace {
using E = ProjectionEvent;
using R = ProjectionRangeEvent;

// The element a projector shows in domain: the principal for the whole model, else the
// principal's copy in the domain, or nothing.
template <class T>
T* ElementIn(T& principal, VariableDomain* domain) {
    if (!domain) return &principal;
    auto* part = principal.Partial();
    // An element without a partial table has no copies, which disables its projector in any
    // domain.
    return part ? part->Item(domain) : nullptr;
}

// One flag event of a projector patch: the projector's own event, then the same projector's
// event on each of the collections that list it.
struct FlagEvent {
    unsigned flag;
    ProjectorEvent projector;
    ProjectionEvent collection;
};
constexpr FlagEvent Complete{ProjectorFlag::Complete, ProjectorEvent::CompleteChanged, E::ProjectorCompleteChanged};
constexpr FlagEvent Referenced{ProjectorFlag::Referenced, ProjectorEvent::ReferencedChanged,
                               E::ProjectorReferencedChanged};
constexpr FlagEvent Connected{ProjectorFlag::Connected, ProjectorEvent::ConnectedChanged,
                              E::ProjectorConnectedChanged};
constexpr FlagEvent Defined{ProjectorFlag::Defined, ProjectorEvent::DefinedChanged, E::ProjectorDefinedChanged};
constexpr FlagEvent Resolved{ProjectorFlag::Resolved, ProjectorEvent::ResolvedChanged, E::ProjectorResolvedChanged};
constexpr FlagEvent Degenerated{ProjectorFlag::Degenerated, ProjectorEvent::DegeneratedChanged,
                                E::ProjectorDegeneratedChanged};

// One child patch per projector of a projection, in its order, each initialised and sorted
// into the ranges.
template <class Child, class Projection, class T>
void InitChildren(Projection& projection, VariableDomain* domain, std::vector<Child>& children,
                  PatchRanges<T>& ranges) {
    // Classify adds at most one element per child to a range, so the projector count is an upper
    // bound for each of them. Children and ranges are appended to, never cleared, so a patch is
    // initialised once.
    ranges.capacity = static_cast<std::size_t>(projection.Count());
    children.reserve(ranges.capacity);
    // One captured reference keeps the callable in its small buffer: no allocation per space.
    struct Target {
        VariableDomain* domain;
        std::vector<Child>& children;
        PatchRanges<T>& ranges;
    } target{domain, children, ranges};
    projection.ForEach([&target](auto& projector) {
        target.children.emplace_back(projector, target.domain);
        Child& child = target.children.back();
        child.Init();
        // Has to follow child.Init(), which is what sets Old() and New().
        target.ranges.Classify(child.Old(), child.New());
    });
}

// Raises up to four range events on two collections, skipping empty ranges. Callers pass the
// space's collection first when opening and the system's first when closing. A patch that just
// enables some variables thus raises Enabling on space then system, and later Enabled on system
// then space.
template <class T, class Projection>
void RaiseRanges(Projection& first, Projection& second, const PatchRanges<T>& r, bool opening) {
    auto each = [&](const std::vector<T*>& range, R ing, R ed) {
        if (range.empty()) return;
        first.Raise(opening ? ing : ed, range);
        second.Raise(opening ? ing : ed, range);
    };
    // The closing branch walks the ranges backwards, so the range announced first is finished
    // last. Keep the two branches mirrored when adding a range.
    if (opening) {
        each(r.enabled, R::ProjectorRangeEnabling, R::ProjectorRangeEnabled);
        each(r.disabled, R::ProjectorRangeDisabling, R::ProjectorRangeDisabled);
        each(r.included, R::ProjectorRangeIncluding, R::ProjectorRangeIncluded);
        each(r.excluded, R::ProjectorRangeExcluding, R::ProjectorRangeExcluded);
    } else {
        each(r.excluded, R::ProjectorRangeExcluding, R::ProjectorRangeExcluded);
        each(r.included, R::ProjectorRangeIncluding, R::ProjectorRangeIncluded);
        each(r.disabled, R::ProjectorRangeDisabling, R::ProjectorRangeDisabled);
        each(r.enabled, R::ProjectorRangeEnabling, R::ProjectorRangeEnabled);
    }
}
}  // namespace

// Enabled and included ranges carry the new element, disabled and excluded ones the old. Going
// from nothing to an included copy puts that copy in both enabled and included; going from one
// included element to another touches no range, although the projected element changes.
template <class T>
void PatchRanges<T>::Classify(T* from, T* to) {
    if (!from && to) Add(enabled, to);
    if (from && !to) Add(disabled, from);
    const bool wasIncluded = from && from->IsIncluded();
    const bool isIncluded = to && to->IsIncluded();
    if (isIncluded && !wasIncluded) Add(included, to);
    if (wasIncluded && !isIncluded) Add(excluded, from);
}

// The member bodies live in this source, so a further element type needs its own instantiation
// here.
template struct PatchRanges<VariableSpace>;
template struct PatchRanges<Variable>;
template struct PatchRanges<VariableArgument>;

template <class T, class P>
void ProjectorPatch<T, P>::Init() {
    T& principal = projector_->Principal();
    old_ = projector_->Projected();
    new_ = ElementIn(principal, domain_);
    // FlagsOf takes the element as an argument, so the new flags can be computed before the
    // switch. XOR keeps the bits that differ: 0x43 (Enabled, Included, Complete) against 0x41
    // gives 0x02, and IncludedChanged alone follows.
    changed_ = P::FlagsOf(principal, old_) ^ P::FlagsOf(principal, new_);
}

template <class T, class P>
void ProjectorPatch<T, P>::PerformUpdate() {
    // The same element also means equal flags and no ranges, so such a projector stays silent
    // through the whole update.
    if (new_ == old_) return;
    // The setter raises nothing, so the event follows it and handlers read the new element.
    // Projectors later in the order still show their old ones at that moment.
    projector_->SetProjected(new_);
    projector_->Raise(ProjectorEvent::ProjectedChanged);
}

// Raised on the projector alone, since the collections learn of these changes as ranges. Included
// goes before Enabled, which completes the reverse order of the flag bits that the EndUpdate
// methods follow.
template <class T, class P>
void ProjectorPatch<T, P>::RaiseInclusion() const {
    if (changed_ & ProjectorFlag::Included) projector_->Raise(ProjectorEvent::IncludedChanged);
    if (changed_ & ProjectorFlag::Enabled) projector_->Raise(ProjectorEvent::EnabledChanged);
}

template class ProjectorPatch<VariableSpace, VariableSpaceProjector>;
template class ProjectorPatch<Variable, VariableProjector>;
template class ProjectorPatch<VariableArgument, VariableArgumentProjector>;

// Arguments.

void VariableArgumentProjectorPatch::EndUpdate(VariableSystemProjector& system, VariableSpaceProjector& space) {
    VariableArgument& principal = projector_->Principal();
    // Completeness is the one flag handled here besides inclusion. The event travels from the
    // system's collection to the space's and finally to the projector of the variable that owns
    // the argument.
    if (changed_ & ProjectorFlag::Complete) {
        projector_->Raise(ProjectorEvent::CompleteChanged);
        system.ArgumentProjection().Raise(E::ProjectorCompleteChanged, principal);
        space.ArgumentProjection().Raise(E::ProjectorCompleteChanged, principal);
        principal.GetVariable().Projector()->OnArgumentProjector(E::ProjectorCompleteChanged, principal);
    }
    RaiseInclusion();
}

void VariableArgumentProjectionPatch::Init() {
    InitChildren(owner_->ArgumentProjection(), domain_, children_, ranges_);
}

void VariableArgumentProjectionPatch::BeginUpdate(VariableSystemProjector& system) {
    // Arguments have a third audience, the projectors of their variables, which RaiseRanges with
    // its two collections does not cover. Opening goes from variable to space to system.
    auto each = [&](const std::vector<VariableArgument*>& range, E single, R ing) {
        if (range.empty()) return;
        VariableProjector::CallArgumentProjectorRange(single, range);
        owner_->ArgumentProjection().Raise(ing, range);
        system.ArgumentProjection().Raise(ing, range);
    };
    each(ranges_.enabled, E::ProjectorEnabling, R::ProjectorRangeEnabling);
    each(ranges_.disabled, E::ProjectorDisabling, R::ProjectorRangeDisabling);
    each(ranges_.included, E::ProjectorIncluding, R::ProjectorRangeIncluding);
    each(ranges_.excluded, E::ProjectorExcluding, R::ProjectorRangeExcluding);
}

void VariableArgumentProjectionPatch::PerformUpdate() {
    for (auto& c : children_) c.PerformUpdate();
}

void VariableArgumentProjectionPatch::EndUpdate(VariableSystemProjector& system) {
    // Flag events come before the closing ranges, when PerformUpdate has already switched all the
    // elements.
    for (auto& c : children_) c.EndUpdate(system, *owner_);
    auto each = [&](const std::vector<VariableArgument*>& range, E single, R ed) {
        if (range.empty()) return;
        system.ArgumentProjection().Raise(ed, range);
        owner_->ArgumentProjection().Raise(ed, range);
        VariableProjector::CallArgumentProjectorRange(single, range);
    };
    // Reverses both the range order and the audience order of BeginUpdate: system, space, then
    // variable.
    each(ranges_.excluded, E::ProjectorExcluded, R::ProjectorRangeExcluded);
    each(ranges_.included, E::ProjectorIncluded, R::ProjectorRangeIncluded);
    each(ranges_.disabled, E::ProjectorDisabled, R::ProjectorRangeDisabled);
    each(ranges_.enabled, E::ProjectorEnabled, R::ProjectorRangeEnabled);
}

// Variables.

void VariableProjectorPatch::EndUpdate(VariableSystemProjector& system, VariableSpaceProjector& space) {
    Variable& principal = projector_->Principal();
    // The list order is the order of the events, from the highest flag bit down. The collections
    // are told with the principal, whichever element is shown now.
    for (const FlagEvent& f : {Complete, Referenced, Connected, Defined, Resolved}) {
        if (!(changed_ & f.flag)) continue;
        projector_->Raise(f.projector);
        system.VariableProjection().Raise(f.collection, principal);
        space.VariableProjection().Raise(f.collection, principal);
    }
    RaiseInclusion();
}

void VariableProjectionPatch::Init() {
    InitChildren(owner_->VariableProjection(), domain_, children_, ranges_);
}

void VariableProjectionPatch::BeginUpdate(VariableSystemProjector& system) {
    RaiseRanges(owner_->VariableProjection(), system.VariableProjection(), ranges_, true);
}

void VariableProjectionPatch::PerformUpdate() {
    for (auto& c : children_) c.PerformUpdate();
}

void VariableProjectionPatch::EndUpdate(VariableSystemProjector& system) {
    for (auto& c : children_) c.EndUpdate(system, *owner_);
    RaiseRanges(system.VariableProjection(), owner_->VariableProjection(), ranges_, false);
}

// Spaces.

void VariableSpaceProjectorPatch::Init() {
    // The base step fills in the space's own elements and flags; the two nested patches then do
    // the same for its variables and arguments, so a single pass over the spaces prepares the
    // whole tree.
    ProjectorPatch::Init();
    variables_.Init();
    arguments_.Init();
}

void VariableSpaceProjectorPatch::BeginUpdate(VariableSystemProjector& system) {
    variables_.BeginUpdate(system);
    arguments_.BeginUpdate(system);
}

void VariableSpaceProjectorPatch::PerformUpdate() {
    // The space switches before its contents: a handler of a variable's ProjectedChanged finds the
    // space already switched, while a handler of the space's own event still finds the old
    // variables.
    ProjectorPatch::PerformUpdate();
    variables_.PerformUpdate();
    arguments_.PerformUpdate();
}

void VariableSpaceProjectorPatch::EndUpdate(VariableSystemProjector& system) {
    // Contents are closed before the space reports its own flags, so its handlers run after the
    // variable and argument events.
    variables_.EndUpdate(system);
    arguments_.EndUpdate(system);
    VariableSpace& principal = projector_->Principal();
    // Spaces report Degenerated, which variables do not, and have no Connected event. Their
    // collection events go to the system's space projection alone.
    for (const FlagEvent& f : {Degenerated, Complete, Referenced, Defined, Resolved}) {
        if (!(changed_ & f.flag)) continue;
        projector_->Raise(f.projector);
        system.SpaceProjection().Raise(f.collection, principal);
    }
    RaiseInclusion();
}

void VariableSpaceProjectionPatch::Init() {
    InitChildren(owner_->SpaceProjection(), domain_, children_, ranges_);
}

void VariableSpaceProjectionPatch::BeginUpdate() {
    VariableSpaceProjection& spaces = owner_->SpaceProjection();
    auto each = [&](const std::vector<VariableSpace*>& range, R ing) {
        if (!range.empty()) spaces.Raise(ing, range);
    };
    each(ranges_.enabled, R::ProjectorRangeEnabling);
    each(ranges_.disabled, R::ProjectorRangeDisabling);
    each(ranges_.included, R::ProjectorRangeIncluding);
    each(ranges_.excluded, R::ProjectorRangeExcluding);
    // Space ranges open before anything inside the spaces; EndUpdate closes the contents first and
    // the space ranges last.
    for (auto& c : children_) c.BeginUpdate(*owner_);
}

void VariableSpaceProjectionPatch::PerformUpdate() {
    for (auto& c : children_) c.PerformUpdate();
}

void VariableSpaceProjectionPatch::EndUpdate() {
    for (auto& c : children_) c.EndUpdate(*owner_);
    VariableSpaceProjection& spaces = owner_->SpaceProjection();
    auto each = [&](const std::vector<VariableSpace*>& range, R ed) {
        if (!range.empty()) spaces.Raise(ed, range);
    };
    each(ranges_.excluded, R::ProjectorRangeExcluded);
    each(ranges_.included, R::ProjectorRangeIncluded);
    each(ranges_.disabled, R::ProjectorRangeDisabled);
    each(ranges_.enabled, R::ProjectorRangeEnabled);
}

// The system.

void VariableSystemProjectorPatch::Init() {
    // Both graphs are captured while the projector still has its old domain_, because
    // PerformUpdate replaces it.
    oldGraph_ = &projector_->ShownGraph();
    // The cast gives both branches a common pointer type; a domain and a system pointer would not
    // convert to each other.
    newGraph_ = domain_ ? static_cast<VariableGraph*>(domain_) : &projector_->System();
    const VariableGraph& a = *oldGraph_;
    const VariableGraph& b = *newGraph_;
    // The comparisons are kept as results, and EndUpdate does not read the graphs again. If both
    // are the same graph, they all come out false and the system raises no flag event.
    resolvedChanged_ = a.IsResolved() != b.IsResolved();
    definedChanged_ = a.IsDefined() != b.IsDefined();
    referencedChanged_ = a.IsReferenced() != b.IsReferenced();
    completeChanged_ = a.IsComplete() != b.IsComplete();
    degeneratedChanged_ = a.IsDegenerated() != b.IsDegenerated();
    spaces_.Init();
}

void VariableSystemProjectorPatch::PerformUpdate() {
    if (domain_ != projector_->domain_) {
        // Stored before the event, so handlers see the new domain, although the space projectors
        // keep their old elements until spaces_.PerformUpdate() below.
        projector_->domain_ = domain_;
        projector_->Raise(SystemProjectorEvent::ProjectedDomainChanged);
    }
    spaces_.PerformUpdate();
}

void VariableSystemProjectorPatch::EndUpdate() {
    // The system's own flags come last, after the spaces and their contents have finished
    // reporting.
    spaces_.EndUpdate();
    if (degeneratedChanged_) projector_->Raise(SystemProjectorEvent::DegeneratedChanged);
    if (completeChanged_) projector_->Raise(SystemProjectorEvent::CompleteChanged);
    if (referencedChanged_) projector_->Raise(SystemProjectorEvent::ReferencedChanged);
    if (definedChanged_) projector_->Raise(SystemProjectorEvent::DefinedChanged);
    if (resolvedChanged_) projector_->Raise(SystemProjectorEvent::ResolvedChanged);
}

}  // namespace Tarnwell::Names::Variables
