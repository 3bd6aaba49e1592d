#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/UnitTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The term that reads a variable's unit. Resolved in a unit of another domain (a sub-model), it
// reads the variable's partial unit in that domain.
class InstanceTerm final : public UnitTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    InstanceTerm(Key, CompUnit& unit) : UnitTerm(unit) {}
    static std::shared_ptr<const InstanceTerm> Make(CompUnit& unit) { return New<InstanceTerm>(unit); }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
};

}  // namespace Tarnwell::Lang::Computations::Terms
