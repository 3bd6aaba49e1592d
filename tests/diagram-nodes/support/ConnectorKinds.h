#pragma once
#include <string>

#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"
#include "diagram-nodes/support/NodeKinds.h"

namespace Tarnwell::Testing {

using Descriptor = Diagrams::Graphs::RelationDescriptor;

// A connector between any two distinct nodes except the one named "refused".
template <class Base>
class TestConnector : public Base {
public:
    TestConnector(std::string id, const Graphs::NodeFactory& factory) : Base(std::move(id), factory), kind_(factory) {}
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
    bool CanConnect(Graphs::Node*, Graphs::Node* target) const override { return !target || target->Id() != "refused"; }

private:
    const Graphs::NodeFactory& kind_;
};

}  // namespace Tarnwell::Testing
