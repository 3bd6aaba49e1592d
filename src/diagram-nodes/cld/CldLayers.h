#pragma once
#include "diagram-nodes/layers/LabelLayer.h"
#include "diagram-nodes/layers/ShapeLayer.h"

// The layers of the causal-loop kinds. Their defaults are part of the file format: a layer
// writes only what differs from them.
namespace Tarnwell::Diagrams::CLD::Layers {

using namespace ::Tarnwell::Layers;

// A black "+/-" in the label's own font (Arial 13).
class PolarityLabelLayer final : public LabelLayer {
public:
    std::string DefaultText() const override { return "+/-"; }
    ColorRef DefaultColor() const override;
};

// A text is an unframed, unfilled label: the defaults stay those of the plain shape layer.
class TextShapeLayer final : public ShapeLayer {
public:
    bool IsDefaultBordered() const override { return false; }
    ColorRef DefaultBorderColor() const override;
    DashStyleRef DefaultBorderStyle() const override;
};

}  // namespace Tarnwell::Diagrams::CLD::Layers
