#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/graphs/Graph.h"

namespace Tarnwell::Diagrams::Operations {
class OperationContext;
}  // namespace Tarnwell::Diagrams::Operations

namespace Tarnwell::Diagrams::Graphs {

// Creates the graphs of a graph list.
class GraphBuilder {
public:
    virtual ~GraphBuilder() = default;
    // A new graph with that id; a plain graph here.
    virtual GraphPtr CreateGraph(const std::string& id);
};

// Creates logging graphs over the project form's register and operation context, which it does
// not own.
class LoggingGraphBuilder : public GraphBuilder {
public:
    LoggingGraphBuilder(Operations::OperationActionRegister& operationRegister, Operations::OperationContext& context)
        : register_(operationRegister), context_(context) {}
    GraphPtr CreateGraph(const std::string& id) override;

private:
    Operations::OperationActionRegister& register_;
    Operations::OperationContext& context_;
};

}  // namespace Tarnwell::Diagrams::Graphs
