/*
 * A fixed 32-bit integer forms a leaf of the term tree: both forms return the term itself,
 * whatever the unit.
 */
#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A 32-bit integer literal; a negative value prints in parentheses.
class IntegerTerm final : public NumericTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    IntegerTerm(Key, std::int32_t value) : value_(value) {}
    static std::shared_ptr<const IntegerTerm> Make(std::int32_t value) { return New<IntegerTerm>(value); }

    std::int32_t Value() const { return value_; }
    CompTermPtr GetInitial(CompUnit&) const override { return Self(); }
    CompTermPtr GetResolvent(CompUnit&) const override { return Self(); }
    // The value is handed over as an integer, not widened to double, which matches the integer
    // type given by GetSignal.
    std::optional<CompParameter> GetParameter() const override { return CompParameter::FromInt(value_); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    // Both sides are 32-bit integers, so no conversion takes part.
    bool IsNumber(std::int32_t n) const override { return value_ == n; }
    std::string ToString() const override;

private:
    std::int32_t value_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
