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
    Tasks::ITask* UndefinedTask() const { return problems_ ? problems_->undefined.get() : nullptr; }
    Tasks::ITask* UnresolvedTask() const { return problems_ ? problems_->unresolved.get() : nullptr; }
    Tasks::ITask* DisconnectedTask() const { return problems_ ? problems_->disconnected.get() : nullptr; }
    Tasks::ITask* InconsistentTask() const { return problems_ ? problems_->inconsistent.get() : nullptr; }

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
    // What only a node with a problem holds, made with its first task or issue and freed with
    // the last: a large diagram of sound variables keeps none.
    struct Problems {
        std::optional<std::optional<std::string>> issue;
        std::shared_ptr<Tasks::ITask> undefined, unresolved, disconnected, inconsistent;
    };
    using TaskSlot = std::shared_ptr<Tasks::ITask> Problems::*;
    Problems& Held();
    void ResetIssue();
    void Drop(TaskSlot slot);
    // Puts the task of a problem in its slot: that of one of the two others, else a new one.
    void PutTask(TaskSlot slot, TaskSlot first, TaskSlot second, const std::string& text, Tasks::TaskPriority priority);
    // Frees the problems once nothing is held there.
    void Tidy();
    std::shared_ptr<Tasks::ITask> NewTask(Tasks::TaskCategory category, Tasks::TaskPriority priority,
                                          const std::string& text);

    std::int32_t consistencyState_ = 0;
    bool inSolution_ = false;
    std::unique_ptr<Problems> problems_;
    // The task list the tasks went to: the node's solution may be gone when they are removed.
    Tasks::ITaskList* taskList_ = nullptr;
    Events::Subscription nameChanged_, resolvedOrConnectedChanged_, definedChanged_, enabledChanged_;
};

}  // namespace Tarnwell::Diagrams::Equations::Nodes
