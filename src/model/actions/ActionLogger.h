#pragma once
#include <climits>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/actions/IActionLogger.h"
#include "model/actions/RecordPool.h"

namespace Tarnwell::Actions {

// The undo log: groups actions into undo steps, merges successive actions, cancels brackets,
// drops the oldest whole steps beyond its limit, erases its history on a cut, and keeps the
// saved-state mark. Used on the UI thread only.
class ActionLogger : public IActionLogger {
public:
    static constexpr int NoMark = INT_MIN;
    static constexpr int DefaultLimit = 20000;

    ActionLogger();
    ActionLogger(const ActionLogger&) = delete;
    ActionLogger& operator=(const ActionLogger&) = delete;
    ~ActionLogger() override;

    IActionLogger* RootLogger() override { return this; }
    bool IsLogging() const override { return true; }
    bool IsRecording() const override { return suspendCount_ == 0; }
    bool IsInteractive() const override { return suspendCount_ == 0; }
    void Log(ActionPtr action) override;
    void SuspendLogging() override { ++suspendCount_; }
    void ResumeLogging() override { --suspendCount_; }

    // Undo the last step / redo the next one; InvalidOperationException when there is none.
    void Undo();
    void Redo();
    void Clear();
    void MarkSaved();
    bool CanUndo() const { return canUndo_; }
    bool CanRedo() const { return canRedo_; }
    bool Modified() const { return modified_; }

    void SuspendUndo();
    void ResumeUndo();
    void SuspendRedo();
    void ResumeRedo();

    void Dispose();

    void AddCanUndoChanged(const Events::Handler<Events::EventArgs>& h) { canUndoChanged_ += h; }
    void RemoveCanUndoChanged(const Events::Handler<Events::EventArgs>& h) { canUndoChanged_ -= h; }
    void AddCanRedoChanged(const Events::Handler<Events::EventArgs>& h) { canRedoChanged_ += h; }
    void RemoveCanRedoChanged(const Events::Handler<Events::EventArgs>& h) { canRedoChanged_ -= h; }
    void AddModifiedChanged(const Events::Handler<Events::EventArgs>& h) { modifiedChanged_ += h; }
    void RemoveModifiedChanged(const Events::Handler<Events::EventArgs>& h) { modifiedChanged_ -= h; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

    // The log as it stands, oldest first; index is the last done action (-1 for none).
    int Count() const { return static_cast<int>(actions_.size()); }
    const ActionPtr& At(int i) const { return actions_[static_cast<std::size_t>(i)]; }
    int Index() const { return index_; }
    int Depth() const { return depth_; }
    // True while the log itself undoes, redoes or cancels actions (not while logging is merely
    // suspended, as a file is read).
    bool IsReplaying() const { return replaying_ != 0; }
    int Limit() const { return limit_; }

protected:
    virtual void OnCanRedoChanged(Events::EventArgs& e) { canRedoChanged_.Invoke(e); }
    virtual void OnCanUndoChanged(Events::EventArgs& e) { canUndoChanged_.Invoke(e); }
    virtual void OnModifiedChanged(Events::EventArgs& e) { modifiedChanged_.Invoke(e); }
    virtual void Dispose(bool disposing);
    int SuspendCount() const { return suspendCount_; }

private:
    class Busy;
    int replaying_ = 0;

    IAction* Last() const;
    IAction* Next() const;
    IAction* Prev() const;
    // Files the action, taking it unless it was included; returns the kinds of the entry it
    // added (all bits when it was included).
    unsigned Record(ActionPtr& action);
    void Add(ActionPtr action, unsigned kinds);
    void Include(IAction& action, IAction& last);
    void Filter();
    void DoFilter();
    void Recover();
    void Reduce();
    void DoReduce();
    void Replay(void (ActionLogger::*step)(), bool redo);
    void Abandon();
    void DoUndo();
    void DoRedo();
    class Lookahead;
    void RemoveAt(int position);
    void DropAfterIndex();
    void IncreaseGroup();
    void DecreaseGroup();
    void DemarkRange(int start, int count);
    void DemarkAt(int position);
    void CheckRedo();
    void CheckUndo();
    void CheckModified();

    // Its blocks of entries lie among the records a step logs and go with them.
    std::deque<ActionPtr, RecordPool::Allocator<ActionPtr>> actions_;
    // Start positions of the top-level steps, stored shifted by groupShift_ so that dropping
    // old steps does not touch every entry.
    std::deque<std::int64_t> groups_;
    std::int64_t groupShift_ = 0;
    std::vector<ActionPtr> displaced_;
    int limit_ = DefaultLimit;
    int depth_ = 0;
    int suspendCount_ = 0;
    int index_ = -1;
    int recoverMark_ = -1;
    int saveMark_ = -1;
    int redoSuspendCount_ = 0;
    int undoSuspendCount_ = 0;
    bool disposed_ = false;
    bool cutPending_ = false;
    bool canRedo_ = false;
    bool canUndo_ = false;
    bool modified_ = false;
    Events::Multicast<Events::EventArgs> canUndoChanged_, canRedoChanged_, modifiedChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Actions
