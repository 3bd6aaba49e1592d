/*
 * Gives tests an arrow and a pipe they can create and connect, built on the real node classes with
 * fixed answers filled in. A shared template supplies the relation descriptors and the connection
 * rules, and the two concrete types add only what their bases still ask for. Each kind function
 * returns one program-wide object, tied to the layer builder passed to it.
 */
#pragma once
#include <string>

#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"
#include "diagram-nodes/layers/CurveLayer.h"
#include "diagram-nodes/layers/PolygonalLayer.h"
#include "diagram-nodes/nodes/CurveNode.h"
#include "diagram-nodes/nodes/PolygonalNode.h"
#include "diagram-nodes/support/NodeKinds.h"

namespace Tarnwell::Testing {

using Descriptor = Diagrams::Graphs::RelationDescriptor;

// A connector between any two distinct nodes except the one named "refused".
template <class Base>
class TestConnector : public Base {
public:
    TestConnector(std::string id, const Graphs::NodeFactory& factory) : Base(std::move(id), factory), kind_(factory) {}
    // The cast turns the stored const reference into the mutable one this override returns.
    // Writing through it is defined only if the factory object was not itself declared const.
    Graphs::NodeFactory& Factory() const override { return const_cast<Graphs::NodeFactory&>(kind_); }
    static const Descriptor& From() {
        static const Descriptor d = Descriptor::ManyToOne(Diagrams::Graphs::RelationType::Association, "Tests.From");
        return d;
    }
    static const Descriptor& To() {
        static const Descriptor d = Descriptor::ManyToOne(Diagrams::Graphs::RelationType::Association, "Tests.To");
        return d;
    }
    Descriptor GetSourceDescriptor(Graphs::Node&) const override { return From(); }
    Descriptor GetTargetDescriptor(Graphs::Node&) const override { return To(); }
    bool IsSourceDescriptor(const Descriptor& d) const override { return d == From(); }
    bool IsTargetDescriptor(const Descriptor& d) const override { return d == To(); }
    bool CanBeSourceNode(Graphs::Node&) const override { return true; }
    bool CanBeTargetNode(Graphs::Node&) const override { return true; }
    // The target alone decides: null passes before Id() is read, the id "refused" fails, and the
    // source is not looked at.
    bool CanConnect(Graphs::Node*, Graphs::Node* target) const override { return !target || target->Id() != "refused"; }

private:
    // Held by reference, so the factory must outlive every connector made with it.
    const Graphs::NodeFactory& kind_;
};

inline const ILayerBuilder& CurveBuilder() {
    static const Layers::CurveLayerBuilder b;
    return b;
}
inline const ILayerBuilder& PolygonalBuilder() {
    static const Layers::Polygonal::PolygonalLayerBuilder b;
    return b;
}

// An arrow that counts its attachment updates.
class TestArrow final : public TestConnector<Diagrams::Nodes::ArrowNode> {
public:
    using TestConnector::TestConnector;
    // Replaces the base's attachment work instead of adding to it, so a call leaves only a higher
    // count.
    void UpdateAttachment() override { ++updates; }
    void CalibrateAttachment() override { ++calibrations; }
    int updates = 0, calibrations = 0;
};

// A pipe with an end cap and both ends required.
class TestPipe final : public TestConnector<Diagrams::Nodes::PipeNode> {
public:
    using TestConnector::TestConnector;
    bool HasStartCap() const override { return false; }
    bool HasEndCap() const override { return true; }
    bool IsSourceRequired() const override { return true; }
    bool IsTargetRequired() const override { return true; }
    void SkipSourceAt(const Utils::PointD&) override {}
    void SkipTargetAt(const Utils::PointD&) override {}
};

inline Kind<TestArrow>& ArrowKind() {
    // Evaluating the argument builds the builder's static before the kind is complete, so at exit
    // the kind is destroyed first and its builder after it.
    static Kind<TestArrow> kind("Tests.Arrow", {&CurveBuilder()});
    return kind;
}
inline Kind<TestPipe>& PipeKind() {
    static Kind<TestPipe> kind("Tests.Pipe", {&PolygonalBuilder()});
    return kind;
}

}  // namespace Tarnwell::Testing
