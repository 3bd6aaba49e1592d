#pragma once
#include <array>
#include <cstdint>
#include <type_traits>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/random/RandomFamily.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The bases of the drawing forms; GetGenerator builds the unit expression that draws.
class GeneratorTerm : public PrecompiledTerm {
public:
    virtual CompExprPtr GetGenerator() const = 0;
};

class GeneratorParamTerm : public PrecompiledTerm {
public:
    virtual CompExprPtr GetGenerator() const = 0;
};

class GeneratorBlockTerm : public PrecompiledTerm {
public:
    virtual CompExprPtr GetGenerator() const = 0;
    // Numbers the "(generator-block-k)" units of all eight block forms; starts at 0, only grows.
    static std::int64_t TakeNumber();
};

template <RandomForm F>
using RandomTermBase = std::conditional_t<
    F == RandomForm::Plain, GeneratorTerm,
    std::conditional_t<F == RandomForm::Param, GeneratorParamTerm,
                       std::conditional_t<F == RandomForm::Block, GeneratorBlockTerm, PrecompiledTerm>>>;

// Distribution D in form F over its parameter terms. The plain form draws at every iteration in
// an ordinary unit and per transact inside a transact space; the parameter form once per run; the
// block form per transact; the stream form gives arrivals with such delays.
template <typename D, RandomForm F>
class RandomTermT final : public RandomTermBase<F> {
public:
    TARNWELL_LANG_ACCEPT_TERM
    using Arguments = std::array<CompTermPtr, D::Arity>;

    RandomTermT(CompTerm::Key, Arguments args) : args_(std::move(args)) {}
    static std::shared_ptr<const RandomTermT> Make(Arguments args) {
        return CompTerm::New<RandomTermT>(std::move(args));
    }
    template <typename... A>
        requires(sizeof...(A) == D::Arity && sizeof...(A) > 0)
    static std::shared_ptr<const RandomTermT> Make(A... args) {
        return Make(Arguments{std::move(args)...});
    }

    const Arguments& Args() const { return args_; }
    // The spaces of the stream form; the other forms expand through the level terms.
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    // The unit expression of the same distribution and form over the parameters.
    CompExprPtr GetGenerator() const;
    std::string ToString() const override;

private:
    Arguments args_;
};

#define TARNWELL_LANG_RANDOM_TERMS(Base, Word, PlainText, StreamPrefix, N)                     \
    extern template class RandomTermT<Distributions::Base, RandomForm::Plain>;                 \
    extern template class RandomTermT<Distributions::Base, RandomForm::Param>;                 \
    extern template class RandomTermT<Distributions::Base, RandomForm::Block>;                 \
    extern template class RandomTermT<Distributions::Base, RandomForm::Stream>;                \
    using Base##Term = RandomTermT<Distributions::Base, RandomForm::Plain>;                    \
    using Base##ParamTerm = RandomTermT<Distributions::Base, RandomForm::Param>;               \
    using Base##BlockTerm = RandomTermT<Distributions::Base, RandomForm::Block>;               \
    using Base##StreamTerm = RandomTermT<Distributions::Base, RandomForm::Stream>;
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_TERMS)
#undef TARNWELL_LANG_RANDOM_TERMS

}  // namespace Tarnwell::Lang::Computations::Terms
