#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The term that reads a unit of a substitute space. Resolved in another domain, it is looked up
// again by its encoded name, and must stay a substitute term.
class SubstituteTerm final : public ComputationTerm {
public:
    SubstituteTerm(Key, CompUnit& unit) : unit_(&unit) {}
    static std::shared_ptr<const SubstituteTerm> Make(CompUnit& unit) { return New<SubstituteTerm>(unit); }

    CompUnit& Unit() const { return *unit_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr Resolve(CompUnit& u, bool initial) const;

    CompUnit* unit_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
