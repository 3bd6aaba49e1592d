#pragma once
#include <memory>
#include <string>

namespace Tarnwell::Actions {

// One undoable step. An action is logged after its change has been made.
class IAction {
public:
    virtual ~IAction() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // Whether this action absorbs next (which is then not kept).
    virtual bool CanInclude(const IAction& next) const = 0;
    // Whether this action adjusts itself to next (which is still kept).
    virtual bool CanModify(const IAction& next) const = 0;
    virtual void Include(IAction& next) = 0;
    virtual void Modify(IAction& next) = 0;
    // After absorbing, the action no longer changes anything.
    virtual bool IsEmpty() const = 0;
    // Belongs to the undo step before it.
    virtual bool IsAppend() const = 0;
    // Belongs to the undo step after it.
    virtual bool IsPrepend() const = 0;
    // Called when the action leaves the history for good.
    virtual void Dispose() = 0;
    virtual std::string ToString() const = 0;
    // Asks for the memory that Undo and Redo read, a while before they run: stage 0 what the
    // action refers to, each later stage up to 3, nearer the replay, what the stage before asked
    // for refers to in turn. A hint that changes nothing.
    virtual void Prefetch(int stage) const { (void)stage; }
};

using ActionPtr = std::shared_ptr<IAction>;

}  // namespace Tarnwell::Actions
