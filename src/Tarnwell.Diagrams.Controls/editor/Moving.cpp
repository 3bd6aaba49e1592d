#include "Tarnwell.Diagrams.Controls/editor/Moving.h"

#include "Tarnwell.Diagrams/components/GeometricComponent.h"

namespace Tarnwell::Diagrams::Controls::Moving {

Geometric::IMovable* MovableOf(IDiagramNode& node) {
    return dynamic_cast<Geometric::IMovable*>(&node.GeometricComponent());
}

void SetPhases(std::span<Geometric::IMovingTarget* const> targets, std::initializer_list<Geometric::MovingPhase> phases) {
    for (Geometric::MovingPhase phase : phases)
        for (Geometric::IMovingTarget* t : targets) t->SetPhase(phase);
}

}  // namespace Tarnwell::Diagrams::Controls::Moving
