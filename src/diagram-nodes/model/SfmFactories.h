/*
 * Turns a name, a list of layer builders and a creating function into a node factory, so that a
 * new kind needs data rather than a new factory class. The structs below hold no state and only
 * give access to the shared instance of their kind.
 */
#pragma once
#include <span>
#include <string>
#include <vector>

#include "diagram-nodes/layers/LayeredNode.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

// The shared factory of one node kind: its key in files, its entity and its layer builders.
class ModelNodeFactory : public ::Tarnwell::Layers::LayeredNodeBuilder {
public:
    using Make = Graphs::NodePtr (*)(const std::string& id, const Graphs::NodeFactory& factory);
    // The builders are not owned and must outlive the factory; make must not be null, as
    // UnsafeCreate calls it unchecked.
    ModelNodeFactory(std::string name, std::vector<const ::Tarnwell::Layers::ILayerBuilder*> builders, Make make)
        : name_(std::move(name)), builders_(std::move(builders)), make_(make) {}

    const std::string& QualifiedName() const override { return name_; }
    // Passes itself on, so the node is constructed with the very factory that was asked for it.
    Graphs::NodePtr UnsafeCreate(const std::string& id) override { return make_(id, *this); }
    // The span is a view of builders_, valid while the factory lives.
    std::span<const ::Tarnwell::Layers::ILayerBuilder* const> LayerBuilders() const override { return builders_; }

private:
    std::string name_;
    std::vector<const ::Tarnwell::Layers::ILayerBuilder*> builders_;
    Make make_;
};

// One instance each, made on first use.
struct AuxiliaryNodeFactory {
    static ModelNodeFactory& Instance();
};
struct BoundaryNodeFactory {
    static ModelNodeFactory& Instance();
};
struct LinkNodeFactory {
    static ModelNodeFactory& Instance();
};
struct NameNodeFactory {
    static ModelNodeFactory& Instance();
};
struct PolarityNodeFactory {
    static ModelNodeFactory& Instance();
};
struct ReferenceNodeFactory {
    static ModelNodeFactory& Instance();
};
struct ReflectionNodeFactory {
    static ModelNodeFactory& Instance();
};

}  // namespace Tarnwell::Diagrams::SFM::Nodes
