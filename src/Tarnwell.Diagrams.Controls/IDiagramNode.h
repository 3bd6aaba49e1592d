#pragma once

namespace Tarnwell::Diagrams::Components {
class GeometricComponent;
}

namespace Tarnwell::Diagrams::Controls {

class DiagramComponent;

// What the diagram control needs of a node: the component whose bounds and Z index it, and
// the one through which it draws and takes input. Graph nodes without this role are invisible
// to the control.
class IDiagramNode {
public:
    virtual ~IDiagramNode() = default;
    virtual Components::GeometricComponent& GeometricComponent() = 0;
    virtual Controls::DiagramComponent& DiagramComponent() = 0;
};

// Put on the primitives of a node's drawing so that a hit on them leads back to the node.
class IDiagramNodeProvider {
public:
    virtual ~IDiagramNodeProvider() = default;
    virtual IDiagramNode& DiagramNode() const = 0;
};

}  // namespace Tarnwell::Diagrams::Controls
