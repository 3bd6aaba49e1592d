#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/random/RandomExprs.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/generators/random/RandomGenerators.h"

// Code generation of random draws.
namespace Tarnwell::Lang::Computations::Generators {

template <typename D>
struct ExprCode<Exprs::RandomExprT<D, RandomForm::Plain>> : RandomExprCode<D, RandomForm::Plain> {};
template <typename D>
struct ExprCode<Exprs::RandomExprT<D, RandomForm::Param>> : RandomExprCode<D, RandomForm::Param> {};
template <typename D>
struct ExprCode<Exprs::RandomExprT<D, RandomForm::Block>> : RandomExprCode<D, RandomForm::Block> {};
// The stream form of each distribution is an arrival stream (StreamCodes.h).
template <typename D, RandomForm F>
struct TermCode<Terms::RandomTermT<D, F>> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
