#pragma once
#include "Tarnwell.Diagrams/cascade/CopyResult.h"
#include "Tarnwell.Diagrams/graphs/GraphNodeCollection.h"

namespace Tarnwell::Diagrams::Graphs {

// The selected regular nodes.
class SelectedNodeCollection final : public SelectionCollection {
public:
    explicit SelectedNodeCollection(Graph& graph);
    // Deletes the selection with cascade.
    void Delete();
    CopyResult Copy();
};

}  // namespace Tarnwell::Diagrams::Graphs
