#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/RunIndexExpr.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A quantity of the current run: a hidden unit "(value)" of a space (run-index-N) or
// (run-count-N) whose initial unit is a parameter. Both forms are the same expansion.
template <typename Kind>
class RunQuantityTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    explicit RunQuantityTerm(Key) {}
    static std::shared_ptr<const RunQuantityTerm> Make() { return New<RunQuantityTerm>(); }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override { return GetResolvent(u); }
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return Kind::Text; }
};

using RunIndexTerm = RunQuantityTerm<RunIndexKind>;
using RunCountTerm = RunQuantityTerm<RunCountKind>;
extern template class RunQuantityTerm<RunIndexKind>;
extern template class RunQuantityTerm<RunCountKind>;

}  // namespace Tarnwell::Lang::Computations::Terms
