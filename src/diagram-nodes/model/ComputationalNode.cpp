/*
 * Watches the variable of a node and keeps the solution's task list in step with its problems.
 * Events of the variable, its projector, the equation and the solution lead to CheckComputable,
 * which keeps at most one error task, and to CheckInconsistent, which keeps a separate warning.
 * The warning depends on consistencyState_, set by comparing the node's inputs with the equation's
 * parameters. Tasks and the cached issue text live in problems_, which is allocated on first need
 * and freed when empty. Tasks are made only while the node is observable: in a solution, with a
 * variable that has a projected counterpart.
 */
#include "diagram-nodes/model/ComputationalNode.h"

#include <QCoreApplication>

#include "diagram-nodes/model/BoundEquation.h"
#include "model/names/NameStorage.h"
#include "model/tasks/TaskList.h"
#include "platform/InvalidOperationException.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/parameters/ParameterConsistencyCheck.h"
#include "model/variables/projection/VariableProjector.h"
#include "model/variables/solutions/Solution.h"

namespace Tarnwell::Diagrams::Equations::Nodes {

namespace {

// A task source that stands for a variable: its name, shown and ordered by its path.
class VariableSource final : public Tasks::TaskObject {
public:
    VariableSource(Names::Name name, Names::NamePathPtr path) : source_(std::move(name), std::move(path)) {}
    std::string ToString() const override { return source_.ToString(); }
    // Two variables compare by their name sources; against any other kind of task object the base
    // order decides.
    int CompareTo(const Tasks::TaskObject& other) const override {
        if (auto* o = dynamic_cast<const VariableSource*>(&other)) return source_.CompareTo(&o->source_);
        return TaskObject::CompareTo(other);
    }

private:
    Names::NameSource source_;
};

}  // namespace

// Translates on each call, so the text follows the translation installed at that moment. An
// unknown key comes back as its own text. The key must not be null.
std::string ComputationalNode::TaskText(const char* key) {
    // The keys of the node's string table; the English texts are the sources of the translation.
    struct Entry {
        const char* key;
        const char* text;
    };
    // QT_TRANSLATE_NOOP only marks a literal for extraction and leaves it in English. Its context
    // has to equal the one passed to translate below, or the translation is not found.
    static const Entry table[] = {
        {"undefinedVariable", QT_TRANSLATE_NOOP("ComputationalNode", "The variable equation must be defined")},
        {"mistakenVariable",
         QT_TRANSLATE_NOOP("ComputationalNode", "There is a syntactical error in the variable equation")},
        {"unresolvedVariable", QT_TRANSLATE_NOOP("ComputationalNode", "The variable cannot be resolved")},
        {"disconnectedVariable",
         QT_TRANSLATE_NOOP("ComputationalNode", "The variable has a reference to non-existent variable")},
        {"duplicatedNames", QT_TRANSLATE_NOOP("ComputationalNode", "There are duplicated arguments")},
        {"mismatchedNames", QT_TRANSLATE_NOOP("ComputationalNode", "The variable equation is inconsistent")},
        {"mismatchedTargets", QT_TRANSLATE_NOOP("ComputationalNode", "The variable equation is inconsistent")},
    };
    for (const Entry& e : table)
        if (std::string_view(e.key) == key) return QCoreApplication::translate("ComputationalNode", e.text).toStdString();
    return key;
}

// The task list holds the tasks as well, so they have to be taken out of it before the node goes.
ComputationalNode::~ComputationalNode() { ClearTasks(); }

// Consistency

void ComputationalNode::CheckConsistency() {
    SubEquation* e = BoundEquation();
    // The names are judged once they are all found again: no warning flickers during an edit.
    if (!e || IsRecompiling()) return;
    // A text that was not recognised applies nothing that is known: its error is the problem, and
    // no name of it can be missing from the links or stand there unused.
    if (e->TextException()) return SetConsistencyState(0);
    // The result becomes the state: 0 for consistent, otherwise a number for which SetInconsistent
    // must have a text. It knows 1, 2 and 3 and throws on others.
    SetConsistencyState(P::ParameterConsistencyCheck::Compare(this, GetInputParameters(), e->Parameters()));
}

// Both changing events come before the assignment, and both changed events after the state is set
// and the old issue dropped, so listeners never see a new state with an old issue. Going from 2 to
// 0 raises all four. Staying at 2 raises only the issue pair, since the details may differ while
// the kind of problem does not. Staying at 0 raises nothing.
void ComputationalNode::SetConsistencyState(std::int32_t state) {
    if (state != consistencyState_) {
        OnConsistencyStateChanging();
        OnConsistencyIssueChanging();
        consistencyState_ = state;
        ResetIssue();
        OnConsistencyIssueChanged();
        OnConsistencyStateChanged();
    } else if (state != 0) {
        OnConsistencyIssueChanging();
        ResetIssue();
        OnConsistencyIssueChanged();
    }
}

// Drops the cached details but keeps the state; GetConsistencyIssue works them out again when next
// asked.
void ComputationalNode::InvalidateEquationParameters() {
    if (consistencyState_ == 0) return;
    OnConsistencyIssueChanging();
    ResetIssue();
    OnConsistencyIssueChanged();
}

// The analysis runs on demand and its result is kept until ResetIssue. The stored issue is an
// optional within an optional, so an analysis that found nothing to say is remembered too and not
// repeated. In state 0, or without a bound equation, no analysis is made.
std::optional<std::string> ComputationalNode::GetConsistencyIssue() {
    if ((!problems_ || !problems_->issue) && consistencyState_ != 0 && BoundEquation()) {
        std::optional<std::string> issue =
            P::ParameterConsistencyCheck::Analyse(this, GetInputParameters(), BoundEquation()->Parameters());
        Held().issue = std::move(issue);
    }
    return problems_ && problems_->issue ? *problems_->issue : std::nullopt;
}

// A rename can make names match or stop matching, so they are compared again once the base has
// dealt with it.
void ComputationalNode::OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName) {
    FunctionalNode::OnParameterRenamed(oldName, newName);
    CheckConsistency();
}

// The model event is raised in any case, but the warning task is touched only while the node is
// observable.
void ComputationalNode::OnConsistencyStateChanged() {
    RaiseModel(V::VariableModelEvent::ConsistencyStateChanged);
    if (IsObservable()) CheckInconsistent();
}

// Predicates

V::Variable* ComputationalNode::Projected() const {
    // Null when the node has no variable, the variable no projector or the projector nothing
    // projected. The predicates below then answer false.
    V::Variable* v = GetVariable();
    V::VariableProjector* p = v ? v->Projector() : nullptr;
    return p ? p->Projected() : nullptr;
}

bool ComputationalNode::IsObservable() const { return inSolution_ && GetVariable() && Projected(); }

bool ComputationalNode::IsDisconnected() const {
    V::Variable* v = Projected();
    return v && v->IsDefined() && !v->IsConnected();
}

// Requires a connected variable, so this and IsDisconnected exclude each other: a defined variable
// that is neither connected nor resolved counts as disconnected only.
bool ComputationalNode::IsUnresolved() const {
    V::Variable* v = Projected();
    return v && v->IsDefined() && v->IsConnected() && !v->IsResolved();
}

// Independent of connection and resolution, so the warning can stand beside an error. An undefined
// variable gets no warning, whatever the state.
bool ComputationalNode::IsInconsistent() const {
    V::Variable* v = Projected();
    return v && v->IsDefined() && consistencyState_ != 0;
}

// An equation with an error in its text and a missing one share the same task slot and differ only
// in this text.
std::string ComputationalNode::GetUndefinedTaskText() const {
    return TaskText(GetExpressionException() ? "mistakenVariable" : "undefinedVariable");
}

// Tasks

Tasks::TaskObjectPtr ComputationalNode::MakeSource() const {
    // Without a variable the source falls back to an empty name and the node's ParameterName.
    V::Variable* v = GetVariable();
    Names::Name name = v && v->Named() ? v->Named()->GetName() : Names::Name();
    return std::make_shared<VariableSource>(std::move(name), v ? v->Name() : ParameterName());
}

// Needs a solution; CheckComputable and CheckInconsistent test for one first. The list is
// remembered because Drop works from taskList_ without asking for the solution, as when the node
// is leaving it or being destroyed.
std::shared_ptr<Tasks::ITask> ComputationalNode::NewTask(Tasks::TaskCategory category, Tasks::TaskPriority priority,
                                                         const std::string& text) {
    taskList_ = &GetSolution()->TaskList();
    return taskList_->Add(category, priority, MakeSource(), Tasks::MakeTaskText(text));
}

// Creates the struct on first use. Call it only when something is about to be stored, as Tidy
// frees the struct again only after a removal.
ComputationalNode::Problems& ComputationalNode::Held() {
    if (!problems_) problems_ = std::make_unique<Problems>();
    return *problems_;
}

void ComputationalNode::ResetIssue() {
    if (!problems_) return;
    problems_->issue.reset();
    Tidy();
}

// The slot is a pointer to a member of Problems, and an empty slot is left alone. Tidy has to come
// last: it may free the struct that the task reference points into.
void ComputationalNode::Drop(TaskSlot slot) {
    if (!problems_) return;
    std::shared_ptr<Tasks::ITask>& task = (*problems_).*slot;
    if (!task) return;
    if (taskList_) taskList_->Remove(task.get());
    task.reset();
    Tidy();
}

// Frees the struct once the issue and all four tasks are gone, so a node without problems carries
// just a null pointer.
void ComputationalNode::Tidy() {
    const Problems* p = problems_.get();
    if (p && !p->issue && !p->undefined && !p->unresolved && !p->disconnected && !p->inconsistent) problems_.reset();
}

// An equal text is not set again, which spares the task a needless change.
static void Retitle(Tasks::ITask& task, const std::string& text) {
    if (task.Text() && task.Text()->ToString() == text) return;
    task.SetText(Tasks::MakeTaskText(text));
}

// An existing task is retitled rather than left, because its text changes when the equation goes
// from missing to mistaken or back. The other two errors have one fixed text and simply return.
void ComputationalNode::SetUndefined() {
    const std::string text = GetUndefinedTaskText();
    if (problems_ && problems_->undefined) return Retitle(*problems_->undefined, text);
    PutTask(&Problems::undefined, &Problems::unresolved, &Problems::disconnected, text, Tasks::TaskPriority::High);
}

void ComputationalNode::SetUnresolved() {
    if (problems_ && problems_->unresolved) return;
    PutTask(&Problems::unresolved, &Problems::undefined, &Problems::disconnected, TaskText("unresolvedVariable"),
            Tasks::TaskPriority::Normal);
}

void ComputationalNode::SetDisconnected() {
    if (problems_ && problems_->disconnected) return;
    PutTask(&Problems::disconnected, &Problems::undefined, &Problems::unresolved, TaskText("disconnectedVariable"),
            Tasks::TaskPriority::High);
}

// Expects slot to be empty, with first and second naming the two other error slots. At most one of
// the three is filled at a time, so looking at first and then second finds the task to reuse. When
// a disconnected variable becomes merely unresolved, its task moves to the unresolved slot, takes
// the new text and drops from High to Normal priority.
void ComputationalNode::PutTask(TaskSlot slot, TaskSlot first, TaskSlot second, const std::string& text,
                                Tasks::TaskPriority priority) {
    // The task of another problem, if any, is retitled rather than replaced.
    if (Problems* p = problems_.get()) {
        std::shared_ptr<Tasks::ITask>& from = (*p).*first ? (*p).*first : (*p).*second;
        if (from) {
            std::shared_ptr<Tasks::ITask>& to = (*p).*slot;
            // Moved to its new slot before the text changes, so the struct holds the task
            // throughout and Tidy cannot free it meanwhile.
            to = std::move(from);
            from.reset();
            Retitle(*to, text);
            to->SetPriority(priority);
            return;
        }
    }
    // Made before the problems are: what the task list tells meanwhile may tidy them away.
    std::shared_ptr<Tasks::ITask> task = NewTask(Tasks::TaskCategory::Error, priority, text);
    Held().*slot = std::move(task);
}

// Callable only with a non-zero state, which IsInconsistent guarantees in CheckInconsistent. A
// later change from 1 to 2 keeps the task and changes its text.
void ComputationalNode::SetInconsistent() {
    const char* key = nullptr;
    switch (consistencyState_) {
    case 1: key = "duplicatedNames"; break;
    case 2: key = "mismatchedNames"; break;
    case 3: key = "mismatchedTargets"; break;
    default: throw InvalidOperationException("Unexpected consistency state");
    }
    const std::string text = TaskText(key);
    if (problems_ && problems_->inconsistent) return Retitle(*problems_->inconsistent, text);
    std::shared_ptr<Tasks::ITask> task = NewTask(Tasks::TaskCategory::Warning, Tasks::TaskPriority::Normal, text);
    Held().inconsistent = std::move(task);
}

// The tests go from the most basic problem to the least: undefined, disconnected, unresolved. The
// first that applies takes the single error task, and only when none does are all three slots
// cleared. Without a solution nothing changes, as there is no list to put a task in.
void ComputationalNode::CheckComputable() {
    if (!GetSolution()) return;
    V::Variable* v = Projected();
    if (!v || !v->IsDefined()) SetUndefined();
    else if (IsDisconnected()) SetDisconnected();
    else if (IsUnresolved()) SetUnresolved();
    else {
        Drop(&Problems::undefined);
        Drop(&Problems::unresolved);
        Drop(&Problems::disconnected);
    }
}

void ComputationalNode::CheckInconsistent() {
    if (!GetSolution()) return;
    if (IsInconsistent()) return SetInconsistent();
    Drop(&Problems::inconsistent);
}

// Any of these calls may free problems_; those after it then find null and return. A cached issue
// is kept.
void ComputationalNode::ClearTasks() {
    Drop(&Problems::undefined);
    Drop(&Problems::unresolved);
    Drop(&Problems::disconnected);
    Drop(&Problems::inconsistent);
}

// Triggers

void ComputationalNode::OnSolutionEnter(Events::EventArgs& args) {
    // inSolution_ must be set before IsObservable is asked, as it is part of that answer.
    FunctionalNode::OnSolutionEnter(args);
    inSolution_ = true;
    if (IsObservable()) {
        CheckComputable();
        CheckInconsistent();
    }
}

void ComputationalNode::OnSolutionLeave(Events::EventArgs& args) {
    FunctionalNode::OnSolutionLeave(args);
    // Cleared before the tasks are dropped, so an event arriving meanwhile finds the node
    // unobservable and adds none.
    inSolution_ = false;
    ClearTasks();
}

// Consistency comes first, since an unrecognised text resets the state to 0. CheckComputable then
// picks the text for a mistaken or a missing equation.
void ComputationalNode::OnExpressionExceptionChanged() {
    FunctionalNode::OnExpressionExceptionChanged();
    CheckConsistency();
    if (IsObservable()) CheckComputable();
}

void ComputationalNode::OnVariableChanging() {
    // Taken before the base is called, so the answer concerns the variable being left. Its
    // subscriptions are then dropped, and its events no longer reach this node.
    const bool had = GetVariable() != nullptr;
    FunctionalNode::OnVariableChanging();
    if (!had) return;
    nameChanged_.Reset();
    resolvedOrConnectedChanged_.Reset();
    definedChanged_.Reset();
    enabledChanged_.Reset();
}

void ComputationalNode::OnVariableChanged() {
    if (V::Variable* v = GetVariable()) {
        // A rename leaves the tasks in place and only gives each a new source, so they show and
        // sort by the new name.
        nameChanged_ = v->Subscribe(V::ElementEvent::NameChanged, [this](V::ElementEventArgs&) {
            if (Problems* held = problems_.get())
                for (auto* slot : {&held->undefined, &held->unresolved, &held->disconnected, &held->inconsistent})
                    if (*slot) (*slot)->SetSource(MakeSource());
        });
        if (V::VariableProjector* p = v->Projector()) {
            // Connection and resolution do not enter into IsInconsistent, so only the error is
            // checked here. Being defined matters to both, and the next handler checks both.
            resolvedOrConnectedChanged_ =
                p->Subscribe(V::ProjectorEvent::ResolvedChanged, V::ProjectorEvent::ConnectedChanged,
                             [this](Events::EventArgs&) {
                                 if (IsObservable()) CheckComputable();
                             });
            definedChanged_ = p->Subscribe(V::ProjectorEvent::DefinedChanged, [this](Events::EventArgs&) {
                if (!IsObservable()) return;
                CheckComputable();
                CheckInconsistent();
            });
            enabledChanged_ = p->Subscribe(V::ProjectorEvent::EnabledChanged, [this](Events::EventArgs&) {
                // Unlike the handlers above, this one removes the tasks when the node is no longer
                // observable instead of leaving them.
                if (!IsObservable()) return ClearTasks();
                CheckComputable();
                CheckInconsistent();
            });
        }
        // The new variable may already have a problem that no later event would report, so its
        // present state is judged at once. An unobservable node loses the tasks left from the
        // previous variable.
        if (IsObservable()) {
            CheckComputable();
            CheckInconsistent();
        } else {
            ClearTasks();
        }
    } else {
        ClearTasks();
    }
    // The base runs last here, so by then subscriptions and tasks already belong to the new
    // variable.
    FunctionalNode::OnVariableChanged();
}

}  // namespace Tarnwell::Diagrams::Equations::Nodes
