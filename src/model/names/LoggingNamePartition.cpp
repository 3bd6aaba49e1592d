/*
 * Writes the partition's steps, replica phases and operation brackets to the log, and defines the
 * replica actions that play them back. The partition's Log hooks arrive here, and while the logger
 * records, each one logs an action pointing back to the partition. Playing such an action calls
 * the partition again with logging suspended, so history is not recorded twice. A replica start
 * directly followed by its completion collapses into an empty action.
 */
#include "model/names/LoggingNamePartition.h"

#include <typeinfo>

#include "platform/NumberText.h"

namespace Tarnwell::Names {

using Actions::Action;
using Actions::IAction;

namespace {

// Suspends the partition's logging for a scope.
class Suspended {
public:
    // Pairs suspend and resume by scope, so logging also comes back when a played step throws. It
    // goes through the partition's virtual methods, so an override there takes effect here too.
    explicit Suspended(LoggingNamePartition& p) : p_(p) { p_.SuspendLogging(); }
    ~Suspended() { p_.ResumeLogging(); }
    Suspended(const Suspended&) = delete;
    Suspended& operator=(const Suspended&) = delete;

private:
    LoggingNamePartition& p_;
};

}  // namespace

// Brackets of a partition's reaction to a tree change. An empty bracket merges away.
class LoggingNamePartition::ReplicaAction : public Action {
public:
    ReplicaAction(LoggingNamePartition* p, const char* text) : partition_(p), text_(text) {}
    std::string ToString() const override { return text_; }

protected:
    // Runs one step of the partition without logging it. A null partition marks a start that has
    // absorbed its completion, and then there is nothing to play.
    void Play(void (NamePartition::*step)()) {
        if (!partition_) return;
        Suspended s(*partition_);
        (partition_->*step)();
    }
    LoggingNamePartition* partition_;
    const char* text_;
};

class LoggingNamePartition::ReplicaCompletingAction final : public ReplicaAction {
public:
    explicit ReplicaCompletingAction(LoggingNamePartition* p) : ReplicaAction(p, "Completing a replica") {}
    // The mirror of completing is starting: undo reopens the replica so that the steps recorded
    // before the completion can be undone inside it.
    void Undo() override {
        Action::Undo();
        Play(&NamePartition::StartReplica);
    }
    void Redo() override {
        Action::Redo();
        Play(&NamePartition::CompleteReplica);
    }
    const LoggingNamePartition* Partition() const { return partition_; }
};

// Only redo plays a partition step; undo is left to the base action.
class LoggingNamePartition::SemiReplicaCompletingAction final : public ReplicaAction {
public:
    explicit SemiReplicaCompletingAction(LoggingNamePartition* p) : ReplicaAction(p, "Completing a semi-replica") {}
    void Redo() override {
        Action::Redo();
        Play(&NamePartition::CompleteSemiReplica);
    }
    const LoggingNamePartition* Partition() const { return partition_; }
};

class LoggingNamePartition::ReplicaStartingAction final : public ReplicaAction {
public:
    explicit ReplicaStartingAction(LoggingNamePartition* p) : ReplicaAction(p, "Starting a replica") {}
    void Undo() override {
        Action::Undo();
        Play(&NamePartition::CompleteReplica);
    }
    void Redo() override {
        Action::Redo();
        Play(&NamePartition::StartReplica);
    }
    // Accepts just the completion of the same partition, which means nothing was logged between
    // the two. The exact type test makes the cast below valid.
    bool CanInclude(const IAction& next) const override {
        return typeid(next) == typeid(ReplicaCompletingAction) &&
               static_cast<const ReplicaCompletingAction&>(next).Partition() == partition_;
    }
    // Start and completion cancel out, so dropping the partition is the whole merge: Play then
    // does nothing, IsEmpty() turns true, and a later completion no longer matches in CanInclude.
    void Include(IAction&) override { partition_ = nullptr; }
    bool IsEmpty() const override { return partition_ == nullptr; }
};

// Merges with a semi-replica completion in the same way as ReplicaStartingAction does with its
// own, and like that completion plays a step on redo only.
class LoggingNamePartition::SemiReplicaStartingAction final : public ReplicaAction {
public:
    explicit SemiReplicaStartingAction(LoggingNamePartition* p) : ReplicaAction(p, "Starting a semi-replica") {}
    void Redo() override {
        Action::Redo();
        Play(&NamePartition::StartSemiReplica);
    }
    bool CanInclude(const IAction& next) const override {
        return typeid(next) == typeid(SemiReplicaCompletingAction) &&
               static_cast<const SemiReplicaCompletingAction&>(next).Partition() == partition_;
    }
    void Include(IAction&) override { partition_ = nullptr; }
    bool IsEmpty() const override { return partition_ == nullptr; }
};

void LoggingNamePartition::StartAction(const std::string& text, bool append) {
    // Remembers the answer for the matching close, because recording may be switched on or off
    // before the bracket ends. An unlogged bracket still pushes false, which keeps nested brackets
    // paired.
    bool open = Recording();
    if (open) logger_->Log(std::make_shared<Actions::OpenAction>(text, append));
    brackets_.push_back(open);
}

void LoggingNamePartition::CompleteAction() {
    // Asks the stack and not Recording(), so a close is logged exactly when its open was. Without
    // an open bracket the call does nothing.
    bool open = !brackets_.empty() && brackets_.back();
    if (!brackets_.empty()) brackets_.pop_back();
    if (open) logger_->Log(std::make_shared<Actions::CloseAction>(false));
}

void LoggingNamePartition::CancelAction() {
    bool open = !brackets_.empty() && brackets_.back();
    if (!brackets_.empty()) brackets_.pop_back();
    // Ends the bracket with a break in place of a close; the stack is handled as in
    // CompleteAction.
    if (open) logger_->Log(std::make_shared<Actions::BreakAction>());
}

void LoggingNamePartition::LogReplicaStarted(EventArgs&) {
    if (Recording()) logger_->Log(std::make_shared<ReplicaStartingAction>(this));
}
void LoggingNamePartition::LogReplicaCompleted(EventArgs&) {
    if (Recording()) logger_->Log(std::make_shared<ReplicaCompletingAction>(this));
}
void LoggingNamePartition::LogSemiReplicaStarted(EventArgs&) {
    if (Recording()) logger_->Log(std::make_shared<SemiReplicaStartingAction>(this));
}
void LoggingNamePartition::LogSemiReplicaCompleted(EventArgs&) {
    if (Recording()) logger_->Log(std::make_shared<SemiReplicaCompletingAction>(this));
}

// A is named by the caller and Args is deduced from the event, so one body serves names, subnames
// and subranges.
template <class A, class Args>
void LoggingNamePartition::LogStep(Args& e, const char* text) {
    if (Recording()) logger_->Log(std::make_shared<A>(this, e, text));
}

// Builds one hook from its parts: Name and Activating give LogNameActivating, which logs a
// NameActivatingAction. The header must therefore declare both under exactly these names.
#define TARNWELL_LOG_STEP(kind, step, args, text) \
    void LoggingNamePartition::Log##kind##step(args& e) { LogStep<kind##step##Action>(e, text); }
// Makes the name, subname and subrange hooks of one step, with the step's own name as the first
// word of each text.
#define TARNWELL_LOG_STEPS(step, lower)                                                          \
    TARNWELL_LOG_STEP(Name, step, NameEventArgs, #step " partition name ")                       \
    TARNWELL_LOG_STEP(Subname, step, SubnameEventArgs, #step " partition subname ")              \
    TARNWELL_LOG_STEP(Subrange, step, SubnameRangeEventArgs, #step " the partition subrange (")
TARNWELL_LOG_STEPS(Activating, activating)
TARNWELL_LOG_STEPS(Activated, activated)
TARNWELL_LOG_STEPS(Deactivating, deactivating)
TARNWELL_LOG_STEPS(Deactivated, deactivated)
TARNWELL_LOG_STEPS(Selecting, selecting)
TARNWELL_LOG_STEPS(Selected, selected)
TARNWELL_LOG_STEPS(Deselecting, deselecting)
TARNWELL_LOG_STEPS(Deselected, deselected)
#undef TARNWELL_LOG_STEPS
#undef TARNWELL_LOG_STEP

}  // namespace Tarnwell::Names
