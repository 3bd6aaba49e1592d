#pragma once
#include "diagram-nodes/layers/CurveLayer.h"
#include "diagram-nodes/layers/ImageLayer.h"
#include "diagram-nodes/layers/LabelLayer.h"
#include "diagram-nodes/layers/ShapeLayer.h"

// The layers of the stock-and-flow kinds: the common layers with the kinds' defaults, which are
// part of the file format (a layer writes only what differs from them).
namespace Tarnwell::Diagrams::SFM::Layers {

using namespace ::Tarnwell::Layers;

// A circle with a blue border of 2 and a white fill.
class AuxiliaryShapeLayer : public ShapeLayer {
public:
    ShapeType DefaultShapeType() const override { return ShapeType::Circular; }
    bool IsDefaultBordered() const override { return true; }
    std::int32_t DefaultBorderWeight() const override { return 2; }
    ColorRef DefaultBorderColor() const override;
    bool IsDefaultFilled() const override { return true; }
    ColorRef DefaultFillColor() const override;
};

// The boundary's circle has the auxiliary's defaults.
class BoundaryShapeLayer final : public AuxiliaryShapeLayer {};

// A rectangle with a dashed blue border of 2 and a white fill.
class ReflectionShapeLayer final : public ShapeLayer {
public:
    bool IsDefaultBordered() const override { return true; }
    std::int32_t DefaultBorderWeight() const override { return 2; }
    ColorRef DefaultBorderColor() const override;
    DashStyleRef DefaultBorderStyle() const override;
    bool IsDefaultFilled() const override { return true; }
    ColorRef DefaultFillColor() const override;
};

class BoundaryImageLayer final : public ImageLayer {};

// Labels in Arial 13, blue for names and references, red for polarities.
class NameLabelLayer final : public LabelLayer {
public:
    std::string DefaultText() const override { return "Variable"; }
    ColorRef DefaultColor() const override;
};

class ReferenceLabelLayer final : public LabelLayer {
public:
    std::string DefaultText() const override { return "Reference"; }
    ColorRef DefaultColor() const override;
};

class PolarityLabelLayer final : public LabelLayer {
public:
    std::string DefaultText() const override { return "+/-"; }
    ColorRef DefaultColor() const override;
};

// A red link.
class LinkCurveLayer final : public CurveLayer {
public:
    ColorRef DefaultColor() const override;
};

template <class L>
class LayerBuilderOf final : public LayerBuilder {
public:
    LayerPtr CreateLayer() const override { return Layer::Make<L>(); }
    static const LayerBuilderOf& Instance() {
        static const LayerBuilderOf builder;
        return builder;
    }
};

using AuxiliaryShapeLayerBuilder = LayerBuilderOf<AuxiliaryShapeLayer>;
using BoundaryShapeLayerBuilder = LayerBuilderOf<BoundaryShapeLayer>;
using ReflectionShapeLayerBuilder = LayerBuilderOf<ReflectionShapeLayer>;
using BoundaryImageLayerBuilder = LayerBuilderOf<BoundaryImageLayer>;
using NameLabelLayerBuilder = LayerBuilderOf<NameLabelLayer>;
using ReferenceLabelLayerBuilder = LayerBuilderOf<ReferenceLabelLayer>;
using PolarityLabelLayerBuilder = LayerBuilderOf<PolarityLabelLayer>;
using LinkCurveLayerBuilder = LayerBuilderOf<LinkCurveLayer>;
using PlainShapeLayerBuilder = LayerBuilderOf<ShapeLayer>;
using PlainImageLayerBuilder = LayerBuilderOf<ImageLayer>;
using PlainDescriptiveLayerBuilder = LayerBuilderOf<DescriptiveLayer>;

}  // namespace Tarnwell::Diagrams::SFM::Layers
