/*
 * Supplies the rate's default look and the factories that create flow, rate and stock nodes. Each
 * factory is a function-local static, built on the first call and shared afterwards, that joins a
 * type id, its layer builders and a creator function. The entity classes answer the abstract
 * nodes' factory queries with these instances, so the node logic can ask for related nodes without
 * naming concrete types.
 */
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmLayers.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"

namespace Tarnwell::Diagrams::SFM::Layers {

// A blue-bordered white circle.
class RateShapeLayer final : public ShapeLayer {
public:
    ShapeType DefaultShapeType() const override { return ShapeType::Circular; }
    bool IsDefaultBordered() const override { return true; }
    // RateNode::DirectionArrow insets the arrow by half of this, so the default leaves 1 unit on
    // each side.
    std::int32_t DefaultBorderWeight() const override { return 2; }
    ColorRef DefaultBorderColor() const override { return Shared(Diagrams::Primitives::ColorModule::Blue); }
    bool IsDefaultFilled() const override { return true; }
    ColorRef DefaultFillColor() const override { return Shared(Diagrams::Primitives::ColorModule::White); }
};
using RateShapeLayerBuilder = LayerBuilderOf<RateShapeLayer>;

}  // namespace Tarnwell::Diagrams::SFM::Layers

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace {
// One creator per concrete node type, usable as a plain function pointer. Nodes must be made as
// shared pointers, because RateNode::SetFlowNode calls shared_from_this on its flow.
template <class T>
Graphs::NodePtr MakeNode(const std::string& id, const Graphs::NodeFactory& factory) {
    return std::make_shared<T>(id, factory);
}
}  // namespace

ModelNodeFactory& FlowNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.SFM.Flow",
                              {&SL::FlowPolygonalLayerBuilder::Instance(), &SL::FlowLayerBuilder::Instance()},
                              &MakeNode<FlowNodeEntity>);
    return f;
}

// Creates the entity class, not RateNode itself, which leaves the factory queries to its subclass.
// The shape builder listed here is the one defined above.
ModelNodeFactory& RateNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.SFM.Rate",
                              {&SL::RateShapeLayerBuilder::Instance(), &SL::PlainImageLayerBuilder::Instance(),
                               &SL::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<RateNodeEntity>);
    return f;
}

ModelNodeFactory& StockNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.SFM.Stock",
                              {&SL::StockShapeLayerBuilder::Instance(), &SL::StockImageLayerBuilder::Instance(),
                               &SL::PlainDescriptiveLayerBuilder::Instance(), &SL::StockLayerBuilder::Instance()},
                              &MakeNode<StockNodeEntity>);
    return f;
}

Graphs::NodeFactory& FlowNodeEntity::Factory() const { return FlowNodeFactory::Instance(); }
// The Nodes:: prefix makes clear that the factory struct is meant, not the member function of the
// same name.
Graphs::NodeFactory& FlowNodeEntity::BoundaryNodeFactory() const { return Nodes::BoundaryNodeFactory::Instance(); }
Graphs::NodeFactory& FlowNodeEntity::RateNodeFactory() const { return Nodes::RateNodeFactory::Instance(); }
Graphs::NodeFactory& RateNodeEntity::Factory() const { return RateNodeFactory::Instance(); }
Graphs::NodeFactory& RateNodeEntity::NamedNodeFactory() const { return NameNodeFactory::Instance(); }
Graphs::NodeFactory& StockNodeEntity::Factory() const { return StockNodeFactory::Instance(); }
Graphs::NodeFactory& StockNodeEntity::NamedNodeFactory() const { return NameNodeFactory::Instance(); }
Graphs::NodeFactory& StockNodeEntity::BoundaryNodeFactory() const { return Nodes::BoundaryNodeFactory::Instance(); }

}  // namespace Tarnwell::Diagrams::SFM::Nodes
