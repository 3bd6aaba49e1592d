/*
 * Builds one node kind on the first call and returns that same object afterwards. The plot layer's
 * builder comes first in the list because GraphNodeEntity takes its first layer as the plot layer.
 */
#include "diagram-nodes/charts/GraphNodeFactory.h"

#include <memory>

#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/PlotLayer.h"
#include "diagram-nodes/model/SfmLayers.h"

namespace Tarnwell::Diagrams::Charts {

SFM::Nodes::ModelNodeFactory& GraphNodeFactory::Instance() {
    static SFM::Nodes::ModelNodeFactory f(
        "Tarnwell.Graphs.Graph",
        {&PlotLayerBuilder::Instance(), &SFM::Layers::PlainDescriptiveLayerBuilder::Instance()},
        [](const std::string& id, const Graphs::NodeFactory& factory) -> Graphs::NodePtr {
            return std::make_shared<GraphNodeEntity>(id, factory);
        });
    return f;
}

}  // namespace Tarnwell::Diagrams::Charts
