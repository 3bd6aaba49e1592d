#pragma once
#include <memory>

#include "model/actions/IActionLogger.h"
#include "model/variables/parameters/ReferenceParameter.h"
#include "model/variables/parameters/ValueChangeAction.h"

namespace Tarnwell::Names::Parameters {

// A reference parameter whose name and entry changes, and the reactivation and inactivation of
// its reference around a rename, are undoable. Logs only while its logger records.
class LoggingReferenceParameter : public ReferenceParameter {
public:
    explicit LoggingReferenceParameter(Actions::IActionLogger* logger) : logger_(logger) {}
    Actions::IActionLogger* Logger() const { return logger_; }

    class ParameterAssignAction;
    class ParameterEntryChangeAction;
    class ParameterReactivateAction;
    class ParameterInactivateAction;

protected:
    void OnParameterAssigning(const NamePathPtr& oldName, const NamePathPtr& newName) override;
    void OnParameterAssigned(const NamePathPtr& oldName, const NamePathPtr& newName) override;
    void OnParameterEntryChanging(INameSpace* oldEntry, INameSpace* newEntry) override;
    void OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry) override;
    void SimulateParameterReactivated() override;
    void SimulateParameterInactivated(INamed* item) override;

private:
    bool Recording() const { return logger_ && logger_->IsRecording(); }
    std::shared_ptr<LoggingReferenceParameter> Self();

    Actions::IActionLogger* logger_;
};

class LoggingReferenceParameter::ParameterAssignAction final
    : public ValueChangeAction<LoggingReferenceParameter, NamePathPtr> {
public:
    using ValueChangeAction::ValueChangeAction;
    std::string ToString() const override;

protected:
    void Set(LoggingReferenceParameter& p, const NamePathPtr& name) override { p.SetParameterName(name); }
    bool Same(const NamePathPtr& a, const NamePathPtr& b) const override { return NamePath::Equals(a, b); }
};

class LoggingReferenceParameter::ParameterEntryChangeAction final
    : public ValueChangeAction<LoggingReferenceParameter, INameSpace*> {
public:
    using ValueChangeAction::ValueChangeAction;
    std::string ToString() const override;

protected:
    void Set(LoggingReferenceParameter& p, INameSpace* const& entry) override { p.SetParameterEntry(entry); }
};

// Logged before a rename that the reference sees coming; its undo reactivates the reference
// after the rename has been undone. An inactivation of the same parameter that follows at once
// cancels it out.
class LoggingReferenceParameter::ParameterReactivateAction final : public Actions::Action {
public:
    explicit ParameterReactivateAction(std::shared_ptr<LoggingReferenceParameter> parameter)
        : parameter_(std::move(parameter)) {}
    void Undo() override;
    void Redo() override { Action::Redo(); }
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction&) override { parameter_.reset(); }
    bool IsEmpty() const override { return !parameter_; }
    bool IsPrepend() const override { return true; }
    std::string ToString() const override;

private:
    std::shared_ptr<LoggingReferenceParameter> parameter_;
};

// Logged after a rename that the reference followed; its undo inactivates the reference before
// the rename is undone.
class LoggingReferenceParameter::ParameterInactivateAction final : public Actions::Action {
public:
    explicit ParameterInactivateAction(std::shared_ptr<LoggingReferenceParameter> parameter)
        : parameter_(std::move(parameter)) {}
    void Undo() override;
    void Redo() override { Action::Redo(); }
    bool IsAppend() const override { return true; }
    std::string ToString() const override;
    const LoggingReferenceParameter* Parameter() const { return parameter_.get(); }

private:
    std::shared_ptr<LoggingReferenceParameter> parameter_;
};

class LoggingReferenceParameterBuilder : public ReferenceParameterBuilder {
public:
    explicit LoggingReferenceParameterBuilder(Actions::IActionLogger* logger) : logger_(logger) {}
    Actions::IActionLogger* Logger() const { return logger_; }
    std::shared_ptr<ReferenceParameter> CreateParameter() override {
        return std::make_shared<LoggingReferenceParameter>(logger_);
    }

private:
    Actions::IActionLogger* logger_;
};

}  // namespace Tarnwell::Names::Parameters
