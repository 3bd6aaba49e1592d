#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/operations/OperationActionLogger.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"
#include "Tarnwell.Diagrams/serialization/GraphReader.h"
#include "Tarnwell.Diagrams/serialization/GraphWriter.h"
#include "diagram-nodes/layers/ImageLayer.h"
#include "diagram-nodes/layers/LabelLayer.h"
#include "diagram-nodes/layers/LayeredNode.h"
#include "diagram-nodes/layers/ShapeLayer.h"
#include "diagram-nodes/nodes/ImageNode.h"
#include "diagram-nodes/nodes/PlainNode.h"
#include "model/actions/ActionLogger.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

// Node kinds over the common nodes and layers, and the logging chain of a project form.
namespace Tarnwell::Testing {

namespace Graphs = Diagrams::Graphs;
namespace Nodes = Diagrams::Nodes;
using Layers::ILayerBuilder;

inline const ILayerBuilder& ShapeBuilder() {
    static const Layers::ShapeLayerBuilder b;
    return b;
}
inline const ILayerBuilder& LabelBuilder() {
    static const Layers::LabelLayerBuilder b;
    return b;
}
inline const ILayerBuilder& ImageBuilder() {
    static const Layers::ImageLayerBuilder b;
    return b;
}

// The factory of a node kind T with the given layer builders; registered for the graph reader.
template <class T>
class Kind final : public Layers::LayeredNodeBuilder {
public:
    Kind(std::string name, std::vector<const ILayerBuilder*> builders)
        : name_(std::move(name)), builders_(std::move(builders)) {
        std::lock_guard lock(Mutex());
        if (!Graphs::NodeRegistry::Contains(name_))
            Graphs::NodeRegistry::Add(std::shared_ptr<Graphs::NodeFactory>(std::shared_ptr<void>(), this));
    }
    const std::string& QualifiedName() const override { return name_; }
    Graphs::NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<T>(id, *this); }
    std::span<const ILayerBuilder* const> LayerBuilders() const override { return builders_; }
    std::shared_ptr<T> Make(const std::string& id = "n") { return std::static_pointer_cast<T>(Create(id)); }

private:
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    std::string name_;
    std::vector<const ILayerBuilder*> builders_;
};

// A layered node without components of its own.
class BagNode final : public Layers::LayeredNode {
public:
    BagNode(std::string id, const Graphs::NodeFactory& factory) : LayeredNode(std::move(id), factory), kind_(factory) {}
    Graphs::NodeFactory& Factory() const override { return const_cast<Graphs::NodeFactory&>(kind_); }
    std::span<Diagrams::Components::Component* const> Components() const override { return {}; }

private:
    const Graphs::NodeFactory& kind_;
};

// The concrete kinds of the common node classes.
template <class Base>
class Concrete final : public Base {
public:
    Concrete(std::string id, const Graphs::NodeFactory& factory) : Base(std::move(id), factory), kind_(factory) {}
    Graphs::NodeFactory& Factory() const override { return const_cast<Graphs::NodeFactory&>(kind_); }
    // Open for the tests of the logging's member check.
    using Base::LogRectangleNodeChanging;

private:
    const Graphs::NodeFactory& kind_;
};

using ShapeBox = Concrete<Nodes::ShapeNode>;
using PictureBox = Concrete<Nodes::ImageNode>;
using PlainBox = Concrete<Nodes::PlainNode>;

inline Kind<BagNode>& BagKind(const std::string& name, std::vector<const ILayerBuilder*> builders) {
    // One factory per name, alive for the whole program.
    static std::mutex m;
    static std::vector<std::unique_ptr<Kind<BagNode>>> kinds;
    std::lock_guard lock(m);
    for (auto& k : kinds)
        if (k->QualifiedName() == name) return *k;
    kinds.push_back(std::make_unique<Kind<BagNode>>(name, std::move(builders)));
    return *kinds.back();
}
inline Kind<ShapeBox>& ShapeKind() {
    static Kind<ShapeBox> kind("Tests.ShapeBox", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}
inline Kind<PictureBox>& PictureKind() {
    static Kind<PictureBox> kind("Tests.PictureBox", {&ShapeBuilder(), &ImageBuilder()});
    return kind;
}
inline Kind<PlainBox>& PlainKind() {
    static Kind<PlainBox> kind("Tests.PlainBox", {});
    return kind;
}

// The log, the context, the bridge and the register, in the order the project form makes them.
struct LogChain {
    Diagrams::Operations::OperationContext ctx{"9f0e7c1a-0000-4000-8000-000000000035"};
    Actions::ActionLogger log;
    Diagrams::Operations::OperationActionLogger logger{log, ctx};
    Diagrams::Operations::OperationActionRegister reg{logger};

    LogChain() { reg.SetActionLogger(&log); }
    ~LogChain() { log.Clear(); }

    std::shared_ptr<Graphs::LoggingGraph> Graph(const std::string& id = "g") {
        return Graphs::LoggingGraph::Create(id, reg, ctx);
    }
    // The records of the log as their texts, oldest first.
    std::vector<std::string> Records() const {
        std::vector<std::string> out;
        for (int i = 0; i < log.Count(); ++i) out.push_back(log.At(i)->ToString());
        return out;
    }
};

inline std::string Write(Layers::ILayer& layer) {
    ::Tarnwell::Xml::XmlWriter writer;
    writer.WriteStartElement("node");
    layer.WriteContents(writer);
    writer.WriteEndElement();
    return writer.ToString();
}

// Offers every child of the element in the text to the layer; the number of children it took.
inline int Read(Layers::ILayer& layer, const std::string& text) {
    ::Tarnwell::Xml::XmlReader reader(text);
    reader.MoveToContent();
    int taken = 0;
    ::Tarnwell::Xml::VisitChildren(reader, [&](::Tarnwell::Xml::XmlReader& r) {
        if (r.NodeType() == ::Tarnwell::Xml::XmlNodeType::Element && layer.ReadInnerContents(r)) ++taken;
    });
    return taken;
}

inline std::string WriteGraph(Graphs::Graph& g) {
    ::Tarnwell::Xml::XmlWriter writer;
    Graphs::GraphWriter::Write(writer, g);
    return writer.ToString();
}

inline void ReadGraph(Graphs::Graph& g, const std::string& text) {
    ::Tarnwell::Xml::XmlReader reader(text);
    Diagrams::Xml::XmlReaderModule::Run(reader, Graphs::GraphReader::load(g));
}

}  // namespace Tarnwell::Testing
