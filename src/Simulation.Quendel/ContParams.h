#pragma once
#include <exception>

#include "ContFn.h"
#include "ContId.h"
#include "Ref.h"
#include "Unit.h"

namespace Simulation::Quendel {

// The exception and cancellation continuations and the chain's identity: shared by every
// continuation derived from one another, so that a sequencing step makes one new continuation.
struct ContParamsAux : Detail::RefCounted {
    ContParamsAux(ContFn<std::exception_ptr> econt, ContFn<Unit> ccont, Ref<::Simulation::Quendel::ContId> id) noexcept
        : ECont(std::move(econt)), CCont(std::move(ccont)), Id(std::move(id)) {}

    ContFn<std::exception_ptr> ECont;
    ContFn<Unit> CCont;
    Ref<::Simulation::Quendel::ContId> Id;
};

namespace Detail {
// Drops a reference to a chain's parameters, as Release does; the last one of a pooled process's
// top-level parameters ends them without a virtual call.
void EndAux(const ContParamsAux* aux) noexcept;
[[gnu::always_inline]] inline void ReleaseAux(const ContParamsAux* aux) noexcept {
    if (aux->DropRef()) EndAux(aux);
}
}  // namespace Detail

// Every reference to parameters drops them so: most processes end as the last one goes.
template <>
[[gnu::always_inline]] inline Ref<const ContParamsAux>::~Ref() {
    if (p_) Detail::ReleaseAux(p_);
}

// The continuation handed to a process step: it resumes Cont with the step's value, or the
// exception or cancellation continuation of Aux. Belongs to one run.
template <typename T>
struct ContParams {
    ContFn<T> Cont;
    Ref<const ContParamsAux> Aux;

    // Most parameters die moved from, where dropping them is two tests: inline, not a call.
    [[gnu::always_inline]] ~ContParams() {}
    ContParams() = default;
    ContParams(ContFn<T> cont, Ref<const ContParamsAux> aux) noexcept : Cont(std::move(cont)), Aux(std::move(aux)) {}
    ContParams(const ContParams&) = default;
    ContParams(ContParams&&) noexcept = default;
    ContParams& operator=(const ContParams&) = default;
    ContParams& operator=(ContParams&&) noexcept = default;
};

// New shared parameters of a chain.
inline Ref<const ContParamsAux> MakeAux(ContFn<std::exception_ptr> econt, ContFn<Unit> ccont, Ref<ContId> id) {
    return MakeRef<const ContParamsAux>(std::move(econt), std::move(ccont), std::move(id));
}

}  // namespace Simulation::Quendel
