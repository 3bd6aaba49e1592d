#pragma once
#include <span>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/relations/Relation.h"
#include "platform/XmlWriter.h"

// The XML of a diagram: its graph element with nodes and typed relations, and the module element
// of a modeling diagram in the generated model section.
namespace Tarnwell::Diagrams::Graphs {

class Graph;

namespace RelationWriter {
// One element named after the relation's type, with the ends' ids, the cardinality and the name.
void Write(::Tarnwell::Xml::XmlWriter& writer, const Relation& relation);
void Write(::Tarnwell::Xml::XmlWriter& writer, const std::string& sourceId, const std::string& targetId,
           const RelationDescriptor& descriptor);
// "composite", "aggregate", "additive", "associate", "reference".
const char* ElementName(RelationType type);
// "1:1", "1:*", "*:1", "*:*".
const char* Card(RelationDescriptor::Case c);
}  // namespace RelationWriter

namespace NodeWriter {
// The node element: id, kind key and the node's contents.
void Write(::Tarnwell::Xml::XmlWriter& writer, Node& node);
}  // namespace NodeWriter

namespace GraphWriter {
// The graph element. Each distinct relation is written once, from its source.
void Write(::Tarnwell::Xml::XmlWriter& writer, Graph& graph);
// The nodes and relations sections alone, each only when it has something.
void WriteContents(::Tarnwell::Xml::XmlWriter& writer, std::span<const NodePtr> nodes,
                   std::span<const Relation> relations);
// The relations the graph element holds: for each node in order, those of its relations whose
// source it is, each once.
std::vector<Relation> RelationsOf(std::span<const NodePtr> nodes);
// The module element of a modeling graph; nothing for any other graph.
void WriteModel(::Tarnwell::Xml::XmlWriter& writer, Graph& graph);
}  // namespace GraphWriter

}  // namespace Tarnwell::Diagrams::Graphs
