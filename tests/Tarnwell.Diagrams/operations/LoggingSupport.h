/*
 * Test support for logging graph changes: node kinds that can be written, read, named and asked
 * for a variable model, together with their factories and helpers that turn a graph into text.
 * RegisterKinds puts the factories into the node registry, and MakeXml and MakeNamed create nodes
 * through the same factories. A test can take State or Write before a change and compare it after
 * undo or redo.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "model/variables/parameters/ParameterList.h"
#include "model/variables/units/VariableTranslator.h"
#include "Tarnwell.Diagrams/operations/LogChain.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "model/TestTree.h"
#include "model/actions/ActionLogger.h"
#include "model/variables/models/VariableModelProvider.h"
#include "platform/XmlReader.h"

// The logging chain of a project form, and node kinds with contents, names and variable models.
namespace Tarnwell::Diagrams::Testing {

// A component node: z from its geometric component, and a label of its own.
class XmlNode : public Components::ComponentNode {
public:
    // parts_ points at a member of this same object, so a member-wise copy would refer to the
    // component of the original.
    explicit XmlNode(std::string id) : ComponentNode(std::move(id)), geometric_(*this) { parts_[0] = &geometric_; }
    // Defined further down, since the body needs XmlKind, which in turn needs this class to be
    // complete.
    NodeFactory& Factory() const override;
    std::span<Components::Component* const> Components() const override { return parts_; }
    // The contents of the base come first and the label follows them.
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override {
        ComponentNode::WriteContents(writer);
        writer.WriteElementString("label", Label);
    }
    // Returns false without moving the reader when the element is not a label, so the caller can
    // tell that nothing was consumed.
    bool ReadInnerContents(Xml::PullReader& reader) override {
        if (!reader.IsAtElement("label")) return false;
        Label = reader.ReadElementText();
        return true;
    }
    // Gives a fresh node the same label that MakeXml uses by default.
    void UnsafeInitContents() override {
        ComponentNode::UnsafeInitContents();
        Label = "initial";
    }
    Components::GeometricComponent& Geometric() { return geometric_; }

    std::string Label;

private:
    Components::GeometricComponent geometric_;
    Components::Component* parts_[1];
};

// What a model node writes into the model section.
class FakeVariableModel final : public Names::Variables::VariableModel {
public:
    // Keeps only a reference, so the item must outlive the model. NamedNode meets this by holding
    // the model as a member and passing itself.
    explicit FakeVariableModel(const Names::INamed& item) : item_(item) {}
    Names::Variables::Variable* GetVariable() const override { return nullptr; }
    Names::Variables::VariableType GetVariableType() const override { return Names::Variables::VariableType::Auxiliary; }
    std::exception_ptr ExpressionException() const override { return nullptr; }
    Names::Parameters::IParameterCollection& InputParameters() override { return inputs_; }
    std::optional<std::string> Description() const override { return std::nullopt; }
    // Discards the value, as SetExpression does, so the getters go on reporting none.
    void SetDescription(std::optional<std::string>) override {}
    std::optional<std::string> Expression() const override { return std::nullopt; }
    void SetExpression(std::optional<std::string>) override {}
    std::optional<std::string> ExpressionAlias() const override { return std::nullopt; }
    bool ExpressionInitial() const override { return false; }
    std::shared_ptr<const Data::Table> ExpressionTable() const override { return nullptr; }
    std::int32_t ConsistencyState() const override { return 0; }
    std::optional<std::string> ConsistencyIssue() const override { return std::nullopt; }
    // One multicast serves every event kind: a handler added for one kind is also called when
    // another is raised.
    Events::Multicast<Events::EventArgs>& Event(Names::Variables::VariableModelEvent) override { return events_; }
    void WriteModel(::Tarnwell::Xml::XmlWriter& writer) override {
        writer.WriteStartElement("variable");
        // Reads the name at the time of writing, so a rename shows up in the next output.
        writer.WriteAttributeString("name", item_.GetName().Text());
        writer.WriteEndElement();
    }

private:
    const Names::INamed& item_;
    Events::Multicast<Events::EventArgs> events_;
    Names::Parameters::ParameterList inputs_;
};

// A named node (a name label) that stands for a variable model.
class NamedNode final : public XmlNode, public Names::Testing::TestItem, public Names::Variables::VariableModelProvider {
public:
    // The bases are complete before model_ is made, so the node can be handed over as the named
    // item. The name x is a placeholder that MakeNamed replaces.
    explicit NamedNode(std::string id) : XmlNode(std::move(id)), TestItem("x"), model_(*this) {}
    NodeFactory& Factory() const override;
    Names::Variables::VariableModel* GetVariableModel() override { return &model_; }

private:
    FakeVariableModel model_;
};

// Makes nodes of type T under a given qualified name, which is also the key in the registry.
template <class T>
class KindFactory final : public NodeFactory {
public:
    explicit KindFactory(std::string name) : name_(std::move(name)) {}
    const std::string& QualifiedName() const override { return name_; }
    NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<T>(id); }

private:
    std::string name_;
};

// The kinds, registered once for the whole test program.
inline NodeFactory& XmlKind() {
    // The first call creates the factory, and the static pointer keeps it, so the returned
    // reference stays valid for later callers.
    static auto kind = std::make_shared<KindFactory<XmlNode>>("Tarnwell.Tests.XmlNode");
    return *kind;
}
inline NodeFactory& NamedKind() {
    static auto kind = std::make_shared<KindFactory<NamedNode>>("Tarnwell.Tests.NamedNode");
    return *kind;
}
inline void RegisterKinds() {
    static std::once_flag once;
    // The registry throws when a name is added twice, so tests may call this as often as they like
    // only because the body runs once.
    std::call_once(once, [] {
        // This pointer shares no ownership: it is built from an empty one and only carries the
        // address, so releasing it deletes nothing. The static inside XmlKind remains the owner.
        NodeRegistry::Add(std::shared_ptr<NodeFactory>(std::shared_ptr<void>(), &XmlKind()));
        NodeRegistry::Add(std::shared_ptr<NodeFactory>(std::shared_ptr<void>(), &NamedKind()));
    });
}
inline NodeFactory& XmlNode::Factory() const { return XmlKind(); }
inline NodeFactory& NamedNode::Factory() const { return NamedKind(); }

inline std::shared_ptr<XmlNode> MakeXml(const std::string& id, const std::string& label = "initial") {
    // The unchecked cast holds because this factory makes nothing but XmlNode objects.
    auto n = std::static_pointer_cast<XmlNode>(XmlKind().Create(id));
    // Set after Create, so that the initial contents cannot overwrite the label asked for.
    n->Label = label;
    return n;
}

inline std::shared_ptr<NamedNode> MakeNamed(const std::string& id, const std::string& name) {
    auto n = std::static_pointer_cast<NamedNode>(NamedKind().Create(id));
    // Replaces the placeholder name given by the constructor.
    n->Rename(name);
    return n;
}

// A composition in which one source may have many targets; the single static descriptor is shared
// by all callers.
inline const RelationDescriptor& Link() {
    static const RelationDescriptor d = RelationDescriptor::OneToMany(RelationType::Composition, "Tests.Link");
    return d;
}

// The graph as a user sees it: name, description, flag, and the sorted nodes and relations (an
// undone deletion puts its nodes back at the end of the list).
inline std::string State(Graph& g) {
    std::string s = g.GetName().Text() + "|" + g.Description() + "|" + (g.IsPresentable() ? "shown" : "hidden") + "|";
    // Works on a copy of the node list, which also serves to collect the relations.
    const NodeRange nodes = g.InternalNodes().ToVector();
    std::vector<std::string> ids, relations;
    for (const NodePtr& n : nodes) ids.push_back(n->Id());
    for (const Relation& r : GraphWriter::RelationsOf(nodes))
        relations.push_back(r.Source().Id() + ">" + r.Target().Id() + ":" + r.Descriptor().Name());
    // Sorting makes two states equal whatever the order of nodes and relations. Nodes b and a are
    // both times written as a, then b, each followed by a space.
    std::sort(ids.begin(), ids.end());
    std::sort(relations.begin(), relations.end());
    for (const std::string& id : ids) s += id + " ";
    s += "|";
    for (const std::string& r : relations) s += r + " ";
    return s;
}

// Gives the full written form, in which the order of the nodes may count; State leaves that order
// out.
inline std::string Write(Graph& g) {
    ::Tarnwell::Xml::XmlWriter writer;
    GraphWriter::Write(writer, g);
    return writer.ToString();
}

}  // namespace Tarnwell::Diagrams::Testing
