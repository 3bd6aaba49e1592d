/*
 * A fixed double forms a leaf of the term tree: both forms return the term itself, whatever the
 * unit.
 */
#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A floating-point literal, printed as its shortest round-trip text ("infinity", "nan"; a
// negative value in parentheses).
class DoubleTerm final : public NumericTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    DoubleTerm(Key, double value) : value_(value) {}
    static std::shared_ptr<const DoubleTerm> Make(double value) { return New<DoubleTerm>(value); }

    double Value() const { return value_; }
    CompTermPtr GetInitial(CompUnit&) const override { return Self(); }
    CompTermPtr GetResolvent(CompUnit&) const override { return Self(); }
    std::optional<CompParameter> GetParameter() const override { return CompParameter::FromDouble(value_); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    // The comparison is exact, and a double holds every 32-bit integer without rounding. So 2.0
    // matches 2, 2.5 matches nothing, negative zero matches 0 and a NaN matches no n.
    bool IsNumber(std::int32_t n) const override { return value_ == static_cast<double>(n); }
    std::string ToString() const override;

private:
    double value_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
