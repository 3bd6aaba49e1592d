#pragma once
// The operations of the aggregates and their folds, one file per element type so that the folds
// at every level compile in parallel. Included only by the .cpp files of this folder.
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#include "Tarnwell.Lang.Translations/CompiledFormulas.h"
#include "Tarnwell.Lang.Translations/TranslationComp.h"
#include "platform/Checked.h"

namespace Tarnwell::Lang::Translations::Detail {

enum class Aggregate : std::uint8_t { Min, Max, Sum, Prod };

// The operation of an aggregate on (state, element). One type per element type, the aggregate
// chosen by a field: the folds and the per-level combinators are compiled once for all four.
struct IntOperation {
    Aggregate aggregate;
    std::int32_t operator()(std::int32_t x, std::int32_t y) const {
        switch (aggregate) {
        case Aggregate::Min: return y < x ? y : x;
        case Aggregate::Max: return y > x ? y : x;
        case Aggregate::Sum: return Checked::WrapAdd(x, y);
        case Aggregate::Prod: return Checked::WrapMul(x, y);
        }
        return x;
    }
};

// Min and Max give NaN when either value is; of two equal values Min takes the negative zero and
// Max the positive one.
struct DoubleOperation {
    Aggregate aggregate;
    double operator()(double x, double y) const {
        switch (aggregate) {
        case Aggregate::Sum: return x + y;
        case Aggregate::Prod: return x * y;
        default: break;
        }
        if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
        if (x == y) return (std::signbit(x) == (aggregate == Aggregate::Min)) ? x : y;
        if (aggregate == Aggregate::Min) return y < x ? y : x;
        return y > x ? y : x;
    }
};

// Min and Max of doubles as functions, for compiled formulas.
double DoubleMin(double x, double y);
double DoubleMax(double x, double y);

// The aggregate's operation as a compiled formula's: Sum and Prod the arithmetic, Min and Max the
// functions above.
inline std::pair<FormulaOperation, double (*)(double, double)> FormulaOf(const DoubleOperation& o) {
    switch (o.aggregate) {
        case Aggregate::Min:
            return {FormulaOperation::Add, &DoubleMin};
        case Aggregate::Max:
            return {FormulaOperation::Add, &DoubleMax};
        case Aggregate::Sum:
            return {FormulaOperation::Add, nullptr};
        case Aggregate::Prod:
            return {FormulaOperation::Mult, nullptr};
    }
    return {FormulaOperation::Add, nullptr};
}

inline std::int32_t IntStart(Aggregate a) {
    switch (a) {
    case Aggregate::Min: return std::numeric_limits<std::int32_t>::max();
    case Aggregate::Max: return std::numeric_limits<std::int32_t>::min();
    case Aggregate::Sum: return 0;
    case Aggregate::Prod: return 1;
    }
    return 0;
}

inline double DoubleStart(Aggregate a) {
    switch (a) {
    case Aggregate::Min: return std::numeric_limits<double>::infinity();
    case Aggregate::Max: return -std::numeric_limits<double>::infinity();
    case Aggregate::Sum: return 0.0;
    case Aggregate::Prod: return 1.0;
    }
    return 0.0;
}

// Every element of x folded from the aggregate's start value at x's level.
TranslationComp<std::int32_t> FoldInts(Aggregate a, const TranslationComp<std::int32_t>& x);
TranslationComp<double> FoldDoubles(Aggregate a, const TranslationComp<double>& x);

// The scalars combined in turn from the start value, at the highest of their levels.
TranslationComp<std::int32_t> CombineInts(Aggregate a, std::span<const TranslationComp<std::int32_t>> xs);
TranslationComp<double> CombineDoubles(Aggregate a, std::span<const TranslationComp<double>> xs);

}  // namespace Tarnwell::Lang::Translations::Detail
