#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "diagram-nodes/text/ModelTextNodes.h"

namespace Tarnwell::Diagrams::Graphs {
class Node;
}
namespace Tarnwell::Diagrams::SFM::Nodes {
class StockNode;
class RateNode;
}  // namespace Tarnwell::Diagrams::SFM::Nodes

namespace Tarnwell::Diagrams::SFM::Variables {
class StockModel;

// The texts of a stock's flows in the model text.
namespace StockModelExporter {
std::optional<std::string> ExportInflow(StockModel& stock);
// Outflows, overflows, leakage flows and outflows of unknown speciality.
std::array<std::optional<std::string>, 4> ExportOutflow(StockModel& stock);
std::string ExportInteg(StockModel& stock);
}  // namespace StockModelExporter
}  // namespace Tarnwell::Diagrams::SFM::Variables

namespace Tarnwell::Diagrams::SFM::Models {

namespace M = ::Tarnwell::UI::Models;

// The model text block of a stock or rate's body; null for other nodes.
std::unique_ptr<M::ModelNode> CreateStockFlowModelNode(Graphs::Node* binding);

// A reservoir's integral statement or another stock's section.
class StockIntegModelNode final : public M::MultipleModelNode {
public:
    explicit StockIntegModelNode(Nodes::StockNode& stock) : stock_(stock) {}
    std::int32_t Tab() const override { return 0; }

protected:
    void OnModelControlChanged(Events::EventArgs& e) override;
    void OnModelControlChanging(Events::EventArgs& e) override;

private:
    void Rebuild();
    Nodes::StockNode& stock_;
    Events::Subscription typeChanged_;
};

// A rate's assignment, or the block of a specialized outflow.
class RateModelNode final : public M::MultipleModelNode {
public:
    explicit RateModelNode(Nodes::RateNode& rate) : rate_(rate) {}
    std::int32_t Tab() const override { return 0; }

protected:
    void OnModelControlChanged(Events::EventArgs& e) override;
    void OnModelControlChanging(Events::EventArgs& e) override;

private:
    void Synchronize();
    void FollowFlow();
    Nodes::RateNode& rate_;
    Events::Subscription flowModelChanged_, specializedChanged_;
};

}  // namespace Tarnwell::Diagrams::SFM::Models
