// The 32 random expressions: one template over the distribution's line and the form.
#include "RandomExprs.h"

#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/exprs/OperandTranslation.h"
#include "equation-language/computations/exprs/streams/StreamExprs.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/terms/levels/FiniteTerm.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/levels/ParamTerm.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::Exprs {

namespace TOM = Translations::TranslationOptionModule;
using Translations::TranslationOption;

namespace {

// The translation functions of a distribution, one per form.
template <typename D>
struct RandomOptions;

// Token pasting derives the four function names from Base: a line whose Base is X needs X, XParam,
// XBlockExpression and XStream in the options module. The other parameters are unused here but
// must be accepted, since the family list passes five arguments per line.
#define TARNWELL_LANG_RANDOM_OPTIONS(Base, Word, PlainText, StreamPrefix, N) \
    template <>                                                               \
    struct RandomOptions<Distributions::Base> {                               \
        static constexpr auto Plain = &TOM::Base;                             \
        static constexpr auto Param = &TOM::Base##Param;                      \
        static constexpr auto Block = &TOM::Base##BlockExpression;            \
        static constexpr auto Stream = &TOM::Base##Stream;                    \
    };
// The primary template is only declared, so a distribution without a line in the family list fails
// to compile instead of picking a wrong function.
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_OPTIONS)
#undef TARNWELL_LANG_RANDOM_OPTIONS

template <typename D, RandomForm F>
constexpr auto OptionFunction() {
    // The branches must be constexpr: the functions may differ in type, and a deduced return type
    // allows just one, so the branches not taken have to be discarded.
    if constexpr (F == RandomForm::Plain) return RandomOptions<D>::Plain;
    else if constexpr (F == RandomForm::Param) return RandomOptions<D>::Param;
    else if constexpr (F == RandomForm::Block) return RandomOptions<D>::Block;
    else return RandomOptions<D>::Stream;
}

// The block form is resolved only inside transact spaces: the random terms choose it there. An
// initial unit lives in a space of its own below its owner's, so its owner's space is the one
// that counts.
void CheckTransact(const CompUnit& u) {
    // For an initial unit without a recorded owner the test falls back to the unit itself.
    const CompUnit& drawer = u.IsInitialUnit() && u.InitialOwner() ? *u.InitialOwner() : u;
    Invariant(drawer.Space()->IsTransactSpace(), "a per-transact draw outside a transact space");
}

}  // namespace

template <typename D, RandomForm F>
CompExprPtr RandomExprT<D, F>::GetResolvent(CompUnit& u) const {
    if constexpr (F == RandomForm::Block) CheckTransact(u);
    // The copy is bound to u, and that binding is what ToTerm and ToString later use to choose
    // their form.
    return Make(&u, ResolventsOf(args_, u));
}

template <typename D, RandomForm F>
CompExprPtr RandomExprT<D, F>::GetInitial(CompUnit& u) const {
    if constexpr (F == RandomForm::Stream) {
        // A stream starts empty whatever its arguments are, so their initial values are not asked
        // for.
        return EmptyStreamExpr::Make(&u);
    } else {
        if constexpr (F == RandomForm::Block) CheckTransact(u);
        // The other forms do draw at the start: the same distribution over the initial values of
        // its arguments, bound to u.
        return Make(&u, InitialsOf(args_, u));
    }
}

template <typename D, RandomForm F>
CompSignal RandomExprT<D, F>::GetSignal() const {
    bool scalar = AllScalar(args_);
    if constexpr (F == RandomForm::Stream) {
        // One argument that is not scalar turns the result into an error signal rather than an
        // exception. The stream form puts the error in the type and keeps the undefined dimension;
        // the other forms return the common error signal.
        return CompSignal{scalar ? CompType::GenericStream() : Types::InstructionType::Error(),
                          CompDimension::Undefined()};
    } else {
        return scalar ? CompSignal{CompType::DiscreteScalar(), CompDimension::Undefined()} : CompSignal::Error();
    }
}

template <typename D, RandomForm F>
CompTranslation RandomExprT<D, F>::GetTranslation(const CompTranslationMap& env) const {
    return TranslateThen(args_, env, [](const std::array<TranslationOption, D::Arity>& options) {
        // std::apply spreads the array into separate arguments, so with an arity of 2 the call is
        // f(options[0], options[1]). The chosen function must therefore take exactly D::Arity
        // options, which the compiler checks.
        return std::apply(OptionFunction<D, F>(), options);
    });
}

template <typename D, RandomForm F>
CompTermPtr RandomExprT<D, F>::ToTerm() const {
    if constexpr (F == RandomForm::Plain) {
        // A plain draw is represented by a term that wraps this very expression, not by a fresh
        // random term over the arguments, so the term stays tied to the unit that holds the draw.
        // The unit decides the wrapper: finite for an initial unit, iterant at the Iterant level.
        // Anything else has no term and reaches the throw.
        if (IsInitialUnit(unit_)) return Terms::FiniteTerm::Make(this->Self());
        if (unit_ && unit_->Level() == CompLevel::Iterant) return Terms::IterantTerm::Make(this->Self());
        ThrowInvalidState();
    } else if constexpr (F == RandomForm::Param) {
        // A parameter term also wraps this expression, so a raw expression that was never bound to
        // a unit is refused.
        if (!unit_) ThrowInvalidState();
        return Terms::ParamTerm::Make(this->Self());
    } else if constexpr (F == RandomForm::Block) {
        // The block form is rebuilt from its arguments alone, so its term does not refer to the
        // unit.
        return Terms::RandomTermT<D, RandomForm::Block>::Make(args_);
    } else {
        // Agrees with GetInitial, where a stream on an initial unit is the empty stream.
        if (IsInitialUnit(unit_)) return Terms::EmptyStreamTerm::Make();
        return Terms::RandomTermT<D, RandomForm::Stream>::Make(args_);
    }
}

template <typename D, RandomForm F>
std::string RandomExprT<D, F>::ToString() const {
    std::string inner = JoinTexts(args_);
    if constexpr (F == RandomForm::Plain) {
        // The creation number names the draw that a unit and its initial unit share.
        std::string word(D::Word);
        std::string args = "(" + inner + ")";
        if (!unit_) return word + " " + args;
        // With number 7 and the word w, the initial unit prints "init (w:7 (...))" and the unit it
        // belongs to prints "w:7 (...)".
        if (unit_->IsInitialUnit()) return "init (" + word + ":" + NumberText::ToString(unit_->Number()) + " " + args + ")";
        // The number is taken from the initial unit when there is one, which makes both texts show
        // the same draw; otherwise the unit's own number is used.
        const CompUnit* drawer = unit_->InitialField() ? unit_->InitialField() : unit_;
        return word + ":" + NumberText::ToString(drawer->Number()) + " " + args;
    } else {
        return FormText<D>(F, inner);
    }
}

// Each line of the family yields four instantiations, one per form. The member definitions live in
// this source, so a form left out here would leave its users without code to link to.
#define TARNWELL_LANG_RANDOM_EXPRS(Base, Word, PlainText, StreamPrefix, N) \
    template class RandomExprT<Distributions::Base, RandomForm::Plain>;    \
    template class RandomExprT<Distributions::Base, RandomForm::Param>;    \
    template class RandomExprT<Distributions::Base, RandomForm::Block>;    \
    template class RandomExprT<Distributions::Base, RandomForm::Stream>;
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_EXPRS)
#undef TARNWELL_LANG_RANDOM_EXPRS

}  // namespace Tarnwell::Lang::Computations::Exprs
