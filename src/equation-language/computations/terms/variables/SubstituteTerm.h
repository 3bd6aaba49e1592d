#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/UnitTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The term that reads a unit of a substitute space. Resolved in another domain, it is looked up
// again by its encoded name, and must stay a substitute term.
class SubstituteTerm final : public UnitTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    SubstituteTerm(Key, CompUnit& unit) : UnitTerm(unit) {}
    static std::shared_ptr<const SubstituteTerm> Make(CompUnit& unit) { return New<SubstituteTerm>(unit); }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;

private:
    CompTermPtr Resolve(CompUnit& u, bool initial) const;
};

}  // namespace Tarnwell::Lang::Computations::Terms
