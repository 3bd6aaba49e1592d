/*
 * Stores each new routing setting before raising its change event, and raises nothing for an
 * unchanged value, so handlers already read the new one.
 */
#include "model/connecting/polygonal/PolygonalParameter.h"

namespace Tarnwell::Geometric::Connecting::Polygonal {

void PolygonalParameter::SetStep(std::int32_t step) {
    if (step == step_) return;
    step_ = step;
    OnStepChanged(Events::EventArgs::Empty());
}

void PolygonalParameter::SetFixing(bool fixing) {
    if (fixing == fixing_) return;
    fixing_ = fixing;
    OnFixingChanged(Events::EventArgs::Empty());
}

}  // namespace Tarnwell::Geometric::Connecting::Polygonal
