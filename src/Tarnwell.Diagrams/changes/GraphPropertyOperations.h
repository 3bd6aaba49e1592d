/*
 * Records a change of one graph property as a pair of values, old and new, in two stages. The
 * source operation refers to the live graph; its CreateUndoable takes a context and returns the
 * operation that can be undone and redone. That second form holds the graph's id and the context
 * in place of a graph reference. Undo and Redo both go through Assign and differ only in the value
 * they pass.
 */
#pragma once
#include <string>

#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "Tarnwell.Diagrams/operations/SourceOperation.h"
#include "Tarnwell.Diagrams/operations/UndoableOperation.h"
#include "model/names/Name.h"

// The graph's name, description and presentable flag changed: inner operations that set the old
// or the new value again through the graph's setter.
namespace Tarnwell::Diagrams::Graphs {

class Graph;

template <class T>
class GraphPropertyChangedUndoableOperation;

// One property of the graph, its old and its new value.
template <class T>
class GraphPropertyChangedSourceOperation : public Operations::SourceOperation {
public:
    GraphPropertyChangedSourceOperation(Graph& graph, T oldValue, T newValue)
        : graph_(graph), old_(std::move(oldValue)), new_(std::move(newValue)) {}
    bool IsInner() const override { return true; }
    bool IsOuter() const override { return false; }
    Operations::UndoableOperationPtr CreateUndoable(Operations::IOperationContext& context) override;
    std::string ToString() const override;

private:
    // Held by reference, so the graph must outlive this operation.
    Graph& graph_;
    T old_;
    T new_;
};

template <class T>
class GraphPropertyChangedUndoableOperation final : public Operations::UndoableOperation {
public:
    GraphPropertyChangedUndoableOperation(T oldValue, T newValue, std::string graphId,
                                          Operations::IOperationContext& context)
        : old_(std::move(oldValue)), new_(std::move(newValue)), graphId_(std::move(graphId)), context_(context) {}
    // Level and mode are ignored. The stored value is absolute, not a difference: for a flag
    // changed from false to true, Undo assigns false and Redo true, however often they alternate.
    void Undo(Operations::OperationLevel, Operations::OperationMode) override { Assign(old_); }
    void Redo(Operations::OperationLevel, Operations::OperationMode) override { Assign(new_); }
    std::string ToString() const override;

protected:
    // The public Dispose () of the base stays visible beside this overload.
    using Operations::UndoableOperation::Dispose;
    void Dispose(bool disposing) override;

private:
    // Takes a const reference, so the stored values stay intact for the next Undo or Redo.
    void Assign(const T& value);

    T old_;
    T new_;
    std::string graphId_;
    // Not owned: the context must outlive this operation.
    Operations::IOperationContext& context_;
};

using GraphNameChangedSourceOperation = GraphPropertyChangedSourceOperation<Names::Name>;
using GraphDescriptionChangedSourceOperation = GraphPropertyChangedSourceOperation<std::string>;
using GraphPresentableChangedSourceOperation = GraphPropertyChangedSourceOperation<bool>;
using GraphNameChangedUndoableOperation = GraphPropertyChangedUndoableOperation<Names::Name>;
using GraphDescriptionChangedUndoableOperation = GraphPropertyChangedUndoableOperation<std::string>;
using GraphPresentableChangedUndoableOperation = GraphPropertyChangedUndoableOperation<bool>;

// These declarations stop implicit instantiation in including files. The members without a body
// here need an explicit instantiation elsewhere, so another property type needs its own pair.
extern template class GraphPropertyChangedSourceOperation<Names::Name>;
extern template class GraphPropertyChangedSourceOperation<std::string>;
extern template class GraphPropertyChangedSourceOperation<bool>;
extern template class GraphPropertyChangedUndoableOperation<Names::Name>;
extern template class GraphPropertyChangedUndoableOperation<std::string>;
extern template class GraphPropertyChangedUndoableOperation<bool>;

}  // namespace Tarnwell::Diagrams::Graphs
