/*
 * A truth value forms a leaf of the term tree: with no operands to convert, both forms return the
 * term itself and leave the unit untouched.
 */
#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A boolean literal: "true" or "false".
class BooleanTerm final : public LogicalTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    BooleanTerm(Key, bool value) : value_(value) {}
    // New supplies the Key that the constructor asks for, so callers pass just the value.
    static std::shared_ptr<const BooleanTerm> Make(bool value) { return New<BooleanTerm>(value); }

    bool Value() const { return value_; }
    CompTermPtr GetInitial(CompUnit&) const override { return Self(); }
    CompTermPtr GetResolvent(CompUnit&) const override { return Self(); }
    // The value is available here directly, without building a translation.
    std::optional<CompParameter> GetParameter() const override { return CompParameter::FromBoolean(value_); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return value_ ? "true" : "false"; }

private:
    bool value_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
