#pragma once
#include <memory>
#include <string>

#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/ModelTesting.h"

// A model diagram with chart nodes placed as the design toolbar places them.
namespace Tarnwell::Testing {

namespace Charts = Diagrams::Charts;

struct ChartDiagram : ModelDiagram {
    std::shared_ptr<Charts::GraphNodeEntity> Chart(double x = 300, double y = 50) {
        auto node = std::static_pointer_cast<Charts::GraphNodeEntity>(Charts::GraphNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        g->Prototypes().Add(node);
        node->SetPrototype(false);
        return node;
    }
    // Adds the plotted variables by their names, in order.
    static void Plot(Charts::GraphNodeEntity& chart, std::initializer_list<const char*> names) {
        for (const char* name : names) chart.GetPlottedParameters().Add(Names::NamePath::FromString(name));
    }
    // The names of the plotted list, as dotted texts.
    static std::vector<std::string> Plotted(Charts::GraphNodeEntity& chart) {
        std::vector<std::string> out;
        for (const auto& p : chart.GetPlottedParameters().Items()) out.push_back(Names::NamePath::ToString(p->ParameterName()));
        return out;
    }
};

}  // namespace Tarnwell::Testing
