#pragma once
#include <string>

#include "Tarnwell.Diagrams/graphs/GraphMessage.h"
#include "Tarnwell.Diagrams/operations/OperationLevel.h"

// Scope guards for the brackets and suspensions of a graph, so that an exception can leave
// neither a bracket open nor a level suspended.
namespace Tarnwell::Diagrams::Graphs {

class Graph;
class Node;

// A bracket of the graph's operations: Complete ends it; leaving the scope without Complete (an
// exception) cancels it, which rolls back what it recorded, and the exception goes on. The bracket
// stays with the graph it was opened on. Without a graph it does nothing.
class OperationScope {
public:
    OperationScope(Graph* graph, const std::string& message, bool append = false);
    OperationScope(Graph& graph, GraphMessage message);
    // On the graph of a regular node; nothing for a prototype or a node outside a graph.
    OperationScope(Node& node, const std::string& message, bool append = false);
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

    void Complete(bool prepend = false);

private:
    Graph* graph_;
};

// A suspension of one logging level of the graph, resumed when the scope ends.
class SuspensionScope {
public:
    SuspensionScope(Graph& graph, Operations::OperationLevel level);
    ~SuspensionScope();
    SuspensionScope(const SuspensionScope&) = delete;
    SuspensionScope& operator=(const SuspensionScope&) = delete;

private:
    Graph& graph_;
    Operations::OperationLevel level_;
};

// A suspension of a node's own logging (to its graph's action log), resumed when the scope ends.
class NodeLoggingScope {
public:
    explicit NodeLoggingScope(Node& node);
    ~NodeLoggingScope();
    NodeLoggingScope(const NodeLoggingScope&) = delete;
    NodeLoggingScope& operator=(const NodeLoggingScope&) = delete;

private:
    Node& node_;
};

}  // namespace Tarnwell::Diagrams::Graphs
