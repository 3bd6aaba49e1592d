#pragma once
#include <memory>
#include <vector>

#include "model/variables/parameters/LoggingParameterList.h"
#include "model/variables/parameters/LoggingReferenceParameter.h"
#include "model/variables/parameters/ReferenceParameterList.h"

namespace Tarnwell::Names::Parameters {

// A reference parameter list whose every change is an undoable step of its builder's logger;
// Clear, Reduce and Import are one group each.
class LoggingReferenceParameterList : public ReferenceParameterList {
public:
    explicit LoggingReferenceParameterList(std::shared_ptr<LoggingReferenceParameterBuilder> builder);
    Actions::IActionLogger* Logger() const { return logger_; }

    class ParameterEntryChangeAction;

protected:
    void OnParameterAdded(const IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const IParameterPtr& parameter, int index) override;
    void OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex) override;
    void StartAction(const std::string& description) override;
    void CompleteAction() override;
    void CancelAction() noexcept override;
    void OnParameterEntryChanging(INameSpace* oldEntry, INameSpace* newEntry) override;
    void OnParameterEntryChanged(INameSpace* oldEntry, INameSpace* newEntry) override;
    // Unlogged: the list's own entry action replays them. Logged one by one between the list's
    // halves, they would keep those from merging, and undoing a parameter's entry alone would
    // part it from the list's entry.
    void SetParameterEntries(INameSpace* entry) override;

private:
    bool Recording() const { return logger_ && logger_->IsRecording(); }
    std::shared_ptr<LoggingReferenceParameterList> Self();

    Actions::IActionLogger* logger_;
    // For each open group, whether it was logged (a group opened while not recording is not
    // closed in the log either).
    std::vector<bool> groups_;
};

class LoggingReferenceParameterList::ParameterEntryChangeAction final
    : public ValueChangeAction<LoggingReferenceParameterList, INameSpace*> {
public:
    using ValueChangeAction::ValueChangeAction;
    std::string ToString() const override { return "Changing the entry of the reference parameter list"; }

protected:
    void Set(LoggingReferenceParameterList& list, INameSpace* const& entry) override {
        list.SetParameterEntry(entry);
    }
};

}  // namespace Tarnwell::Names::Parameters
