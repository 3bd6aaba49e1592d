#include "Tarnwell.Diagrams/serialization/GraphReader.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <unordered_map>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "Tarnwell.Diagrams/relations/RelationKinds.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "Tarnwell.Diagrams/operations/IOperationContext.h"
#include "platform/Format.h"
#include "platform/ProbedSlots.h"
#include "platform/TextError.h"
#include "platform/XmlException.h"

namespace Tarnwell::Diagrams::Graphs {

using ::Tarnwell::Xml::XmlException;
using Xml::Nothing;
using Xml::PullReader;
using Xml::XmlReaderOf;
using Xml::XmlResult;
namespace M = Xml::XmlReaderModule;

namespace {

[[noreturn]] void Fail(const PullReader& reader, const std::string& message) {
    throw XmlException(message, reader.LineNumber(), reader.LinePosition());
}

// A refusal the user reads in their own language, with the place in the file.
[[noreturn]] void Refuse(const PullReader& reader, std::string pattern, std::vector<std::string> arguments) {
    throw XmlException(
        MessageText{std::move(pattern), std::move(arguments), reader.LineNumber(), reader.LinePosition()});
}

const std::string& KindOf(const Node& node) { return node.Factory().QualifiedName(); }

// A node's kind in the modeller's words, which the user interface says in its language.
std::string KindWord(std::string_view kind) {
    static const std::pair<std::string_view, const char*> words[] = {
        {"Tarnwell.SFM.Auxiliary", "auxiliary"}, {"Tarnwell.SFM.Stock", "stock"},
        {"Tarnwell.SFM.Flow", "flow"},           {"Tarnwell.SFM.Rate", "rate"},
        {"Tarnwell.SFM.Boundary", "cloud"},      {"Tarnwell.SFM.Link", "link"},
        {"Tarnwell.SFM.Name", "name label"},     {"Tarnwell.SFM.Polarity", "polarity"},
        {"Tarnwell.SFM.Reference", "reference"}, {"Tarnwell.SFM.Reflection", "reflection"},
        {"Tarnwell.Graphs.Graph", "chart"},      {"Tarnwell.CLD.Text", "text"},
        {"Tarnwell.CLD.Polarity", "polarity"},   {"Tarnwell.CLD.Arrow", "arrow"},
    };
    for (const auto& [k, w] : words)
        if (k == kind) return w;
    return "element";
}

// The name the modeller gave the node, when it has one and it was read.
std::string NameOf(const Node* node) {
    const auto* named = dynamic_cast<const Names::INamed*>(node);
    return named ? named->GetName().Text() : std::string();
}

// Which element of the diagram a refusal is about: its kind in words and its name.
MessageText PlaceOf(std::string_view kind, const std::string& name) {
    if (name.empty()) return MessageText{"The element: %1.", {KindWord(kind)}, 0, 0, {0}};
    return MessageText{"The element: %1 \"%2\".", {KindWord(kind), name}, 0, 0, {0}};
}

// A library's text as a sentence of its own.
std::string Sentence(std::string text) {
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
    return text;
}

// What a library's bare text about a value means, for the element of the file that held it.
std::optional<MessageText> ValueProblem(const std::string& message, const std::string& element) {
    if (element.empty() || element[0] == '#') return std::nullopt;
    if (message.find("Value was either too large or too small for an Int32") != std::string::npos)
        return MessageText{"The value of <%1> must be a whole number from -2147483648 to 2147483647.", {element}};
    if (message.find("is not a valid Double value") != std::string::npos ||
        message.find("Input string was not in a correct format") != std::string::npos)
        return MessageText{"The value of <%1> must be a number.", {element}};
    return std::nullopt;
}

// A node's own reader refused without saying where: the text, then which element and what.
[[noreturn]] void RefuseIn(const PullReader& reader, const std::exception& e, std::string_view kind, const Node* node,
                           const std::string& element) {
    MessageText text{"%1", {Sentence(e.what())}, reader.LineNumber(), reader.LinePosition()};
    if (const auto* said = dynamic_cast<const TextError*>(&e)) {
        text = said->Text();
        text.line = reader.LineNumber();
        text.position = reader.LinePosition();
        text.pattern = Sentence(text.pattern);
    }
    text.sentences.push_back(PlaceOf(kind, NameOf(node)));
    if (auto problem = ValueProblem(e.what(), element)) text.sentences.push_back(std::move(*problem));
    throw XmlException(std::move(text));
}

std::string Required(PullReader& reader, const char* name) {
    std::optional<std::string> value = reader.GetAttribute(name);
    if (!value) Fail(reader, std::string("Missing attribute ") + name);
    return std::move(*value);
}

// m on a child element of that name. Unlike Elem it never moves over white space, so a child walk
// stays on its own children whatever the layout of the file.
template <class Mr>
XmlReaderOf<Xml::ReaderValue<Mr>> Child(std::string name, Mr m) {
    return [name = std::move(name), m = std::move(m)](PullReader& reader) mutable {
        return reader.IsAtElement(name) ? m(reader) : XmlResult<Xml::ReaderValue<Mr>>::Skip();
    };
}

NodePtr ReadContents(NodePtr node, PullReader& reader);

// The factories met so far in one diagram, in the order met: a diagram uses a few kinds, so a
// look-up compares a few names.
class FactoryCache {
public:
    NodeFactory* Find(std::string_view name) const {
        for (const auto& f : factories_)
            if (f->QualifiedName() == name) return f.get();
        return nullptr;
    }
    void Add(std::shared_ptr<NodeFactory> factory) { factories_.push_back(std::move(factory)); }

private:
    std::vector<std::shared_ptr<NodeFactory>> factories_;
};
XmlReaderOf<NodePtr> ReadNode(bool legacy, FactoryCache* cache);

// The nodes read so far by the id the file gives them: a slot keeps the id's hash beside the
// node, so a look-up touches a node only where the hash matches. The ids are the nodes' own.
class NodeTable {
public:
    // False, with nothing changed, when the id is taken.
    bool Insert(std::string_view id, Node* node) {
        const std::size_t hash = std::hash<std::string_view>{}(id);
        Slot& slot = slots_.ForInsert(hash, Same{id, hash});
        if (slot.node) return false;
        slot = {hash, id, node};
        slots_.Filled();
        return true;
    }
    Node* Find(std::string_view id) const {
        const std::size_t hash = std::hash<std::string_view>{}(id);
        const Slot* slot = slots_.Find(hash, Same{id, hash});
        return slot ? slot->node : nullptr;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view id;
        Node* node = nullptr;
        bool Taken() const { return node != nullptr; }
        std::size_t Hash() const { return hash; }
    };
    struct Same {
        std::string_view id;
        std::size_t hash;
        bool operator()(const Slot& s) const { return s.hash == hash && s.id == id; }
    };
    ProbedSlots<Slot> slots_;
};

// The ends taken by relations that allow one per end: a diagram of many links takes thousands.
class EndTable {
public:
    // False, with nothing changed, when that end is taken.
    bool Insert(const RelationDescriptor* descriptor, const Node* node, bool source) {
        const End end{descriptor, node, source};
        End& slot = ends_.ForInsert(end.Hash(), [&end](const End& e) { return e == end; });
        if (slot.node) return false;
        slot = end;
        ends_.Filled();
        return true;
    }

private:
    struct End {
        const RelationDescriptor* descriptor = nullptr;
        const Node* node = nullptr;
        bool source = false;
        bool operator==(const End&) const = default;
        bool Taken() const { return node != nullptr; }
        std::size_t Hash() const {
            std::size_t h = std::hash<const void*>{}(descriptor);
            h = h * 0x9E3779B97F4A7C15ull ^ std::hash<const void*>{}(node);
            return (h * 0x9E3779B97F4A7C15ull ^ static_cast<std::size_t>(source)) * 0x9E3779B97F4A7C15ull >> 7;
        }
    };
    ProbedSlots<End> ends_;
};

struct DescriptorHash {
    std::size_t operator()(const RelationDescriptor& d) const { return d.Hash(); }
};

// Everything a graph element holds, read before the graph changes.
struct GraphContents {
    // The factories met so far, and the descriptors read so far: equal descriptors share one
    // record, found by name.
    FactoryCache factories;
    std::unordered_set<RelationDescriptor, DescriptorHash> descriptors;
    std::unordered_map<std::string, std::vector<const RelationDescriptor*>, Operations::IdHash, Operations::IdEqual>
        descriptorsByName;
    std::string id;
    std::string text;
    bool presentable = true;
    std::string description;
    NodeRange nodes;
    // The nodes read so far by the id the file gives them; nodes keeps them alive.
    NodeTable table;
    // Whether every node is in the table under its own id (none came with a legacy id).
    bool filedById = true;
    std::vector<Relation> relations;
    // The ends that a relation of one-to-one, one-to-many or many-to-one cardinality has taken:
    // its descriptor, the node, and whether the node is its source.
    EndTable singleEnds;

    // The one record of the descriptor of these parts.
    const RelationDescriptor& Descriptor(RelationDescriptor::Case card, RelationType type, std::string name) {
        auto it = descriptorsByName.find(std::string_view(name));
        if (it != descriptorsByName.end())
            for (const RelationDescriptor* d : it->second)
                if (d->Cardinality() == card && d->Type() == type) return *d;
        const RelationDescriptor& made = *descriptors.insert(RelationDescriptor(card, type, name)).first;
        if (it == descriptorsByName.end()) it = descriptorsByName.try_emplace(std::move(name)).first;
        it->second.push_back(&made);
        return made;
    }
};

// The element's text for the graph name; "Module" when it is absent or empty.
std::string TextOf(PullReader& reader) {
    std::optional<std::string> text = reader.GetAttribute("text");
    return text && !text->empty() ? std::move(*text) : std::string("Module");
}

XmlReaderOf<Nothing> Store(XmlReaderOf<NodePtr> node, GraphContents& g) {
    return [node = std::move(node), &g](PullReader& reader) mutable {
        auto r = node(reader);
        if (r.IsSkip()) return XmlResult<Nothing>::Skip();
        NodePtr n = std::move(r).Value();
        const std::string& key = n->LegacyId() ? *n->LegacyId() : n->Id();
        if (!n->HasFiniteGeometry()) {
            MessageText text{"A position or a size is not a finite number.", {},
                             reader.LineNumber(), reader.LinePosition()};
            text.sentences.push_back(PlaceOf(KindOf(*n), NameOf(n.get())));
            throw XmlException(std::move(text));
        }
        // Opened, it would show an empty canvas that cannot be scrolled to it.
        if (!n->HasReachableGeometry()) {
            MessageText text{"A position or a size is too far out to be drawn.", {}, reader.LineNumber(),
                             reader.LinePosition()};
            text.sentences.push_back(PlaceOf(KindOf(*n), NameOf(n.get())));
            throw XmlException(std::move(text));
        }
        // The diagram and its elements share one set of identifiers in the undo history.
        if (key == g.id) {
            MessageText text{"An element has the identifier of its diagram \"%1\".", {g.text}, reader.LineNumber(),
                             reader.LinePosition()};
            text.sentences.push_back(PlaceOf(KindOf(*n), NameOf(n.get())));
            throw XmlException(std::move(text));
        }
        if (!g.table.Insert(key, n.get()))
            Refuse(reader, "The diagram \"%1\" has two nodes with the guid \"%2\".", {g.text, key});
        if (n->LegacyId()) g.filedById = false;
        g.nodes.push_back(std::move(n));
        return XmlResult<Nothing>::NewSuccessWithEffect({});
    };
}

// The relation types in the order of RelationType, each with an element of its own.
constexpr RelationType RelationTypes[] = {RelationType::Composition, RelationType::Aggregation,
                                          RelationType::Additive, RelationType::Association,
                                          RelationType::Reference};

RelationDescriptor::Case CardOf(const PullReader& reader, const std::string& card) {
    if (card == "1:1") return RelationDescriptor::Case::OneToOne;
    if (card == "1:*") return RelationDescriptor::Case::OneToMany;
    if (card == "*:1") return RelationDescriptor::Case::ManyToOne;
    if (card == "*:*") return RelationDescriptor::Case::ManyToMany;
    Fail(reader, Format("Illegal relation card %s", card));
}

// The one entry of the table of renamed relation names.
std::string LegacyRelationName(std::string name) {
    return name == "Tarnwell.SFM.AuxWithName" ? std::string("Tarnwell.SFM.AuxiliaryWithName") : name;
}

// The cardinality and the name of a relation element whose ends have been read; the name moves
// the reader into the element.
std::pair<RelationDescriptor::Case, std::string> ReadCardAndName(PullReader& reader, bool legacy) {
    const std::string card = reader.GetAttribute("card").value_or("");
    // The text of the first child <name>, as TryFindContents(Child("name", Text())) reads it,
    // without its layers of calls and copies for each of thousands of relations.
    std::string name;
    bool found = false;
    ::Tarnwell::Xml::VisitChildren(reader, [&](PullReader& r) {
        if (found || !r.IsAtElement("name")) return;
        found = true;
        name = r.ReadElementText();
    });
    if (legacy) name = LegacyRelationName(std::move(name));
    return {CardOf(reader, card), std::move(name)};
}

// The relation elements of a diagram, read straight into relations between the nodes read before
// them: each end is found while the parser holds its id, and the descriptor is looked up by the
// name read, so that equal descriptors are made once. It reads and refuses what reading each
// element into its record and then storing that would, at the same places.
XmlReaderOf<Nothing> StoreRelations(bool legacy, GraphContents& g) {
    return [legacy, &g](PullReader& reader) {
        const RelationType* type =
            std::find_if(std::begin(RelationTypes), std::end(RelationTypes),
                         [&reader](RelationType t) { return reader.IsAtElement(RelationWriter::ElementName(t)); });
        if (type == std::end(RelationTypes)) return XmlResult<Nothing>::Skip();
        // An end not read before keeps its id for the refusal, made once the element is read.
        auto end = [&](const char* name, std::string& missing) {
            const std::optional<std::string_view> id = reader.GetAttributeView(name);
            if (!id) Fail(reader, std::string("Missing attribute ") + name);
            Node* node = g.table.Find(*id);
            if (!node) missing.assign(*id);
            return node;
        };
        std::string missingSource, missingTarget;
        Node* source = end(legacy ? "source-id" : "source-guid", missingSource);
        Node* target = end(legacy ? "target-id" : "target-guid", missingTarget);
        auto [card, name] = ReadCardAndName(reader, legacy);
        const RelationDescriptor& descriptor = g.Descriptor(card, *type, std::move(name));
        // The ends must have been read before: relations follow nodes.
        auto refuseMissing = [&](const std::string& id) {
            Refuse(reader,
                   "The relation \"%1\" refers to the node \"%2\", which the diagram \"%3\" does not hold "
                   "before it.",
                   {descriptor.Name(), id, g.text});
        };
        if (!source) refuseMissing(missingSource);
        if (!target) refuseMissing(missingTarget);
        // The ids as the file gives them: the keys the ends were read under.
        auto key = [](const Node& n) -> const std::string& { return n.LegacyId() ? *n.LegacyId() : n.Id(); };
        // The words of a refusal, made only for one.
        auto ends = [&] {
            return std::vector<std::string>{descriptor.Name(), key(*source), KindOf(*source), key(*target),
                                            KindOf(*target)};
        };
        // A relation that joins nodes of other kinds than its name says would be taken by neither
        // end, or by the wrong one, and the next save would lose what it stands for.
        if (!RelationKinds::Joins(descriptor, *source, *target) || !source->AcceptsRelation(descriptor, *target))
            Refuse(reader, "Illegal relation %1 from the node \"%2\" (%3) to the node \"%4\" (%5).", ends());
        // So would a second one where the cardinality allows one: only one of them is followed.
        using C = RelationDescriptor::Case;
        const C cardinality = descriptor.Cardinality();
        const bool singleSource = cardinality == C::OneToOne || cardinality == C::ManyToOne;
        const bool singleTarget = cardinality == C::OneToOne || cardinality == C::OneToMany;
        const Node* twice = nullptr;
        if (singleSource && !g.singleEnds.Insert(&descriptor, source, true)) twice = source;
        else if (singleTarget && !g.singleEnds.Insert(&descriptor, target, false)) twice = target;
        if (twice) {
            std::vector<std::string> words = ends();
            words.push_back(key(*twice));
            Refuse(reader,
                   "Illegal relation %1 from the node \"%2\" (%3) to the node \"%4\" (%5): the node \"%6\" has one "
                   "already.",
                   std::move(words));
        }
        g.relations.emplace_back(descriptor, *source, *target);
        return XmlResult<Nothing>::NewSuccessWithEffect({});
    };
}

// Not about a place in the file: the message carries none, and the user interface translates it.
[[noreturn]] void RefuseHistory() {
    throw XmlException(MessageText{"The diagram cannot be read while the undo history holds steps of it or of its "
                                   "elements under other identifiers than the file gives them.",
                                   {}, 0, 0});
}

// Reading replaces the graph's nodes in one undoable step, but the graph takes the file's id in
// none (see Fill). Steps of the history that name the graph or its nodes under its present id, or
// that name an element no longer active under another parent by an id the file gives a node,
// could then be neither undone nor redone: such a read is refused before anything changes. A
// history that names neither, or an empty one, reads as ever.
void CheckHistory(const Graph& graph, const GraphContents& g) {
    const Operations::IOperationContext* context = graph.ActiveContext();
    if (!context) return;
    bool conflict = g.id != graph.Id() && context->HasStepsOf(graph.Id());
    const std::optional<std::string> parent(g.id);
    auto conflicts = [&](const Node& n) {
        const std::string& id = n.Id();
        const std::optional<Operations::OperationElementInfo> record = context->FindReference(id);
        return record && !context->ActiveElements().count(id) && record->ParentId != parent;
    };
    // The smaller side is walked: a history holding fewer records than the file has nodes (one
    // just cleared, as for a file opened, holds only the graph's own) has each record looked up
    // among the nodes read, which the table finds by their own ids unless one came with a legacy id.
    const Operations::OperationElementDictionary& referenced = context->ReferencedElements();
    if (g.filedById && referenced.size() < g.nodes.size()) {
        referenced.ForEach([&](const std::string& id, const Operations::OperationElementPtr&) {
            if (const Node* n = conflict ? nullptr : g.table.Find(id)) conflict = conflicts(*n);
        });
    } else {
        for (std::size_t k = 0; !conflict && k < g.nodes.size(); ++k) conflict = conflicts(*g.nodes[k]);
    }
    if (conflict) RefuseHistory();
}

// Replaces the graph's regular nodes by the read ones, as one operation.
void Fill(Graph& graph, GraphContents& g) {
    OperationScope operation(&graph, "Reading Xml");
    {
        // A new id is no undoable step: records of the nodes re-registered under it would name
        // the old id as their parent, and the graph's nodes could not be loaded again.
        SuspensionScope suspended(graph, Operations::OperationLevel::OuterLevel);
        graph.SetId(g.id);
    }
    graph.Nodes().Clear();
    graph.Nodes().AddGraph(g.nodes, g.relations);
    graph.SetName(Names::Name::FromText(g.text));
    graph.SetPresentable(g.presentable);
    graph.SetDescription(g.description);
    operation.Complete();
}

XmlReaderOf<Nothing> Load(Graph& graph, bool legacy) {
    return M::Elem(legacy ? "diagram" : "graph", [&graph, legacy](PullReader& reader) {
        GraphContents g;
        if (legacy) {
            // The older form stores only the name; the rest keeps what a new graph has.
            g.id = Ids::Id::Gen();
        } else {
            g.id = Required(reader, "guid");
            g.presentable = M::Run(reader, M::Attr("presentable")) == std::optional<std::string>("true");
        }
        g.text = TextOf(reader);
        XmlReaderOf<Nothing> nodes =
            Child("nodes", M::Contents(Store(ReadNode(legacy, &g.factories), g)));
        XmlReaderOf<Nothing> relations = Child("relations", M::Contents(StoreRelations(legacy, g)));
        XmlReaderOf<Nothing> children = M::OrElse(std::move(nodes), std::move(relations));
        if (!legacy) {
            auto description = Child("description", M::Map(
                                                        [&g](std::string text) {
                                                            g.description = std::move(text);
                                                            return Nothing{};
                                                        },
                                                        M::Text()));
            children = M::OrElse(std::move(description), std::move(children));
        }
        M::Contents(std::move(children))(reader);
        CheckHistory(graph, g);
        Fill(graph, g);
        // The model refuses a name that one of the graph's own variables bears; a graph left
        // without its name would be saved nameless.
        if (graph.GetName() != Names::Name::FromText(g.text)) Fail(reader, "The graph name is not accepted: " + g.text);
        return XmlResult<Nothing>::NewSuccessWithEffect({});
    });
}

XmlReaderOf<NodePtr> ReadNode(bool legacy, FactoryCache* cache) {
    return [legacy, cache](PullReader& reader) {
        if (!reader.IsAtElement("node")) return XmlResult<NodePtr>::Skip();
        // The kind is compared where the parser holds it: a diagram has a few kinds and thousands
        // of nodes.
        const std::string_view key = reader.GetAttributeView("name").value_or("");
        NodeFactory* factory = cache ? cache->Find(key) : nullptr;
        std::shared_ptr<NodeFactory> found;
        if (!factory) {
            const std::string name(key);
            found = NodeRegistry::Find(name);
            if (!found) Refuse(reader, "Not found node %1", {name});
            factory = found.get();
            if (cache) cache->Add(std::move(found));
        }
        // What the node's own readers refuse without saying where gets the node and the place.
        std::optional<std::string> guid = reader.GetAttribute(legacy ? "id" : "guid");
        NodePtr node;
        try {
            if (legacy) return factory->ReadLegacy()(reader);
            // The factory's Read, with the guid read once.
            if (!guid) Fail(reader, "Missing attribute guid");
            node = factory->Create(*guid);
            return XmlResult<NodePtr>::NewSuccessWithEffect(ReadContents(node, reader));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const XmlException& e) {
            if (e.LineNumber() > 0) throw;
            RefuseIn(reader, e, factory->QualifiedName(), node.get(), reader.Name());
        } catch (const std::exception& e) {
            RefuseIn(reader, e, factory->QualifiedName(), node.get(), reader.Name());
        }
    };
}

XmlReaderOf<RelationRecord> ReadRelation(RelationType type, bool legacy) {
    return Child(RelationWriter::ElementName(type), [type, legacy](PullReader& reader) {
        std::string source = Required(reader, legacy ? "source-id" : "source-guid");
        std::string target = Required(reader, legacy ? "target-id" : "target-guid");
        auto [card, name] = ReadCardAndName(reader, legacy);
        RelationDescriptor descriptor(card, type, std::move(name));
        return XmlResult<RelationRecord>::NewSuccessWithEffect({std::move(source), std::move(target), std::move(descriptor)});
    });
}

XmlReaderOf<RelationRecord> ReadRelation(bool legacy) {
    XmlReaderOf<RelationRecord> reader = M::Skip<RelationRecord>();
    for (std::size_t i = std::size(RelationTypes); i-- > 0;)
        reader = M::OrElse(ReadRelation(RelationTypes[i], legacy), reader);
    return reader;
}

}  // namespace

XmlReaderOf<NodePtr> NodeReader::Read() { return ReadNode(false, nullptr); }
XmlReaderOf<NodePtr> NodeReader::ReadLegacy() { return ReadNode(true, nullptr); }

XmlReaderOf<RelationRecord> RelationReader::Read() {
    static const XmlReaderOf<RelationRecord> reader = ReadRelation(false);
    return reader;
}

XmlReaderOf<RelationRecord> RelationReader::ReadLegacy() {
    static const XmlReaderOf<RelationRecord> reader = ReadRelation(true);
    return reader;
}

XmlReaderOf<Nothing> GraphReader::load(Graph& graph) { return Load(graph, false); }
XmlReaderOf<Nothing> GraphReader::loadLegacy(Graph& graph) { return Load(graph, true); }

// The factory's readers of its own node elements.

namespace {

NodePtr ReadContents(NodePtr node, PullReader& reader) {
    node->ReadContents()(reader);
    return node;
}

}  // namespace

XmlReaderOf<NodePtr> NodeFactory::Read() {
    return [this](PullReader& reader) {
        const std::string id = Required(reader, "guid");
        return XmlResult<NodePtr>::NewSuccessWithEffect(ReadContents(Create(id), reader));
    };
}

XmlReaderOf<NodePtr> NodeFactory::ReadLegacy() {
    return [this](PullReader& reader) {
        NodePtr node = Create(Ids::Id::Gen());
        node->SetLegacyId(Required(reader, "id"));
        return XmlResult<NodePtr>::NewSuccessWithEffect(ReadContents(std::move(node), reader));
    };
}

}  // namespace Tarnwell::Diagrams::Graphs
