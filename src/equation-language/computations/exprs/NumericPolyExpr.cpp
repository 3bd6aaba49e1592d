/*
 * Builds an aggregate over a list of terms. Resolving it, or taking its initial form, yields a new
 * expression bound to the given unit with the same operation and argument order; the old one stays
 * as it was. Signal and translation each switch on the operation number, so a new operation needs
 * a case in both.
 */
#include "NumericPolyExpr.h"

#include <stdexcept>

#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/units/UnitInternals.h"

namespace Tarnwell::Lang::Computations::Exprs {

using Translations::TranslationOption;

NumericPolyExpr::NumericPolyExpr(CompUnit* unit, std::int32_t op, std::vector<CompTermPtr> arguments)
    : unit_(unit), op_(op), arguments_(std::move(arguments)) {
    // The test reads the member because the parameter of the same purpose has already been moved
    // from.
    if (arguments_.empty()) throw std::invalid_argument("An aggregate needs at least one argument.");
}

CompExprPtr NumericPolyExpr::GetResolvent(CompUnit& u) const {
    std::vector<CompTermPtr> resolved;
    resolved.reserve(arguments_.size());
    for (const CompTermPtr& a : arguments_) resolved.push_back(a->GetResolvent(u));
    return Make(&u, op_, std::move(resolved));
}

CompExprPtr NumericPolyExpr::GetInitial(CompUnit& u) const {
    std::vector<CompTermPtr> initial;
    initial.reserve(arguments_.size());
    for (const CompTermPtr& a : arguments_) initial.push_back(a->GetInitial(u));
    return Make(&u, op_, std::move(initial));
}

CompSignal NumericPolyExpr::GetSignal() const {
    CompTypePtr t;
    switch (op_) {
    case 0:
    case 1:
    case 3:
    // The start type bounds the result before any argument is seen; the mean starts from a scalar
    // type because averaging integers can give a fraction: 1 and 2 give 1.5.
    case 4: t = CompType::DiscreteInteger(); break;
    case 2: t = CompType::DiscreteScalar(); break;
    // The constructor accepts any number as op, so an unknown one first shows up here or in the
    // translation.
    default: ThrowInvalidState();
    }
    for (const CompTermPtr& a : arguments_) {
        CompTypePtr at = a->GetSignal().Type;
        // Only a lone argument is unwrapped: with two arguments an array keeps its array type and
        // goes into the reduction as such.
        if (arguments_.size() == 1)
            if (auto* array = dynamic_cast<const Types::ArrayType*>(at.get())) at = array->Element();
        // Tested after the unwrapping, so this also catches an array without an element type,
        // before the dereference below.
        if (!at) return CompSignal{Types::InstructionType::Error(), CompDimension::Undefined()};
        t = t->Reduce(*at);
        if (!CompType::IsScalar(t.get())) return CompSignal{Types::InstructionType::Error(), CompDimension::Undefined()};
    }
    return CompSignal{t, CompDimension::Undefined()};
}

CompTranslation NumericPolyExpr::GetTranslation(const CompTranslationMap& env) const {
    using Aggregate = TranslationOption (*)(std::span<const TranslationOption>);
    Aggregate f = nullptr;
    switch (op_) {
    case 0: f = &Translations::TranslationOptionModule::Min; break;
    case 1: f = &Translations::TranslationOptionModule::Max; break;
    case 2: f = &Translations::TranslationOptionModule::Mean; break;
    case 3: f = &Translations::TranslationOptionModule::Sum; break;
    case 4: f = &Translations::TranslationOptionModule::Prod; break;
    default: ThrowInvalidState();
    }
    std::vector<CompTranslation> parts;
    parts.reserve(arguments_.size());
    for (const CompTermPtr& a : arguments_) parts.push_back(a->GetTranslation(env));
    // The lambda holds f by value, since it runs later, when this call has returned.
    return ::Simulation::Quendel::SimulationModule::Map(
        [f](const std::vector<TranslationOption>& options) { return f(options); },
        ::Simulation::Quendel::SimulationModule::OfArray(std::move(parts)));
}

CompTermPtr NumericPolyExpr::ToTerm() const {
    // For an initial unit the constants go inside and init outside: min over a and b becomes init
    // of min over constant a and constant b.
    if (!IsInitialUnit(unit_)) return Terms::NumericPolyTerm::Make(op_, arguments_);
    std::vector<CompTermPtr> constants;
    constants.reserve(arguments_.size());
    for (const CompTermPtr& a : arguments_) constants.push_back(Terms::ConstantTerm::Make(a));
    return Terms::InitTerm::Make(Terms::NumericPolyTerm::Make(op_, std::move(constants)));
}

std::string NumericPolyExpr::ToString() const { return Terms::NumericPolyTerm::ToString(op_, arguments_); }

}  // namespace Tarnwell::Lang::Computations::Exprs
