/*
 * Builds stock-and-flow diagrams for the tests on top of ModelDiagram. Each builder takes a node
 * from its factory, adds it to the graph's prototypes, sets its place or its ends, and then clears
 * the prototype flag, which places it. Names and equations are given to the placed node. Compiled
 * goes the other way and turns a node's bound equation back into text for comparison.
 */
#pragma once
#include <memory>
#include <string>

#include "diagram-nodes/model/BoundEquation.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/units/CompUnit.h"
#include "diagram-nodes/model/ModelTesting.h"

// Stocks, flows and rates placed as from the toolbar.
namespace Tarnwell::Testing {

namespace SfmN = Diagrams::SFM::Nodes;

struct StockDiagram : ModelDiagram {
    using ModelDiagram::ModelDiagram;
    std::shared_ptr<SfmN::StockNodeEntity> Stock(const std::string& name, const std::string& init = "",
                                                 double x = 100, double y = 100) {
        auto node = std::static_pointer_cast<SfmN::StockNodeEntity>(SfmN::StockNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        g->Prototypes().Add(node);
        node->SetPrototype(false);
        if (auto* label = node->GetNamedNode()) label->SetName(Names::Name::FromText(name));
        // An empty init leaves the expression as the factory and placement made it.
        if (!init.empty()) node->SetExpressionText(init);
        return node;
    }
    // A flow between two nodes (null leaves the end free: it gets a cloud); its rate is named.
    std::shared_ptr<SfmN::FlowNodeEntity> Flow(Diagrams::Graphs::Node* from, Diagrams::Graphs::Node* to,
                                               const std::string& rate = "", const std::string& equation = "",
                                               Utils::PointD freeFrom = {0, 0}, Utils::PointD freeTo = {0, 0}) {
        auto flow = std::static_pointer_cast<SfmN::FlowNodeEntity>(SfmN::FlowNodeFactory::Instance().Create());
        g->Prototypes().Add(flow);
        // Both ends are settled before the prototype flag is cleared, because a flow joins its
        // stock's flow list at placement, not when the end is attached.
        if (from) flow->SetSourceNode(from);
        if (to) flow->SetTargetNode(to);
        if (!from) flow->SkipSourceAt(freeFrom);
        if (!to) flow->SkipTargetAt(freeTo);
        flow->SetPrototype(false);
        // An empty rate name keeps the default name the rate got when placed.
        if (auto* r = flow->GetRateNode()) {
            if (!rate.empty() && r->GetNamedNode()) r->GetNamedNode()->SetName(Names::Name::FromText(rate));
            if (!equation.empty()) r->SetExpressionText(equation);
        }
        return flow;
    }
    // The text of the term a node gave its variable; "-" for none.
    static std::string Compiled(Diagrams::Equations::Nodes::EquationNode& node) {
        auto* e = node.BoundEquation();
        // A missing equation and an equation without an expression both read as "-".
        if (!e || !e->Unit().RawExprField()) return "-";
        return e->Unit().RawExprField()->ToString();
    }
};

}  // namespace Tarnwell::Testing
