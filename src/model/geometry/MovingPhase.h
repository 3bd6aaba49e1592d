#pragma once
#include <string>

namespace Tarnwell::Diagrams::Geometric {

// The phases of a drag as a moving target sees it. Zero is idle; a completed drag goes
// Init, Prepare, Update, Commit and back to Zero, a cancelled one Init, Rollback, Zero.
enum class MovingPhase { Zero, Init, Prepare, Update, Commit, Rollback };

inline std::string ToString(MovingPhase p) {
    switch (p) {
        case MovingPhase::Zero: return "Zero";
        case MovingPhase::Init: return "Init";
        case MovingPhase::Prepare: return "Prepare";
        case MovingPhase::Update: return "Update";
        case MovingPhase::Commit: return "Commit";
        case MovingPhase::Rollback: return "Rollback";
    }
    return "Zero";
}

}  // namespace Tarnwell::Diagrams::Geometric
