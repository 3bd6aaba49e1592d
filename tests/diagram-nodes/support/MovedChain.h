#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwell.Diagrams.Controls/editor/Moving.h"
#include "diagram-nodes/nodes/PolarizedNode.h"
#include "diagram-nodes/support/ConnectorKinds.h"
#include "diagram-nodes/support/Dragging.h"
#include "diagram-nodes/support/Drawing.h"
#include "diagram-nodes/support/NodeKinds.h"
#include "model/spatial/BoundsBatch.h"

namespace Tarnwell::Testing {

// A fixture shared by the tests of dragging connected shapes and of undoing and redoing that.
class SignedArrow final : public TestConnector<Nodes::PolarizedNode> {
public:
    using TestConnector::TestConnector;
    Graphs::NodeFactory& PolarityNodeFactory() const override { return PlainKind(); }
    Descriptor PolarityDescriptor() const override {
        return Descriptor::OneToOne(Diagrams::Graphs::RelationType::Composition, "Tests.ReplaySign");
    }
};

inline Kind<SignedArrow>& SignedArrowKind() {
    static Kind<SignedArrow> kind("Tests.SignedArrow", {&CurveBuilder()});
    return kind;
}

// Four shapes, each joined to the next by an arrow with its sign, and a fifth shape joined to the
// first that stays where it is; all the others are dragged at once, in a mixed order.
struct MovedChain {
    LogChain chain;
    std::shared_ptr<Diagrams::Graphs::LoggingGraph> g = chain.Graph();
    std::vector<std::shared_ptr<ShapeBox>> shapes;
    std::vector<std::shared_ptr<SignedArrow>> arrows;
    std::vector<Nodes::RectangleNode*> signs;
    std::vector<std::string> names;
    // The nodes in the order their bounds changed, and how often each was placed.
    std::vector<std::string> boundsOrder;
    std::map<std::string, int> placements;
    std::vector<Diagrams::Geometric::IMovingTarget*> movers;
    bool resized = false;

    explicit MovedChain(bool resizing) {
        for (int i = 0; i < 5; ++i) {
            shapes.push_back(ShapeKind().Make("s" + std::to_string(i)));
            shapes.back()->SetRectangle({i * 100.0, i * 30.0, 20, 20});
        }
        g->Nodes().AddRange({shapes[0], shapes[1], shapes[2], shapes[3], shapes[4]});
        const std::pair<int, int> ends[] = {{0, 1}, {1, 2}, {2, 3}, {4, 0}};
        for (auto [from, to] : ends) {
            arrows.push_back(SignedArrowKind().Make("arrow" + std::to_string(arrows.size())));
            g->Nodes().Add(arrows.back());
            arrows.back()->SetSourceNode(shapes[static_cast<std::size_t>(from)].get());
            arrows.back()->SetTargetNode(shapes[static_cast<std::size_t>(to)].get());
            arrows.back()->RequirePolarityNode();
            signs.push_back(arrows.back()->PolarityNode());
        }
        chain.log.Clear();
        for (const auto& s : shapes) names.push_back(s->Id());
        for (const auto& a : arrows) names.push_back(a->Id());
        for (std::size_t i = 0; i < signs.size(); ++i) names.push_back("sign" + std::to_string(i));
        const auto nodes = Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            auto& geometry = dynamic_cast<Controls::IDiagramNode&>(*nodes[i]).GeometricComponent();
            const std::string id = names[i];
            geometry.BoundsChanged() +=
                Events::Handler<Events::EventArgs>([this, id](Events::EventArgs&) { boundsOrder.push_back(id); });
            geometry.Reallocated() += Events::Handler<Diagrams::Components::AllocateEventArgs>(
                [this, id](Diagrams::Components::AllocateEventArgs&) { ++placements[id]; });
        }
        // The middle shape grows at the end of its move, once: its arrows follow the new outline.
        if (resizing)
            shapes[2]->RectangleNodeChanged() += Events::Handler<Nodes::RectangleNodeEventArgs>(
                [this](Nodes::RectangleNodeEventArgs&) {
                    if (!std::exchange(resized, true)) shapes[2]->SetWidth(40);
                });
        const std::vector<Nodes::RectangleNode*> order{signs[0], shapes[3].get(), shapes[1].get(), signs[2],
                                                       shapes[0].get(), signs[1], shapes[2].get(), signs[3]};
        for (Nodes::RectangleNode* n : order)
            movers.push_back(&dynamic_cast<Diagrams::Geometric::IMovable&>(n->GeometricComponent()).Mover());
    }
    std::vector<Diagrams::Components::ComponentNode*> Nodes() const {
        std::vector<Diagrams::Components::ComponentNode*> out;
        for (const auto& s : shapes) out.push_back(s.get());
        for (const auto& a : arrows) out.push_back(a.get());
        for (Nodes::RectangleNode* s : signs) out.push_back(s);
        return out;
    }
    void Drag(double dx, double dy, Driven driven) { DragTargets(*g, movers, dx, dy, driven); }
    // Everything a user or the file can see: the nodes' XML, then their bounds, the arrows' ends
    // and their signs' places along them.
    std::pair<std::vector<std::string>, std::vector<double>> State() const {
        std::pair<std::vector<std::string>, std::vector<double>> out;
        for (Diagrams::Components::ComponentNode* n : Nodes()) {
            ::Tarnwell::Xml::XmlWriter writer;
            writer.WriteStartElement("node");
            n->WriteContents(writer);
            writer.WriteEndElement();
            out.first.push_back(writer.ToString());
            const Diagrams::Geometric::Rect b = dynamic_cast<Controls::IDiagramNode&>(*n).GeometricComponent().Bounds();
            out.second.insert(out.second.end(), {b.X, b.Y, b.Width, b.Height});
        }
        for (const auto& a : arrows) {
            const Utils::PointD s = a->Curve()->Start(), e = a->Curve()->End();
            out.second.insert(out.second.end(), {s.X, s.Y, e.X, e.Y, a->PolarityFraction(), a->PolarityDistance()});
        }
        return out;
    }
    // The bounds changes and placements of one replay.
    struct Replayed {
        std::vector<std::string> boundsOrder;
        std::map<std::string, int> placements;
    };
    // Through the log, or action by action as the log's step would replay them, one node after
    // the other (the reference).
    Replayed Replay(bool redo, bool byHand = false) {
        boundsOrder.clear();
        placements.clear();
        if (!byHand) {
            if (redo) chain.log.Redo();
            else chain.log.Undo();
        } else {
            chain.log.SuspendLogging();
            {
                Diagrams::Geometric::BoundsBatch batch;
                const int n = chain.log.Count();
                for (int k = 0; k < n; ++k) {
                    if (redo) chain.log.At(k)->Redo();
                    else chain.log.At(n - 1 - k)->Undo();
                }
            }
            chain.log.ResumeLogging();
        }
        return {boundsOrder, placements};
    }
};

}  // namespace Tarnwell::Testing
