#pragma once
#include "equation-language/generators/contract/ExprCode.h"
#include "equation-language/computations/exprs/random/RandomExprs.h"
#include "equation-language/computations/terms/random/RandomTerms.h"

// Code generation of random draws.
namespace Tarnwell::Lang::Computations::Generators {

template <typename D, RandomForm F>
struct ExprCode<Exprs::RandomExprT<D, F>> : NotSupportedExprCode {};
template <typename D, RandomForm F>
struct TermCode<Terms::RandomTermT<D, F>> : NotSupportedTermCode {};

}  // namespace Tarnwell::Lang::Computations::Generators
