#pragma once
#include <memory>

#include "model/tasks/TaskList.h"

namespace Tarnwell::Tasks {

// Holds the solution's task list, whose channel batches notifications between Suspend and
// Resume.
class TaskServer {
public:
    // A list of rank 2: slot 0 holds every task, slot 1 the pending batches of a suspended
    // channel (a task is in at most one of them).
    class ChanneledTaskList final : public TaskList {
    public:
        class SubTaskChannel final : public TaskChannel {
        public:
            explicit SubTaskChannel(ChanneledTaskList& list) : list_(&list) {}
            void OnResumed() override;

        private:
            ChanneledTaskList* list_;
        };

        ChanneledTaskList();
        ~ChanneledTaskList() override;
        std::int32_t Rank() const override { return 2; }
        SubTaskChannel& Channel() { return *channel_; }

        void OnTaskAdded(ITask& task) override;
        void OnTaskRemoved(ITask& task) override;
        void OnTaskPriorityChanged(ITask& task) override;
        void OnTaskSourceChanged(ITask& task) override;
        void OnTaskTextChanged(ITask& task) override;

    private:
        void Updated(ITask& task);

        std::unique_ptr<SubTaskList> updated_;
        std::unique_ptr<SubTaskList> added_;
        std::unique_ptr<SubTaskList> removed_;
        std::unique_ptr<SubTaskChannel> channel_;
    };

    TaskServer() : list_(std::make_unique<ChanneledTaskList>()) {}
    ChanneledTaskList& List() const { return *list_; }

private:
    std::unique_ptr<ChanneledTaskList> list_;
};

}  // namespace Tarnwell::Tasks
