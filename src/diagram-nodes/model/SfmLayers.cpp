/*
 * Supplies the default colours of the stock-and-flow layers and the dashed border of reflections.
 * Layers omit default values when saved, so changing one here also changes how existing files look
 * when read back.
 */
#include "diagram-nodes/model/SfmLayers.h"

namespace Tarnwell::Diagrams::SFM::Layers {

namespace Prim = Diagrams::Primitives;

namespace {
// Built on first use and kept until the program ends, so the returned reference can be held.
const DashStyle& Dashed() {
    static const DashStyle dashes{{3, 3}};
    return dashes;
}
}  // namespace

ColorRef AuxiliaryShapeLayer::DefaultBorderColor() const { return Shared(Prim::ColorModule::Blue); }
ColorRef AuxiliaryShapeLayer::DefaultFillColor() const { return Shared(Prim::ColorModule::White); }
ColorRef ReflectionShapeLayer::DefaultBorderColor() const { return Shared(Prim::ColorModule::Blue); }
DashStyleRef ReflectionShapeLayer::DefaultBorderStyle() const { return Shared(Dashed()); }
ColorRef ReflectionShapeLayer::DefaultFillColor() const { return Shared(Prim::ColorModule::White); }
ColorRef NameLabelLayer::DefaultColor() const { return Shared(Prim::ColorModule::Blue); }
ColorRef ReferenceLabelLayer::DefaultColor() const { return Shared(Prim::ColorModule::Blue); }
ColorRef PolarityLabelLayer::DefaultColor() const { return Shared(Prim::ColorModule::Red); }
ColorRef LinkCurveLayer::DefaultColor() const { return Shared(Prim::ColorModule::Red); }

}  // namespace Tarnwell::Diagrams::SFM::Layers
