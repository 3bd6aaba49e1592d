#pragma once
#include "NullaryExpr.h"

namespace Tarnwell::Lang::Computations {

// The two quantities of a run that equations read: its index in an experiment and the number of
// runs. Each is a parameter of the run.
struct RunIndexKind {
    static constexpr const char* Text = "runIndex";
    static constexpr const char* Prefix = "(run-index-";
    // A discrete integer.
    static CompSignal Signal();
    static CompTranslation Translation();
    static CompTermPtr Term();
};
struct RunCountKind {
    static constexpr const char* Text = "runCount";
    static constexpr const char* Prefix = "(run-count-";
    static CompSignal Signal();
    static CompTranslation Translation();
    static CompTermPtr Term();
};

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Exprs {

// A quantity of the current run.
template <typename Kind>
using RunQuantityExpr = NullaryExpr<Kind>;
using RunIndexExpr = RunQuantityExpr<RunIndexKind>;
using RunCountExpr = RunQuantityExpr<RunCountKind>;

}  // namespace Tarnwell::Lang::Computations::Exprs
