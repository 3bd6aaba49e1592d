/*
 * Implements how a task announces its changes and how it sorts. A setter that sees a different
 * value stores it first and then calls a virtual hook that raises the matching event, so handlers
 * already read the new value. Ordering runs from the task's enums down to its source and text,
 * where CompareTaskObjects settles absent objects before asking TaskObject::CompareTo.
 */
#include "model/tasks/Task.h"

namespace Tarnwell::Tasks {

namespace {

class TextObject final : public TaskObject {
public:
    explicit TextObject(std::string text) : text_(std::move(text)) {}
    std::string ToString() const override { return text_; }

private:
    std::string text_;
};

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int TaskObject::CompareTo(const TaskObject& other) const { return Sign(ToString().compare(other.ToString())); }

TaskObjectPtr MakeTaskText(std::string text) { return std::make_shared<TextObject>(std::move(text)); }

// Aliases an empty owner: the pointer is non-null but keeps nothing alive, so the object must
// outlive every copy of it.
TaskObjectPtr RefTaskObject(const TaskObject& object) {
    return TaskObjectPtr(std::shared_ptr<const TaskObject>(), &object);
}

int CompareTaskObjects(const TaskObject* a, const TaskObject* b) {
    // Also covers two nulls, so below at most one side is absent.
    if (a == b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    return Sign(a->CompareTo(*b));
}

Task::Task(TaskCategory category, TaskPriority priority, TaskObjectPtr source, TaskObjectPtr text,
           std::shared_ptr<const void> extra)
    : category_(category), priority_(priority), source_(std::move(source)), text_(std::move(text)), extra_(std::move(extra)) {}

void Task::SetPriority(TaskPriority value) {
    if (priority_ == value) return;
    priority_ = value;
    OnPriorityChanged(Events::EventArgs::Empty());
}

void Task::SetSource(TaskObjectPtr value) {
    // Identity decides, so a new object with equal text still notifies.
    if (source_.get() == value.get()) return;
    source_ = std::move(value);
    OnSourceChanged(Events::EventArgs::Empty());
}

void Task::SetText(TaskObjectPtr value) {
    if (text_.get() == value.get()) return;
    text_ = std::move(value);
    OnTextChanged(Events::EventArgs::Empty());
}

void Task::OnPriorityChanged(Events::EventArgs& e) { PriorityChanged.Invoke(e); }
void Task::OnSourceChanged(Events::EventArgs& e) { SourceChanged.Invoke(e); }
void Task::OnTextChanged(Events::EventArgs& e) { TextChanged.Invoke(e); }

int Task::CompareTo(const ITask* other) const {
    if (!other) return 1;
    // Enum values decide: Error (0) sorts before Warning (1), whatever the priorities.
    if (category_ != other->Category()) return category_ < other->Category() ? -1 : 1;
    if (priority_ != other->Priority()) return priority_ < other->Priority() ? -1 : 1;
    if (int c = CompareTaskObjects(source_.get(), other->Source().get())) return c;
    return CompareTaskObjects(text_.get(), other->Text().get());
}

// Text "A" without a source gives "A ()".
std::string Task::ToString() const {
    std::string s = text_ ? text_->ToString() : std::string();
    s += " (";
    if (source_) s += source_->ToString();
    s += ")";
    return s;
}

}  // namespace Tarnwell::Tasks
