#pragma once
#include <cstdint>

#include "Computation.h"
#include "Lazy.h"

namespace Simulation::Quendel::SD {

// The integral of a derivative from an initial value, stepped on the run's grid by its method and
// computed once per grid point. The derivative is forced only when a point past the start needs
// it, so it may refer to the integral itself.
Dynamics<double> Integ(Lazy<Dynamics<double>> derivative, Dynamics<double> initial);

// Whether the integrals of run keep their values at every phase of every step (the default), or
// those of the latest steps only: what the steps and the readers that follow the run read. A value
// read after it was dropped is computed again, from its step and the steps before it, which gives
// the same value as long as the derivatives and the initial values depend on the point alone (they
// read no state that events change after the fact). Called before the run reads its first
// integral; later calls change nothing.
void KeepStageValues(const Run& run, bool keep);

// n-th order exponential smoothing of x over averaging time t, each stage starting at i.
Dynamics<double> SmoothNI(Lazy<Dynamics<double>> x, Lazy<Dynamics<double>> t, std::int32_t n, Dynamics<double> i);

// n-th order material delay of x by delay time t; each stage starts at i * t / n.
Dynamics<double> DelayNI(Lazy<Dynamics<double>> x, Dynamics<double> t, std::int32_t n, Dynamics<double> i);

}  // namespace Simulation::Quendel::SD
