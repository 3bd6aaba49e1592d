#pragma once
#include <memory>
#include <string>

namespace Tarnwell::Diagrams::Operations {

// A graph or a node, found again by id by the undoable operations.
class IOperationElement {
public:
    virtual ~IOperationElement() = default;
    virtual const std::string& Id() const = 0;
    // The graph of a loaded node; null for a graph and for a node outside a loaded graph.
    virtual IOperationElement* ParentElement() const = 0;
    // The element itself as an owning pointer: the context keeps the elements it maps alive.
    virtual std::shared_ptr<IOperationElement> SharedElement() = 0;
};

}  // namespace Tarnwell::Diagrams::Operations
