/*
 * Saves a name partition as nested XML and restores it. Writing walks the name tree down from the
 * root and ends a branch where the partition reports a name as selected or not activated. Reading
 * has two stages: the XML becomes a tree of plain entries that holds no pointers into the model,
 * and those entries are then matched by name against the current tree so that the selections can
 * be applied again.
 */
#include "model/names/NamePartitionXml.h"

#include <string>
#include <vector>

namespace Tarnwell::Names {

namespace {

const char* const PartitionElement = "partition";
const char* const ActivationElement = "activation";
const char* const SelectionElement = "selection";
const char* const TextIdAttribute = "text-id";

// One "activation" or "selection" element as read from the file.
struct Entry {
    bool selection;
    std::string textId;
    // Stays empty for a selection, whose content is skipped while reading.
    std::vector<Entry> children;
};

// Reads up to the end element at depth, without moving past it.
void SkipToEnd(Xml::XmlReader& reader, int depth) {
    while (reader.Read())
        if (reader.NodeType() == Xml::XmlNodeType::EndElement && reader.Depth() == depth) return;
    throw Xml::XmlException("Unexpected end of file while reading the partition.");
}

// The child elements of the non-empty element the reader stands on.
void ReadChildren(Xml::XmlReader& reader, std::vector<Entry>& out) {
    // The end element is expected at the depth of its start element, so this value tells the
    // parent's own end from the ends of nested elements.
    const int depth = reader.Depth();
    while (reader.Read()) {
        Xml::XmlNodeType type = reader.NodeType();
        if (type == Xml::XmlNodeType::EndElement && reader.Depth() == depth) return;
        if (type != Xml::XmlNodeType::Element) continue;
        // An empty element has no end element of its own. Skipping or descending from it would
        // swallow whatever follows it.
        const bool empty = reader.IsEmptyElement();
        const std::string local = reader.LocalName();
        const bool known = reader.NamespaceUri().empty() && (local == SelectionElement || local == ActivationElement);
        // An element without a name matches nothing: it is skipped with everything inside it.
        std::optional<std::string> textId = known ? reader.GetAttribute(TextIdAttribute) : std::nullopt;
        if (!textId) {
            if (!empty) SkipToEnd(reader, reader.Depth());
            continue;
        }
        Entry entry{local == SelectionElement, std::move(*textId), {}};
        if (!empty) {
            if (entry.selection) SkipToEnd(reader, reader.Depth());
            else ReadChildren(reader, entry.children);
        }
        out.push_back(std::move(entry));
    }
    throw Xml::XmlException("Unexpected end of file while reading the partition.");
}

// An activation makes no call on the partition; it just leads to the selections below it. With
// activation "M" holding selection "A", ReadNameXml matches the root M, then this method finds A
// among its subnames and selects it.
void ReadSubrangeXml(const std::vector<Entry>& entries, NamePartition& partition, INameSpace* nameSpace) {
    for (const Entry& e : entries) {
        INamed* item = nameSpace->Subnames().Find(Name::FromText(e.textId));
        if (!item) continue;
        if (e.selection) partition.Select(item, partition.AgentOf(item));
        else if (auto* ns = dynamic_cast<INameSpace*>(item)) ReadSubrangeXml(e.children, partition, ns);
    }
}

// The root is compared by name instead of being looked up in a collection. An entry with a
// different name is passed over together with its children.
void ReadNameXml(const std::vector<Entry>& entries, NamePartition& partition, INamed* name) {
    for (const Entry& e : entries) {
        if (!(name->GetName() == Name::FromText(e.textId))) continue;
        if (e.selection) partition.Select(name, partition.AgentOf(name));
        else if (auto* ns = dynamic_cast<INameSpace*>(name)) ReadSubrangeXml(e.children, partition, ns);
    }
}

}  // namespace

void NamePartitionWriter::WriteXml(Xml::XmlWriter& writer, NamePartition& partition) {
    writer.WriteStartElement(PartitionElement);
    WriteNameXml(writer, partition, partition.Root());
    writer.WriteEndElement();
}

void NamePartitionWriter::WriteNameXml(Xml::XmlWriter& writer, NamePartition& partition, INamed* name) {
    NamePartitionResult r = partition.Contains(name);
    if (!r.IsActivated) return;
    if (r.IsSelected) {
        writer.WriteStartElement(SelectionElement);
        writer.WriteAttributeString(TextIdAttribute, Name::ToCanonicalText(name->GetName()));
        writer.WriteEndElement();
        return;
    }
    writer.WriteStartElement(ActivationElement);
    writer.WriteAttributeString(TextIdAttribute, Name::ToCanonicalText(name->GetName()));
    // An activated name that is not a name space still gets its element, without content.
    if (auto* ns = dynamic_cast<INameSpace*>(name))
        ns->Subnames().ForEach([&](INamed* sub) { WriteNameXml(writer, partition, sub); });
    writer.WriteEndElement();
}

bool NamePartitionReader::ReadXml(Xml::XmlReader& reader, NamePartition& partition) {
    if (!reader.IsStartElement(PartitionElement)) return false;
    std::vector<Entry> entries;
    if (!reader.IsEmptyElement()) ReadChildren(reader, entries);
    NamePartition::ActionScope bracket(partition, "Reading the name partition");
    partition.Deactivate(partition.Root(), partition.AgentOf(partition.Root()));
    ReadNameXml(entries, partition, partition.Root());
    // Reached after the replay has run to its end; an exception leaves the scope uncompleted.
    bracket.Complete();
    return true;
}

}  // namespace Tarnwell::Names
