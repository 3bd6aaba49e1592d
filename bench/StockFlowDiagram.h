#pragma once
// The stock-and-flow diagram the benchmarks share: stocks with inflows, each flow with its rate.
#include <cmath>
#include <memory>
#include <string>

#include "Tarnwell.Diagrams.Controls/measuring/ITextMeasure.h"
#include "TestProject.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "diagram-nodes/nodes/NamedNode.h"

namespace Tarnwell::Bench {

namespace Sfm = Diagrams::SFM::Nodes;

// Text as wide as the program's label font about draws it, for sizing labels with no panel.
class LabelMeasure final : public Diagrams::Controls::Measuring::ITextMeasure {
public:
    Diagrams::Geometric::Size Measure(const std::string& text, const std::string&, double) const override {
        return {6.2 * static_cast<double>(text.size()), 14.6};
    }
};

struct Tank {
    Testing::TestProject project;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g;
    std::shared_ptr<Sfm::StockNodeEntity> stock;
    // When set, names are sized by it as the program's panel sizes a name typed in: without
    // one a name label stays empty and draws nothing.
    std::shared_ptr<const Diagrams::Controls::Measuring::ITextMeasure> measure;

    explicit Tank(const std::string& name) {
        Diagrams::Models::RegisterModelKinds();
        g = project.AddGraph(name);
    }
    std::shared_ptr<Sfm::StockNodeEntity> Stock(const std::string& name, double x, double y) {
        auto s = std::static_pointer_cast<Sfm::StockNodeEntity>(Sfm::StockNodeFactory::Instance().Create());
        s->SetLocation({x, y});
        g->Prototypes().Add(s);
        s->SetPrototype(false);
        Name(*s->GetNamedNode(), name);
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
    // A flow into the stock from a cloud centred at `from`, as the flow tool leaves one pressed
    // on empty space: the cloud under the pointer, then the pipe into the stock.
    std::shared_ptr<Sfm::FlowNodeEntity> Inflow(Sfm::StockNode& to, Utils::PointD from, const std::string& rate) {
        auto cloud = std::static_pointer_cast<Sfm::BoundaryNodeEntity>(Sfm::BoundaryNodeFactory::Instance().Create());
        const Diagrams::Geometric::Size size = cloud->DefaultSize();
        cloud->SetRectangle(
            {std::round(from.X) - size.Width / 2, std::round(from.Y) - size.Height / 2, size.Width, size.Height});
        auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
        g->Prototypes().Add(f);
        g->Prototypes().Add(cloud);
        f->SetSourceNode(cloud.get());
        f->SetTargetNode(&to);
        f->SetPrototype(false);
        Name(*f->GetRateNode()->GetNamedNode(), rate);
        f->GetRateNode()->SetExpressionText("1");
        return f;
    }
    void Name(Diagrams::Nodes::NamedNode& label, const std::string& name) {
        if (measure) label.SetTextMeasure(measure);
        label.SetName(Names::Name::FromText(name));
        if (measure) label.SetTextMeasure(nullptr);
    }
};

// s stocks with four inflows each: about 2,000 nodes with clouds, rates and labels for s = 120.
// Stocks stand 200 apart in rows of 20; each takes its inflows from clouds on its four sides,
// 85 from its centre (as near as the program itself puts a cloud), clear of the neighbours'.
// The names are moved off the vertical pipes, as a modeller would: the stock's to the right of
// the pipe above it, the rates' of those pipes beside their valves.
inline void FillStockFlows(Tank& tank, int stocks) {
    if (!tank.measure) tank.measure = std::make_shared<LabelMeasure>();
    for (int s = 0; s < stocks; ++s) {
        const double x = 200.0 * (s % 20), y = 200.0 * (s / 20);
        auto stock = tank.Stock("S" + std::to_string(s), x, y);
        Diagrams::Nodes::NamedNode& name = *stock->GetNamedNode();
        name.SetLocation({x + 42, y - 16});
        const Utils::PointD clouds[] = {{x - 55, y + 20}, {x + 115, y + 20}, {x + 30, y - 65}, {x + 30, y + 105}};
        for (int k = 0; k < 4; ++k) {
            auto flow = tank.Inflow(*stock, clouds[k], "r" + std::to_string(s) + "_" + std::to_string(k));
            if (k < 2) continue;
            Sfm::RateNode& rate = *flow->GetRateNode();
            Diagrams::Nodes::NamedNode& label = *rate.GetNamedNode();
            label.SetLocation({rate.Left() + rate.Width() + 3, rate.Top() + (rate.Height() - label.Height()) / 2});
        }
    }
}

}  // namespace Tarnwell::Bench
