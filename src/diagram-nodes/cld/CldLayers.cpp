/*
 * Supplies the causal-loop layers' defaults from shared primitives: black for the label and the
 * text border, and a solid line for that border.
 */
#include "diagram-nodes/cld/CldLayers.h"

namespace Tarnwell::Diagrams::CLD::Layers {

namespace Prim = Diagrams::Primitives;

ColorRef PolarityLabelLayer::DefaultColor() const { return Shared(Prim::ColorModule::Black); }
ColorRef TextShapeLayer::DefaultBorderColor() const { return Shared(Prim::ColorModule::Black); }
DashStyleRef TextShapeLayer::DefaultBorderStyle() const { return Shared(Prim::DashStyleModule::Solid()); }

}  // namespace Tarnwell::Diagrams::CLD::Layers
