/*
 * Writes a graph as XML straight into a streaming writer. GraphWriter::Write opens the graph
 * element, takes the regular nodes, derives the relations from those nodes' own lists through
 * RelationsOf, and gives both to WriteContents, which passes them on to NodeWriter and
 * RelationWriter. WriteModel is a separate entry that writes the module element from the graph's
 * subnames. Nothing is kept between calls; each function closes the elements it opens, and
 * attributes go out before any child element, as a streaming writer needs.
 */
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "model/variables/models/VariableModelProvider.h"

namespace Tarnwell::Diagrams::Graphs {

using ::Tarnwell::Xml::XmlWriter;

const char* RelationWriter::ElementName(RelationType type) {
    switch (type) {
        case RelationType::Composition: return "composite";
        case RelationType::Aggregation: return "aggregate";
        case RelationType::Additive: return "additive";
        case RelationType::Association: return "associate";
        case RelationType::Reference: return "reference";
    }
    // Reached only by a value outside the listed enumerators, so the element name is never null.
    return "reference";
}

const char* RelationWriter::Card(RelationDescriptor::Case c) {
    switch (c) {
        case RelationDescriptor::Case::OneToOne: return "1:1";
        case RelationDescriptor::Case::OneToMany: return "1:*";
        case RelationDescriptor::Case::ManyToOne: return "*:1";
        case RelationDescriptor::Case::ManyToMany: return "*:*";
    }
    return "*:*";
}

void RelationWriter::Write(XmlWriter& writer, const std::string& sourceId, const std::string& targetId,
                           const RelationDescriptor& descriptor) {
    writer.WriteStartElement(ElementName(descriptor.Type()));
    writer.WriteAttributeString("source-guid", sourceId);
    writer.WriteAttributeString("target-guid", targetId);
    writer.WriteAttributeString("card", Card(descriptor.Cardinality()));
    writer.WriteElementString("name", descriptor.Name());
    writer.WriteEndElement();
}

void RelationWriter::Write(XmlWriter& writer, const Relation& relation) {
    Write(writer, relation.Source().Id(), relation.Target().Id(), relation.Descriptor());
}

void NodeWriter::Write(XmlWriter& writer, Node& node) {
    writer.WriteStartElement("node");
    writer.WriteAttributeString("guid", node.Id());
    // The name attribute holds the factory's qualified name, so it tells the kind of the node, not
    // its caption.
    writer.WriteAttributeString("name", node.Factory().QualifiedName());
    // Runs inside the open node element, after its attributes, so the contents must close whatever
    // elements they open.
    node.WriteContents(writer);
    writer.WriteEndElement();
}

std::vector<Relation> GraphWriter::RelationsOf(std::span<const NodePtr> nodes) {
    std::vector<Relation> out;
    for (const NodePtr& n : nodes) {
        const RelationCollection& list = n->Relations();
        for (std::size_t i = 0; i < list.Count(); ++i) {
            const Relation& r = list[i];
            // Ends are compared by address, not by id. A relation from A to B is taken at A and
            // passed over at B; one whose source lies outside the span is left out, while its
            // target may lie outside.
            if (&r.Source() != n.get()) continue;
            // A relation of a node to itself sits twice in the node's list: it is written once.
            if (&r.Target() == n.get()) {
                bool seen = false;
                // Only earlier entries are compared. With equal self-relations at 0 and 2, the
                // first finds nothing before it and is kept; the second matches entry 0 and is
                // dropped.
                for (std::size_t j = 0; j < i && !seen; ++j) seen = list[j] == r;
                if (seen) continue;
            }
            out.push_back(r);
        }
    }
    return out;
}

void GraphWriter::WriteContents(XmlWriter& writer, std::span<const NodePtr> nodes, std::span<const Relation> relations) {
    if (!nodes.empty()) {
        writer.WriteStartElement("nodes");
        for (const NodePtr& n : nodes) NodeWriter::Write(writer, *n);
        writer.WriteEndElement();
    }
    if (!relations.empty()) {
        writer.WriteStartElement("relations");
        for (const Relation& r : relations) RelationWriter::Write(writer, r);
        writer.WriteEndElement();
    }
}

void GraphWriter::Write(XmlWriter& writer, Graph& graph) {
    writer.WriteStartElement("graph");
    writer.WriteAttributeString("guid", graph.Id());
    writer.WriteAttributeString("text-id", graph.GetName().Code());
    writer.WriteAttributeString("text", graph.GetName().Text());
    writer.WriteAttributeString("presentable", graph.IsPresentable() ? "true" : "false");
    writer.WriteElementString("description", graph.Description());
    // Regular nodes only: prototypes are not part of the diagram.
    const NodeRange nodes = graph.InternalNodes().ToVector();
    // Derived from the same node list that is written, so the source of each written relation is
    // among the written nodes.
    const std::vector<Relation> relations = RelationsOf(nodes);
    WriteContents(writer, nodes, relations);
    writer.WriteEndElement();
}

void GraphWriter::WriteModel(XmlWriter& writer, Graph& graph) {
    if (!graph.IsModeling()) return;
    writer.WriteStartElement("module");
    writer.WriteAttributeString("text-id", graph.GetName().Code());
    if (!graph.Description().empty()) writer.WriteElementString("description", graph.Description());
    Names::INameCollection& names = graph.Subnames();
    // The count covers all subnames, not just those with a model: two subnames without one still
    // give an elements element, with nothing in it.
    if (names.Count() != 0) {
        writer.WriteStartElement("elements");
        names.ForEach([&writer](Names::INamed* item) {
            auto* provider = dynamic_cast<Names::Variables::VariableModelProvider*>(item);
            if (!provider) return;
            // A provider may answer null, and then adds nothing.
            if (Names::Variables::VariableModel* model = provider->GetVariableModel()) model->WriteModel(writer);
        });
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

}  // namespace Tarnwell::Diagrams::Graphs
