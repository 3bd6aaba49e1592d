#pragma once
#include <exception>
#include <memory>

#include "ContFn.h"
#include "ContId.h"
#include "Unit.h"

namespace Simulation::Quendel {

// The exception and cancellation continuations and the chain's identity: shared by every
// continuation derived from one another, so that a sequencing step makes one new continuation.
struct ContParamsAux {
    ContFn<std::exception_ptr> ECont;
    ContFn<Unit> CCont;
    std::shared_ptr<::Simulation::Quendel::ContId> Id;
};

// The continuation handed to a process step: it resumes Cont with the step's value, or the
// exception or cancellation continuation of Aux. Belongs to one run.
template <typename T>
struct ContParams {
    ContFn<T> Cont;
    std::shared_ptr<const ContParamsAux> Aux;
};

}  // namespace Simulation::Quendel
