/*
 * Narrows the shared selection collection to a graph's prototypes, adding only a constructor that
 * takes the graph.
 */
#pragma once
#include "Tarnwell.Diagrams/graphs/GraphNodeCollection.h"

namespace Tarnwell::Diagrams::Graphs {

// The selected prototypes.
class SelectedPrototypeCollection final : public SelectionCollection {
public:
    explicit SelectedPrototypeCollection(Graph& graph);
};

}  // namespace Tarnwell::Diagrams::Graphs
