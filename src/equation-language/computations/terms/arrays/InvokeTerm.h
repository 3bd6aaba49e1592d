#pragma once
#include <functional>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// Binds a value to a hidden unit "(arg)" and builds a term over a reference to it, kept in
// "(result)": an array lifts a scalar operation over another value this way.
class InvokeTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    using Body = std::function<CompTermPtr(const CompTermPtr&)>;

    InvokeTerm(Key, Body body, CompTermPtr argument) : body_(std::move(body)), argument_(std::move(argument)) {}
    static std::shared_ptr<const InvokeTerm> Make(Body body, CompTermPtr argument) {
        return New<InvokeTerm>(std::move(body), std::move(argument));
    }

    const CompTermPtr& Argument() const { return argument_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompTermPtr ToResultTerm() const override;
    CompTermPtr Return(const CompTermPtr& x) const override;
    CompTermPtr Map(const std::function<CompTermPtr(const CompTermPtr&)>& g) const override;
    CompTermPtr Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& g,
                      const CompTermPtr& y) const override;
    std::string ToString() const override { return "invoke.."; }

private:
    CompTermPtr Expand(CompUnit& u, bool initial) const;

    Body body_;
    CompTermPtr argument_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
