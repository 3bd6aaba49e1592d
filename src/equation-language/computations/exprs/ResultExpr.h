#pragma once
#include "ComputationExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations {
class CompSpace;
}

namespace Tarnwell::Lang::Computations::Exprs {

// The result form of an equation's term, on the hidden unit of a result term. ResultSpace is the
// nearest space that publishes results (none in a raw expression and in the initial form).
class ResultExpr final : public BoundTermExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    ResultExpr(CompUnit* unit, CompTermPtr term, CompSpace* resultSpace)
        : BoundTermExpr(unit, std::move(term)), resultSpace_(resultSpace) {}
    static std::shared_ptr<const ResultExpr> Make(CompUnit* unit, CompTermPtr term, CompSpace* resultSpace = nullptr) {
        return std::make_shared<const ResultExpr>(unit, std::move(term), resultSpace);
    }

    CompSpace* ResultSpace() const { return resultSpace_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;

private:
    CompSpace* resultSpace_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
