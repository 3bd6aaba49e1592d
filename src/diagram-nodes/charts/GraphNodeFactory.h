#pragma once
#include "diagram-nodes/model/SfmFactories.h"

namespace Tarnwell::Diagrams::Charts {

// The kind "Tarnwell.Graphs.Graph": a chart node with the plot layer, then the descriptive layer.
struct GraphNodeFactory {
    static SFM::Nodes::ModelNodeFactory& Instance();
};

}  // namespace Tarnwell::Diagrams::Charts
