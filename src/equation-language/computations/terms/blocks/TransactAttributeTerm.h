/*
 * Reads a transact's attribute by name as a leaf of the computation tree. Resolving the term in
 * either form rebuilds it around the unit passed in and keeps the name, so the stored unit is the
 * one it was last resolved in. The signal and the translation depend on no operand, and the
 * translation uses the name alone.
 */
#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The named attribute of the current transact inside a block computation, read as a double.
class TransactAttributeTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    TransactAttributeTerm(Key, CompUnit* unit, std::string attribute) : unit_(unit), attribute_(std::move(attribute)) {}
    static std::shared_ptr<const TransactAttributeTerm> Make(CompUnit* unit, std::string attribute) {
        return New<TransactAttributeTerm>(unit, std::move(attribute));
    }

    CompUnit* Unit() const { return unit_; }
    const std::string& Attribute() const { return attribute_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return Make(&u, attribute_); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Make(&u, attribute_); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return "transact." + attribute_; }

private:
    // A plain pointer that the term never frees, so the unit has to outlive any use of it.
    CompUnit* unit_;
    std::string attribute_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
