#pragma once
#include <span>

#include "Tarnwell.Diagrams/components/Component.h"
#include "Tarnwell.Diagrams/graphs/Node.h"

namespace Tarnwell::Diagrams::Components {

// A node made of an ordered array of components. Each contents operation does the node's own
// part first and then runs over the components in array order.
class ComponentNode : public Graphs::Node {
public:
    using Graphs::Node::Node;

    // The same array, in the same order, from call to call.
    virtual std::span<Component* const> Components() const = 0;

    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    // A child element is offered to each component in turn and to the node's own reader last.
    Xml::XmlReaderOf<Xml::Nothing> InnerContentsReader() override;
    void UnsafeInitContents() override;
    // Pairs the components by position; the source is a node of the same kind.
    void UnsafeCopyContents(const Graphs::Node& source) override;
    bool EquivalentContents(const Graphs::Node& other) const override;
    void Activate() override;
    void Deactivate() override;
};

}  // namespace Tarnwell::Diagrams::Components
