#pragma once
#include <vector>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// An aggregate of its operands: 0 min, 1 max, 2 mean, 3 sum, 4 prod. It expands into a hidden
// unit "(value)" of a space (poly-N) whose aggregate expression does the work.
class NumericPolyTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    NumericPolyTerm(Key, std::vector<CompTermPtr> operands, std::int32_t code)
        : operands_(std::move(operands)), code_(code) {}
    static std::shared_ptr<const NumericPolyTerm> Make(std::int32_t code, std::vector<CompTermPtr> operands) {
        return New<NumericPolyTerm>(std::move(operands), code);
    }

    const std::vector<CompTermPtr>& Operands() const { return operands_; }
    std::int32_t Code() const { return code_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return ToString(code_, operands_); }
    // The text of an aggregate: its name and the operands joined by ", ".
    static std::string ToString(std::int32_t code, const std::vector<CompTermPtr>& operands);

private:
    std::vector<CompTermPtr> operands_;
    std::int32_t code_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
