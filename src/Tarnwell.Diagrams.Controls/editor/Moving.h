#pragma once
#include <initializer_list>
#include <span>

#include "Tarnwell.Diagrams.Controls/IDiagramNode.h"
#include "model/geometry/IMovable.h"

// What dragging the selection and shifting pasted nodes share: the movers of diagram nodes and
// the phases of a drag.
namespace Tarnwell::Diagrams::Controls::Moving {

// The node's geometric component as a movable element, or null.
Geometric::IMovable* MovableOf(IDiagramNode& node);

// Sets each phase on every target before the next phase begins.
void SetPhases(std::span<Geometric::IMovingTarget* const> targets, std::initializer_list<Geometric::MovingPhase> phases);

}  // namespace Tarnwell::Diagrams::Controls::Moving
