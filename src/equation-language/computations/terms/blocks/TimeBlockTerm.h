#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The modelling time read inside a block computation (a unit of a transact space).
class TimeBlockTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    explicit TimeBlockTerm(Key) {}
    static std::shared_ptr<const TimeBlockTerm> Make() { return New<TimeBlockTerm>(); }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return "time"; }
};

}  // namespace Tarnwell::Lang::Computations::Terms
