#include "CompModel.h"

namespace Tarnwell::Lang::Computations {

void CompModel::AddHandler(CompModelEvent kind, const CompModelHandler& handler) {
    if (!events_) events_ = std::make_unique<EventTable>();
    (*events_)[static_cast<std::size_t>(kind)] += handler;
}

void CompModel::RemoveHandler(CompModelEvent kind, const CompModelHandler& handler) {
    if (events_) (*events_)[static_cast<std::size_t>(kind)] -= handler;
}

Events::Subscription CompModel::Subscribe(CompModelEvent kind, std::function<void(CompModelEventArgs&)> fn) {
    CompModelHandler h(std::move(fn));
    AddHandler(kind, h);
    return Events::Subscription(lifetime_.Watch(), [this, kind, h] { RemoveHandler(kind, h); });
}

void CompModel::Raise(CompModelEventArgs& args) {
    if (!events_) return;
    auto handlers = (*events_)[static_cast<std::size_t>(args.Kind)];
    handlers.Invoke(args);
}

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
void CompModel::OnUnitCreated(CompUnit& u) { RaiseUnit(CompModelEvent::UnitCreated, u); }
void CompModel::OnUnitRemoved(CompUnit& u) { RaiseUnit(CompModelEvent::UnitRemoved, u); }
void CompModel::OnUnitLevelChanging(CompUnit& u) { RaiseUnit(CompModelEvent::UnitLevelChanging, u); }
void CompModel::OnUnitLevelChanged(CompUnit& u) { RaiseUnit(CompModelEvent::UnitLevelChanged, u); }
void CompModel::OnUnitSignalChanging(CompUnit& u) { RaiseUnit(CompModelEvent::UnitSignalChanging, u); }
void CompModel::OnUnitSignalChanged(CompUnit& u) { RaiseUnit(CompModelEvent::UnitSignalChanged, u); }
void CompModel::OnUnitCounterChanging(CompUnit& u) { RaiseUnit(CompModelEvent::UnitCounterChanging, u); }
void CompModel::OnUnitCounterChanged(CompUnit& u) { RaiseUnit(CompModelEvent::UnitCounterChanged, u); }
void CompModel::OnUnitExprChanging(CompUnit& u) { RaiseUnit(CompModelEvent::UnitExprChanging, u); }
void CompModel::OnUnitExprChanged(CompUnit& u) { RaiseUnit(CompModelEvent::UnitExprChanged, u); }
void CompModel::OnUnitParameterChanging(CompUnit& u) { RaiseUnit(CompModelEvent::UnitParameterChanging, u); }
void CompModel::OnUnitParameterChanged(CompUnit& u) { RaiseUnit(CompModelEvent::UnitParameterChanged, u); }
void CompModel::OnUnitNameChanging(CompUnit& u) { RaiseUnit(CompModelEvent::UnitNameChanging, u); }
void CompModel::OnUnitNameChanged(CompUnit& u) { RaiseUnit(CompModelEvent::UnitNameChanged, u); }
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
void CompModel::OnUnitTraced(CompUnit& u) { RaiseUnit(CompModelEvent::UnitTraced, u); }
void CompModel::OnUnitRetraced(CompUnit& u) { RaiseUnit(CompModelEvent::UnitRetraced, u); }
void CompModel::OnUnitUntraced(CompUnit& u) { RaiseUnit(CompModelEvent::UnitUntraced, u); }
void CompModel::OnUnitBranched(CompUnit& u) { RaiseUnit(CompModelEvent::UnitBranched, u); }
void CompModel::OnUnitUnbranched(CompUnit& u) { RaiseUnit(CompModelEvent::UnitUnbranched, u); }
void CompModel::OnUnitLinkAdded(CompUnit& input, CompUnit& u) { RaiseUnit(CompModelEvent::UnitLinkAdded, u, &input); }
void CompModel::OnUnitLinkRemoved(CompUnit& input, CompUnit& u) { RaiseUnit(CompModelEvent::UnitLinkRemoved, u, &input); }
void CompModel::OnUnitChildAdded(CompUnit& u, CompUnit& child) { RaiseUnit(CompModelEvent::UnitChildAdded, u, &child); }
void CompModel::OnUnitChildRemoved(CompUnit& u, CompUnit& child) { RaiseUnit(CompModelEvent::UnitChildRemoved, u, &child); }
void CompModel::OnUnitPartialAdded(CompUnit& u, CompUnit& p) { RaiseUnit(CompModelEvent::UnitPartialAdded, u, &p); }
void CompModel::OnUnitPartialRemoved(CompUnit& u, CompUnit& p) { RaiseUnit(CompModelEvent::UnitPartialRemoved, u, &p); }
void CompModel::OnUnitPartialActivating(CompUnit& u, CompUnit& p) {
    RaiseUnit(CompModelEvent::UnitPartialActivating, u, &p);
}
void CompModel::OnUnitPartialActivated(CompUnit& u, CompUnit& p) { RaiseUnit(CompModelEvent::UnitPartialActivated, u, &p); }
void CompModel::OnUnitPartialDeactivating(CompUnit& u, CompUnit& p) {
    RaiseUnit(CompModelEvent::UnitPartialDeactivating, u, &p);
}
void CompModel::OnUnitPartialDeactivated(CompUnit& u, CompUnit& p) {
    RaiseUnit(CompModelEvent::UnitPartialDeactivated, u, &p);
}
void CompModel::OnUnitOperationStarted(CompUnit& u) { RaiseUnit(CompModelEvent::UnitOperationStarted, u); }
void CompModel::OnUnitOperationCreated(CompUnit& u, const CompOperationPtr& op) {
    CompModelEventArgs a{*this, CompModelEvent::UnitOperationCreated};
    a.Unit = &u;
    a.Operation = op.get();
    Raise(a);
}
void CompModel::OnUnitOperationCompleted(CompUnit& u) { RaiseUnit(CompModelEvent::UnitOperationCompleted, u); }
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
