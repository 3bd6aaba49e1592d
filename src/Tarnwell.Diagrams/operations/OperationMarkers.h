#pragma once
#include <string>

#include "Tarnwell.Diagrams/operations/SourceOperation.h"
#include "Tarnwell.Diagrams/operations/UndoableOperation.h"

// The three bracket markers. The action-log bridge turns them into group actions of the log; it
// never asks them for an undoable form.
namespace Tarnwell::Diagrams::Operations {

class BeginUndoableOperation final : public UndoableOperation {
public:
    BeginUndoableOperation(std::string message, bool append) : message_(std::move(message)), append_(append) {}
    void Undo(OperationLevel, OperationMode) override {}
    void Redo(OperationLevel, OperationMode) override {}
    bool IsAppended() const override { return append_; }
    std::string ToString() const override { return append_ ? message_ + " (append)" : message_; }

private:
    std::string message_;
    bool append_;
};

class EndUndoableOperation final : public UndoableOperation {
public:
    explicit EndUndoableOperation(bool prepend) : prepend_(prepend) {}
    void Undo(OperationLevel, OperationMode) override {}
    void Redo(OperationLevel, OperationMode) override {}
    bool IsPrepended() const override { return prepend_; }
    std::string ToString() const override { return prepend_ ? "End (prepend)" : "End"; }

private:
    bool prepend_;
};

// Opens a bracket; nested brackets are counted and the outermost pair becomes one undo step.
class BeginSourceOperation final : public SourceOperation {
public:
    BeginSourceOperation(std::string message, bool append) : message_(std::move(message)), append_(append) {}
    const std::string& Message() const { return message_; }
    bool IsAppend() const { return append_; }
    bool IsInner() const override { return true; }
    bool IsOuter() const override { return true; }
    UndoableOperationPtr CreateUndoable(IOperationContext&) override {
        return std::make_unique<BeginUndoableOperation>(message_, append_);
    }
    std::string ToString() const override { return append_ ? message_ + " (append)" : message_; }

private:
    std::string message_;
    bool append_;
};

class EndSourceOperation final : public SourceOperation {
public:
    explicit EndSourceOperation(bool prepend) : prepend_(prepend) {}
    bool IsPrepend() const { return prepend_; }
    bool IsInner() const override { return true; }
    bool IsOuter() const override { return true; }
    UndoableOperationPtr CreateUndoable(IOperationContext&) override {
        return std::make_unique<EndUndoableOperation>(prepend_);
    }
    std::string ToString() const override { return prepend_ ? "End (prepend)" : "End"; }

private:
    bool prepend_;
};

// Closes and rolls back the innermost bracket.
class CancelSourceOperation final : public SourceOperation {
public:
    bool IsInner() const override { return true; }
    bool IsOuter() const override { return true; }
    // "Operation Cancel is not supported".
    UndoableOperationPtr CreateUndoable(IOperationContext& context) override;
    std::string ToString() const override { return "Cancel"; }
};

// Which marker an operation is, asked of every operation logged: worked out once per class.
enum class SourceMarker { None, Begin, End, Cancel };
SourceMarker MarkerOf(const ISourceOperation& operation);

}  // namespace Tarnwell::Diagrams::Operations
