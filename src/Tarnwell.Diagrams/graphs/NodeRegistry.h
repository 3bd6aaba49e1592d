#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/graphs/NodeFactory.h"

namespace Tarnwell::Diagrams::Graphs {

// The process-wide map from kind names (ordinal) to node factories, filled at start-up before any
// diagram is read. Registration and look-ups are guarded by a lock.
namespace NodeRegistry {

// Adds the factory under its qualified name; a name registered already is an error.
void Add(std::shared_ptr<NodeFactory> factory);
bool Contains(const std::string& qualifiedName);
// The factory of the kind, or null.
std::shared_ptr<NodeFactory> Find(const std::string& qualifiedName);

}  // namespace NodeRegistry

}  // namespace Tarnwell::Diagrams::Graphs
