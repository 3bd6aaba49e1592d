#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "diagram-nodes/model/FunctionalNode.h"
#include "model/tasks/Task.h"

namespace Tarnwell::Tasks {
class ITaskList;
}

namespace Tarnwell::Diagrams::Equations::Nodes {

// The problems of the node's variable as tasks of the solution's task list: undefined,
// unresolved, disconnected (one at a time, the task object moving between them), and the warning
// that the names of the equation and of the links disagree.
class ComputationalNode : public FunctionalNode {
public:
    using FunctionalNode::FunctionalNode;
    ~ComputationalNode() override;

    // 0 consistent, 1 duplicated names, 2 mismatched names, 3 mismatched targets.
    std::int32_t GetConsistencyState() const { return consistencyState_; }
    std::optional<std::string> GetConsistencyIssue();
    void SetConsistencyState(std::int32_t state);

    bool IsObservable() const;
    bool IsDisconnected() const;
    bool IsUnresolved() const;
    bool IsInconsistent() const;

    // The tasks, for views and tests; null when empty.
    Tasks::ITask* UndefinedTask() const { return undefined_.get(); }
    Tasks::ITask* UnresolvedTask() const { return unresolved_.get(); }
    Tasks::ITask* DisconnectedTask() const { return disconnected_.get(); }
    Tasks::ITask* InconsistentTask() const { return inconsistent_.get(); }

    // The texts of the tasks, in the user interface's language.
    static std::string TaskText(const char* key);

protected:
    virtual void OnConsistencyStateChanging() {}
    virtual void OnConsistencyStateChanged();
    virtual void OnConsistencyIssueChanging() {}
    virtual void OnConsistencyIssueChanged() { RaiseModel(V::VariableModelEvent::ConsistencyIssueChanged); }
    virtual std::string GetUndefinedTaskText() const;
    // Re-checks the variable's problems when the node is observable (a kind's own reason changed).
    void RecheckProblems() {
        if (IsObservable()) CheckComputable();
    }

    void OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName) override;
    void ValidateEquationParameters() override { CheckConsistency(); }
    void InvalidateEquationParameters() override;
    void ValidateInputParameters() override { CheckConsistency(); }

    void OnSolutionEnter(Events::EventArgs& args) override;
    void OnSolutionLeave(Events::EventArgs& args) override;
    void OnVariableChanging() override;
    void OnVariableChanged() override;
    void OnExpressionExceptionChanged() override;

private:
    void CheckConsistency();
    void CheckComputable();
    void CheckInconsistent();
    void ClearTasks();
    V::Variable* Projected() const;
    Tasks::TaskObjectPtr MakeSource() const;
    void SetUndefined();
    void SetUnresolved();
    void SetDisconnected();
    void SetInconsistent();
    void Drop(std::shared_ptr<Tasks::ITask>& slot);
    std::shared_ptr<Tasks::ITask> NewTask(Tasks::TaskCategory category, Tasks::TaskPriority priority,
                                          const std::string& text);

    std::int32_t consistencyState_ = 0;
    std::optional<std::optional<std::string>> issue_;
    bool inSolution_ = false;
    std::shared_ptr<Tasks::ITask> undefined_, unresolved_, disconnected_, inconsistent_;
    // The task list the tasks went to: the node's solution may be gone when they are removed.
    Tasks::ITaskList* taskList_ = nullptr;
    Events::Subscription nameChanged_, resolvedOrConnectedChanged_, definedChanged_, enabledChanged_;
};

}  // namespace Tarnwell::Diagrams::Equations::Nodes
