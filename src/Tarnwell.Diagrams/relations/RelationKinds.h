#pragma once
#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"

namespace Tarnwell::Diagrams::Graphs {

class Node;

// The process-wide table of the kinds of node that a relation joins, filled at start-up with the
// node kinds, for the relations whose two ends a file cannot choose freely: a name label owned by
// a polarity, say, would take the place of the rate's own and be lost on the next save. Guarded
// by a lock.
namespace RelationKinds {

using EndTest = bool (*)(const Node& node);

// Says which nodes may stand at each end of the relation; a descriptor given twice keeps the
// first tests.
void Add(const RelationDescriptor& descriptor, EndTest source, EndTest target);
// False when the descriptor has tests and one of its ends fails its test; true otherwise.
bool Joins(const RelationDescriptor& descriptor, const Node& source, const Node& target);

}  // namespace RelationKinds

}  // namespace Tarnwell::Diagrams::Graphs
