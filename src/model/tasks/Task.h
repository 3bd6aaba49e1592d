#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/events/Event.h"

// Model problems as tasks: what a problem is, the list that holds them and the channel that
// batches their notifications.
namespace Tarnwell::Tasks {

enum class TaskCategory : std::int32_t { Error = 0, Warning = 1, Information = 2, None = 3 };
enum class TaskPriority : std::int32_t { Highest = 0, High = 1, Normal = 2, Low = 3, Lowest = 4 };

// What a task shows as its source or its text: a text form and an order of its own. Tasks tell
// a change of value by identity, so setting the same object again notifies nothing.
class TaskObject {
public:
    virtual ~TaskObject() = default;
    virtual std::string ToString() const = 0;
    // By the text forms, unless a kind knows better.
    virtual int CompareTo(const TaskObject& other) const;
};
using TaskObjectPtr = std::shared_ptr<const TaskObject>;

// A plain text as a task object.
TaskObjectPtr MakeTaskText(std::string text);
// An object that lives elsewhere (a diagram node), seen without owning it.
TaskObjectPtr RefTaskObject(const TaskObject& object);

class ITask;

struct TaskEventArgs {
    ITask* Task;
};
struct TaskRangeEventArgs {
    std::vector<ITask*> Tasks;
};

class ITask {
public:
    virtual ~ITask() = default;
    virtual TaskCategory Category() const = 0;
    virtual TaskPriority Priority() const = 0;
    virtual void SetPriority(TaskPriority value) = 0;
    virtual const TaskObjectPtr& Source() const = 0;
    virtual void SetSource(TaskObjectPtr value) = 0;
    virtual const TaskObjectPtr& Text() const = 0;
    virtual void SetText(TaskObjectPtr value) = 0;
    // Tasks compare by category, priority, source, then text; none is less than any task.
    virtual int CompareTo(const ITask* other) const = 0;
    virtual std::string ToString() const = 0;
};

// One problem of the model.
class Task : public ITask {
public:
    Task(TaskCategory category, TaskPriority priority, TaskObjectPtr source, TaskObjectPtr text,
         std::shared_ptr<const void> extra = nullptr);
    ~Task() override = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    TaskCategory Category() const override { return category_; }
    TaskPriority Priority() const override { return priority_; }
    void SetPriority(TaskPriority value) override;
    const TaskObjectPtr& Source() const override { return source_; }
    void SetSource(TaskObjectPtr value) override;
    const TaskObjectPtr& Text() const override { return text_; }
    void SetText(TaskObjectPtr value) override;
    const std::shared_ptr<const void>& Extra() const { return extra_; }

    int CompareTo(const ITask* other) const override;
    // "text (source)"; an absent part shows as nothing.
    std::string ToString() const override;

    Events::Multicast<Events::EventArgs> PriorityChanged;
    Events::Multicast<Events::EventArgs> SourceChanged;
    Events::Multicast<Events::EventArgs> TextChanged;

protected:
    virtual void OnPriorityChanged(Events::EventArgs& e);
    virtual void OnSourceChanged(Events::EventArgs& e);
    virtual void OnTextChanged(Events::EventArgs& e);

private:
    TaskCategory category_;
    TaskPriority priority_;
    TaskObjectPtr source_;
    TaskObjectPtr text_;
    std::shared_ptr<const void> extra_;
};

// Compares two task objects; an absent one sorts first.
int CompareTaskObjects(const TaskObject* a, const TaskObject* b);

}  // namespace Tarnwell::Tasks
