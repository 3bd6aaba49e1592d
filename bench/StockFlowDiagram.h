#pragma once
// The stock-and-flow diagram the benchmarks share: stocks with inflows, each flow with its rate.
#include <memory>
#include <string>

#include "TestProject.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"

namespace Tarnwell::Bench {

namespace Sfm = Diagrams::SFM::Nodes;

struct Tank {
    Testing::TestProject project;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g;
    std::shared_ptr<Sfm::StockNodeEntity> stock;

    explicit Tank(const std::string& name) {
        Diagrams::Models::RegisterModelKinds();
        g = project.AddGraph(name);
    }
    std::shared_ptr<Sfm::StockNodeEntity> Stock(const std::string& name, double x, double y) {
        auto s = std::static_pointer_cast<Sfm::StockNodeEntity>(Sfm::StockNodeFactory::Instance().Create());
        s->SetLocation({x, y});
        g->Prototypes().Add(s);
        s->SetPrototype(false);
        s->GetNamedNode()->SetName(Names::Name::FromText(name));
        s->SetExpressionText("100");
        return s;
    }
    std::shared_ptr<Sfm::FlowNodeEntity> Inflow(Sfm::StockNode& to, const std::string& rate) {
        auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
        g->Prototypes().Add(f);
        f->SetTargetNode(&to);
        f->SkipSourceAt({to.Left() - 100, to.Top()});
        f->SetPrototype(false);
        f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
        f->GetRateNode()->SetExpressionText("1");
        return f;
    }
};

// s stocks with four inflows each: about 2,000 nodes with clouds, rates and labels for s = 120.
inline void FillStockFlows(Tank& tank, int stocks) {
    for (int s = 0; s < stocks; ++s) {
        auto stock = tank.Stock("S" + std::to_string(s), 200.0 * (s % 20), 200.0 * (s / 20));
        for (int k = 0; k < 4; ++k) tank.Inflow(*stock, "r" + std::to_string(s) + "_" + std::to_string(k));
    }
}

}  // namespace Tarnwell::Bench
