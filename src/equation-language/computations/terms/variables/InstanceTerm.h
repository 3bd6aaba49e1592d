#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The term that reads a variable's unit. Resolved in a unit of another domain (a sub-model), it
// reads the variable's partial unit in that domain.
class InstanceTerm final : public ComputationTerm {
public:
    InstanceTerm(Key, CompUnit& unit) : unit_(&unit) {}
    static std::shared_ptr<const InstanceTerm> Make(CompUnit& unit) { return New<InstanceTerm>(unit); }

    CompUnit& Unit() const { return *unit_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompUnit* unit_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
