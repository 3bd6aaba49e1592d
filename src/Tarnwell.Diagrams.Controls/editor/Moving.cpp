#include "Tarnwell.Diagrams.Controls/editor/Moving.h"

#include <cstddef>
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

// The targets lie all over the heap and a phase reads several of their pieces one after the
// other: the walk asks for them a few targets ahead, deeper for the nearer ones.
void PrefetchAhead(std::span<Geometric::IMovingTarget* const> targets, std::size_t k, Geometric::MovingPhase phase) {
    constexpr std::size_t Ahead = 32;
    const std::size_t n = targets.size();
    if (k + Ahead < n) __builtin_prefetch(targets[k + Ahead]);
    for (int step = 1; step <= 4; ++step)
        if (const std::size_t at = k + (Ahead >> step); at < n) targets[at]->PrefetchPhase(phase, step);
}

}  // namespace

void SetPhases(std::span<Geometric::IMovingTarget* const> targets, std::initializer_list<Geometric::MovingPhase> phases) {
    std::optional<Geometric::MovingBulk> bulk;
    if (CommitsItsUpdates(phases)) bulk.emplace();
    for (Geometric::MovingPhase phase : phases)
        for (std::size_t k = 0; k < targets.size(); ++k) {
            PrefetchAhead(targets, k, phase);
            if (bulk) targets[k]->SetPhaseIn(phase, *bulk);
            else targets[k]->SetPhase(phase);
        }
}

}  // namespace Tarnwell::Diagrams::Controls::Moving
