/*
 * Both functions forward to the ShapeKind() factory, so their callers need not include the header
 * that declares it.
 */
#include "support/ShapeNodes.h"

#include "diagram-nodes/support/NodeKinds.h"

namespace Tarnwell::UI::Testing {

Diagrams::Graphs::NodeFactory& ShapeFactory() { return Tarnwell::Testing::ShapeKind(); }

std::shared_ptr<Diagrams::Nodes::RectangleNode> MakeShape(const std::string& id) { return Tarnwell::Testing::ShapeKind().Make(id); }

}  // namespace Tarnwell::UI::Testing
