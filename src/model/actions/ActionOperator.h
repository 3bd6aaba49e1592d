#pragma once
#include <string>

#include "model/actions/Action.h"
#include "model/actions/ActionLogger.h"

namespace Tarnwell::Actions {

// A log that brackets one user operation: undoing or redoing the operation announces its start
// before, and its completion after, the operation's own actions.
class ActionOperator : public ActionLogger {
public:
    void StartOperation(const std::string& operation);
    void CompleteOperation(const std::string& operation);

    // Start and complete an operation for the length of a scope. Leaving the scope without
    // Complete (an exception) cancels what the operation logged.
    class Operation {
    public:
        Operation(ActionOperator& log, std::string operation);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
        void Complete();

    private:
        ActionOperator& log_;
        std::string operation_;
        bool logged_;
        bool open_ = true;
    };

    class StartAction;
    class CompletionAction;

protected:
    virtual void OnOperationStarted(const std::string&) {}
    virtual void OnOperationCompleted(const std::string&) {}
};

class ActionOperator::StartAction final : public Action {
public:
    StartAction(ActionOperator* logger, std::string operation) : logger_(logger), operation_(std::move(operation)) {}
    void Undo() override;
    void Redo() override;
    bool CanInclude(const IAction& next) const override;
    void Include(IAction&) override { empty_ = true; }
    bool IsEmpty() const override { return empty_; }
    std::string ToString() const override { return "Start for " + operation_; }

private:
    ActionOperator* logger_;
    std::string operation_;
    bool empty_ = false;
};

class ActionOperator::CompletionAction final : public Action {
public:
    CompletionAction(ActionOperator* logger, std::string operation)
        : logger_(logger), operation_(std::move(operation)) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "End for " + operation_; }
    const ActionOperator* Logger() const { return logger_; }
    const std::string& Operation() const { return operation_; }

private:
    ActionOperator* logger_;
    std::string operation_;
};

}  // namespace Tarnwell::Actions
