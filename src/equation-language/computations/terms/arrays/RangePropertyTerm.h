#pragma once
#include <cstdint>
#include <optional>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// "length (x)", "low (x)" or "high (x)" of a range or an array (code 0, 1, 2); with a dimension,
// "length (x, d)" and the like, of dimension d counted from 0.
class RangePropertyTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    RangePropertyTerm(Key, CompTermPtr argument, std::int32_t code, std::optional<std::int32_t> dimension)
        : argument_(std::move(argument)), code_(code), dimension_(dimension) {}
    static std::shared_ptr<const RangePropertyTerm> Make(CompTermPtr argument, std::int32_t code) {
        return New<RangePropertyTerm>(std::move(argument), code, std::nullopt);
    }
    static std::shared_ptr<const RangePropertyTerm> Make(CompTermPtr argument, std::int32_t code, std::int32_t dimension) {
        return New<RangePropertyTerm>(std::move(argument), code, dimension);
    }

    const CompTermPtr& Argument() const { return argument_; }
    std::int32_t Code() const { return code_; }
    const std::optional<std::int32_t>& Dimension() const { return dimension_; }

    CompTermPtr GetInitial(CompUnit& u) const override {
        return New<RangePropertyTerm>(InitialOf(argument_, u), code_, dimension_);
    }
    CompTermPtr GetResolvent(CompUnit& u) const override {
        return New<RangePropertyTerm>(ResolventOf(argument_, u), code_, dimension_);
    }
    // A discrete integer for an array (low and high only of a one-dimensional one, or of a valid
    // dimension) and an integer of the range's discreteness for a range (dimension 0 only); Error
    // otherwise.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    CompTermPtr argument_;
    std::int32_t code_;
    std::optional<std::int32_t> dimension_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
