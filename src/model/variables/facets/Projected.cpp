/*
 * Turns the model's change hooks into projector events for whoever watches the projection. An
 * object uses its own projector or one handed to it, and the projector's target says which object
 * is shown at the moment. Principal objects report members as added or removed, the others report
 * them as enabled or disabled, and then only while projected. Around each change the order is
 * fixed: -ing event, base hook, base hook, -ed event, with the member's projector target set or
 * cleared at a point that depends on which kind of object reports. Domains and the system report
 * through the system's projector.
 */
#include "model/variables/facets/Projected.h"

namespace Tarnwell::Names::Variables {

namespace {
using E = ProjectionEvent;
using R = ProjectionRangeEvent;
using P = ProjectorEvent;
}  // namespace

// Most member hooks pass the change on to the projections as they are shown: an -ing hook raises
// its event before the base behaviour, an -ed hook after it.
#define TARNWELL_RAISE_BEFORE(Class, Base, Hook, Param, Event) \
    void Class::Hook(Param x) {                                \
        RaiseIfProjected(Event, x);                            \
        Base::Hook(x);                                         \
    }
// The types of Event and x together choose the RaiseIfProjected overload, and so the projection
// that gets the event: a Variable& goes to the variable projection, a VariableArgument& to the
// argument projection, a range to the range form.
#define TARNWELL_RAISE_AFTER(Class, Base, Hook, Param, Event) \
    void Class::Hook(Param x) {                               \
        Base::Hook(x);                                        \
        RaiseIfProjected(Event, x);                           \
    }

// Arguments.

ProjectedArgument::ProjectedArgument(Variable& variable, VariableArgumentProjector* shared)
    : DefinedArgument(variable),
      own_(shared ? nullptr : std::make_unique<VariableArgumentProjector>(*this)),
      projector_(shared ? shared : own_.get()) {}

// Inclusion and exclusion raise the same IncludedChanged, after the base hook, so a listener has
// to read the state to learn which of them happened.
void ProjectedArgument::OnIncluded() {
    DefinedArgument::OnIncluded();
    if (IsProjected()) projector_->Raise(P::IncludedChanged);
}

void ProjectedArgument::OnExcluded() {
    DefinedArgument::OnExcluded();
    if (IsProjected()) projector_->Raise(P::IncludedChanged);
}

void ProjectedArgument::OnCompleteChanged() {
    DefinedArgument::OnCompleteChanged();
    if (IsProjected()) projector_->Raise(P::CompleteChanged);
}

// Variables.

ProjectedVariable::ProjectedVariable(VariableSpace* space, INamed* item, VariableProjector* shared)
    : DefinedVariable(space, item),
      own_(shared ? nullptr : std::make_unique<VariableProjector>(*this)),
      projector_(shared ? shared : own_.get()) {}

// The target is switched before the events, so a handler of ProjectedChanged already reads the new
// one. EnabledChanged follows it, and is left out when a principal variable assigns or deassigns.
void ProjectedVariable::SetArgumentProjected(VariableArgument& a, VariableArgument* to, bool enabling) {
    VariableArgumentProjector* p = a.Projector();
    p->SetProjected(to);
    p->Raise(P::ProjectedChanged);
    if (enabling) p->Raise(P::EnabledChanged);
}

// Assign and Deassign act for a principal variable, Enable and Disable for one that is not. Their
// tests exclude each other, so the hooks below can call both kinds and at most one has an effect.
void ProjectedVariable::AssignArgumentProjector(VariableArgument& a) {
    if (IsProjected() && IsPrincipal()) SetArgumentProjected(a, &a, false);
}
void ProjectedVariable::DeassignArgumentProjector(VariableArgument& a) {
    if (IsProjected() && IsPrincipal()) SetArgumentProjected(a, nullptr, false);
}
// This pair also raises EnabledChanged, as the argument is switched on or off in the projection
// and not created or destroyed there.
void ProjectedVariable::EnableArgumentProjector(VariableArgument& a) {
    if (IsProjected() && !IsPrincipal()) SetArgumentProjected(a, &a, true);
}
void ProjectedVariable::DisableArgumentProjector(VariableArgument& a) {
    if (IsProjected() && !IsPrincipal()) SetArgumentProjected(a, nullptr, true);
}

// A principal variable reports its arguments even while it is not projected; another one reports
// them just while it is, and with the copy event. An unprojected copy stays silent.
void ProjectedVariable::ArgumentHook(ProjectionEvent principal, ProjectionEvent copy, VariableArgument& a) {
    if (IsPrincipal()) projector_->OnArgumentProjector(principal, a);
    else if (IsProjected()) projector_->OnArgumentProjector(copy, a);
}

void ProjectedVariable::OnIncluded() {
    DefinedVariable::OnIncluded();
    if (IsProjected()) projector_->Raise(P::IncludedChanged);
}
void ProjectedVariable::OnExcluded() {
    DefinedVariable::OnExcluded();
    if (IsProjected()) projector_->Raise(P::IncludedChanged);
}
// As in the other state hooks, the base behaviour comes first and the event second, and without
// projection there is no event.
void ProjectedVariable::OnResolvedChanged() {
    DefinedVariable::OnResolvedChanged();
    if (IsProjected()) projector_->Raise(P::ResolvedChanged);
}
void ProjectedVariable::OnDefinedChanged() {
    DefinedVariable::OnDefinedChanged();
    if (IsProjected()) projector_->Raise(P::DefinedChanged);
}
void ProjectedVariable::OnConnectedChanged() {
    DefinedVariable::OnConnectedChanged();
    if (IsProjected()) projector_->Raise(P::ConnectedChanged);
}
void ProjectedVariable::OnReferencedChanged() {
    DefinedVariable::OnReferencedChanged();
    if (IsProjected()) projector_->Raise(P::ReferencedChanged);
}
void ProjectedVariable::OnCompleteChanged() {
    DefinedVariable::OnCompleteChanged();
    if (IsProjected()) projector_->Raise(P::CompleteChanged);
}

void ProjectedVariable::OnArgumentCompleteChanged(VariableArgument& a) {
    DefinedVariable::OnArgumentCompleteChanged(a);
    projector_->OnArgumentProjector(E::ProjectorCompleteChanged, a);
}

void ProjectedVariable::OnArgumentAdding(VariableArgument& a) {
    // For a principal the target is set before ProjectorAdding, so its handlers find the
    // argument's projector already pointing at the argument.
    AssignArgumentProjector(a);
    ArgumentHook(E::ProjectorAdding, E::ProjectorEnabling, a);
    DefinedVariable::OnArgumentAdding(a);
    // For a copy the target is set last: ProjectorEnabling is raised while the projector does not
    // yet show this argument, and ProjectorEnabled from OnArgumentAdded when it does.
    EnableArgumentProjector(a);
}
void ProjectedVariable::OnArgumentAdded(VariableArgument& a) {
    DefinedVariable::OnArgumentAdded(a);
    ArgumentHook(E::ProjectorAdded, E::ProjectorEnabled, a);
}
void ProjectedVariable::OnArgumentRemoving(VariableArgument& a) {
    // Raised before the base hook, while the argument's projector still has its target.
    ArgumentHook(E::ProjectorRemoving, E::ProjectorDisabling, a);
    DefinedVariable::OnArgumentRemoving(a);
}
void ProjectedVariable::OnArgumentRemoved(VariableArgument& a) {
    // A copy lets go of the argument before the base hook, so ProjectorDisabled finds the target
    // already cleared.
    DisableArgumentProjector(a);
    DefinedVariable::OnArgumentRemoved(a);
    ArgumentHook(E::ProjectorRemoved, E::ProjectorDisabled, a);
    // A principal lets go last, in mirror order to adding: handlers of ProjectorRemoved can still
    // reach the argument through its projector.
    DeassignArgumentProjector(a);
}
void ProjectedVariable::OnArgumentIncluding(VariableArgument& a) {
    // Including and excluding have one event each for principal and copy, so the test for
    // projection is enough and ArgumentHook is not needed.
    if (IsProjected()) projector_->OnArgumentProjector(E::ProjectorIncluding, a);
    DefinedVariable::OnArgumentIncluding(a);
}
void ProjectedVariable::OnArgumentIncluded(VariableArgument& a) {
    DefinedVariable::OnArgumentIncluded(a);
    if (IsProjected()) projector_->OnArgumentProjector(E::ProjectorIncluded, a);
}
void ProjectedVariable::OnArgumentExcluding(VariableArgument& a) {
    if (IsProjected()) projector_->OnArgumentProjector(E::ProjectorExcluding, a);
    DefinedVariable::OnArgumentExcluding(a);
}
void ProjectedVariable::OnArgumentExcluded(VariableArgument& a) {
    DefinedVariable::OnArgumentExcluded(a);
    if (IsProjected()) projector_->OnArgumentProjector(E::ProjectorExcluded, a);
}

// Spaces.

ProjectedSpace::ProjectedSpace(VariableGraph& graph, INameSpace& item, VariableSpaceProjector* shared)
    : DefinedSpace(graph, item),
      own_(shared ? nullptr : std::make_unique<VariableSpaceProjector>(*this)),
      projector_(shared ? shared : own_.get()) {}

// The same four steps as for arguments in ProjectedVariable, with the space deciding: a projected
// principal space assigns and deassigns, a projected copy enables and disables.
void ProjectedSpace::AssignVariableProjector(Variable& v) {
    if (!IsProjected() || !IsPrincipal()) return;
    v.Projector()->SetProjected(&v);
    v.Projector()->Raise(P::ProjectedChanged);
}
void ProjectedSpace::DeassignVariableProjector(Variable& v) {
    if (!IsProjected() || !IsPrincipal()) return;
    v.Projector()->SetProjected(nullptr);
    v.Projector()->Raise(P::ProjectedChanged);
}
// ProjectedChanged goes out before EnabledChanged, both after the target is set, so neither
// handler sees the old target.
void ProjectedSpace::EnableVariableProjector(Variable& v) {
    if (!IsProjected() || IsPrincipal()) return;
    v.Projector()->SetProjected(&v);
    v.Projector()->Raise(P::ProjectedChanged);
    v.Projector()->Raise(P::EnabledChanged);
}
// The target is null before either event, so handlers must be ready for a projector that shows
// nothing.
void ProjectedSpace::DisableVariableProjector(Variable& v) {
    if (!IsProjected() || IsPrincipal()) return;
    v.Projector()->SetProjected(nullptr);
    v.Projector()->Raise(P::ProjectedChanged);
    v.Projector()->Raise(P::EnabledChanged);
}

// Works in passes over the whole range, so that no handler meets a half-switched range. For
// variables a and b: both targets are set, then ProjectedChanged is raised for a and b, then
// EnabledChanged for a and b if asked for. An empty range raises nothing.
void ProjectedSpace::SetRange(VariableRange r, bool set, bool enabling) {
    for (Variable* v : r) v->Projector()->SetProjected(set ? v : nullptr);
    for (Variable* v : r) v->Projector()->Raise(P::ProjectedChanged);
    if (enabling)
        for (Variable* v : r) v->Projector()->Raise(P::EnabledChanged);
}
// The two flags of SetRange stand for the four cases: assign is true, false; deassign is false,
// false; enable is true, true; disable is false, true.
void ProjectedSpace::AssignVariableProjectorRange(VariableRange r) {
    if (IsProjected() && IsPrincipal()) SetRange(r, true, false);
}
void ProjectedSpace::DeassignVariableProjectorRange(VariableRange r) {
    if (IsProjected() && IsPrincipal()) SetRange(r, false, false);
}
void ProjectedSpace::EnableVariableProjectorRange(VariableRange r) {
    if (IsProjected() && !IsPrincipal()) SetRange(r, true, true);
}
void ProjectedSpace::DisableVariableProjectorRange(VariableRange r) {
    if (IsProjected() && !IsPrincipal()) SetRange(r, false, true);
}

// The rule of ArgumentHook for a space: a principal reports whether projected or not, a copy just
// while projected. Swapping the first two arguments would compile and tell listeners of the wrong
// kind of change.
void ProjectedSpace::Membership(ProjectionEvent principal, ProjectionEvent copy, Variable& v) {
    if (IsPrincipal()) projector_->VariableProjection().Raise(principal, v);
    else if (IsProjected()) projector_->VariableProjection().Raise(copy, v);
}
// Raises one event for the whole range, not one per variable, so a listener has to handle the
// range events as well as the single ones.
void ProjectedSpace::Membership(ProjectionRangeEvent principal, ProjectionRangeEvent copy, VariableRange r) {
    if (IsPrincipal()) projector_->VariableProjection().Raise(principal, r);
    else if (IsProjected()) projector_->VariableProjection().Raise(copy, r);
}
// Takes the same event names as for variables but sends them to the argument projection; the
// parameter type alone separates the two.
void ProjectedSpace::Membership(ProjectionEvent principal, ProjectionEvent copy, VariableArgument& a) {
    if (IsPrincipal()) projector_->ArgumentProjection().Raise(principal, a);
    else if (IsProjected()) projector_->ArgumentProjection().Raise(copy, a);
}
// For changes that principal and copy report alike. Unlike Membership, it keeps a principal silent
// too while it is not projected.
void ProjectedSpace::RaiseIfProjected(ProjectionEvent kind, Variable& v) {
    if (IsProjected()) projector_->VariableProjection().Raise(kind, v);
}
void ProjectedSpace::RaiseIfProjected(ProjectionRangeEvent kind, VariableRange r) {
    if (IsProjected()) projector_->VariableProjection().Raise(kind, r);
}
void ProjectedSpace::RaiseIfProjected(ProjectionEvent kind, VariableArgument& a) {
    if (IsProjected()) projector_->ArgumentProjection().Raise(kind, a);
}

// The space's own state goes out on its projector, while news of its members goes through the
// variable and argument projections.
void ProjectedSpace::OnIncluded() {
    DefinedSpace::OnIncluded();
    if (IsProjected()) projector_->Raise(P::IncludedChanged);
}
void ProjectedSpace::OnExcluded() {
    DefinedSpace::OnExcluded();
    if (IsProjected()) projector_->Raise(P::IncludedChanged);
}
void ProjectedSpace::OnResolvedChanged() {
    DefinedSpace::OnResolvedChanged();
    if (IsProjected()) projector_->Raise(P::ResolvedChanged);
}
void ProjectedSpace::OnDefinedChanged() {
    DefinedSpace::OnDefinedChanged();
    if (IsProjected()) projector_->Raise(P::DefinedChanged);
}
void ProjectedSpace::OnReferencedChanged() {
    DefinedSpace::OnReferencedChanged();
    if (IsProjected()) projector_->Raise(P::ReferencedChanged);
}
void ProjectedSpace::OnCompleteChanged() {
    DefinedSpace::OnCompleteChanged();
    if (IsProjected()) projector_->Raise(P::CompleteChanged);
}
// Spaces have this hook and variables do not: it tells that the space has become empty of
// variables or has stopped being so.
void ProjectedSpace::OnDegeneratedChanged() {
    DefinedSpace::OnDegeneratedChanged();
    if (IsProjected()) projector_->Raise(P::DegeneratedChanged);
}

// These tell the space's listeners that the state of one member moved, after the base hook has
// done its own work, such as the defined count in DefinedSpace.
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableResolvedChanged, Variable&, E::ProjectorResolvedChanged)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableDefinedChanged, Variable&, E::ProjectorDefinedChanged)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableConnectedChanged, Variable&, E::ProjectorConnectedChanged)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableReferencedChanged, Variable&, E::ProjectorReferencedChanged)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableCompleteChanged, Variable&, E::ProjectorCompleteChanged)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnArgumentCompleteChanged, VariableArgument&, E::ProjectorCompleteChanged)

void ProjectedSpace::OnVariableAdding(Variable& v) {
    // A principal space sets the target before ProjectorAdding, so a handler can already go from
    // the variable's projector to the variable.
    AssignVariableProjector(v);
    Membership(E::ProjectorAdding, E::ProjectorEnabling, v);
    DefinedSpace::OnVariableAdding(v);
    // A copy sets the target after the base hook, so ProjectorEnabling still precedes the switch
    // and ProjectorEnabled, raised in OnVariableAdded, follows it.
    EnableVariableProjector(v);
}
void ProjectedSpace::OnVariableAdded(Variable& v) {
    // The base hook has counted the variable before listeners hear of it, so the space's defined
    // state is up to date when they ask.
    DefinedSpace::OnVariableAdded(v);
    Membership(E::ProjectorAdded, E::ProjectorEnabled, v);
}
void ProjectedSpace::OnVariableRemoving(Variable& v) {
    // The variable is still counted and its projector still has its target, so this is the last
    // event at which handlers see it in full.
    Membership(E::ProjectorRemoving, E::ProjectorDisabling, v);
    DefinedSpace::OnVariableRemoving(v);
}
void ProjectedSpace::OnVariableRemoved(Variable& v) {
    // The order matters on both sides: a copy clears the target before the base hook and
    // ProjectorDisabled, a principal after ProjectorRemoved. Just one of the two calls acts, and
    // neither does in an unprojected space.
    DisableVariableProjector(v);
    DefinedSpace::OnVariableRemoved(v);
    Membership(E::ProjectorRemoved, E::ProjectorDisabled, v);
    DeassignVariableProjector(v);
}
void ProjectedSpace::OnVariableRangeAdding(VariableRange r) {
    // The range form keeps the order of OnVariableAdding: a principal assigns before the event, a
    // copy enables after the base hook.
    AssignVariableProjectorRange(r);
    Membership(R::ProjectorRangeAdding, R::ProjectorRangeEnabling, r);
    DefinedSpace::OnVariableRangeAdding(r);
    EnableVariableProjectorRange(r);
}
void ProjectedSpace::OnVariableRangeAdded(VariableRange r) {
    DefinedSpace::OnVariableRangeAdded(r);
    // Comes when the whole range has been counted, so a handler never sees the space with part of
    // the range.
    Membership(R::ProjectorRangeAdded, R::ProjectorRangeEnabled, r);
}
void ProjectedSpace::OnVariableRangeRemoving(VariableRange r) {
    // Raised while the projectors of the range still have their targets.
    Membership(R::ProjectorRangeRemoving, R::ProjectorRangeDisabling, r);
    DefinedSpace::OnVariableRangeRemoving(r);
}
void ProjectedSpace::OnVariableRangeRemoved(VariableRange r) {
    // Cleared here for a copy and at the end for a principal, as in OnVariableRemoved.
    DisableVariableProjectorRange(r);
    DefinedSpace::OnVariableRangeRemoved(r);
    Membership(R::ProjectorRangeRemoved, R::ProjectorRangeDisabled, r);
    DeassignVariableProjectorRange(r);
}
// Inclusion leaves the projector targets alone, since the variable stays a member of the space;
// listeners just get the event before or after the base hook.
TARNWELL_RAISE_BEFORE(ProjectedSpace, DefinedSpace, OnVariableIncluding, Variable&, E::ProjectorIncluding)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableIncluded, Variable&, E::ProjectorIncluded)
TARNWELL_RAISE_BEFORE(ProjectedSpace, DefinedSpace, OnVariableExcluding, Variable&, E::ProjectorExcluding)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableExcluded, Variable&, E::ProjectorExcluded)
TARNWELL_RAISE_BEFORE(ProjectedSpace, DefinedSpace, OnVariableRangeIncluding, VariableRange, R::ProjectorRangeIncluding)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableRangeIncluded, VariableRange, R::ProjectorRangeIncluded)
TARNWELL_RAISE_BEFORE(ProjectedSpace, DefinedSpace, OnVariableRangeExcluding, VariableRange, R::ProjectorRangeExcluding)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnVariableRangeExcluded, VariableRange, R::ProjectorRangeExcluded)
void ProjectedSpace::OnArgumentAdding(VariableArgument& a) {
    // The space passes on the arguments of its variables but does not touch their projectors;
    // ProjectedVariable sets and clears those.
    Membership(E::ProjectorAdding, E::ProjectorEnabling, a);
    DefinedSpace::OnArgumentAdding(a);
}
void ProjectedSpace::OnArgumentAdded(VariableArgument& a) {
    DefinedSpace::OnArgumentAdded(a);
    Membership(E::ProjectorAdded, E::ProjectorEnabled, a);
}
void ProjectedSpace::OnArgumentRemoving(VariableArgument& a) {
    Membership(E::ProjectorRemoving, E::ProjectorDisabling, a);
    DefinedSpace::OnArgumentRemoving(a);
}
void ProjectedSpace::OnArgumentRemoved(VariableArgument& a) {
    // Here the event is the last step for both kinds of space, as there is no target to clear.
    DefinedSpace::OnArgumentRemoved(a);
    Membership(E::ProjectorRemoved, E::ProjectorDisabled, a);
}
TARNWELL_RAISE_BEFORE(ProjectedSpace, DefinedSpace, OnArgumentIncluding, VariableArgument&, E::ProjectorIncluding)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnArgumentIncluded, VariableArgument&, E::ProjectorIncluded)
TARNWELL_RAISE_BEFORE(ProjectedSpace, DefinedSpace, OnArgumentExcluding, VariableArgument&, E::ProjectorExcluding)
TARNWELL_RAISE_AFTER(ProjectedSpace, DefinedSpace, OnArgumentExcluded, VariableArgument&, E::ProjectorExcluded)

// Graphs: member flags.

template <class Base>
void ProjectedGraph<Base>::RaiseIfProjected(SystemProjectorEvent kind) {
    // One template serves domains and the system, and both report to the projector of the system.
    // While the graph is not projected these calls do nothing, so switching between system and
    // domain changes which graph speaks.
    if (IsProjected()) SystemProjector().Raise(kind);
}
template <class Base>
void ProjectedGraph<Base>::RaiseIfProjected(ProjectionEvent kind, VariableSpace& s) {
    // The three overloads differ by member type alone, one for each projection of the system
    // projector: spaces, variables and arguments.
    if (IsProjected()) SystemProjector().SpaceProjection().Raise(kind, s);
}
template <class Base>
void ProjectedGraph<Base>::RaiseIfProjected(ProjectionEvent kind, Variable& v) {
    if (IsProjected()) SystemProjector().VariableProjection().Raise(kind, v);
}
template <class Base>
void ProjectedGraph<Base>::RaiseIfProjected(ProjectionEvent kind, VariableArgument& a) {
    if (IsProjected()) SystemProjector().ArgumentProjection().Raise(kind, a);
}

template <class Base>
void ProjectedGraph<Base>::OnResolvedChanged() {
    // Base first, so the graph's own state has settled before a listener asks for it. The same
    // holds for the four hooks that follow.
    Base::OnResolvedChanged();
    RaiseIfProjected(SystemProjectorEvent::ResolvedChanged);
}
template <class Base>
void ProjectedGraph<Base>::OnDefinedChanged() {
    // DefinedGraph calls this hook from inside its counting, when the equality of its counts has
    // flipped, so the event comes before the base part of the space hook that caused it has run.
    Base::OnDefinedChanged();
    RaiseIfProjected(SystemProjectorEvent::DefinedChanged);
}
template <class Base>
void ProjectedGraph<Base>::OnReferencedChanged() {
    Base::OnReferencedChanged();
    RaiseIfProjected(SystemProjectorEvent::ReferencedChanged);
}
template <class Base>
void ProjectedGraph<Base>::OnCompleteChanged() {
    Base::OnCompleteChanged();
    RaiseIfProjected(SystemProjectorEvent::CompleteChanged);
}
template <class Base>
void ProjectedGraph<Base>::OnDegeneratedChanged() {
    Base::OnDegeneratedChanged();
    RaiseIfProjected(SystemProjectorEvent::DegeneratedChanged);
}
template <class Base>
void ProjectedGraph<Base>::OnSpaceResolvedChanged(VariableSpace& s) {
    // From here on, the hooks report a change in one space: the base hook first updates what the
    // graph keeps about its spaces, and may raise the graph's own event before this one.
    Base::OnSpaceResolvedChanged(s);
    RaiseIfProjected(E::ProjectorResolvedChanged, s);
}
template <class Base>
void ProjectedGraph<Base>::OnSpaceDefinedChanged(VariableSpace& s) {
    // DefinedGraph counts in this call, so when a space flips the graph as well, listeners hear
    // DefinedChanged for the graph and then ProjectorDefinedChanged for the space.
    Base::OnSpaceDefinedChanged(s);
    RaiseIfProjected(E::ProjectorDefinedChanged, s);
}
template <class Base>
void ProjectedGraph<Base>::OnSpaceReferencedChanged(VariableSpace& s) {
    Base::OnSpaceReferencedChanged(s);
    RaiseIfProjected(E::ProjectorReferencedChanged, s);
}
template <class Base>
void ProjectedGraph<Base>::OnSpaceCompleteChanged(VariableSpace& s) {
    Base::OnSpaceCompleteChanged(s);
    RaiseIfProjected(E::ProjectorCompleteChanged, s);
}
template <class Base>
void ProjectedGraph<Base>::OnSpaceDegeneratedChanged(VariableSpace& s) {
    Base::OnSpaceDegeneratedChanged(s);
    RaiseIfProjected(E::ProjectorDegeneratedChanged, s);
}
template <class Base>
void ProjectedGraph<Base>::OnVariableResolvedChanged(Variable& v) {
    // Changes of a single variable go to the variable projection of the system projector, besides
    // the event that the variable's space raises on its own projector.
    Base::OnVariableResolvedChanged(v);
    RaiseIfProjected(E::ProjectorResolvedChanged, v);
}
template <class Base>
void ProjectedGraph<Base>::OnVariableDefinedChanged(Variable& v) {
    Base::OnVariableDefinedChanged(v);
    RaiseIfProjected(E::ProjectorDefinedChanged, v);
}
template <class Base>
void ProjectedGraph<Base>::OnVariableConnectedChanged(Variable& v) {
    Base::OnVariableConnectedChanged(v);
    RaiseIfProjected(E::ProjectorConnectedChanged, v);
}
template <class Base>
void ProjectedGraph<Base>::OnVariableReferencedChanged(Variable& v) {
    Base::OnVariableReferencedChanged(v);
    RaiseIfProjected(E::ProjectorReferencedChanged, v);
}
template <class Base>
void ProjectedGraph<Base>::OnVariableCompleteChanged(Variable& v) {
    Base::OnVariableCompleteChanged(v);
    RaiseIfProjected(E::ProjectorCompleteChanged, v);
}
template <class Base>
void ProjectedGraph<Base>::OnArgumentCompleteChanged(VariableArgument& a) {
    // Same path for arguments. ProjectedSystem overrides this hook and the two for spaces and
    // variables, to add events for the case that the system is not projected.
    Base::OnArgumentCompleteChanged(a);
    RaiseIfProjected(E::ProjectorCompleteChanged, a);
}

// The member templates are defined in this source, so both bases have to be instantiated here for
// their users to link.
template class ProjectedGraph<DefinedDomain>;
template class ProjectedGraph<DefinedSystem>;

// Domains.

ProjectedDomain::ProjectedDomain(VariableSystem& system, INameDomain& item)
    : ProjectedGraph(system, item), projector_(system.Projector()) {}

// Range events are added at this level; the system needs no such helpers, as it raises its range
// events without a test for projection.
void ProjectedDomain::RaiseIfProjected(ProjectionRangeEvent kind, VariableSpaceRange r) {
    if (IsProjected()) projector_->SpaceProjection().Raise(kind, r);
}
void ProjectedDomain::RaiseIfProjected(ProjectionRangeEvent kind, VariableRange r) {
    if (IsProjected()) projector_->VariableProjection().Raise(kind, r);
}

// Three passes, for the same reason as in ProjectedSpace::SetRange. EnabledChanged is raised on
// every call, since a domain enables and disables spaces and never adds them to the projection.
void ProjectedDomain::SetSpaces(VariableSpaceRange r, bool set) {
    for (VariableSpace* s : r) s->Projector()->SetProjected(set ? s : nullptr);
    for (VariableSpace* s : r) s->Projector()->Raise(P::ProjectedChanged);
    for (VariableSpace* s : r) s->Projector()->Raise(P::EnabledChanged);
}

void ProjectedDomain::OnSpaceAdding(VariableSpace& s) {
    // A domain uses the enabling and disabling events where the system uses adding and removing,
    // and just while it is projected.
    RaiseIfProjected(E::ProjectorEnabling, s);
    ProjectedGraph::OnSpaceAdding(s);
    if (!IsProjected()) return;
    // The target changes after the base hook, between ProjectorEnabling and the ProjectorEnabled
    // that OnSpaceAdded raises.
    s.Projector()->SetProjected(&s);
    s.Projector()->Raise(P::ProjectedChanged);
    s.Projector()->Raise(P::EnabledChanged);
}
// By now OnSpaceAdding has pointed the space's projector at the space, so handlers can read it
// through the projector.
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnSpaceAdded, VariableSpace&, E::ProjectorEnabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnSpaceRemoving, VariableSpace&, E::ProjectorDisabling)
void ProjectedDomain::OnSpaceRemoved(VariableSpace& s) {
    // The target goes before the base hook and ProjectorDisabled, so handlers of that event find
    // nothing behind the projector and must use the space they are given.
    if (IsProjected()) {
        s.Projector()->SetProjected(nullptr);
        s.Projector()->Raise(P::ProjectedChanged);
        s.Projector()->Raise(P::EnabledChanged);
    }
    ProjectedGraph::OnSpaceRemoved(s);
    RaiseIfProjected(E::ProjectorDisabled, s);
}
void ProjectedDomain::OnSpaceRangeAdding(VariableSpaceRange r) {
    // Same order as for a single space: event, base hook, targets.
    RaiseIfProjected(R::ProjectorRangeEnabling, r);
    ProjectedGraph::OnSpaceRangeAdding(r);
    if (IsProjected()) SetSpaces(r, true);
}
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnSpaceRangeAdded, VariableSpaceRange, R::ProjectorRangeEnabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnSpaceRangeRemoving, VariableSpaceRange, R::ProjectorRangeDisabling)
void ProjectedDomain::OnSpaceRangeRemoved(VariableSpaceRange r) {
    // All targets of the range are null before the base hook starts, and one
    // ProjectorRangeDisabled follows it.
    if (IsProjected()) SetSpaces(r, false);
    ProjectedGraph::OnSpaceRangeRemoved(r);
    RaiseIfProjected(R::ProjectorRangeDisabled, r);
}
// The hooks from here to the end of the domain switch no targets. For variables and arguments that
// is done by ProjectedSpace and ProjectedVariable; the domain passes the change on to the system
// projector, as enabling or disabling for membership and as including or excluding for inclusion.
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnSpaceIncluding, VariableSpace&, E::ProjectorIncluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnSpaceIncluded, VariableSpace&, E::ProjectorIncluded)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnSpaceExcluding, VariableSpace&, E::ProjectorExcluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnSpaceExcluded, VariableSpace&, E::ProjectorExcluded)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnSpaceRangeIncluding, VariableSpaceRange, R::ProjectorRangeIncluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnSpaceRangeIncluded, VariableSpaceRange, R::ProjectorRangeIncluded)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnSpaceRangeExcluding, VariableSpaceRange, R::ProjectorRangeExcluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnSpaceRangeExcluded, VariableSpaceRange, R::ProjectorRangeExcluded)

TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableAdding, Variable&, E::ProjectorEnabling)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableAdded, Variable&, E::ProjectorEnabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableRemoving, Variable&, E::ProjectorDisabling)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableRemoved, Variable&, E::ProjectorDisabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableRangeAdding, VariableRange, R::ProjectorRangeEnabling)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableRangeAdded, VariableRange, R::ProjectorRangeEnabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableRangeRemoving, VariableRange, R::ProjectorRangeDisabling)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableRangeRemoved, VariableRange, R::ProjectorRangeDisabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableIncluding, Variable&, E::ProjectorIncluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableIncluded, Variable&, E::ProjectorIncluded)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableExcluding, Variable&, E::ProjectorExcluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableExcluded, Variable&, E::ProjectorExcluded)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableRangeIncluding, VariableRange, R::ProjectorRangeIncluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableRangeIncluded, VariableRange, R::ProjectorRangeIncluded)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnVariableRangeExcluding, VariableRange, R::ProjectorRangeExcluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnVariableRangeExcluded, VariableRange, R::ProjectorRangeExcluded)

TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnArgumentAdding, VariableArgument&, E::ProjectorEnabling)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnArgumentAdded, VariableArgument&, E::ProjectorEnabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnArgumentRemoving, VariableArgument&, E::ProjectorDisabling)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnArgumentRemoved, VariableArgument&, E::ProjectorDisabled)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnArgumentIncluding, VariableArgument&, E::ProjectorIncluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnArgumentIncluded, VariableArgument&, E::ProjectorIncluded)
TARNWELL_RAISE_BEFORE(ProjectedDomain, ProjectedGraph, OnArgumentExcluding, VariableArgument&, E::ProjectorExcluding)
TARNWELL_RAISE_AFTER(ProjectedDomain, ProjectedGraph, OnArgumentExcluded, VariableArgument&, E::ProjectorExcluded)

// The system.

ProjectedSystem::ProjectedSystem(INameSystem& item)
    : ProjectedGraph(item), projector_(std::make_unique<VariableSystemProjector>(*this)) {}

ProjectedSystem::~ProjectedSystem() = default;

// Unlike the domain's method of this name it raises no EnabledChanged, because spaces enter and
// leave the system's projection by being added and removed.
void ProjectedSystem::SetSpaces(VariableSpaceRange r, bool set) {
    for (VariableSpace* s : r) s->Projector()->SetProjected(set ? s : nullptr);
    for (VariableSpace* s : r) s->Projector()->Raise(P::ProjectedChanged);
}

void ProjectedSystem::OnSpaceAdding(VariableSpace& s) {
    // While the system is projected the target is set before ProjectorAdding, so handlers already
    // find the space through its projector.
    if (IsProjected()) {
        s.Projector()->SetProjected(&s);
        s.Projector()->Raise(P::ProjectedChanged);
    }
    // Raised whether or not the system is projected: membership in the system is reported even
    // while a domain is shown.
    projector_->SpaceProjection().Raise(E::ProjectorAdding, s);
    ProjectedGraph::OnSpaceAdding(s);
}
void ProjectedSystem::OnSpaceAdded(VariableSpace& s) {
    ProjectedGraph::OnSpaceAdded(s);
    projector_->SpaceProjection().Raise(E::ProjectorAdded, s);
}
void ProjectedSystem::OnSpaceRemoving(VariableSpace& s) {
    // First step of the removal; the space's projector still has the target it had.
    projector_->SpaceProjection().Raise(E::ProjectorRemoving, s);
    ProjectedGraph::OnSpaceRemoving(s);
}
void ProjectedSystem::OnSpaceRemoved(VariableSpace& s) {
    ProjectedGraph::OnSpaceRemoved(s);
    // Raised before the target is cleared, the reverse of OnSpaceAdding, so a handler can still go
    // from the projector to the space.
    projector_->SpaceProjection().Raise(E::ProjectorRemoved, s);
    if (IsProjected()) {
        s.Projector()->SetProjected(nullptr);
        s.Projector()->Raise(P::ProjectedChanged);
    }
}
void ProjectedSystem::OnSpaceRangeAdding(VariableSpaceRange r) {
    // Targets for the whole range come first, then one event, then the base hook.
    if (IsProjected()) SetSpaces(r, true);
    projector_->SpaceProjection().Raise(R::ProjectorRangeAdding, r);
    ProjectedGraph::OnSpaceRangeAdding(r);
}
void ProjectedSystem::OnSpaceRangeAdded(VariableSpaceRange r) {
    ProjectedGraph::OnSpaceRangeAdded(r);
    projector_->SpaceProjection().Raise(R::ProjectorRangeAdded, r);
}
void ProjectedSystem::OnSpaceRangeRemoving(VariableSpaceRange r) {
    projector_->SpaceProjection().Raise(R::ProjectorRangeRemoving, r);
    ProjectedGraph::OnSpaceRangeRemoving(r);
}
void ProjectedSystem::OnSpaceRangeRemoved(VariableSpaceRange r) {
    ProjectedGraph::OnSpaceRangeRemoved(r);
    projector_->SpaceProjection().Raise(R::ProjectorRangeRemoved, r);
    // Last, as in OnSpaceRemoved, so ProjectorRangeRemoved handlers still reach the spaces through
    // their projectors.
    if (IsProjected()) SetSpaces(r, false);
}

void ProjectedSystem::OnVariableAdding(Variable& v) {
    // As for spaces, there is no test for projection. The system sets no target here;
    // ProjectedSpace takes care of the variable's projector.
    projector_->VariableProjection().Raise(E::ProjectorAdding, v);
    ProjectedGraph::OnVariableAdding(v);
}
void ProjectedSystem::OnVariableAdded(Variable& v) {
    ProjectedGraph::OnVariableAdded(v);
    projector_->VariableProjection().Raise(E::ProjectorAdded, v);
}
void ProjectedSystem::OnVariableRemoving(Variable& v) {
    projector_->VariableProjection().Raise(E::ProjectorRemoving, v);
    ProjectedGraph::OnVariableRemoving(v);
}
void ProjectedSystem::OnVariableRemoved(Variable& v) {
    ProjectedGraph::OnVariableRemoved(v);
    // Follows the base hook, so the graph no longer counts the variable when listeners are told.
    projector_->VariableProjection().Raise(E::ProjectorRemoved, v);
}
void ProjectedSystem::OnVariableRangeAdding(VariableRange r) {
    // A range raises one event before and one after the base hook, with the same range in both.
    projector_->VariableProjection().Raise(R::ProjectorRangeAdding, r);
    ProjectedGraph::OnVariableRangeAdding(r);
}
void ProjectedSystem::OnVariableRangeAdded(VariableRange r) {
    ProjectedGraph::OnVariableRangeAdded(r);
    projector_->VariableProjection().Raise(R::ProjectorRangeAdded, r);
}
void ProjectedSystem::OnVariableRangeRemoving(VariableRange r) {
    projector_->VariableProjection().Raise(R::ProjectorRangeRemoving, r);
    ProjectedGraph::OnVariableRangeRemoving(r);
}
void ProjectedSystem::OnVariableRangeRemoved(VariableRange r) {
    ProjectedGraph::OnVariableRangeRemoved(r);
    projector_->VariableProjection().Raise(R::ProjectorRangeRemoved, r);
}

void ProjectedSystem::OnArgumentAdding(VariableArgument& a) {
    // Arguments follow the variables' pattern: the event surrounds the base hook and the projector
    // target is left to ProjectedVariable.
    projector_->ArgumentProjection().Raise(E::ProjectorAdding, a);
    ProjectedGraph::OnArgumentAdding(a);
}
void ProjectedSystem::OnArgumentAdded(VariableArgument& a) {
    ProjectedGraph::OnArgumentAdded(a);
    projector_->ArgumentProjection().Raise(E::ProjectorAdded, a);
}
void ProjectedSystem::OnArgumentRemoving(VariableArgument& a) {
    projector_->ArgumentProjection().Raise(E::ProjectorRemoving, a);
    ProjectedGraph::OnArgumentRemoving(a);
}
void ProjectedSystem::OnArgumentRemoved(VariableArgument& a) {
    ProjectedGraph::OnArgumentRemoved(a);
    projector_->ArgumentProjection().Raise(E::ProjectorRemoved, a);
}

void ProjectedSystem::OnSpaceCompleteChanged(VariableSpace& s) {
    ProjectedGraph::OnSpaceCompleteChanged(s);
    // If the system is projected, the call above has already raised the event; if the projector
    // has a target, the object it shows reports for itself. What remains is a space shown by
    // neither, whose listeners would otherwise hear nothing.
    if (IsProjected() || s.Projector()->Projected()) return;
    // The space's own projector hears the change first, then the system's list of spaces.
    s.Projector()->Raise(P::CompleteChanged);
    projector_->SpaceProjection().Raise(E::ProjectorCompleteChanged, s);
}

void ProjectedSystem::OnVariableCompleteChanged(Variable& v) {
    ProjectedGraph::OnVariableCompleteChanged(v);
    // The same two tests as for a space, here with the target of the variable's projector, so that
    // a change already reported is not raised again.
    if (IsProjected() || v.Projector()->Projected()) return;
    v.Projector()->Raise(P::CompleteChanged);
    projector_->VariableProjection().Raise(E::ProjectorCompleteChanged, v);
    // The listeners of the variable's space are a third audience beside the variable's own and the
    // system's; a variable without a space skips them.
    if (VariableSpace* space = v.Space()) space->Projector()->VariableProjection().Raise(E::ProjectorCompleteChanged, v);
}

void ProjectedSystem::OnArgumentCompleteChanged(VariableArgument& a) {
    ProjectedGraph::OnArgumentCompleteChanged(a);
    // Stops when the system is projected or the argument's projector has a target, as for spaces
    // and variables.
    if (IsProjected() || a.Projector()->Projected()) return;
    a.Projector()->Raise(P::CompleteChanged);
    projector_->ArgumentProjection().Raise(E::ProjectorCompleteChanged, a);
    Variable& variable = a.GetVariable();
    // The argument knows its variable and the variable its space, which may be null; then the
    // space's listeners are passed over.
    if (VariableSpace* space = variable.Space())
        space->Projector()->ArgumentProjection().Raise(E::ProjectorCompleteChanged, a);
    variable.Projector()->OnArgumentProjector(E::ProjectorCompleteChanged, a);
}

void ProjectedSystem::OnDomainRemoved(VariableDomain& d) {
    ProjectedGraph::OnDomainRemoved(d);
    // The projector must not go on pointing at a domain that has left the system. Removing another
    // domain leaves the projection as it is.
    if (projector_->ProjectedDomain() == &d) projector_->SetProjectedDomain(nullptr);
}

void ProjectedSystem::OnDomainRangeRemoved(VariableDomainRange r) {
    ProjectedGraph::OnDomainRangeRemoved(r);
    for (VariableDomain* d : r)
        if (projector_->ProjectedDomain() == d) {
            projector_->SetProjectedDomain(nullptr);
            // One domain at most is projected, so after a match the rest of the range need not be
            // searched.
            break;
        }
}

#undef TARNWELL_RAISE_BEFORE
#undef TARNWELL_RAISE_AFTER

}  // namespace Tarnwell::Names::Variables
