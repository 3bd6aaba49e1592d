#pragma once
#include "Expansion.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The result form of an equation's term: a hidden unit "(value)" in a space (result-N) whose
// result expression evaluates the term.
class ResultTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    ResultTerm(Key, CompTermPtr term) : term_(std::move(term)) {}
    static std::shared_ptr<const ResultTerm> Make(CompTermPtr term) { return New<ResultTerm>(std::move(term)); }

    const CompTermPtr& Term() const { return term_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return "result(" + TextOf(term_) + ")"; }

private:
    CompTermPtr term_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
