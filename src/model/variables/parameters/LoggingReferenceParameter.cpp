/*
 * Records changes of a reference parameter as undoable actions. A name or entry change is logged
 * in two halves, the old value before the change and the new one after it, and each of these hooks
 * then hands over to the base class. Around a rename, the actions logged are a reactivation and an
 * inactivation, whose undo works on the parameter's reference instead of setting a value.
 */
#include "model/variables/parameters/LoggingReferenceParameter.h"

#include "model/actions/ActionRecorder.h"

namespace Tarnwell::Names::Parameters {

namespace {
std::string Described(const char* what, const LoggingReferenceParameter* p) {
    // A reactivation that has included its inactivation holds no parameter any more.
    if (!p) return "Nothing";
    return std::string(what) + NamePath::ToString(p->ParameterName()) + "...";
}
}  // namespace

std::shared_ptr<LoggingReferenceParameter> LoggingReferenceParameter::Self() {
    // shared_from_this needs a shared_ptr that already owns the object, so a parameter must be
    // created through one before its changes are recorded.
    return std::static_pointer_cast<LoggingReferenceParameter>(shared_from_this());
}

void LoggingReferenceParameter::OnParameterAssigning(const NamePathPtr& oldName, const NamePathPtr& newName) {
    // Only the old name is given here; OnParameterAssigned supplies the new one.
    if (Recording()) logger_->Log(std::make_shared<ParameterAssignAction>(Self(), logger_, true, oldName, false, nullptr));
    ReferenceParameter::OnParameterAssigning(oldName, newName);
}

void LoggingReferenceParameter::OnParameterAssigned(const NamePathPtr& oldName, const NamePathPtr& newName) {
    if (Recording()) logger_->Log(std::make_shared<ParameterAssignAction>(Self(), logger_, false, nullptr, true, newName));
    ReferenceParameter::OnParameterAssigned(oldName, newName);
}

void LoggingReferenceParameter::OnParameterEntryChanging(INameSpace* oldEntry, INameSpace* newEntry) {
    if (Recording())
        logger_->Log(std::make_shared<ParameterEntryChangeAction>(Self(), logger_, true, oldEntry, false, nullptr));
    ReferenceParameter::OnParameterEntryChanging(oldEntry, newEntry);
}

void LoggingReferenceParameter::OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry) {
    if (Recording())
        logger_->Log(std::make_shared<ParameterEntryChangeAction>(Self(), logger_, false, nullptr, true, newEntry));
    ReferenceParameter::OnParameterEntryChanged(oldEntry, newEntry);
}

void LoggingReferenceParameter::SimulateParameterReactivated() {
    if (Recording()) logger_->Log(std::make_shared<ParameterReactivateAction>(Self()));
}

void LoggingReferenceParameter::SimulateParameterInactivated(INamed* item) {
    // Without recording, the synchronisation of the two logs below is skipped as well.
    if (!Recording()) return;
    logger_->Log(std::make_shared<ParameterInactivateAction>(Self()));
    // Only another log needs cutting; an item that is no logger leaves this log's history alone.
    if (auto* other = dynamic_cast<Actions::IActionLogger*>(item)) Actions::ActionSynch::Synchronize(logger_, other);
}

std::string LoggingReferenceParameter::ParameterAssignAction::ToString() const {
    // The name is read when the text is asked for, so it is the current name and not the one
    // logged.
    return "Assigning the reference parameter " + NamePath::ToString(Target()->ParameterName());
}

std::string LoggingReferenceParameter::ParameterEntryChangeAction::ToString() const {
    return "Changing the entry of the reference parameter " + NamePath::ToString(Target()->ParameterName());
}

void LoggingReferenceParameter::ParameterReactivateAction::Undo() {
    Action::Undo();
    // The parameter is null once the action has been emptied by Include, and a parameter may have
    // no reference.
    if (parameter_ && parameter_->Reference()) parameter_->Reference()->Reactivate();
}

bool LoggingReferenceParameter::ParameterReactivateAction::CanInclude(const Actions::IAction& next) const {
    auto* inactivation = dynamic_cast<const ParameterInactivateAction*>(&next);
    // The parameters are compared by identity, not by name. An emptied action has a null parameter
    // and so takes in nothing further.
    return inactivation && parameter_ && inactivation->Parameter() == parameter_.get();
}

std::string LoggingReferenceParameter::ParameterReactivateAction::ToString() const {
    return Described("Reactivating the reference to ", parameter_.get());
}

void LoggingReferenceParameter::ParameterInactivateAction::Undo() {
    Action::Undo();
    if (parameter_ && parameter_->Reference()) parameter_->Reference()->Inactivate();
}

std::string LoggingReferenceParameter::ParameterInactivateAction::ToString() const {
    return Described("Inactivating the reference to ", parameter_.get());
}

}  // namespace Tarnwell::Names::Parameters
