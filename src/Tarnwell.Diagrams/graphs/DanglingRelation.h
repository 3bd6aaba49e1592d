#pragma once
#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"

namespace Tarnwell::Diagrams::Graphs {

// A relation one of whose ends is missing (null), as the undo of a removal meets it.
struct DanglingRelation {
    RelationDescriptor Descriptor;
    NodePtr Source;
    NodePtr Target;
};

}  // namespace Tarnwell::Diagrams::Graphs
