#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Tarnwell.Diagrams.Controls/measuring/ITextMeasure.h"
#include "Tarnwell.Diagrams.Controls/rendering/Shapes.h"
#include "diagram-nodes/layers/LabelLayer.h"
#include "diagram-nodes/nodes/ShapeNode.h"

namespace Tarnwell::Diagrams::Nodes {

using Controls::Rendering::TextAlignment;
using Controls::Rendering::VerticalAlignment;

// A shape node that shows the text of its label layer and sizes itself to it: a change of the
// text, the font or the border re-measures the text and grows or shrinks the node away from
// its owner, appended to the user's current action. A node the user made larger than its text
// keeps its size.
class LabelNode : public ShapeNode {
public:
    // Listens to the node's first label layer; a kind without one is an invalid-operation error.
    LabelNode(std::string id, const Graphs::NodeFactory& factory);

    virtual Layers::LabelLayer& GetLabelLayer() const { return *labelLayer_; }
    // The text is being edited in place: it is not drawn and no resize handle shows.
    virtual bool LabelEditing() const { return false; }
    // A new node of the kind opens its edit box when placed.
    virtual bool LabelInitialized() const { return false; }

    // Column 0, 1, 2: left, centre, right; row 0, 1, 2: top, centre, bottom. A value outside
    // 0 to 8 is the argument error "Invalid alignment: ".
    static TextAlignment GetHorizontalAlignment(Layers::LabelAlignment alignment);
    static VerticalAlignment GetVerticalAlignment(Layers::LabelAlignment alignment);
    static TextAlignment GetTextAlignment(Layers::LabelAlignment alignment) { return GetHorizontalAlignment(alignment); }

    // The measure of the node's texts: the one given to the node, else the panel's that shows
    // it; null when neither exists (the node then keeps its size).
    const Controls::Measuring::ITextMeasure* TextMeasure() const;
    void SetTextMeasure(std::shared_ptr<const Controls::Measuring::ITextMeasure> measure) {
        measure_ = std::move(measure);
    }

    Geometric::Size MeasureString(const std::string& text) const;
    // Half the border weight rounded down, at least 1, while bordered; else 0.
    std::int32_t MeasureOffset() const;
    // The measured size with the border on both sides, each rounded up to a multiple of 5.
    Geometric::Size GetPreferredSize(const std::string& text) const;
    // The preferred size placed so that the node grows away from its owner.
    Rect GetPreferredBounds(const std::string& text) const;
    // The preferred bounds, aligned inside a node that is larger than its text.
    Rect GetActualBounds(const std::string& text) const;
    // Fits the stored size and the rectangle to the text (attached, interactive, with text).
    void CalibrateLayout();

    class SubDiagramComponent : public ShapeNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(LabelNode& node) : ShapeNode::SubDiagramComponent(node) {}
        // The shape, then the text unless it is being edited.
        Controls::Rendering::Renderable Render() const override;
        Controls::Rendering::Renderable RenderText() const;
        void PrefetchRender(int step) const noexcept override {
            ShapeNode::SubDiagramComponent::PrefetchRender(step);
            if (step == 0)
                __builtin_prefetch(&LabelOwner().labelLayer_);
            else if (step == 1)
                PrefetchLines(LabelOwner().labelLayer_, 2 * 64);
        }

        bool IsLeftResizable() const override { return !LabelOwner().LabelEditing(); }
        bool IsTopResizable() const override { return !LabelOwner().LabelEditing(); }
        bool IsRightResizable() const override { return !LabelOwner().LabelEditing(); }
        bool IsBottomResizable() const override { return !LabelOwner().LabelEditing(); }
        bool IsUpperLeftResizable() const override { return !LabelOwner().LabelEditing(); }
        bool IsUpperRightResizable() const override { return !LabelOwner().LabelEditing(); }
        bool IsBottomRightResizable() const override { return !LabelOwner().LabelEditing(); }
        bool IsBottomLeftResizable() const override { return !LabelOwner().LabelEditing(); }

    protected:
        LabelNode& LabelOwner() const { return static_cast<LabelNode&>(Node()); }
    };

protected:
    virtual void OnLabelLayerChanging(std::int32_t member) { (void)member; }
    // Text and Font re-measure the node; every member redraws it.
    virtual void OnLabelLayerChanged(std::int32_t member);
    virtual void OnLabelEditingChanged(Events::EventArgs& args);
    void OnShapeLayerChanged(std::int32_t member) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnPrototypeChanged(Graphs::NodeRangeEventArgs& args) override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;
    // CalibrateLayout with the node's logging suspended.
    void CalibrateSilently();

private:
    Layers::LabelLayer* labelLayer_;
    std::shared_ptr<const Controls::Measuring::ITextMeasure> measure_;
    Layers::OwnLayerListener<Layers::LabelLayerEventArgs, LabelNode, &LabelNode::OnLabelLayerChanging>
        labelLayerChanging_{*this};
    Layers::OwnLayerListener<Layers::LabelLayerEventArgs, LabelNode, &LabelNode::OnLabelLayerChanged>
        labelLayerChanged_{*this};
};

}  // namespace Tarnwell::Diagrams::Nodes
