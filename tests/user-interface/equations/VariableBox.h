/*
 * Puts a variable model on a diagram as a labelled node, so that code which reaches models through
 * VariableModelProvider can be tested with a simple box. AddVariableBox makes the node from one
 * shared kind, points it at the model and adds it to a graph. The box does not keep the model
 * alive, so the model must outlive its use through the box.
 */
#pragma once
#include "diagram-nodes/nodes/LabelNode.h"
#include "diagram-nodes/support/NodeKinds.h"
#include "model/variables/models/VariableModelProvider.h"

namespace Tarnwell::UI::Testing {

// A labelled diagram node that stands for a variable model, as the model node kinds will.
class VariableBox final : public Diagrams::Nodes::LabelNode, public Names::Variables::VariableModelProvider {
public:
    // Only a reference to the factory is kept, so the factory must outlive the node.
    VariableBox(std::string id, const Diagrams::Graphs::NodeFactory& factory) : LabelNode(std::move(id), factory), kind_(factory) {}
    Diagrams::Graphs::NodeFactory& Factory() const override { return const_cast<Diagrams::Graphs::NodeFactory&>(kind_); }
    Names::Variables::VariableModel* GetVariableModel() override { return model; }

    // Not owned.
    Names::Variables::VariableModel* model = nullptr;

private:
    const Diagrams::Graphs::NodeFactory& kind_;
};

inline Tarnwell::Testing::Kind<VariableBox>& VariableBoxKind() {
    // Created on the first call and shared by every later one, so all boxes report the same
    // factory.
    static Tarnwell::Testing::Kind<VariableBox> kind("Tests.VariableBox",
                                                     {&Tarnwell::Testing::ShapeBuilder(), &Tarnwell::Testing::LabelBuilder()});
    return kind;
}

// Adds a box for model to the graph, outside the undo history.
inline std::shared_ptr<VariableBox> AddVariableBox(Diagrams::Graphs::Graph& g, Names::Variables::VariableModel& model,
                                                   const std::string& id, const std::string& text, double x, double y) {
    auto node = VariableBoxKind().Make(id);
    node->model = &model;
    node->SetRectangle({x, y, 110, 44});
    auto& shape = node->GetShapeLayer();
    shape.SetBordered(true);
    shape.SetBorderWeight(2);
    shape.SetFilled(true);
    shape.SetFillColor(Layers::Own(Diagrams::Primitives::Color{0.86, 0.92, 1.0, 1}));
    node->GetLabelLayer().SetText(text);
    // Added last, so that whatever watches the graph finds the model, rectangle and label already
    // set.
    g.Nodes().Add(node);
    return node;
}

}  // namespace Tarnwell::UI::Testing
