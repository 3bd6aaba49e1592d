#pragma once
#include <initializer_list>
#include <vector>

#include "Tarnwell.Diagrams.Controls/editor/Moving.h"
#include "Tarnwell.Diagrams/project/LoggingGraph.h"

namespace Tarnwell::Testing {

// How a drag sets its phases: in one bulk, a phase on every target before the next phase, or
// every phase on one target before the next target (each node's move then is whole before the
// next one starts, and so is its replay).
enum class Driven { Bulk, PhaseByPhase, TargetByTarget };

// Drags the targets by (dx, dy) in one operation of the graph, as the editor's move does.
inline void DragTargets(Diagrams::Graphs::LoggingGraph& g,
                        const std::vector<Diagrams::Geometric::IMovingTarget*>& movers, double dx, double dy,
                        Driven driven) {
    using Phase = Diagrams::Geometric::MovingPhase;
    g.BeginOperation("Moving");
    Diagrams::Controls::Moving::SetPhases(movers, {Phase::Init});
    for (auto* m : movers) m->SetLocation({m->Location().X + dx, m->Location().Y + dy});
    const std::initializer_list<Phase> phases{Phase::Prepare, Phase::Update, Phase::Commit, Phase::Zero};
    switch (driven) {
        case Driven::Bulk:
            Diagrams::Controls::Moving::SetPhases(movers, phases);
            break;
        case Driven::PhaseByPhase:
            for (Phase p : phases)
                for (auto* m : movers) m->SetPhase(p);
            break;
        case Driven::TargetByTarget:
            for (auto* m : movers)
                for (Phase p : phases) m->SetPhase(p);
            break;
    }
    g.EndOperation();
}

}  // namespace Tarnwell::Testing
