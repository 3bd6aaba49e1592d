/*
 * Passes actions on to a logger while tracking bracket depth, so that listeners hear of outermost
 * brackets and lone actions but not of what lies inside them. Without a logger, actions are
 * disposed but still announced.
 */
#include "model/actions/ActionRecorder.h"

#include <typeinfo>

#include "model/actions/Action.h"

namespace Tarnwell::Actions {

void ActionRecorder::Log(ActionPtr action) {
    if (!action) return;
    if (suspendCount_ != 0) {
        action->Dispose();
        return;
    }
    Record(action);
}

void ActionRecorder::Pass(const ActionPtr& action) {
    if (logger_) logger_->Log(action);
    else action->Dispose();
}

void ActionRecorder::Record(const ActionPtr& action) {
    if (typeid(*action) == typeid(OpenAction)) {
        ++depth_;
        if (depth_ == 1 && recordState_ == RecordState::Idle) {
            recordState_ = RecordState::Group;
            Pass(action);
            // Announced after the open is passed on, so that actions a handler logs fall inside
            // the bracket.
            ActionEventArgs e(action);
            OnRecordStarted(e);
        } else {
            Pass(action);
        }
    } else if (dynamic_cast<const CloseAction*>(action.get())) {
        // Lowered on leaving, also after an exception; until then the depth still counts this
        // bracket. For open, open, close, close, only the last close finds depth 1 and announces.
        struct Lower {
            int& depth;
            ~Lower() { --depth; }
        } lower{depth_};
        if (depth_ == 1 && recordState_ == RecordState::Group) {
            struct Idle {
                RecordState& state;
                ~Idle() { state = RecordState::Idle; }
            } idle{recordState_};
            // Announced before the close is passed on, so that a handler can still add to the
            // bracket.
            ActionEventArgs e(action);
            OnRecordCompleted(e);
            Pass(action);
        } else {
            Pass(action);
        }
    } else if (action->IsPrepend() || action->IsAppend() || depth_ != 0 || recordState_ != RecordState::Idle) {
        Pass(action);
    } else {
        ActionEventArgs e(action);
        // Actions that handlers log meanwhile are passed on without a pair of their own.
        recordState_ = RecordState::Single;
        struct Idle {
            RecordState& state;
            ~Idle() { state = RecordState::Idle; }
        } idle{recordState_};
        OnRecordStarted(e);
        Pass(action);
        OnRecordCompleted(e);
    }
}

void ActionSynch::Synchronize(IActionLogger* a, IActionLogger* b) {
    // One shared log already keeps both changes in order; separate logs each have their history
    // erased by a cut.
    if (a && b && a->RootLogger() == b->RootLogger()) return;
    if (a) a->Log(std::make_shared<CutAction>());
    if (b) b->Log(std::make_shared<CutAction>());
}

}  // namespace Tarnwell::Actions
