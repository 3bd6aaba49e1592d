/*
 * Records what a partition does as a sequence of small actions that can be played backwards and
 * forwards. Each Log hook receives a step's event and stores a copy of it in an action; the action
 * later fires a step of the partition with that copy. StartAction, CompleteAction and CancelAction
 * put brackets around the steps of one operation. The logger is shared by the hooks, the brackets
 * and the playback, which suspends it so that replayed steps leave no new records.
 */
#pragma once
#include <vector>

#include "model/actions/Action.h"
#include "model/actions/IActionLogger.h"
#include "model/names/NamePartition.h"
#include "platform/NumberText.h"

namespace Tarnwell::Names {

// A partition whose changes are undoable: every step becomes an action in the log, whose undo
// plays the mirror step and whose redo plays the step again, with logging suspended. The
// partition's operations are brackets, so each is one undo step. The actions refer to the
// partition: its owner keeps it alive while the log holds them.
class LoggingNamePartition : public NamePartition {
public:
    // The logger is not owned and must not be null: unlike LoggingNameItem and LoggingNameList,
    // this class uses it without a check, even to ask whether it is recording.
    LoggingNamePartition(INamed* root, NameStorage* storage, Actions::IActionLogger* logger)
        : NamePartition(root, storage), logger_(logger) {}

    Actions::IActionLogger* Logger() const { return logger_; }
    // Called in pairs with ResumeLogging around every played step. Both are virtual, so a derived
    // class can pause more than this logger; an override of one needs a matching override of the
    // other.
    virtual void SuspendLogging() { logger_->SuspendLogging(); }
    virtual void ResumeLogging() { logger_->ResumeLogging(); }

    bool IsInteractive() const override { return logger_->IsInteractive(); }
    // Opens a bracket, which must be ended by one CompleteAction or CancelAction. Brackets nest,
    // and the last one opened is the first one ended.
    void StartAction(const std::string& text, bool append) override;
    void StartAction(const std::string& text) override { StartAction(text, false); }
    void CompleteAction() override;
    void CancelAction() override;

    // RedoStep is the recorded step and UndoStep its mirror, which swaps both the direction and
    // the phase: Activating pairs with Deactivated, and Activated with Deactivating. Suppose
    // Activating and then Activated were logged. Undoing them last first fires Deactivating and
    // then Deactivated, which is the normal order of a deactivation. Pairing Activating with
    // Deactivating instead would run the two phases backwards. A new alias below must keep this
    // crossing.
    template <class Args, void (NamePartition::*RedoStep)(Args&), void (NamePartition::*UndoStep)(Args&)>
    class EventAction;
    // The replica actions carry no event arguments, so they are separate classes, defined in the
    // source file, and not instances of EventAction.
    class ReplicaAction;
    class ReplicaStartingAction;
    class ReplicaCompletingAction;
    class SemiReplicaStartingAction;
    class SemiReplicaCompletingAction;

    using NameActivatingAction = EventAction<NameEventArgs, &NamePartition::FireNameActivating, &NamePartition::FireNameDeactivated>;
    using NameActivatedAction = EventAction<NameEventArgs, &NamePartition::FireNameActivated, &NamePartition::FireNameDeactivating>;
    using NameDeactivatingAction = EventAction<NameEventArgs, &NamePartition::FireNameDeactivating, &NamePartition::FireNameActivated>;
    using NameDeactivatedAction = EventAction<NameEventArgs, &NamePartition::FireNameDeactivated, &NamePartition::FireNameActivating>;
    using NameSelectingAction = EventAction<NameEventArgs, &NamePartition::FireNameSelecting, &NamePartition::FireNameDeselected>;
    using NameSelectedAction = EventAction<NameEventArgs, &NamePartition::FireNameSelected, &NamePartition::FireNameDeselecting>;
    using NameDeselectingAction = EventAction<NameEventArgs, &NamePartition::FireNameDeselecting, &NamePartition::FireNameSelected>;
    using NameDeselectedAction = EventAction<NameEventArgs, &NamePartition::FireNameDeselected, &NamePartition::FireNameSelecting>;
    using SubnameActivatingAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameActivating, &NamePartition::FireSubnameDeactivated>;
    using SubnameActivatedAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameActivated, &NamePartition::FireSubnameDeactivating>;
    using SubnameDeactivatingAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameDeactivating, &NamePartition::FireSubnameActivated>;
    using SubnameDeactivatedAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameDeactivated, &NamePartition::FireSubnameActivating>;
    using SubnameSelectingAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameSelecting, &NamePartition::FireSubnameDeselected>;
    using SubnameSelectedAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameSelected, &NamePartition::FireSubnameDeselecting>;
    using SubnameDeselectingAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameDeselecting, &NamePartition::FireSubnameSelected>;
    using SubnameDeselectedAction = EventAction<SubnameEventArgs, &NamePartition::FireSubnameDeselected, &NamePartition::FireSubnameSelecting>;
    using SubrangeActivatingAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeActivating, &NamePartition::FireSubrangeDeactivated>;
    using SubrangeActivatedAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeActivated, &NamePartition::FireSubrangeDeactivating>;
    using SubrangeDeactivatingAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeDeactivating, &NamePartition::FireSubrangeActivated>;
    using SubrangeDeactivatedAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeDeactivated, &NamePartition::FireSubrangeActivating>;
    using SubrangeSelectingAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeSelecting, &NamePartition::FireSubrangeDeselected>;
    using SubrangeSelectedAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeSelected, &NamePartition::FireSubrangeDeselecting>;
    using SubrangeDeselectingAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeDeselecting, &NamePartition::FireSubrangeSelected>;
    using SubrangeDeselectedAction = EventAction<SubnameRangeEventArgs, &NamePartition::FireSubrangeDeselected, &NamePartition::FireSubrangeSelecting>;

protected:
    // The four replica hooks ignore their event, since the partition alone is enough to play the
    // phase again.
    void LogReplicaStarted(EventArgs&) override;
    void LogReplicaCompleted(EventArgs&) override;
    void LogSemiReplicaStarted(EventArgs&) override;
    void LogSemiReplicaCompleted(EventArgs&) override;
    // This hook and those after it are generated by the TARNWELL_LOG_STEPS macros in the source
    // file, so searching for a full name finds no definition there. A further step needs a hook
    // here, an EventAction alias of the matching name, and a macro line.
    void LogNameActivating(NameEventArgs& e) override;
    void LogNameActivated(NameEventArgs& e) override;
    void LogNameDeactivating(NameEventArgs& e) override;
    void LogNameDeactivated(NameEventArgs& e) override;
    void LogNameSelecting(NameEventArgs& e) override;
    void LogNameSelected(NameEventArgs& e) override;
    void LogNameDeselecting(NameEventArgs& e) override;
    void LogNameDeselected(NameEventArgs& e) override;
    void LogSubnameActivating(SubnameEventArgs& e) override;
    void LogSubnameActivated(SubnameEventArgs& e) override;
    void LogSubnameDeactivating(SubnameEventArgs& e) override;
    void LogSubnameDeactivated(SubnameEventArgs& e) override;
    void LogSubnameSelecting(SubnameEventArgs& e) override;
    void LogSubnameSelected(SubnameEventArgs& e) override;
    void LogSubnameDeselecting(SubnameEventArgs& e) override;
    void LogSubnameDeselected(SubnameEventArgs& e) override;
    void LogSubrangeActivating(SubnameRangeEventArgs& e) override;
    void LogSubrangeActivated(SubnameRangeEventArgs& e) override;
    void LogSubrangeDeactivating(SubnameRangeEventArgs& e) override;
    void LogSubrangeDeactivated(SubnameRangeEventArgs& e) override;
    void LogSubrangeSelecting(SubnameRangeEventArgs& e) override;
    void LogSubrangeSelected(SubnameRangeEventArgs& e) override;
    void LogSubrangeDeselecting(SubnameRangeEventArgs& e) override;
    void LogSubrangeDeselected(SubnameRangeEventArgs& e) override;

private:
    bool Recording() const { return logger_->IsRecording(); }
    // Logs an action of type A with a copy of the event while the logger records, and does nothing
    // otherwise. It is defined in the source file, where the hooks that use it are.
    template <class A, class Args>
    void LogStep(Args& e, const char* text);

    // Not owned; it has to stay valid for as long as the partition or an action of it can be used.
    Actions::IActionLogger* logger_;
    // Whether each open bracket was really opened in the log.
    std::vector<bool> brackets_;
};

// One recorded step: redo plays it again, undo plays its mirror.
template <class Args, void (NamePartition::*RedoStep)(Args&), void (NamePartition::*UndoStep)(Args&)>
class LoggingNamePartition::EventAction final : public Actions::Action {
public:
    // Copies the event, because the caller's object may be gone or changed by the time the action
    // is played. The partition is kept as a plain pointer.
    EventAction(LoggingNamePartition* partition, const Args& args, const char* text)
        : partition_(partition), args_(args), text_(text) {}
    void Undo() override {
        // The base call comes first in both directions, so if it throws, the partition has not
        // been touched.
        Action::Undo();
        Play(UndoStep);
    }
    void Redo() override {
        Action::Redo();
        Play(RedoStep);
    }
    // A subrange shows only its size: three subnames give "Activating the partition subrange (3)".
    // The closing bracket is added here because the text passed in ends with the opening one.
    // Names and subnames show the item itself, or nothing after the text when the item is null.
    std::string ToString() const override {
        if constexpr (std::is_same_v<Args, SubnameRangeEventArgs>)
            return text_ + NumberText::ToString(static_cast<std::int64_t>(args_.Range.size())) + ")";
        else
            return text_ + (args_.Item ? args_.Item->ToString() : std::string());
    }
    const Args& Arguments() const { return args_; }

private:
    // Fires the step with logging off; otherwise the step would reach its own Log hook and record
    // itself again during undo or redo.
    void Play(void (NamePartition::*step)(Args&)) {
        partition_->SuspendLogging();
        try {
            (partition_->*step)(args_);
        } catch (...) {
            // Logging must be resumed before the exception leaves, or later changes of the
            // partition would go unrecorded.
            partition_->ResumeLogging();
            throw;
        }
        partition_->ResumeLogging();
    }
    LoggingNamePartition* partition_;
    // Steps take their event by non-const reference, so this is a member of the action and not a
    // constant: a change made by a step stays for the next undo or redo.
    Args args_;
    std::string text_;
};

}  // namespace Tarnwell::Names
