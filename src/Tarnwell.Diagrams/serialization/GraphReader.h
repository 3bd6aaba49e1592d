#pragma once
#include "Tarnwell.Diagrams/graphs/NodeRangeEventArgs.h"
#include "Tarnwell.Diagrams/relations/RelationRecord.h"
#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"

// Readers of the XML of a diagram. Nothing of the graph changes until the whole element has been
// read; then the graph takes the read nodes and relations in one "Reading Xml" operation.
// Unrecognised child elements are skipped.
namespace Tarnwell::Diagrams::Graphs {

class Graph;

namespace NodeReader {
// A node element, through the factory registered under its kind key ("Not found node " and the
// key when there is none).
Xml::XmlReaderOf<NodePtr> Read();
Xml::XmlReaderOf<NodePtr> ReadLegacy();
}  // namespace NodeReader

namespace RelationReader {
// A relation element of one of the five types ("Illegal relation card %s" for an unknown card).
Xml::XmlReaderOf<RelationRecord> Read();
// From an older diagram: ends by "source-id" and "target-id"; one relation name renamed.
Xml::XmlReaderOf<RelationRecord> ReadLegacy();
}  // namespace RelationReader

namespace GraphReader {
// Fills the graph from a graph element, taking its stored id.
Xml::XmlReaderOf<Xml::Nothing> load(Graph& graph);
// Fills the graph from an older diagram element, under a new id.
Xml::XmlReaderOf<Xml::Nothing> loadLegacy(Graph& graph);
}  // namespace GraphReader

}  // namespace Tarnwell::Diagrams::Graphs
