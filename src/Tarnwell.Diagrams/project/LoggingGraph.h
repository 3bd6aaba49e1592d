#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/project/ModelGraph.h"
#include "model/actions/ActionRecorder.h"

namespace Tarnwell::Diagrams::Operations {
class OperationContext;
}  // namespace Tarnwell::Diagrams::Operations

namespace Tarnwell::Diagrams::Graphs {

// A model graph whose every change is one undoable action of the project's log: it is loaded
// into the project form's operation context and logs through its register. It is also its own
// action recorder: actions logged through Recorder reach the graph's log with RecordStarted and
// RecordCompleted around each outermost group or single action. Its own outermost operations
// (a move, a placement, a delete) are announced the same way, from inside their bracket, so that
// whoever shows the graph can log its view into the step.
class LoggingGraph : public ModelGraph, public Actions::IActionRecorder {
    struct Token {};

public:
    // Made only through Create: joining the context needs the graph's owning pointer.
    LoggingGraph(Token, std::string id);
    static std::shared_ptr<LoggingGraph> Create(std::string id, Operations::OperationActionRegister& operationRegister,
                                                Operations::OperationContext& context);

    Actions::ActionRecorder& Recorder() { return recorder_; }

    // As an action logger the graph logs as every graph does; only the record events are its own.
    void AddRecordStarted(const Actions::ActionEventHandler& h) override { recordStarted_ += h; }
    void RemoveRecordStarted(const Actions::ActionEventHandler& h) override { recordStarted_ -= h; }
    void AddRecordCompleted(const Actions::ActionEventHandler& h) override { recordCompleted_ += h; }
    void RemoveRecordCompleted(const Actions::ActionEventHandler& h) override { recordCompleted_ -= h; }

    void BeginOperation(const std::string& message, bool append) override;
    void EndOperation(bool prepend) override;
    void CancelOperation() override;
    using ModelGraph::BeginOperation;
    using ModelGraph::EndOperation;

protected:
    virtual void OnRecordStarted(Actions::ActionEventArgs& e) { recordStarted_.Invoke(e); }
    virtual void OnRecordCompleted(Actions::ActionEventArgs& e) { recordCompleted_.Invoke(e); }

private:
    Actions::ActionRecorder recorder_;
    int operationDepth_ = 0;
    // The announced outermost operation; none when it began unrecorded or appended.
    Actions::ActionPtr operationRecord_;
    Events::Multicast<Actions::ActionEventArgs> recordStarted_, recordCompleted_;
};

}  // namespace Tarnwell::Diagrams::Graphs
