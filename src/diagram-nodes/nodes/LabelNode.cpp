/*
 * Fits a node to its text and draws that text inside it. Changes of text, font or border lead to
 * CalibrateLayout, which measures the text, stores the size in the label layer and then adjusts
 * the node's rectangle. Drawing measures again through the same GetPreferredSize, so layout and
 * picture agree as long as the measure does. All sizes depend on TextMeasure, whose source can
 * change as the node enters a diagram.
 */
#include "diagram-nodes/nodes/LabelNode.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Nodes {

namespace R = Controls::Rendering;
using Layers::LabelLayerMember;

namespace {

// The value packs a 3 by 3 grid: the remainder by 3 is the column, the quotient the row. So 5
// means right column, middle row. Values outside 0 to 8 would give a false cell and are refused.
std::int32_t CheckedAlignment(Layers::LabelAlignment alignment) {
    const auto a = static_cast<std::int32_t>(alignment);
    if (a < 0 || a > 8) throw std::invalid_argument("Invalid alignment: " + NumberText::ToString(a));
    return a;
}

// The smallest multiple of 5 at or above the ceiling of x.
double StepUp(double x) { return std::ceil(std::ceil(x) / 5) * 5; }

// Where a box of width w lies inside [start, start + extent] by alignment, o away from the edges.
double Align(int column, double start, double extent, double w, double o) {
    // A box wider than the extent overhangs evenly when centred: 60 inside 40 starts 10 before the
    // edge. The offset o plays no part in that case.
    switch (column) {
        case 0: return start + o;
        case 2: return start + extent - w - o;
        default: return start + (extent - w) / 2;
    }
}

}  // namespace

LabelNode::LabelNode(std::string id, const Graphs::NodeFactory& factory)
    : ShapeNode(std::move(id), factory), labelLayer_(FirstLayer<Layers::LabelLayer>()) {
    if (!labelLayer_) throw InvalidOperationException("A label node needs a label layer.");
    labelLayerChanging_.Listen(labelLayer_->LabelLayerChanging());
    labelLayerChanged_.Listen(labelLayer_->LabelLayerChanged());
}

TextAlignment LabelNode::GetHorizontalAlignment(Layers::LabelAlignment alignment) {
    switch (CheckedAlignment(alignment) % 3) {
        case 0: return TextAlignment::Left;
        case 1: return TextAlignment::Center;
        default: return TextAlignment::Right;
    }
}

VerticalAlignment LabelNode::GetVerticalAlignment(Layers::LabelAlignment alignment) {
    switch (CheckedAlignment(alignment) / 3) {
        case 0: return VerticalAlignment::Top;
        case 1: return VerticalAlignment::Center;
        default: return VerticalAlignment::Bottom;
    }
}

// The node's own measure comes first, then the panel's, then the one current for nodes entering a
// diagram. The result can be null, and callers must check it.
const Controls::Measuring::ITextMeasure* LabelNode::TextMeasure() const {
    if (measure_) return measure_.get();
    auto& self = const_cast<LabelNode&>(*this);
    if (Controls::Diagram* d = self.DiagramComponent().Diagram())
        if (Controls::IDiagramPanel* panel = d->DiagramPanel()) return &panel->TextMeasure();
    // Drawn as it enters a diagram: without the panel's measure the text would be drawn in the
    // stored box, clipped wherever this machine's fonts make it wider.
    return Controls::Measuring::EnteringMeasure::Current();
}

Geometric::Size LabelNode::MeasureString(const std::string& text) const {
    const Controls::Measuring::ITextMeasure* measure = TextMeasure();
    // Without a measure the text is ignored and the node's present size stands in for it.
    if (!measure) return {Width(), Height()};
    const Layers::Font& font = *GetLabelLayer().GetFont();
    return measure->Measure(text, font.Name, font.Size);
}

std::int32_t LabelNode::MeasureOffset() const {
    const Layers::ShapeLayer& shape = GetShapeLayer();
    if (!shape.IsBordered()) return 0;
    // Half the border weight, rounded up: weights 1 and 2 give 1, weight 3 gives 2. The sum is
    // done in 64 bits so that the largest weight does not overflow.
    const std::int32_t o = static_cast<std::int32_t>((static_cast<std::int64_t>(shape.GetBorderWeight()) + 1) / 2);
    return o < 1 ? 0 : o;
}

Geometric::Size LabelNode::GetPreferredSize(const std::string& text) const {
    const Geometric::Size m = MeasureString(text);
    const double o = MeasureOffset();
    // The offset counts once for each side. A measured width of 41.2 with an offset of 1 makes
    // 43.2, then 44, and ends at 45.
    return {StepUp(m.Width + 2 * o), StepUp(m.Height + 2 * o)};
}

Rect LabelNode::GetPreferredBounds(const std::string& text) const {
    const Geometric::Size s = GetPreferredSize(text);
    const std::int32_t orientation = GetOrientation();
    double x, y;
    // The orientation bits say which edge holds still: 1 the right, 2 the left, neither the
    // centre; 4 and 8 do the same for bottom and top. Growing from 40 to 60 at left 10 gives x =
    // -10 with bit 1, and 0 with neither. Bit 1 wins over 2, and 4 over 8.
    if (orientation & 1) x = Left() + Width() - s.Width;
    else if (orientation & 2) x = Left();
    else x = Left() - (s.Width - Width()) / 2;
    if (orientation & 4) y = Top() + Height() - s.Height;
    else if (orientation & 8) y = Top();
    else y = Top() - (s.Height - Height()) / 2;
    return {x, y, s.Width, s.Height};
}

Rect LabelNode::GetActualBounds(const std::string& text) const {
    Rect r = GetPreferredBounds(text);
    const Layers::LabelLayer& layer = GetLabelLayer();
    const auto a = static_cast<std::int32_t>(layer.GetAlignment());
    const double o = MeasureOffset();
    // Uses the same test as CalibrateLayout: only in a node wider than both the stored and the
    // preferred size does alignment place the text.
    if (std::max(layer.GetSize().Width, r.Width) < Width()) r.X = Align(a % 3, Left(), Width(), r.Width, o);
    if (std::max(layer.GetSize().Height, r.Height) < Height()) r.Y = Align(a / 3, Top(), Height(), r.Height, o);
    return r;
}

void LabelNode::CalibrateLayout() {
    Graphs::Graph* g = GetGraph();
    Layers::LabelLayer& layer = GetLabelLayer();
    if (!IsAttached() || !g || !g->IsInteractive() || layer.GetText().empty()) return;
    Rect r = GetPreferredBounds(layer.GetText());
    // Copied before SetSize replaces it, since the tests below need the old size.
    const Geometric::Size previous = layer.GetSize();
    if (previous.Width != r.Width || previous.Height != r.Height) {
        Graphs::OperationScope action(*this, "Adjusting the label size...", true);
        layer.SetSize({r.Width, r.Height});
        action.Complete();
    }
    // A node wider than both its old and its new text keeps its width; otherwise it follows the
    // text. At width 100, going from 60 to 80 keeps 100, and from 60 to 120 grows to 120. Going
    // from 100 to 80 shrinks to 80, because the node fitted its old text exactly.
    if (std::max(previous.Width, r.Width) < Width()) {
        r.X = Left();
        r.Width = Width();
    }
    if (std::max(previous.Height, r.Height) < Height()) {
        r.Y = Top();
        r.Height = Height();
    }
    if (r != GetRectangle()) {
        Graphs::OperationScope action(*this, "Adjusting the rectangle...", true);
        SetRectangle(r);
        action.Complete();
    }
}

void LabelNode::CalibrateSilently() {
    // The scope lasts for the whole call, so both the size and the rectangle are changed within
    // it.
    Graphs::NodeLoggingScope pause(*this);
    CalibrateLayout();
}

void LabelNode::OnLabelLayerChanged(std::int32_t member) {
    // Only text and font alter the measured size; other members need just the redraw below.
    if (member == static_cast<std::int32_t>(LabelLayerMember::Text) ||
        member == static_cast<std::int32_t>(LabelLayerMember::Font))
        CalibrateLayout();
    DiagramComponent().Invalidate();
}

void LabelNode::OnLabelEditingChanged(Events::EventArgs&) { DiagramComponent().Invalidate(); }

void LabelNode::OnShapeLayerChanged(std::int32_t member) {
    ShapeNode::OnShapeLayerChanged(member);
    // Both members feed MeasureOffset and so change the preferred size.
    if (member == static_cast<std::int32_t>(Layers::ShapeLayerMember::IsBordered) ||
        member == static_cast<std::int32_t>(Layers::ShapeLayerMember::BorderWeight))
        CalibrateLayout();
    DiagramComponent().Invalidate();
}

void LabelNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    // Runs before the base call, so whatever the base does already finds the fitted rectangle.
    if (IsAttached() && IsPrototype()) CalibrateSilently();
    ShapeNode::OnAttachedChanged(args);
}

void LabelNode::OnPrototypeChanged(Graphs::NodeRangeEventArgs& args) {
    // Placing a prototype fits it once more, as the measure may differ from the one used on
    // attaching.
    if (IsAttached() && !IsPrototype()) CalibrateSilently();
    ShapeNode::OnPrototypeChanged(args);
}

std::unique_ptr<Controls::DiagramComponent> LabelNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

R::Renderable LabelNode::SubDiagramComponent::Render() const {
    R::Renderable shape = ShapeNode::SubDiagramComponent::Render();
    if (LabelOwner().LabelEditing()) return shape;
    return R::RenderBuilder::Combine(std::move(shape), RenderText());
}

R::Renderable LabelNode::SubDiagramComponent::RenderText() const {
    const Layers::LabelLayer& layer = LabelOwner().GetLabelLayer();
    const Layers::LabelAlignment alignment = layer.GetAlignment();
    const auto a = CheckedAlignment(alignment);
    // Measured anew rather than read from the layer, whose stored size may come from another
    // measure.
    const Geometric::Size s = LabelOwner().GetPreferredSize(layer.GetText());
    const double o = LabelOwner().MeasureOffset();
    R::TextShape text;
    text.Box = {Align(a % 3, LabelOwner().Left(), LabelOwner().Width(), s.Width, o),
                Align(a / 3, LabelOwner().Top(), LabelOwner().Height(), s.Height, o), s.Width, s.Height};
    text.Text = layer.GetText();
    text.FontFamily = layer.GetFont()->Name;
    text.FontSize = layer.GetFont()->Size;
    text.Foreground = *layer.GetColor();
    text.Alignment = GetTextAlignment(alignment);
    text.VerticalAlignment = GetVerticalAlignment(alignment);
    R::Primitive p;
    p.Geometry = std::move(text);
    p.ZIndex = R::RenderingZOrderModule::ZIndex(LabelOwner().GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
    p.Provider = &LabelOwner();
    return R::RenderBuilder::Primitive(std::move(p));
}

}  // namespace Tarnwell::Diagrams::Nodes
