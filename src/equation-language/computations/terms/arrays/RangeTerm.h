#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// An index range "low .. high": it expands into a range space and stands for a reference to the
// range's "(result)" unit.
class RangeTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    RangeTerm(Key, CompTermPtr low, CompTermPtr high) : low_(std::move(low)), high_(std::move(high)) {}
    static std::shared_ptr<const RangeTerm> Make(CompTermPtr low, CompTermPtr high) {
        return New<RangeTerm>(std::move(low), std::move(high));
    }

    const CompTermPtr& Low() const { return low_; }
    const CompTermPtr& High() const { return high_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return Cat({TextOf(low_), " .. ", TextOf(high_)}); }

private:
    CompTermPtr low_;
    CompTermPtr high_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
