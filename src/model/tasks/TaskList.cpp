/*
 * Keeps tasks in intrusive linked lists and raises events when the tasks or their membership
 * change. Adding makes a shared task, links it at the end of slot 0 and then calls the added hook;
 * removing clears the task's owner, unlinks it and calls the removed hook. A task passes its own
 * changes to its owner while it has one. Because the links live inside the tasks, every add and
 * remove must keep neighbours, ends, count and version in step.
 */
#include "model/tasks/TaskList.h"

#include <stdexcept>

#include "model/tasks/TaskCheck.h"

namespace Tarnwell::Tasks {

namespace {

void Raise(const Events::Multicast<TaskEventArgs>& event, ITask& task) {
    TaskEventArgs e{&task};
    event.Invoke(e);
}

void Raise(const Events::Multicast<TaskRangeEventArgs>& event, std::vector<ITask*> tasks) {
    TaskRangeEventArgs e{std::move(tasks)};
    event.Invoke(e);
}

}  // namespace

void TaskCollection::OnTaskAdded(ITask& task) { Raise(TaskAdded, task); }
void TaskCollection::OnTaskRemoved(ITask& task) { Raise(TaskRemoved, task); }
void TaskCollection::OnTaskPriorityChanged(ITask& task) { Raise(TaskPriorityChanged, task); }
void TaskCollection::OnTaskSourceChanged(ITask& task) { Raise(TaskSourceChanged, task); }
void TaskCollection::OnTaskTextChanged(ITask& task) { Raise(TaskTextChanged, task); }

// --- SubTask ---

TaskList::SubTask::SubTask(TaskList& owner, TaskCategory category, TaskPriority priority, TaskObjectPtr source,
                           TaskObjectPtr text, std::shared_ptr<const void> extra)
    : Task(category, priority, std::move(source), std::move(text), std::move(extra)),
      owner_(&owner),
      links_(static_cast<std::size_t>(owner.Rank())) {}

// The base handler runs first and owner_ is read after it, so a task that has left its list by
// then reports to no list.
void TaskList::SubTask::OnPriorityChanged(Events::EventArgs& e) {
    Task::OnPriorityChanged(e);
    if (owner_) owner_->OnTaskPriorityChanged(*this);
}
void TaskList::SubTask::OnSourceChanged(Events::EventArgs& e) {
    Task::OnSourceChanged(e);
    if (owner_) owner_->OnTaskSourceChanged(*this);
}
void TaskList::SubTask::OnTextChanged(Events::EventArgs& e) {
    Task::OnTextChanged(e);
    if (owner_) owner_->OnTaskTextChanged(*this);
}

// --- SubTaskList ---

bool TaskList::SubTaskList::Contains(const SubTask* task) const {
    // The bounds test covers a task made with fewer slots: a slot 1 list asked about a task of a
    // rank 1 list answers false instead of reading past links_.
    return task && static_cast<std::size_t>(slot_) < task->links_.size() && task->links_[slot_].list == this;
}

bool TaskList::SubTaskList::Add(SubTask& task) {
    if (Contains(&task)) return false;
    SubTask::Link& link = task.links_[slot_];
    // A slot has room for one list; overwriting the links of a task still in another list of this
    // slot would break that list.
    TaskCheck(link.list == nullptr);
    link.prev = last_;
    link.next = nullptr;
    link.list = this;
    // The task now holds itself through its own link and lives until it is unlinked, even with no
    // outside pointer left. It must already be owned by a shared_ptr.
    link.hold = task.shared_from_this();
    if (last_) last_->links_[slot_].next = &task;
    else first_ = &task;
    last_ = &task;
    ++count_;
    ++version_;
    return true;
}

bool TaskList::SubTaskList::Remove(SubTask& task) {
    if (!Contains(&task)) return false;
    SubTask::Link& link = task.links_[slot_];
    // A missing neighbour means the task was at that end, so the end moves instead: removing A
    // from A, B, C makes B first and clears B's prev.
    if (link.prev) link.prev->links_[slot_].next = link.next;
    else first_ = link.next;
    if (link.next) link.next->links_[slot_].prev = link.prev;
    else last_ = link.prev;
    link.prev = link.next = nullptr;
    link.list = nullptr;
    --count_;
    ++version_;
    // Last: this may be the task's last holder.
    std::shared_ptr<SubTask> hold = std::move(link.hold);
    return true;
}

void TaskList::SubTaskList::Clear() {
    while (first_) Remove(*first_);
}

void TaskList::SubTaskList::CopyTo(std::span<ITask*> array, std::int32_t index) const {
    if (index < 0) throw std::out_of_range("index");
    std::size_t at = static_cast<std::size_t>(index);
    for (SubTask* t : *this) {
        // Room is checked task by task: copying two tasks into a span of 3 from index 2 writes the
        // last place and then throws, leaving it written.
        if (at >= array.size()) throw std::out_of_range("index");
        array[at++] = t;
    }
}

std::vector<ITask*> TaskList::SubTaskList::ToVector() const {
    std::vector<ITask*> v;
    v.reserve(static_cast<std::size_t>(count_));
    for (SubTask* t : *this) v.push_back(t);
    return v;
}

TaskList::SubTaskList::Iterator::Iterator(const SubTaskList* list, SubTask* current)
    : list_(list), version_(list->version_), current_(current), next_(current ? current->links_[list->slot_].next : nullptr) {}

TaskList::SubTaskList::Iterator& TaskList::SubTaskList::Iterator::operator++() {
    // Checked before moving on, because after an add or remove next_ may be stale or point at a
    // freed task.
    TaskCheck(list_->version_ == version_);
    current_ = next_;
    next_ = current_ ? current_->links_[list_->slot_].next : nullptr;
    return *this;
}

// --- TaskList ---

TaskList::TaskList() : main_(std::make_unique<SubTaskList>(*this, 0)) {}

TaskList::~TaskList() {
    // Tasks that outlive the list no longer report to it.
    for (SubTask* t : *main_) t->owner_ = nullptr;
    // Unlinks through the inner list, so no removed event is raised for these tasks.
    main_->Clear();
}

std::shared_ptr<ITask> TaskList::Add(TaskCategory category, TaskPriority priority, TaskObjectPtr source,
                                     TaskObjectPtr text, std::shared_ptr<const void> extra) {
    // The task sizes its links by the virtual Rank(), so a derived list with more slots must be
    // fully constructed before it adds tasks.
    auto task = std::make_shared<SubTask>(*this, category, priority, std::move(source), std::move(text), std::move(extra));
    if (main_->Add(*task)) OnTaskAdded(*task);
    return task;
}

void TaskList::Remove(ITask* task) {
    auto* sub = dynamic_cast<SubTask*>(task);
    // A task of another list keeps its owner: nothing happens to it.
    if (!sub || !main_->Contains(sub)) return;
    // Unlinking drops the list's hold, which may be the last one; this keeps the task alive
    // through the removed event.
    std::shared_ptr<SubTask> keep = sub->shared_from_this();
    // Cleared before the event, so a handler that changes the task causes no further report to
    // this list.
    sub->owner_ = nullptr;
    if (main_->Remove(*sub)) OnTaskRemoved(*sub);
}

// --- TaskChannel ---

void TaskChannel::Suspend() {
    if (suspension_++ == 0) OnSuspended();
}

void TaskChannel::Resume() {
    TaskCheck(suspension_ > 0);
    // Suspend, Suspend, Resume leaves the count at 1 and raises nothing; the next Resume brings it
    // to 0 before OnResumed runs, so IsSuspended() is already false there.
    if (suspension_-- == 1) OnResumed();
}

void TaskChannel::OnTaskAdded(ITask& task) { Raise(TaskAdded, task); }
void TaskChannel::OnTaskRemoved(ITask& task) { Raise(TaskRemoved, task); }
void TaskChannel::OnTasksAdded(std::vector<ITask*> tasks) { Raise(TasksAdded, std::move(tasks)); }
void TaskChannel::OnTasksRemoved(std::vector<ITask*> tasks) { Raise(TasksRemoved, std::move(tasks)); }
void TaskChannel::OnTasksUpdated(std::vector<ITask*> tasks) { Raise(TasksUpdated, std::move(tasks)); }
void TaskChannel::OnTaskPriorityChanged(ITask& task) { Raise(TaskPriorityChanged, task); }
void TaskChannel::OnTaskSourceChanged(ITask& task) { Raise(TaskSourceChanged, task); }
void TaskChannel::OnTaskTextChanged(ITask& task) { Raise(TaskTextChanged, task); }
void TaskChannel::OnSuspended() { Suspended.Invoke(Events::EventArgs::Empty()); }
void TaskChannel::OnResumed() { Resumed.Invoke(Events::EventArgs::Empty()); }

}  // namespace Tarnwell::Tasks
