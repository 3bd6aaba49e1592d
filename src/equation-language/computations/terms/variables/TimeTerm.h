#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The modelling time: the built-in unit time, or the block time inside a transact space. In a
// space nested below a transact space it is an error-message term.
class TimeTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    explicit TimeTerm(Key) {}
    static std::shared_ptr<const TimeTerm> Make() { return New<TimeTerm>(); }

    CompTermPtr GetInitial(CompUnit& u) const override { return Resolve(u, true); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Resolve(u, false); }
    std::string ToString() const override { return "time"; }

private:
    static CompTermPtr Resolve(CompUnit& u, bool initial);
};

}  // namespace Tarnwell::Lang::Computations::Terms
