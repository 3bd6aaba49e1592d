#pragma once

namespace Tarnwell::Lang::Computations {

class CompSystem;
class CompUnit;

namespace CompSystems {

// Gives a new system its built-in units in the root space of its root domain: starttime 0,
// stoptime 10, time, dt 0.02 and runCount 1, each kept alive by its counter and guarded: a change
// of its level, counter or name (and of time's expression) raises InvalidUnitException.
void Initialize(CompSystem& system);

// The guard of the built-in units: throws InvalidUnitException about unit.
[[noreturn]] void InvalidUnitOperator(void* sender, CompUnit& unit);

}  // namespace CompSystems

}  // namespace Tarnwell::Lang::Computations
