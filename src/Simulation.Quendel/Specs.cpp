/*
 * Forwards both counts to SpecsModule, so that the grid arithmetic has one definition.
 */
#include "Specs.h"
#include "SpecsModule.h"

namespace Simulation::Quendel {

std::int32_t Specs::IterationCount() const { return SpecsModule::iterationCount(*this); }
std::int32_t Specs::PhaseCount() const { return SpecsModule::phaseCount(*this); }

}  // namespace Simulation::Quendel
