#pragma once
#include <string>

namespace Tarnwell::Diagrams::Graphs {

// Messages of the operations a relation collection opens; the text is the case name.
enum class RelationMessage { ReplaceRelation = 0, ClearRelations = 1 };

std::string ToString(RelationMessage message);

}  // namespace Tarnwell::Diagrams::Graphs
