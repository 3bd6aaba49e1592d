/*
 * An aggregate is replaced by a hidden unit whose expression computes it, over the operands as
 * they are for the resolvent and over their initial values for the initial form.
 */
#include "NumericPolyTerm.h"

#include "equation-language/computations/exprs/NumericPolyExpr.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations::Terms {

ExpansionClass& NumericPolyTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Calculable, "(poly-");
    return c;
}

CompTermPtr NumericPolyTerm::GetResolvent(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::NumericPolyExpr::Make(nullptr, code_, operands_));
}

CompTermPtr NumericPolyTerm::GetInitial(CompUnit& u) const {
    // Each operand is wrapped in init, so max (a, b) aggregates init a and init b. The wrapped
    // copies go in a new vector because operands_ must still serve the resolvent.
    std::vector<CompTermPtr> initial;
    initial.reserve(operands_.size());
    for (const CompTermPtr& t : operands_) initial.push_back(InitTerm::Make(t));
    return Expand(u, Expansion(), ExpansionMode::Initial, Exprs::NumericPolyExpr::Make(nullptr, code_, std::move(initial)));
}

std::string NumericPolyTerm::ToString(std::int32_t code, const std::vector<CompTermPtr>& operands) {
    static const char* const names[] = {"min", "max", "mean", "sum", "prod"};
    // The bound must follow the length of names: code 4 gives "prod", 5 throws.
    if (code < 0 || code > 4) ThrowInvalidState();
    std::string text = std::string(names[code]) + " (";
    for (std::size_t k = 0; k < operands.size(); ++k) {
        if (k) text += ", ";
        text += TextOf(operands[k]);
    }
    return text + ")";
}

}  // namespace Tarnwell::Lang::Computations::Terms
