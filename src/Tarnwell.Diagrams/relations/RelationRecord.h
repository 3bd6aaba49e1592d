#pragma once
#include <string>

#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"

namespace Tarnwell::Diagrams::Graphs {

// A relation by the ids of its ends, as undoable operations keep it and as a diagram file
// stores it.
struct RelationRecord {
    std::string SourceId;
    std::string TargetId;
    RelationDescriptor Descriptor;
};

}  // namespace Tarnwell::Diagrams::Graphs
