#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "model/actions/ActionScopes.h"
#include "model/actions/IActionLogger.h"
#include "model/actions/KeepingAction.h"
#include "model/names/LoggingNameList.h"

namespace Tarnwell::Names {

// A named list whose changes are undoable in a logger it does not own: a clear is one group, each
// addition, removal and move one list action, and the record of an item keeps that item alive
// while it stays in the history (Kept says what to keep).
template <class Base>
class LoggingCollection : public Base {
public:
    template <class... Args>
    LoggingCollection(Actions::IActionLogger* logger, const char* clearing, Args&&... args)
        : Base(std::forward<Args>(args)...), logger_(logger), clearingText_(clearing) {}
    Actions::IActionLogger* Logger() const { return logger_; }

protected:
    // The object a record of item keeps alive, or none.
    virtual std::shared_ptr<const void> Kept(INamed* item) = 0;

    void OnClearing(Events::EventArgs& e) override {
        Base::OnClearing(e);
        clearing_.emplace(logger_, clearingText_);
    }
    void OnCleared(Events::EventArgs& e) override {
        if (clearing_) {
            clearing_->Complete();
            clearing_.reset();
        }
        Base::OnCleared(e);
    }
    void OnNameAdded(IndexedNameEventArgs& e) override {
        if (Recording()) LogEntry(std::make_shared<LoggingNameList::NameAddedAction>(this, logger_, e), e.Item);
        Base::OnNameAdded(e);
    }
    void OnNameRemoved(IndexedNameEventArgs& e) override {
        if (Recording()) LogEntry(std::make_shared<LoggingNameList::NameRemovedAction>(this, logger_, e), e.Item);
        Base::OnNameRemoved(e);
    }
    void OnNameMoved(IndexedNameMoveArgs& e) override {
        if (Recording()) logger_->Log(std::make_shared<LoggingNameList::NameMovedAction>(this, logger_, e));
        Base::OnNameMoved(e);
    }
    void OnClearFailed() override { clearing_.reset(); }
    bool Recording() const { return logger_ && logger_->IsRecording(); }

private:
    void LogEntry(Actions::ActionPtr record, INamed* item) {
        if (std::shared_ptr<const void> kept = Kept(item))
            record = std::make_shared<Actions::KeepingAction>(std::move(record), std::move(kept));
        logger_->Log(std::move(record));
    }

    Actions::IActionLogger* logger_;
    const char* clearingText_;
    std::optional<Actions::ActionBracket> clearing_;
};

}  // namespace Tarnwell::Names
