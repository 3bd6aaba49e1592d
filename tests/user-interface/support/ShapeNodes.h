#pragma once
// The plain shape kind of the diagram node tests (a shape and a label layer), for tests that only
// place shapes: its definition is compiled once, in ShapeNodes.cpp.
#include <memory>
#include <string>

#include "diagram-nodes/nodes/RectangleNode.h"

namespace Tarnwell::Diagrams::Graphs {
class NodeFactory;
}

namespace Tarnwell::UI::Testing {

Diagrams::Graphs::NodeFactory& ShapeFactory();
std::shared_ptr<Diagrams::Nodes::RectangleNode> MakeShape(const std::string& id);

}  // namespace Tarnwell::UI::Testing
