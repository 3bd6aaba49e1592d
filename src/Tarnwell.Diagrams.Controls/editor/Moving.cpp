#include "Tarnwell.Diagrams.Controls/editor/Moving.h"

#include <optional>

#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "model/geometry/MovingBulk.h"

namespace Tarnwell::Diagrams::Controls::Moving {

Geometric::IMovable* MovableOf(IDiagramNode& node) {
    return dynamic_cast<Geometric::IMovable*>(&node.GeometricComponent());
}

namespace {

// Whether every target that enters Update also reaches Commit in this list.
bool CommitsItsUpdates(std::initializer_list<Geometric::MovingPhase> phases) {
    bool updating = false;
    for (Geometric::MovingPhase phase : phases) {
        if (phase == Geometric::MovingPhase::Update) updating = true;
        else if (phase == Geometric::MovingPhase::Commit) updating = false;
    }
    return !updating;
}

}  // namespace

void SetPhases(std::span<Geometric::IMovingTarget* const> targets, std::initializer_list<Geometric::MovingPhase> phases) {
    std::optional<Geometric::MovingBulk> bulk;
    if (CommitsItsUpdates(phases)) bulk.emplace();
    for (Geometric::MovingPhase phase : phases)
        for (Geometric::IMovingTarget* t : targets) t->SetPhase(phase);
}

}  // namespace Tarnwell::Diagrams::Controls::Moving
