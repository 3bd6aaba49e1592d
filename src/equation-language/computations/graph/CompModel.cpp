/*
 * Turns the hooks of a model into events: a hook packs its arguments into a CompModelEventArgs on
 * the stack, and Raise hands it to the handlers that the table holds for its kind. The table
 * appears with the first handler, so until then a raised event costs little more than a null
 * check. The args end with the hook, so a handler must not keep a reference to them.
 */
#include "CompModel.h"

namespace Tarnwell::Lang::Computations {

void CompModel::AddHandler(CompModelEvent kind, const CompModelHandler& handler) {
    // Count closes the enum and sizes the table, so each kind before it is a valid index.
    if (!events_) events_ = std::make_unique<EventTable>();
    (*events_)[static_cast<std::size_t>(kind)] += handler;
}

void CompModel::RemoveHandler(CompModelEvent kind, const CompModelHandler& handler) {
    if (events_) (*events_)[static_cast<std::size_t>(kind)] -= handler;
}

Events::Subscription CompModel::Subscribe(CompModelEvent kind, std::function<void(CompModelEventArgs&)> fn) {
    CompModelHandler h(std::move(fn));
    AddHandler(kind, h);
    // The removal keeps a copy of h, so that -= is given the same handler as +=. It also holds a
    // plain this, which is valid only while the model lives; hence the lifetime watch beside it.
    return Events::Subscription(lifetime_.Watch(), [this, kind, h] { RemoveHandler(kind, h); });
}

void CompModel::Raise(CompModelEventArgs& args) {
    if (!events_) return;
    // The entry is copied before Invoke, so the object being run is not the one that a handler
    // changes when it adds or removes handlers meanwhile.
    auto handlers = (*events_)[static_cast<std::size_t>(args.Kind)];
    handlers.Invoke(args);
}

// Sender is this model and Graph is g; they can differ, as a domain passes its own changes to its
// system's hook.
void CompModel::OnGraphResolvedChanged(CompGraph& g) {
    CompModelEventArgs a{*this, CompModelEvent::GraphResolvedChanged};
    a.Graph = &g;
    Raise(a);
}
void CompModel::OnGraphDefinedChanged(CompGraph& g) {
    CompModelEventArgs a{*this, CompModelEvent::GraphDefinedChanged};
    a.Graph = &g;
    Raise(a);
}
void CompModel::OnGraphModifiedChanged(CompGraph& g) {
    CompModelEventArgs a{*this, CompModelEvent::GraphModifiedChanged};
    a.Graph = &g;
    Raise(a);
}
// EVENT is pasted onto Unit to name the event, so a table row with Created raises UnitCreated; a
// new row needs an enumerator of that form.
#define TARNWELL_MODEL_UNIT_HOOK(HOOK, EVENT) \
    void CompModel::HOOK(CompUnit& u) { RaiseUnit(CompModelEvent::Unit##EVENT, u); }
TARNWELL_COMP_UNIT_HOOKS(TARNWELL_MODEL_UNIT_HOOK)
#undef TARNWELL_MODEL_UNIT_HOOK

#define TARNWELL_MODEL_PAIR_HOOK(HOOK, EVENT, SUBJECT)                                        \
    void CompModel::HOOK(CompUnit& first, CompUnit& second) {                                 \
        constexpr bool aboutFirst = CompHookSubject::SUBJECT == CompHookSubject::First;       \
        RaiseUnit(CompModelEvent::Unit##EVENT, aboutFirst ? first : second, aboutFirst ? &second : &first); \
    }
TARNWELL_COMP_UNIT_PAIR_HOOKS(TARNWELL_MODEL_PAIR_HOOK)
#undef TARNWELL_MODEL_PAIR_HOOK

void CompModel::OnUnitTagChanging(CompUnit& u, const CompTagPtr& tag) {
    CompModelEventArgs a{*this, CompModelEvent::UnitTagChanging};
    a.Unit = &u;
    a.Tag = &tag;
    Raise(a);
}
void CompModel::OnUnitTagChanged(CompUnit& u, const CompTagPtr& tag) {
    CompModelEventArgs a{*this, CompModelEvent::UnitTagChanged};
    a.Unit = &u;
    a.Tag = &tag;
    Raise(a);
}
void CompModel::OnUnitOperationCreated(CompUnit& u, const CompOperationPtr& op) {
    CompModelEventArgs a{*this, CompModelEvent::UnitOperationCreated};
    a.Unit = &u;
    // A bare pointer: the caller's op, not the args, keeps the operation alive during the event.
    a.Operation = op.get();
    Raise(a);
}
void CompModel::OnBranchCreated(CompBranch& b) {
    CompModelEventArgs a{*this, CompModelEvent::BranchCreated};
    a.Branch = &b;
    Raise(a);
}
void CompModel::OnBranchRemoved(CompBranch& b) {
    CompModelEventArgs a{*this, CompModelEvent::BranchRemoved};
    a.Branch = &b;
    Raise(a);
}
void CompModel::OnSpaceNameChanging(CompSpace& s) {
    CompModelEventArgs a{*this, CompModelEvent::SpaceNameChanging};
    a.Space = &s;
    Raise(a);
}
void CompModel::OnSpaceNameChanged(CompSpace& s) {
    CompModelEventArgs a{*this, CompModelEvent::SpaceNameChanged};
    a.Space = &s;
    Raise(a);
}
void CompModel::OnSpaceOperationStarted(CompSpace& s) {
    CompModelEventArgs a{*this, CompModelEvent::SpaceOperationStarted};
    a.Space = &s;
    Raise(a);
}
void CompModel::OnSpaceOperationCreated(CompSpace& s, const CompOperationPtr& op) {
    CompModelEventArgs a{*this, CompModelEvent::SpaceOperationCreated};
    a.Space = &s;
    a.Operation = op.get();
    Raise(a);
}
void CompModel::OnSpaceOperationCompleted(CompSpace& s) {
    CompModelEventArgs a{*this, CompModelEvent::SpaceOperationCompleted};
    a.Space = &s;
    Raise(a);
}

}  // namespace Tarnwell::Lang::Computations
