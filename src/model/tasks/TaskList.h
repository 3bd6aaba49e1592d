/*
 * Declares an observable task list and a channel whose notifications can be suspended. Each task
 * carries one link per slot, so lists of different slots can run through the same tasks without
 * separate nodes. A change reaches the owning list through a virtual hook, which raises the
 * matching event; a derived list overrides the hooks to pass changes on as well. Links hold tasks
 * by shared pointer, while events and copied arrays carry raw pointers, so whoever keeps such a
 * pointer must make sure that the task is still held.
 */
#pragma once
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "model/tasks/Task.h"

namespace Tarnwell::Tasks {

class ITaskCollection {
public:
    virtual ~ITaskCollection() = default;
    virtual std::int32_t Count() const = 0;
    virtual void CopyTo(std::span<ITask*> array, std::int32_t index) const = 0;
};

// Virtual inheritance here and in TaskCollection gives TaskList a single ITaskCollection base, so
// one override of Count and one of CopyTo serve both paths.
class ITaskList : public virtual ITaskCollection {
public:
    virtual std::shared_ptr<ITask> Add(TaskCategory category, TaskPriority priority, TaskObjectPtr source,
                                       TaskObjectPtr text, std::shared_ptr<const void> extra = nullptr) = 0;
    virtual void Remove(ITask* task) = 0;
};

class ITaskChannel {
public:
    virtual ~ITaskChannel() = default;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
};

// A task list's collection events; each hook raises the event of its name.
class TaskCollection : public virtual ITaskCollection {
public:
    Events::Multicast<TaskEventArgs> TaskAdded;
    Events::Multicast<TaskEventArgs> TaskRemoved;
    Events::Multicast<TaskEventArgs> TaskPriorityChanged;
    Events::Multicast<TaskEventArgs> TaskSourceChanged;
    Events::Multicast<TaskEventArgs> TaskTextChanged;

    // The number of link slots a task of this list receives when it is made. A member list for
    // slot s needs a rank above s: slot 1 needs at least 2. The value must stay constant, since
    // existing tasks keep the slots they were given.
    virtual std::int32_t Rank() const = 0;

    // An override has to call the base version, or the collection's own event is no longer raised.
    virtual void OnTaskAdded(ITask& task);
    virtual void OnTaskRemoved(ITask& task);
    virtual void OnTaskPriorityChanged(ITask& task);
    virtual void OnTaskSourceChanged(ITask& task);
    virtual void OnTaskTextChanged(ITask& task);
};

// The model's problems in the order in which they were added (views sort them). A task is a
// member of one intrusive list per slot of the list's rank; slot 0 holds every task of the list.
class TaskList : public TaskCollection, public ITaskList {
public:
    class SubTaskList;

    // The only kind of task a list makes.
    class SubTask final : public Task, public std::enable_shared_from_this<SubTask> {
    public:
        SubTask(TaskList& owner, TaskCategory category, TaskPriority priority, TaskObjectPtr source, TaskObjectPtr text,
                std::shared_ptr<const void> extra);
        // Null once the task has been removed or its list destroyed, so check it before use.
        TaskList* Owner() const { return owner_; }

    protected:
        void OnPriorityChanged(Events::EventArgs& e) override;
        void OnSourceChanged(Events::EventArgs& e) override;
        void OnTextChanged(Events::EventArgs& e) override;

    private:
        friend class TaskList;
        friend class SubTaskList;
        // One membership of the task. While list is null the slot is free, and prev, next and hold
        // are null too; a null prev or next in a used slot marks the first or last task.
        struct Link {
            SubTaskList* list = nullptr;
            SubTask* prev = nullptr;
            SubTask* next = nullptr;
            // A list holds its members alive.
            std::shared_ptr<SubTask> hold;
        };
        // Not owning. The list clears it on removal and in its destructor, which keeps a surviving
        // task from calling a dead list.
        TaskList* owner_;
        // Indexed by slot and sized once in the constructor. Neighbours are reached through the
        // same index, so a walk of one slot never touches the links of another.
        std::vector<Link> links_;
    };

    // An intrusive doubly linked list over one slot of its owner's tasks.
    class SubTaskList {
    public:
        SubTaskList(TaskList& owner, std::int32_t slot) : owner_(&owner), slot_(slot) {}
        // Members point back at this object through Link::list, so a copy would share tasks that
        // do not recognise it as their list.
        SubTaskList(const SubTaskList&) = delete;
        SubTaskList& operator=(const SubTaskList&) = delete;
        // Members hold themselves through their links, so they would leak if the list went away
        // without unlinking them.
        ~SubTaskList() { Clear(); }

        SubTask* First() const { return first_; }
        SubTask* Last() const { return last_; }
        std::int32_t Count() const { return count_; }
        // Grows with every successful add or remove. An iterator remembers the value it started
        // with and compares it at each step.
        std::int32_t Version() const { return version_; }
        bool Contains(const SubTask* task) const;
        // Appends the task and returns true, or returns false without change if it is already
        // here. The task must not be in another list of the same slot.
        bool Add(SubTask& task);
        // Returns false if the task is not in this list. Otherwise the task may be destroyed
        // before the call returns, so a caller that still needs it must hold a shared pointer.
        bool Remove(SubTask& task);
        void Clear();
        void CopyTo(std::span<ITask*> array, std::int32_t index) const;
        // A snapshot in list order that stays usable as a vector while the list changes, but its
        // raw pointers do not keep the tasks alive.
        std::vector<ITask*> ToVector() const;

        // Walks the list; a change of the list under a walk fails its next step.
        class Iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = SubTask*;
            using difference_type = std::ptrdiff_t;
            using pointer = SubTask**;
            using reference = SubTask*;
            Iterator() = default;
            Iterator(const SubTaskList* list, SubTask* current);
            SubTask* operator*() const { return current_; }
            Iterator& operator++();
            Iterator operator++(int) {
                Iterator old = *this;
                ++*this;
                return old;
            }
            // Only the current task counts, so a walk that has run off the end, with a null
            // current_, equals the default iterator that end() returns.
            bool operator==(const Iterator& o) const { return current_ == o.current_; }

        private:
            const SubTaskList* list_ = nullptr;
            std::int32_t version_ = 0;
            SubTask* current_ = nullptr;
            // Read ahead when the iterator arrives at current_, so stepping does not go back to
            // the links of the task just visited.
            SubTask* next_ = nullptr;
        };
        Iterator begin() const { return Iterator(this, first_); }
        Iterator end() const { return Iterator(); }

    private:
        TaskList* owner_;
        SubTask* first_ = nullptr;
        SubTask* last_ = nullptr;
        std::int32_t slot_;
        std::int32_t count_ = 0;
        std::int32_t version_ = 0;
    };

    TaskList();
    ~TaskList() override;
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    // The list holds the task on its own, so the returned pointer may be dropped; keeping it lets
    // the task outlive its removal.
    std::shared_ptr<ITask> Add(TaskCategory category, TaskPriority priority, TaskObjectPtr source, TaskObjectPtr text,
                               std::shared_ptr<const void> extra = nullptr) override;
    // Only a task this list holds is taken out; anything else is left alone.
    void Remove(ITask* task) override;

    std::int32_t Count() const override { return main_->Count(); }
    void CopyTo(std::span<ITask*> array, std::int32_t index) const override { main_->CopyTo(array, index); }
    SubTaskList::Iterator begin() const { return main_->begin(); }
    SubTaskList::Iterator end() const { return main_->end(); }
    std::int32_t Rank() const override { return 1; }

private:
    std::unique_ptr<SubTaskList> main_;
};

// Counts suspensions of a list's notifications; the hooks raise the events of their names.
class TaskChannel : public ITaskChannel {
public:
    void Suspend() override;
    void Resume() override;
    bool IsSuspended() const { return suspension_ != 0; }

    Events::Multicast<TaskEventArgs> TaskAdded;
    Events::Multicast<TaskEventArgs> TaskRemoved;
    // The range events carry several tasks in one notification, which suits changes collected
    // during a suspension.
    Events::Multicast<TaskRangeEventArgs> TasksAdded;
    Events::Multicast<TaskRangeEventArgs> TasksRemoved;
    Events::Multicast<TaskRangeEventArgs> TasksUpdated;
    Events::Multicast<TaskEventArgs> TaskPriorityChanged;
    Events::Multicast<TaskEventArgs> TaskSourceChanged;
    Events::Multicast<TaskEventArgs> TaskTextChanged;
    Events::Multicast<Events::EventArgs> Suspended;
    Events::Multicast<Events::EventArgs> Resumed;

    virtual void OnTaskAdded(ITask& task);
    virtual void OnTaskRemoved(ITask& task);
    virtual void OnTasksAdded(std::vector<ITask*> tasks);
    virtual void OnTasksRemoved(std::vector<ITask*> tasks);
    virtual void OnTasksUpdated(std::vector<ITask*> tasks);
    virtual void OnTaskPriorityChanged(ITask& task);
    virtual void OnTaskSourceChanged(ITask& task);
    virtual void OnTaskTextChanged(ITask& task);
    virtual void OnSuspended();
    virtual void OnResumed();

private:
    // The depth of nested suspensions, never below 0 because Resume checks it first.
    std::int64_t suspension_ = 0;
};

}  // namespace Tarnwell::Tasks
