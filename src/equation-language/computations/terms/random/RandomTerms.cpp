// The 32 random terms: one template over the distribution's line and the form.
#include "RandomTerms.h"

#include "equation-language/computations/exprs/InitExpr.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/exprs/OperandTranslation.h"
#include "equation-language/computations/exprs/random/RandomExprs.h"
#include "equation-language/computations/spaces/TransactSpace.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/levels/FiniteTerm.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/levels/ParamTerm.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::Terms {

// The static is one object for the whole program because this base is not a template. The
// increment is not atomic, so calls must not overlap between threads.
std::int64_t GeneratorBlockTerm::TakeNumber() {
    static std::int64_t counter = 0;
    // Post-increment hands out the old value: the first two calls give 0 and 1, hence
    // "(generator-block-0)" and "(generator-block-1)".
    return counter++;
}

namespace {

// The per-transact draw: a unit "(generator-block-k)" among the hidden units of u's transact
// space, read by u; in Initial mode it refers to its initial unit, which draws once.
CompTermPtr ExpandGeneratorBlock(CompUnit& u, const CompExprPtr& generator, ExpansionMode mode) {
    // A block term can be built directly, without the space check that the plain form makes, so
    // the kind of space is tested here. A failed cast throws before a number is taken or a unit is
    // allocated.
    auto* space = dynamic_cast<Spaces::TransactSpace*>(u.Space());
    if (!space) ThrowInvalidState();
    // A fresh number is taken at each expansion, so expanding one term twice gives two units with
    // separate draws.
    CompUnit& hidden =
        *space->HiddenUnits().Allocate("(generator-block-" + NumberText::ToString(GeneratorBlockTerm::TakeNumber()) + ")");
    u.Inputs().Add(hidden);
    // The initial branch puts the wrapped generator on the hidden unit's initial unit and sets no
    // level here; the dynamic branch puts the bare generator on the hidden unit itself.
    if (mode == ExpansionMode::Initial) {
        hidden.SetRawExpr(Exprs::ReferenceExpr::Make(*hidden.Initial(), std::make_shared<const Exprs::InitExpr>(generator)));
    } else {
        hidden.SetLevel(CompLevel::Iterant);
        hidden.SetRawExpr(generator);
    }
    return ReferenceTerm::Make(hidden);
}

template <typename D>
std::string NestedMessage() {
    return "The " + std::string(D::Word) + " function can be used only on the top level of block computations";
}

}  // namespace

template <typename D, RandomForm F>
ExpansionClass& RandomTermT<D, F>::Expansion() {
    static ExpansionClass c(HiddenSpaceKind::Dependent, D::StreamPrefix);
    return c;
}

// The first argument is null since no unit is at hand here; the caller's expansion decides which
// unit gets the expression.
template <typename D, RandomForm F>
CompExprPtr RandomTermT<D, F>::GetGenerator() const {
    return Exprs::RandomExprT<D, F>::Make(nullptr, args_);
}

// The form is chosen at compile time; only the plain form also looks at the space at run time.
// There the transact test comes first, then the nested one, and what is left is an ordinary unit.
template <typename D, RandomForm F>
CompTermPtr RandomTermT<D, F>::GetInitial(CompUnit& u) const {
    if constexpr (F == RandomForm::Plain) {
        if (u.Space()->IsTransactSpace()) return RandomTermT<D, RandomForm::Block>::Make(args_)->GetInitial(u);
        // Misuse in a nested space comes back as a term carrying the message, not as an exception.
        if (u.Space()->IsNestedTransactSubSpace()) return ErrorMessageTerm::Make(NestedMessage<D>());
        return FiniteTerm::GetFinite(u, std::make_shared<const Exprs::InitExpr>(GetGenerator()));
    } else if constexpr (F == RandomForm::Param) {
        return ParamTerm::GetParam(u, GetGenerator());
    } else if constexpr (F == RandomForm::Block) {
        return ExpandGeneratorBlock(u, GetGenerator(), ExpansionMode::Initial);
    } else {
        // At the start the stream form is just the empty stream: no space is allocated and the
        // parameters are not read.
        return EmptyStreamTerm::Make()->GetInitial(u);
    }
}

template <typename D, RandomForm F>
CompTermPtr RandomTermT<D, F>::GetResolvent(CompUnit& u) const {
    if constexpr (F == RandomForm::Plain) {
        if (u.Space()->IsTransactSpace()) return RandomTermT<D, RandomForm::Block>::Make(args_)->GetResolvent(u);
        if (u.Space()->IsNestedTransactSubSpace()) return ErrorMessageTerm::Make(NestedMessage<D>());
        return IterantTerm::GetIterant(u, GetGenerator());
    } else if constexpr (F == RandomForm::Param) {
        // The same call as in GetInitial, so the start and the rest of a run ask for the parameter
        // in one way.
        return ParamTerm::GetParam(u, GetGenerator());
    } else if constexpr (F == RandomForm::Block) {
        return ExpandGeneratorBlock(u, GetGenerator(), ExpansionMode::Dynamic);
    } else {
        // Among the four forms, this branch alone uses Expansion(), so only resolving a stream
        // term takes a number from that class.
        return Expand(u, Expansion(), ExpansionMode::Dynamic, GetGenerator(), {CompLevel::Iterant, CompLevel::None});
    }
}

template <typename D, RandomForm F>
std::string RandomTermT<D, F>::ToString() const {
    return FormText<D>(F, Exprs::JoinTexts(args_));
}

// The member definitions are visible only in this source, and the header declares these
// instantiations extern, so each form needs its line here or its users fail to link. Only Base is
// used; the other parameters match the family list's arity.
#define TARNWELL_LANG_RANDOM_TERMS(Base, Word, PlainText, StreamPrefix, N) \
    template class RandomTermT<Distributions::Base, RandomForm::Plain>;    \
    template class RandomTermT<Distributions::Base, RandomForm::Param>;    \
    template class RandomTermT<Distributions::Base, RandomForm::Block>;    \
    template class RandomTermT<Distributions::Base, RandomForm::Stream>;
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_TERMS)
#undef TARNWELL_LANG_RANDOM_TERMS

}  // namespace Tarnwell::Lang::Computations::Terms
