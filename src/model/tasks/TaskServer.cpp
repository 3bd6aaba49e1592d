/*
 * Passes each change of the task list to its channel at once, or, while the channel is suspended,
 * files the task under its net change: added, updated or removed. The last Resume empties these
 * pending lists and sends each non-empty one as a single batch.
 */
#include "model/tasks/TaskServer.h"

namespace Tarnwell::Tasks {

using ChanneledTaskList = TaskServer::ChanneledTaskList;

ChanneledTaskList::ChanneledTaskList()
    : updated_(std::make_unique<SubTaskList>(*this, 1)),
      added_(std::make_unique<SubTaskList>(*this, 1)),
      removed_(std::make_unique<SubTaskList>(*this, 1)),
      channel_(std::make_unique<SubTaskChannel>(*this)) {}

// Members go before the base, so the pending lists unlink their tasks while main_ still holds the
// current ones.
ChanneledTaskList::~ChanneledTaskList() = default;

void ChanneledTaskList::OnTaskAdded(ITask& task) {
    TaskList::OnTaskAdded(task);
    if (!channel_->IsSuspended()) channel_->OnTaskAdded(task);
    else added_->Add(static_cast<SubTask&>(task));
}

void ChanneledTaskList::OnTaskRemoved(ITask& task) {
    TaskList::OnTaskRemoved(task);
    if (!channel_->IsSuspended()) {
        channel_->OnTaskRemoved(task);
        return;
    }
    auto& sub = static_cast<SubTask&>(task);
    // Added and removed within one suspension: the channel never hears of it.
    if (added_->Remove(sub) || removed_->Contains(&sub)) return;
    // A removal replaces a pending update. Slot 1 must be free first, or the check in
    // removed_->Add would fail.
    updated_->Remove(sub);
    removed_->Add(sub);
}

void ChanneledTaskList::Updated(ITask& task) {
    auto& sub = static_cast<SubTask&>(task);
    // The channel will get this task as added, so a separate update is not needed. For other tasks
    // repeated changes collapse: three text changes give one entry.
    if (added_->Contains(&sub)) return;
    updated_->Add(sub);
}

void ChanneledTaskList::OnTaskPriorityChanged(ITask& task) {
    TaskList::OnTaskPriorityChanged(task);
    if (!channel_->IsSuspended()) channel_->OnTaskPriorityChanged(task);
    else Updated(task);
}

void ChanneledTaskList::OnTaskSourceChanged(ITask& task) {
    TaskList::OnTaskSourceChanged(task);
    if (!channel_->IsSuspended()) channel_->OnTaskSourceChanged(task);
    else Updated(task);
}

void ChanneledTaskList::OnTaskTextChanged(ITask& task) {
    TaskList::OnTaskTextChanged(task);
    if (!channel_->IsSuspended()) channel_->OnTaskTextChanged(task);
    else Updated(task);
}

void ChanneledTaskList::SubTaskChannel::OnResumed() {
    TaskChannel::OnResumed();
    // The batches keep their tasks alive while they are delivered: a removed task may have no
    // other holder.
    struct Batch {
        std::vector<std::shared_ptr<SubTask>> hold;
        std::vector<ITask*> tasks;
    };
    auto take = [](SubTaskList& pending) {
        Batch b;
        for (SubTask* t : pending) {
            b.hold.push_back(t->shared_from_this());
            b.tasks.push_back(t);
        }
        pending.Clear();
        return b;
    };
    // All three lists are emptied before the first batch goes out, so changes made by its handlers
    // do not mix with these batches.
    Batch removed = take(*list_->removed_);
    Batch updated = take(*list_->updated_);
    Batch added = take(*list_->added_);
    if (!removed.tasks.empty()) OnTasksRemoved(std::move(removed.tasks));
    if (!updated.tasks.empty()) OnTasksUpdated(std::move(updated.tasks));
    if (!added.tasks.empty()) OnTasksAdded(std::move(added.tasks));
}

}  // namespace Tarnwell::Tasks
