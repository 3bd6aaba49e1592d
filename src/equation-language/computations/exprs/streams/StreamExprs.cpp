// The empty stream and the taking of arrivals: expressions and terms.
#include "StreamExprs.h"

#include "Simulation.Quendel/SimulationModule.h"
#include "equation-language/computations/exprs/OperandTranslation.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"

namespace Tarnwell::Lang::Computations {

// One shared term, built on the first call and kept until the program ends, so the returned
// reference stays valid.
const CompTermPtr& CompTerm::EmptyStream() {
    static const CompTermPtr term = Terms::EmptyStreamTerm::Make();
    return term;
}

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Exprs {

using Translations::TranslationOption;

// ---- EmptyStreamExpr

CompSignal EmptyStreamExpr::GetSignal() const { return CompSignal{CompType::GenericStream(), CompDimension::Undefined()}; }

CompTranslation EmptyStreamExpr::GetTranslation(const CompTranslationMap&) const {
    return ::Simulation::Quendel::SimulationBuilder::Return(Translations::TranslationOptionModule::EmptyStream());
}

CompTermPtr EmptyStreamExpr::ToTerm() const { return CompTerm::EmptyStream(); }

// ---- TakeStreamExpr

CompExprPtr TakeStreamExpr::GetResolvent(CompUnit& u) const {
    // The source is resolved in a statement of its own because C++ leaves the order of function
    // arguments open; this way its effects on u come before those of the count.
    CompTermPtr s = ResolventOf(source_, u);
    return Make(&u, std::move(s), ResolventOf(count_, u));
}

// The result keeps the source's own stream type, so taking from a stream does not change what it
// carries. The dimension is undefined in either case.
CompSignal TakeStreamExpr::GetSignal() const {
    CompTypePtr source = TypeOf(source_);
    bool ok = CompType::IsStream(source.get()) && CompType::IsScalar(TypeOf(count_).get());
    return CompSignal{ok ? source : Types::InstructionType::Error(), CompDimension::Undefined()};
}

// The operands arrive in the order of the array: o[0] is the source and o[1] the count.
CompTranslation TakeStreamExpr::GetTranslation(const CompTranslationMap& env) const {
    return TranslateThen(std::array<CompTermPtr, 2>{source_, count_}, env,
                         [](const std::array<TranslationOption, 2>& o) { return Translations::TranslationOptionModule::TakeStream(o[0], o[1]); });
}

// On an initial unit the source and the count no longer matter, as a stream starts out empty.
CompTermPtr TakeStreamExpr::ToTerm() const {
    if (IsInitialUnit(unit_)) return Terms::EmptyStreamTerm::Make();
    return Terms::TakeStreamTerm::Make(source_, count_);
}

}  // namespace Tarnwell::Lang::Computations::Exprs

namespace Tarnwell::Lang::Computations::Terms {

// ---- EmptyStreamTerm

ExpansionClass& EmptyStreamTerm::Expansion() {
    // One instance serves every expansion of this term class; the text is the opening of a name
    // and has no closing bracket.
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(empty-stream-");
    return c;
}

CompTermPtr EmptyStreamTerm::GetInitial(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Initial, Exprs::EmptyStreamExpr::Make());
}

// The pair of levels is passed explicitly here, while the take-stream expansion below leaves it
// out.
CompTermPtr EmptyStreamTerm::GetResolvent(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::EmptyStreamExpr::Make(),
                  {CompLevel::Iterant, CompLevel::None});
}

// ---- TakeStreamTerm

ExpansionClass& TakeStreamTerm::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, "(take-stream-");
    return c;
}

// Neither the stream nor the count is visited, so the initial form gains no dependency on them.
CompTermPtr TakeStreamTerm::GetInitial(CompUnit& u) const { return CompTerm::EmptyStream()->GetInitial(u); }

// The expression is made without a unit; its own GetResolvent later rebuilds it with the unit that
// it is resolved in.
CompTermPtr TakeStreamTerm::GetResolvent(CompUnit& u) const {
    return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::TakeStreamExpr::Make(nullptr, stream_, count_));
}

}  // namespace Tarnwell::Lang::Computations::Terms
