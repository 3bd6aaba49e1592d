#pragma once
#include <array>
#include <type_traits>

#include "RandomFamily.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The bases of the drawing forms. An initial unit whose expression draws does not draw again: it
// shows the start value of the unit it is the initial of.
class GeneratorExpr : public ComputationExpr {
public:
    bool HasInitialReTranslation(const CompTranslationMap&) const override { return false; }
};

class GeneratorParamExpr : public ComputationExpr {
public:
    bool HasInitialReTranslation(const CompTranslationMap&) const override { return false; }
};

class GeneratorBlockExpr : public ComputationExpr {
public:
    bool HasInitialReTranslation(const CompTranslationMap&) const override { return false; }
};

template <RandomForm F>
using RandomExprBase = std::conditional_t<
    F == RandomForm::Plain, GeneratorExpr,
    std::conditional_t<F == RandomForm::Param, GeneratorParamExpr,
                       std::conditional_t<F == RandomForm::Block, GeneratorBlockExpr, ComputationExpr>>>;

// The draw of distribution D in form F, over its parameter terms in the distribution's order, for
// the unit it was resolved for (none in a raw expression). Every parameter must be a scalar.
template <typename D, RandomForm F>
class RandomExprT final : public RandomExprBase<F> {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    using Arguments = std::array<CompTermPtr, D::Arity>;

    RandomExprT(CompUnit* unit, Arguments args) : unit_(unit), args_(std::move(args)) {}
    static std::shared_ptr<const RandomExprT> Make(CompUnit* unit, Arguments args) {
        return std::make_shared<const RandomExprT>(unit, std::move(args));
    }

    CompUnit* Unit() const { return unit_; }
    const Arguments& Args() const { return args_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;

private:
    CompUnit* unit_;
    Arguments args_;
};

#define TARNWELL_LANG_RANDOM_EXPRS(Base, Word, PlainText, StreamPrefix, N)                     \
    extern template class RandomExprT<Distributions::Base, RandomForm::Plain>;                 \
    extern template class RandomExprT<Distributions::Base, RandomForm::Param>;                 \
    extern template class RandomExprT<Distributions::Base, RandomForm::Block>;                 \
    extern template class RandomExprT<Distributions::Base, RandomForm::Stream>;                \
    using Base##Expr = RandomExprT<Distributions::Base, RandomForm::Plain>;                    \
    using Base##ParamExpr = RandomExprT<Distributions::Base, RandomForm::Param>;               \
    using Base##BlockExpr = RandomExprT<Distributions::Base, RandomForm::Block>;               \
    using Base##StreamExpr = RandomExprT<Distributions::Base, RandomForm::Stream>;
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_EXPRS)
#undef TARNWELL_LANG_RANDOM_EXPRS

}  // namespace Tarnwell::Lang::Computations::Exprs
