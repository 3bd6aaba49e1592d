/*
 * Builds the shared factories of the auxiliary, boundary, link, name, polarity, reference and
 * reflection kinds, and enters them with the other model kinds in the process-wide registry. Each
 * factory joins a name, an ordered list of layer builders and a MakeNode instantiation that
 * creates the entity. The entities answer Factory() with the same instances, so a node and the
 * registry refer to one object. RegisterModelKinds ties this together: it adds the factories, then
 * the rules for owner and companion relations, then the copy and delete tracers.
 */
#include "diagram-nodes/model/SfmFactories.h"

#include <memory>
#include <mutex>

#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/relations/RelationKinds.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/cld/CldFactories.h"
#include "diagram-nodes/cld/CldNodes.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmLayers.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "diagram-nodes/model/stocks/StockFlowTracers.h"
#include "Tarnwell.Diagrams/cascade/CopyingManager.h"
#include "Tarnwell.Diagrams/cascade/DeletingManager.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace L = SFM::Layers;

namespace {
// Each instantiation has the same signature, so the entity type can be stored in a factory as a
// plain function pointer. make_shared also gives the node the shared owner that shared_from_this()
// depends on.
template <class T>
Graphs::NodePtr MakeNode(const std::string& id, const Graphs::NodeFactory& factory) {
    return std::make_shared<T>(id, factory);
}
}  // namespace

ModelNodeFactory& AuxiliaryNodeFactory::Instance() {
    // A local static is built on the first call, and concurrent first calls wait for it. The
    // builders are local statics too, finished before the factory's constructor runs, so they are
    // destroyed after it and its raw pointers to them stay valid. The string is the kind's key in
    // files: changing it would cut the kind off from files already saved.
    static ModelNodeFactory f("Tarnwell.SFM.Auxiliary",
                              {&L::AuxiliaryShapeLayerBuilder::Instance(), &L::PlainImageLayerBuilder::Instance(),
                               &L::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<AuxiliaryNodeEntity>);
    return f;
}

ModelNodeFactory& BoundaryNodeFactory::Instance() {
    // Unlike the auxiliary, the boundary has an image layer class of its own.
    static ModelNodeFactory f("Tarnwell.SFM.Boundary",
                              {&L::BoundaryShapeLayerBuilder::Instance(), &L::BoundaryImageLayerBuilder::Instance(),
                               &L::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<BoundaryNodeEntity>);
    return f;
}

ModelNodeFactory& LinkNodeFactory::Instance() {
    // A link is drawn as a curve, so it has neither a shape nor an image layer.
    static ModelNodeFactory f("Tarnwell.SFM.Link",
                              {&L::LinkCurveLayerBuilder::Instance(), &L::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<LinkNodeEntity>);
    return f;
}

ModelNodeFactory& NameNodeFactory::Instance() {
    // Names, like references, carry a shape and a label but no descriptive layer; polarities have
    // all three.
    static ModelNodeFactory f("Tarnwell.SFM.Name",
                              {&L::PlainShapeLayerBuilder::Instance(), &L::NameLabelLayerBuilder::Instance()},
                              &MakeNode<NameNodeEntity>);
    return f;
}

ModelNodeFactory& PolarityNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.SFM.Polarity",
                              {&L::PlainShapeLayerBuilder::Instance(), &L::PolarityLabelLayerBuilder::Instance(),
                               &L::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<PolarityNodeEntity>);
    return f;
}

ModelNodeFactory& ReferenceNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.SFM.Reference",
                              {&L::PlainShapeLayerBuilder::Instance(), &L::ReferenceLabelLayerBuilder::Instance()},
                              &MakeNode<ReferenceNodeEntity>);
    return f;
}

ModelNodeFactory& ReflectionNodeFactory::Instance() {
    static ModelNodeFactory f("Tarnwell.SFM.Reflection",
                              {&L::ReflectionShapeLayerBuilder::Instance(), &L::PlainImageLayerBuilder::Instance(),
                               &L::PlainDescriptiveLayerBuilder::Instance()},
                              &MakeNode<ReflectionNodeEntity>);
    return f;
}

Graphs::NodeFactory& AuxiliaryNodeEntity::Factory() const { return AuxiliaryNodeFactory::Instance(); }
// The companion made here must be a kind that the AuxiliaryWithName relation accepts below, namely
// a NameNode.
Graphs::NodeFactory& AuxiliaryNodeEntity::NamedNodeFactory() const { return NameNodeFactory::Instance(); }
Graphs::NodeFactory& BoundaryNodeEntity::Factory() const { return BoundaryNodeFactory::Instance(); }
Graphs::NodeFactory& LinkNodeEntity::Factory() const { return LinkNodeFactory::Instance(); }
// The member function has the same name as the factory struct. Before :: the compiler looks only
// for types and namespaces, so this reaches the struct and does not call itself.
// ReflectionNodeEntity::ReferenceNodeFactory relies on the same rule.
Graphs::NodeFactory& LinkNodeEntity::PolarityNodeFactory() const { return PolarityNodeFactory::Instance(); }
Graphs::NodeFactory& NameNodeEntity::Factory() const { return NameNodeFactory::Instance(); }
Graphs::NodeFactory& PolarityNodeEntity::Factory() const { return PolarityNodeFactory::Instance(); }
Graphs::NodeFactory& ReferenceNodeEntity::Factory() const { return ReferenceNodeFactory::Instance(); }
Graphs::NodeFactory& ReflectionNodeEntity::Factory() const { return ReflectionNodeFactory::Instance(); }
Graphs::NodeFactory& ReflectionNodeEntity::ReferenceNodeFactory() const { return ReferenceNodeFactory::Instance(); }

}  // namespace Tarnwell::Diagrams::SFM::Nodes

namespace Tarnwell::Diagrams::Models {

namespace {

// Asked of both ends of every relation a file gives: answered once per class.
template <class T>
bool Is(const Graphs::Node& node) {
    return PerClass::CrossCast<const T>(&node) != nullptr;
}

// The relations by which a node owns its companions: each joins one kind of owner to one kind of
// companion, and a file may not aim them elsewhere.
void RegisterRelationKinds() {
    namespace N = SFM::Nodes;
    namespace C = CLD::Nodes;
    using Graphs::RelationKinds::Add;
    // The first test is for the owner and the second for the companion: LevelWithName joins a
    // StockNode to a NameNode.
    Add(N::StockNode::LevelWithName(), &Is<N::StockNode>, &Is<N::NameNode>);
    Add(N::RateNode::RateWithName(), &Is<N::RateNode>, &Is<N::NameNode>);
    Add(N::AuxiliaryNode::AuxiliaryWithName(), &Is<N::AuxiliaryNode>, &Is<N::NameNode>);
    // The descriptor is declared by the companion here, not the owner: FlowNode supplies it, but
    // the RateNode is tested first.
    Add(N::FlowNode::RateWithFlow(), &Is<N::RateNode>, &Is<N::FlowNode>);
    Add(Nodes::ReflectionNode::ReflectionWithReference(), &Is<Nodes::ReflectionNode>, &Is<Nodes::ReferenceNode>);
    Add(N::LinkNode::LinkWithPolarity(), &Is<N::LinkNode>, &Is<N::PolarityNode>);
    // This is the PolarityNode of the CLD namespace, a different class from the one a LinkNode is
    // joined to above.
    Add(C::ArrowNode::ArrowWithPolarity(), &Is<C::ArrowNode>, &Is<C::PolarityNode>);
}

}  // namespace

void RegisterModelKinds() {
    static std::once_flag once;
    // If a step throws, the flag stays unset and the next call runs the whole list again from the
    // top, including the kinds already added. Nothing inside may call RegisterModelKinds, because
    // the nested call would wait for the outer one.
    std::call_once(once, [] {
        namespace N = SFM::Nodes;
        // The factories live for the whole program: the registry holds them without owning them.
        auto add = [](Graphs::NodeFactory& f) {
            // With an empty owner no deleter ever runs, which matters because the factory is a
            // static object and was not made with new.
            Graphs::NodeRegistry::Add(std::shared_ptr<Graphs::NodeFactory>(std::shared_ptr<void>(), &f));
        };
        add(N::BoundaryNodeFactory::Instance());
        add(N::AuxiliaryNodeFactory::Instance());
        add(N::NameNodeFactory::Instance());
        add(N::LinkNodeFactory::Instance());
        add(N::PolarityNodeFactory::Instance());
        add(N::FlowNodeFactory::Instance());
        add(N::RateNodeFactory::Instance());
        add(N::StockNodeFactory::Instance());
        add(N::ReferenceNodeFactory::Instance());
        add(N::ReflectionNodeFactory::Instance());
        add(Charts::GraphNodeFactory::Instance());
        add(CLD::Nodes::TextNodeFactory::Instance());
        // Written out in full because N has a PolarityNodeFactory as well, added above; both kinds
        // need their own entry.
        add(CLD::Nodes::PolarityNodeFactory::Instance());
        add(CLD::Nodes::ArrowNodeFactory::Instance());
        // Kept inside the once block so that the relation rules arrive together with the kinds
        // they speak of.
        RegisterRelationKinds();
        // The two tracers go to different managers, so their order relative to each other does not
        // matter.
        Graphs::CopyingManager::PrependTracer(std::make_shared<N::FlowCopyingTracer>());
        Graphs::DeletingManager::PrependTracer(std::make_shared<N::LevelDeletingTracer>());
    });
}

}  // namespace Tarnwell::Diagrams::Models
