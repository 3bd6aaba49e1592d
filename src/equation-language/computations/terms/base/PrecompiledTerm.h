#pragma once
#include "equation-language/computations/CompTerm.h"

namespace Tarnwell::Lang::Computations {

// A term that cannot be evaluated in place: resolving it creates hidden units that do the work,
// and it is replaced by a reference to one of them. Asking it for a parameter, a signal or a
// translation is an invalid operation.
class PrecompiledTerm : public CompTerm {
public:
    std::optional<CompParameter> GetParameter() const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
};

}  // namespace Tarnwell::Lang::Computations
