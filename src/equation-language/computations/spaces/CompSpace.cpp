/*
 * Keeps the tree of spaces and carries events through it. A space takes its domain and system from
 * its parent and works out its caching, timing and index once, on first use, after its parent's. A
 * unit event is raised as the unit's own event first, then handed to the system, the domain and
 * each space from the unit's home up to the root. A space event climbs the spaces first, then
 * reaches the domain and last the system. Text and unit enumeration follow the same parent chain.
 */
#include "CompSpace.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "AppendantSpace.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "model/names/NamePath.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

// A path is looked up by its text, so a path and a string with the same text lead to the same
// unit.
CompUnit* CompUnitMap::Item(const Names::NamePath& path) const { return Item(path.ToString()); }
CompUnit* CompUnitMap::Resolve(const Names::NamePath& path) { return Resolve(path.ToString()); }

// A space made without an explicit owner owns itself. Each constructor sets owner_ to a space,
// which lets GetInitial and GetPartial dereference it without a check.
CompSpace::CompSpace(CompSpace& parent)
    : domain_(parent.domain_), system_(parent.system_), parent_(&parent), owner_(this) {}

CompSpace::CompSpace(CompSpace& parent, CompSpace& owner)
    : domain_(parent.domain_), system_(parent.system_), parent_(&parent), owner_(&owner) {}

// The null parent marks the root and ends every walk up the chain.
CompSpace::CompSpace(CompDomain& domain) : domain_(&domain), system_(&domain.System()), parent_(nullptr), owner_(this) {}

// From the outermost space that is not initialised yet down to this one, each once. Every new
// unit asks; a chain is as deep as its constructs nest, which the compiler already walks
// recursively, so the walk up needs no list of its own.
void CompSpace::Initialize() {
    if (initialized_) return;
    // The parent goes first because its timing_ and index_ are read below as plain fields, which
    // hold only their defaults until it is initialised.
    if (parent_) parent_->Initialize();
    // Caching is not merged with the parent's; a space that wants the parent's value, such as
    // InitSpace, asks for it in GetCaching.
    caching_ = GetCaching();
    if (parent_) {
        // Timing can only rise on the way down: a space of timing 2 under a parent of timing 3
        // gets 3, and one of timing 0 under a parent of timing 1 gets 1.
        timing_ = std::max(parent_->timing_, GetTiming());
        index_ = AggregateIndex(parent_->index_, GetIndex());
    } else {
        timing_ = GetTiming();
        index_ = GetIndex();
    }
    // Set last, so that when AggregateIndex throws the space stays uninitialised and the next call
    // tries again.
    initialized_ = true;
}

// The value is fixed by the first call; a later change in what GetCaching returns is not picked
// up. Timing and Index work the same way.
std::int32_t CompSpace::Caching() {
    Initialize();
    return caching_;
}

std::int32_t CompSpace::Timing() {
    Initialize();
    return timing_;
}

const CompIndex* CompSpace::Index() {
    Initialize();
    return index_;
}

// A missing index on one side yields the other, and the same index on both sides is kept.
// Otherwise inner must name outer as its direct parent: an inner index whose grandparent is outer
// throws, although AbstractIndex::Derives would accept it.
const CompIndex* CompSpace::AggregateIndex(const CompIndex* outer, const CompIndex* inner) {
    if (!outer) return inner;
    if (!inner || inner == outer) return outer;
    if (inner->Parent() == outer) return inner;
    throw std::domain_error("Overflow or underflow in the arithmetic operation.");
}

// The new space lies under this one but belongs to this space's owner, not to this space itself.
CompSpace* CompSpace::GetInitial(CompUnit& unit) {
    CompSpace* space = system_->MakeSpace<Spaces::InitSpace>(*this, *owner_, unit.Name());
    space->MarkReclaimable();
    return space;
}

CompSpace* CompSpace::GetPartial(CompUnit& unit, CompDomain& domain) {
    // The copy's space hangs under the root of the other domain, so it takes nothing from this
    // space's timing or index. A unit numbered 7 gives the name "(partial-7)".
    CompSpace& root = domain.RootSpace();
    // One copy's space: a copy once collected is never asked for again (a new one is made), so
    // the space goes with it, as an initial companion's does.
    CompSpace* space = system_->MakeSpace<Spaces::PartialSpace>(
        root, *root.Owner(), "(partial-" + NumberText::ToString(unit.Number()) + ")");
    space->MarkReclaimable();
    return space;
}

void CompSpace::ToStringBuilder(std::string& builder) const {
    // Outermost first; the chain is a few spaces deep, so recursion costs less than a list.
    if (!parent_) {
        // The root's own name is not written; the domain's text stands in its place.
        domain_->ToStringBuilder(builder);
        return;
    }
    parent_->ToStringBuilder(builder);
    // The dot is added only after existing text: if the domain writes nothing, spaces a and b give
    // "a.b" and not ".a.b".
    if (!builder.empty()) builder += '.';
    builder += Name();
}

std::string CompSpace::ToString() const {
    std::string text;
    ToStringBuilder(text);
    return text;
}

bool CompSpace::IsDescendantOf(const CompSpace& space) const {
    // The walk starts at the parent, so a space is not its own descendant.
    for (const CompSpace* s = parent_; s; s = s->parent_)
        if (s == &space) return true;
    return false;
}

bool CompSpace::IsNestedTransactSubSpace() const {
    // A transact space answers false even when it lies inside another one; only the other spaces
    // below a transact space count.
    if (IsTransactSpace()) return false;
    for (const CompSpace* s = parent_; s; s = s->parent_)
        if (s->IsTransactSpace()) return true;
    return false;
}

// ---- space events

void CompSpace::OnSpaceNameChanging(CompSpace& s) {
    // The sender is the space whose handlers run, while s is the space the event is about, which
    // may be a descendant of the sender.
    CompUnitChannel::Invoke(channel_, CompUnitEvent::SpaceNameChanging, this, s);
}
void CompSpace::OnSpaceNameChanged(CompSpace& s) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::SpaceNameChanged, this, s);
}
void CompSpace::OnSpaceOperationStarted(CompSpace& s) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::SpaceOperationStarted, this, s);
}
void CompSpace::OnSpaceOperationCreated(CompSpace& s, const CompOperationPtr& op) {
    // Handlers get the operation by reference, so op must not be null.
    CompUnitChannel::Invoke(channel_, CompUnitEvent::SpaceOperationCreated, this, s, *op);
}
void CompSpace::OnSpaceOperationCompleted(CompSpace& s) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::SpaceOperationCompleted, this, s);
}

template <typename F>
void CompSpace::Relay(F&& f) {
    // Runs from this space to the root. The parent is read after f returns, so a handler must not
    // free the space it is called on.
    for (CompSpace* s = this; s; s = s->parent_) f(*s);
}

void CompSpace::CallNameChanging() {
    // Each ancestor's hook receives the space that changes, not the ancestor itself. The system
    // comes last here, whereas Spread tells it before the domain.
    Relay([this](CompSpace& s) { s.OnSpaceNameChanging(*this); });
    domain_->OnSpaceNameChanging(*this);
    system_->OnSpaceNameChanging(*this);
}
void CompSpace::CallNameChanged() {
    Relay([this](CompSpace& s) { s.OnSpaceNameChanged(*this); });
    domain_->OnSpaceNameChanged(*this);
    system_->OnSpaceNameChanged(*this);
}
void CompSpace::CallOperationStarted() {
    Relay([this](CompSpace& s) { s.OnSpaceOperationStarted(*this); });
    domain_->OnSpaceOperationStarted(*this);
    system_->OnSpaceOperationStarted(*this);
}
void CompSpace::CallOperationCreated(const CompOperationPtr& op) {
    Relay([&](CompSpace& s) { s.OnSpaceOperationCreated(*this, op); });
    domain_->OnSpaceOperationCreated(*this, op);
    system_->OnSpaceOperationCreated(*this, op);
}
void CompSpace::CallOperationCompleted() {
    Relay([this](CompSpace& s) { s.OnSpaceOperationCompleted(*this); });
    domain_->OnSpaceOperationCompleted(*this);
    system_->OnSpaceOperationCompleted(*this);
}

// ---- unit events relayed by the space

#define TARNWELL_SPACE_UNIT_HOOK(HOOK, EVENT) \
    void CompSpace::HOOK(CompUnit& u) { CompUnitChannel::Invoke(channel_, CompUnitEvent::EVENT, this, u); }
// Defines one relay for each hook in the shared list, so a hook added there gets its body here.
TARNWELL_COMP_UNIT_HOOKS(TARNWELL_SPACE_UNIT_HOOK)
#undef TARNWELL_SPACE_UNIT_HOOK

// A space hands both units on in the order of the hook.
#define TARNWELL_SPACE_PAIR_HOOK(HOOK, EVENT, SUBJECT)                               \
    void CompSpace::HOOK(CompUnit& first, CompUnit& second) {                        \
        CompUnitChannel::Invoke(channel_, CompUnitEvent::EVENT, this, first, second); \
    }
TARNWELL_COMP_UNIT_PAIR_HOOKS(TARNWELL_SPACE_PAIR_HOOK)
#undef TARNWELL_SPACE_PAIR_HOOK

void CompSpace::OnUnitTagChanging(CompUnit& u, const CompTagPtr& tag) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::TagChanging, this, u, tag);
}
void CompSpace::OnUnitTagChanged(CompUnit& u, const CompTagPtr& tag) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::TagChanged, this, u, tag);
}
void CompSpace::OnUnitOperationCreated(CompUnit& u, const CompOperationPtr& op) {
    // The tag events pass their pointer on as it is, but the operation is dereferenced and so must
    // not be null.
    CompUnitChannel::Invoke(channel_, CompUnitEvent::OperationCreated, this, u, *op);
}

// ---- the unit base of spaces

void CompSpace::Unit::ToStringBuilder(std::string& builder) const {
    CompSpace* space = Space();
    // A unit without a space has no path. The text is assigned and not appended, so whatever
    // builder held is replaced.
    if (!space) {
        builder = "(removed)";
        return;
    }
    space->ToStringBuilder(builder);
    if (!builder.empty()) builder += '.';
    builder += Name();
}

namespace {
// The unit's own event is raised by the caller; then the system, the domain and the space chain.
template <typename G, typename S>
void Spread(CompUnit& u, G&& graph, S&& space) {
    // All three receivers are read before the first hook runs, so a hook that changes the unit's
    // place does not redirect the rest of the event. The system and the domain are dereferenced
    // unchecked: the unit must still have both.
    CompSystem* system = u.System();
    CompDomain* domain = u.Domain();
    CompSpace* home = u.Space();
    // Both models arrive as CompModel&; the flag tells the callback which one is the system.
    graph(static_cast<CompModel&>(*system), true);
    graph(static_cast<CompModel&>(*domain), false);
    for (CompSpace* s = home; s; s = s->Parent()) space(*s);
}
}  // namespace

// For example, OnLevelChanged raises LevelChanged on the unit's channel, then calls
// OnUnitLevelChanged on the system, the domain and each space up to the root.
#define TARNWELL_UNIT_HOOK(HOOK, KEY, MODEL_HOOK, SPACE_HOOK)                                 \
    void CompSpace::Unit::HOOK() {                                                            \
        CompUnitChannel::Invoke(Channel(), CompUnitEvent::KEY, this, *this);                  \
        Spread(                                                                               \
            *this, [this](CompModel& m, bool) { m.MODEL_HOOK(*this); },                      \
            [this](CompSpace& s) { s.SPACE_HOOK(*this); });                                   \
    }
// Only hooks that carry nothing but the unit, and treat the system like the other receivers, fit
// this form; the rest are written out below.
TARNWELL_UNIT_HOOK(OnCreated, Created, OnUnitCreated, OnUnitCreated)
TARNWELL_UNIT_HOOK(OnLevelChanging, LevelChanging, OnUnitLevelChanging, OnUnitLevelChanging)
TARNWELL_UNIT_HOOK(OnLevelChanged, LevelChanged, OnUnitLevelChanged, OnUnitLevelChanged)
TARNWELL_UNIT_HOOK(OnSignalChanging, SignalChanging, OnUnitSignalChanging, OnUnitSignalChanging)
TARNWELL_UNIT_HOOK(OnSignalChanged, SignalChanged, OnUnitSignalChanged, OnUnitSignalChanged)
TARNWELL_UNIT_HOOK(OnCounterChanging, CounterChanging, OnUnitCounterChanging, OnUnitCounterChanging)
TARNWELL_UNIT_HOOK(OnTraced, Traced, OnUnitTraced, OnUnitTraced)
TARNWELL_UNIT_HOOK(OnRetraced, Retraced, OnUnitRetraced, OnUnitRetraced)
TARNWELL_UNIT_HOOK(OnUntraced, Untraced, OnUnitUntraced, OnUnitUntraced)
TARNWELL_UNIT_HOOK(OnBranched, Branched, OnUnitBranched, OnUnitBranched)
TARNWELL_UNIT_HOOK(OnUnbranched, Unbranched, OnUnitUnbranched, OnUnitUnbranched)
TARNWELL_UNIT_HOOK(OnExprChanging, ExprChanging, OnUnitExprChanging, OnUnitExprChanging)
TARNWELL_UNIT_HOOK(OnExprChanged, ExprChanged, OnUnitExprChanged, OnUnitExprChanged)
TARNWELL_UNIT_HOOK(OnParameterChanging, ParameterChanging, OnUnitParameterChanging, OnUnitParameterChanging)
TARNWELL_UNIT_HOOK(OnParameterChanged, ParameterChanged, OnUnitParameterChanged, OnUnitParameterChanged)
TARNWELL_UNIT_HOOK(OnNameChanging, NameChanging, OnUnitNameChanging, OnUnitNameChanging)
TARNWELL_UNIT_HOOK(OnNameChanged, NameChanged, OnUnitNameChanged, OnUnitNameChanged)
TARNWELL_UNIT_HOOK(OnOperationStarted, OperationStarted, OnUnitOperationStarted, OnUnitOperationStarted)
TARNWELL_UNIT_HOOK(OnOperationCompleted, OperationCompleted, OnUnitOperationCompleted, OnUnitOperationCompleted)
#undef TARNWELL_UNIT_HOOK

void CompSpace::Unit::OnRemoved() {
    // The unit's own event goes through RaiseRemoved instead of straight to the channel, which is
    // why removal has its own body. It must run while the unit still has its system and domain.
    RaiseRemoved();
    Spread(
        *this, [this](CompModel& m, bool) { m.OnUnitRemoved(*this); }, [this](CompSpace& s) { s.OnUnitRemoved(*this); });
}

void CompSpace::Unit::OnCounterChanged() {
    CompUnitChannel::Invoke(Channel(), CompUnitEvent::CounterChanged, this, *this);
    Spread(
        *this,
        [this](CompModel& m, bool isSystem) {
            // The system is entered through CallUnitCounterChanged, not through the plain hook
            // that the domain gets. The downcast holds only because Spread sets the flag for the
            // system alone. Removed links and removed children are routed the same way.
            if (isSystem) static_cast<CompSystem&>(m).CallUnitCounterChanged(*this);
            else m.OnUnitCounterChanged(*this);
        },
        [this](CompSpace& s) { s.OnUnitCounterChanged(*this); });
}

void CompSpace::Unit::OnTagChanging(const CompTagPtr& tag) {
    CompUnitChannel::Invoke(Channel(), CompUnitEvent::TagChanging, this, *this, tag);
    Spread(
        *this, [&](CompModel& m, bool) { m.OnUnitTagChanging(*this, tag); },
        [&](CompSpace& s) { s.OnUnitTagChanging(*this, tag); });
}

void CompSpace::Unit::OnTagChanged(const CompTagPtr& tag) {
    // As with removal, the unit's own event has a separate raising method; the system, domain and
    // spaces are told afterwards.
    RaiseTagChanged(tag);
    Spread(
        *this, [&](CompModel& m, bool) { m.OnUnitTagChanged(*this, tag); },
        [&](CompSpace& s) { s.OnUnitTagChanged(*this, tag); });
}

void CompSpace::Unit::OnInputAdded(CompUnit& input) {
    // The link is given as source, then target: input comes first and this unit second. The event
    // is raised on the target's channel and climbs the target's spaces, so the spaces of an input
    // that lives elsewhere are not told by this call.
    CompUnitChannel::Invoke(Channel(), CompUnitEvent::LinkAdded, this, input, *this);
    Spread(
        *this, [&](CompModel& m, bool) { m.OnUnitLinkAdded(input, *this); },
        [&](CompSpace& s) { s.OnUnitLinkAdded(input, *this); });
}

void CompSpace::Unit::OnInputRemoved(CompUnit& input) {
    CompUnitChannel::Invoke(Channel(), CompUnitEvent::LinkRemoved, this, input, *this);
    Spread(
        *this,
        [&](CompModel& m, bool isSystem) {
            if (isSystem) static_cast<CompSystem&>(m).CallUnitLinkRemoved(input, *this);
            else m.OnUnitLinkRemoved(input, *this);
        },
        [&](CompSpace& s) { s.OnUnitLinkRemoved(input, *this); });
}

void CompSpace::Unit::OnChildAdded(CompUnit& child) {
    // Here this unit, the parent, comes first and the child second, the reverse of the link
    // events. Handlers must not assume that the first unit is always the other one.
    CompUnitChannel::Invoke(Channel(), CompUnitEvent::ChildAdded, this, *this, child);
    Spread(
        *this, [&](CompModel& m, bool) { m.OnUnitChildAdded(*this, child); },
        [&](CompSpace& s) { s.OnUnitChildAdded(*this, child); });
}

void CompSpace::Unit::OnChildRemoved(CompUnit& child) {
    CompUnitChannel::Invoke(Channel(), CompUnitEvent::ChildRemoved, this, *this, child);
    Spread(
        *this,
        [&](CompModel& m, bool isSystem) {
            if (isSystem) static_cast<CompSystem&>(m).CallUnitChildRemoved(*this, child);
            else m.OnUnitChildRemoved(*this, child);
        },
        [&](CompSpace& s) { s.OnUnitChildRemoved(*this, child); });
}

// The event is about this unit and its copy, but it travels only through this unit's system,
// domain and spaces, not through the domain or spaces of the copy. One hook name serves both
// models and spaces.
#define TARNWELL_PARTIAL_HOOK(HOOK, KEY, MODEL_HOOK)                                   \
    void CompSpace::Unit::HOOK(CompUnit& partial) {                                    \
        CompUnitChannel::Invoke(Channel(), CompUnitEvent::KEY, this, *this, partial);  \
        Spread(                                                                        \
            *this, [&](CompModel& m, bool) { m.MODEL_HOOK(*this, partial); },          \
            [&](CompSpace& s) { s.MODEL_HOOK(*this, partial); });                      \
    }
TARNWELL_PARTIAL_HOOK(OnPartialAdded, PartialAdded, OnUnitPartialAdded)
TARNWELL_PARTIAL_HOOK(OnPartialRemoved, PartialRemoved, OnUnitPartialRemoved)
TARNWELL_PARTIAL_HOOK(OnPartialActivating, PartialActivating, OnUnitPartialActivating)
TARNWELL_PARTIAL_HOOK(OnPartialActivated, PartialActivated, OnUnitPartialActivated)
TARNWELL_PARTIAL_HOOK(OnPartialDeactivating, PartialDeactivating, OnUnitPartialDeactivating)
TARNWELL_PARTIAL_HOOK(OnPartialDeactivated, PartialDeactivated, OnUnitPartialDeactivated)
#undef TARNWELL_PARTIAL_HOOK

void CompSpace::Unit::OnOperationCreated(const CompOperationPtr& op) {
    // The channel gets the operation itself, the hooks get the shared pointer; op must not be
    // null.
    CompUnitChannel::Invoke(Channel(), CompUnitEvent::OperationCreated, this, *this, *op);
    Spread(
        *this, [&](CompModel& m, bool) { m.OnUnitOperationCreated(*this, op); },
        [&](CompSpace& s) { s.OnUnitOperationCreated(*this, op); });
}

// ---- the unit enumerator of a space chain

bool CompSpace::UnitEnumerator::MoveNext() {
    // Loops so that spaces without units are skipped: with units a and b here, none in the parent
    // and c in the root, the calls yield a, b, c and then false.
    for (;;) {
        if (!current_) return false;
        if (!started_) {
            // Only the space's own units are asked for; the map's full enumeration includes the
            // ancestors and would list their units again. The cast is needed because Units() is
            // not const. started_ keeps a null result from being asked for again.
            sub_ = const_cast<CompSpace*>(current_)->Units().GetSubEnumerator();
            started_ = true;
        }
        if (sub_ && sub_->MoveNext()) return true;
        // After the root, current_ becomes null and every further call returns false.
        current_ = current_->parent_;
        started_ = false;
        sub_ = nullptr;
    }
}

// Null before the first MoveNext and after the last one, since sub_ is cleared whenever a space is
// finished.
CompUnit* CompSpace::UnitEnumerator::Current() const { return sub_ ? sub_->Current() : nullptr; }

}  // namespace Tarnwell::Lang::Computations
