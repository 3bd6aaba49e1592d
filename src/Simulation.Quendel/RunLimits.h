#pragma once
#include <cstdint>
#include <string>

namespace Simulation::Quendel {

// The most elements one array of a model may have (all its dimensions together), and the most
// delay and smoothing stages one run may build: far beyond any model, yet small enough that a
// hostile one fails with an error instead of exhausting memory (a run translates each element
// on its own: a million integrals already take gigabytes).
inline constexpr std::int64_t ElementLimit = 1'000'000;

// The most values the units of one run keep at grid points they are read at out of order (64 MB):
// enough for every unit of a large model at every point of a short run, and a bound on what a
// reader that goes unit by unit over a long run can make the run hold.
inline constexpr std::int64_t KeptValueLimit = 8'000'000;

// "The array is too large: <count> elements; at most <limit> are allowed.", in the user's language.
std::string ArrayTooLargeMessage(std::int64_t count);

// Throws a stop of the run when the run current on this thread was asked to stop. For loops whose
// length a model sets; each call costs one atomic load.
void CheckStopOfCurrentRun();

}  // namespace Simulation::Quendel
