#pragma once
#include "TermExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// A term of a constant unit: the same at the start of a run as during it.
class ConstantExpr final : public TermExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    using TermExpr::TermExpr;
    static std::shared_ptr<const ConstantExpr> Make(CompUnit* unit, CompTermPtr term) {
        return std::make_shared<const ConstantExpr>(unit, std::move(term));
    }

    CompExprPtr GetInitial(CompUnit& u) const override { return GetResolvent(u); }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
