/*
 * Builds the code nodes that declare, create, step and read random generators, one set for each
 * distribution and form. RandomExprCode is the entry point: it takes the unit from the expression,
 * picks the emitter by form and hands it a RandomAdapter, which names the generator type, creates
 * the object and gets each draw from NextDraw. Reads go through an evaluator instead: the value
 * and parameter forms read what the emitter stored, while the block form builds a new draw each
 * time it is asked for a value. The expression must have its unit before an evaluator, declarator,
 * initiator or validator is requested.
 */
#include "equation-language/generators/random/RandomGenerators.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/indices/IndexCode.h"

namespace Tarnwell::Lang::Computations::Generators {

using Code::BinaryOp;
using Code::Expr;
using Evaluators::EvaluatorAs;
using Evaluators::ScalarEvaluator;

namespace {

// Chosen while compiling, so a distribution with no branch here stops the build at the assertion
// instead of being taken for the triangular one.
template <typename D>
constexpr std::string_view RuntimeClass() {
    using namespace Distributions;
    if constexpr (std::is_same_v<D, Binomial>) return TypeNames::BinomialGenerator;
    else if constexpr (std::is_same_v<D, Erlang>) return TypeNames::ErlangGenerator;
    else if constexpr (std::is_same_v<D, Exponential>) return TypeNames::ExponentialGenerator;
    else if constexpr (std::is_same_v<D, Normal>) return TypeNames::NormalGenerator;
    else if constexpr (std::is_same_v<D, Poisson>) return TypeNames::PoissonGenerator;
    else if constexpr (std::is_same_v<D, Random>) return TypeNames::RandomGenerator;
    else if constexpr (std::is_same_v<D, RandomInt>) return TypeNames::RandomIntegerGenerator;
    else {
        static_assert(std::is_same_v<D, Triangular>);
        return TypeNames::TriangularGenerator;
    }
}

// The evaluators keep the reference returned here, so the unit must outlive them.
const CompUnit& UnitOf(const CompUnit* unit) {
    Invariant(unit != nullptr, "a random expression without its unit");
    return *unit;
}

// Renders the parameters of one draw at the unit's own index position.
class Parameters {
public:
    // The position is worked out once and shared by the generator and every parameter of the draw.
    // For a scalar unit it stays empty and the arrayed flag stays false.
    Parameters(CodeContext& c, const CompUnit& unit) : c_(c) {
        if (const CompIndex* index = SpaceIndexOf(unit)) position_ = Indices::IndexCode(c.Arena(), *index).EvaluateIndex();
        arrayed_ = SpaceIndexOf(unit) != nullptr;
    }

    // The reference returned points into evaluator_, which the next call replaces. Take the node
    // from it at once, as Double and Integer do; nodes may be kept across calls, the evaluator may
    // not.
    const ScalarEvaluator& Of(const CompTermPtr& term) {
        // An arrayed unit passes its position on, so element i of the generator array draws with
        // the parameters of element i.
        evaluator_ = arrayed_ ? Computations::GetEvaluator(c_, *term, position_) : Computations::GetEvaluator(c_, *term);
        return EvaluatorAs<ScalarEvaluator>(evaluator_);
    }
    const Expr* Double(const CompTermPtr& term) { return Of(term).EvaluateDouble(); }
    const Expr* Integer(const CompTermPtr& term) { return Of(term).EvaluateInteger(); }
    const std::vector<const Expr*>& Position() const { return position_; }
    bool Arrayed() const { return arrayed_; }

private:
    CodeContext& c_;
    std::vector<const Expr*> position_;
    bool arrayed_ = false;
    CompEvaluatorPtr evaluator_;
};

}  // namespace

// The types are compared exactly, which makes the static casts valid; a class derived from either
// literal term would not fold.
std::optional<std::int32_t> FoldedTrials(const CompTerm& trials) {
    if (typeid(trials) == typeid(Terms::IntegerTerm)) return static_cast<const Terms::IntegerTerm&>(trials).Value();
    if (typeid(trials) != typeid(Terms::DoubleTerm)) return std::nullopt;
    // Rounded half to even, as the generated code's own rounding does; a value that is not finite
    // or does not fit 32 bits has no integer, so it is rounded in the generated code instead.
    const double value = static_cast<const Terms::DoubleTerm&>(trials).Value();
    // This must come before the range test: every comparison with NaN is false, so NaN would pass
    // that test and reach the cast.
    if (!std::isfinite(value)) return std::nullopt;
    // Floor goes down for negative values too, so the fraction is not negative: -2.5 gives floor
    // -3 and fraction 0.5.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    // On a tie the even neighbour wins: 2.5 has the even floor 2 and gives 2, 3.5 has floor 3 and
    // gives 4. For -2.5 the remainder of -3 is -1, not 0, so the result is -2.
    const double rounded =
        fraction < 0.5 ? floor : fraction > 0.5 ? floor + 1 : (std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
    // The rounded value is tested, not the original: 2147483647.4 rounds to 2147483647 and folds,
    // while 2147483647.5 rounds to 2147483648 and does not. Both limits are exact as doubles.
    // Without the test the cast below would be undefined for values out of range.
    if ( rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

// Parameters are taken by position, in the order each branch reads them. Only nodes are built
// here; the draw itself happens when the generated code runs.
template <typename D>
const Expr* NextDraw(CodeContext& c, const CompUnit& unit, const std::array<CompTermPtr, D::Arity>& p) {
    using namespace Distributions;
    Code::CodeArena& a = c.Arena();
    Parameters render(c, unit);
    // For an arrayed unit this field is the whole array, and the step below narrows it to the
    // element at the position the parameters use.
    const Expr* generator = a.Field(a.This(), UnitName("gen", unit));
    if (render.Arrayed())
        generator = Indices::IndexCode(a, *SpaceIndexOf(unit)).ApplyIndex(render.Position(), generator);
    // Captures the generator by reference, after the element has been chosen. Each call makes
    // another Next node, so a branch calls it once and reuses the result.
    const auto next = [&](std::initializer_list<const Expr*> arguments) { return a.Invoke(generator, "Next", arguments); };

    if constexpr (std::is_same_v<D, Binomial>) {
        const Expr* probability = render.Double(p[0]);
        // Literal trials become a plain integer, 10.5 giving 10, and their evaluator is not asked.
        // Other trials are rounded with Math.Round and cast to Int32 in the generated code.
        const std::optional<std::int32_t> folded = FoldedTrials(*p[1]);
        const Expr* trials =
            folded ? a.Int(*folded)
                   : a.Cast(a.Type(TypeNames::Int32),
                            a.Invoke(a.TypeReference(a.Type(TypeNames::Math)), "Round", {render.Double(p[1])}));
        return next({probability, trials});
    } else if constexpr (std::is_same_v<D, Erlang>) {
        // The second parameter uses its evaluator's own integer conversion, not the explicit
        // rounding of the binomial trials.
        const Expr* beta = render.Double(p[0]);
        return next({beta, render.Integer(p[1])});
    } else if constexpr (std::is_same_v<D, Exponential> || std::is_same_v<D, Poisson>) {
        return next({render.Double(p[0])});
    } else if constexpr (std::is_same_v<D, Normal>) {
        // The bare draw is treated as having mean 0 and deviation 1, and the result is deviation *
        // draw + mean. Parameters 0 and 1 give the draw alone, 0 and 2 give 2 * draw, and 5 and 1
        // give 1 * draw + 5, since a deviation of 1 is dropped only together with a zero mean.
        const Expr* draw = next({});
        const bool zeroMean = p[0]->IsNumber(0);
        if (zeroMean && p[1]->IsNumber(1)) return draw;
        const Expr* scaled = a.Binary(render.Double(p[1]), BinaryOp::Multiply, draw);
        if (zeroMean) return scaled;
        return a.Binary(scaled, BinaryOp::Add, render.Double(p[0]));
    } else if constexpr (std::is_same_v<D, Random>) {
        // The draw is scaled as (high - low) * draw + low: bounds 2 and 5 turn a draw of 0.5 into
        // 3.5. With a low bound of 0 this shortens to high * draw, and with bounds 0 and 1 to the
        // draw alone.
        const Expr* draw = next({});
        const bool zeroLow = p[0]->IsNumber(0);
        if (zeroLow && p[1]->IsNumber(1)) return draw;
        if (zeroLow) return a.Binary(render.Double(p[1]), BinaryOp::Multiply, draw);
        // The lower bound is rendered once and its node printed twice.
        const Expr* low = render.Double(p[0]);
        // Rendering each bound in its own statement fixes the order in which their evaluators are
        // made; C++ does not fix the order of function arguments.
        const Expr* high = render.Double(p[1]);
        return a.Binary(a.Binary(a.Binary(high, BinaryOp::Subtract, low), BinaryOp::Multiply, draw), BinaryOp::Add,
                        low);
    } else if constexpr (std::is_same_v<D, RandomInt>) {
        // Both bounds go to the generator as integers, with no scaling here, unlike the
        // real-valued uniform draw above.
        const Expr* low = render.Integer(p[0]);
        return next({low, render.Integer(p[1])});
    } else {
        static_assert(std::is_same_v<D, Triangular>);
        const Expr* low = render.Double(p[0]);
        const Expr* median = render.Double(p[1]);
        return next({low, median, render.Double(p[2])});
    }
}

template <typename D, class Base>
const Code::TypeRef* RandomAdapter<D, Base>::TypeGenerator() const {
    return context_.Arena().Type(RuntimeClass<D>());
}

template <typename D, class Base>
const Expr* RandomAdapter<D, Base>::CreateGenerator() const {
    // The distribution's parameters are left out because NextDraw applies them at every draw. One
    // generator object therefore keeps serving when they change between draws.
    Code::CodeArena& a = context_.Arena();
    return a.New(TypeGenerator(), {a.Argument("ctx")});
}

namespace {

// Whether the evaluator's index arguments apply: given, and the unit is arrayed.
bool IsIndexed(const HeldIndexArguments& arguments, const CompUnit& unit) {
    // Arguments given for a scalar unit are ignored. An arrayed unit without arguments counts as
    // not indexed and so reaches the overload that asserts a scalar unit.
    return arguments && SpaceIndexOf(unit) != nullptr;
}

// The evaluator of the value and parameter forms: the unit's value field and generator.
class StoredEvaluator final : public ScalarEvaluator, public Evaluators::RandomEvaluator {
public:
    // The context and unit are held by reference and must outlive the evaluator; the index
    // arguments are its own.
    StoredEvaluator(CodeContext& c, const CompUnit& unit, HeldIndexArguments arguments)
        : c_(c), unit_(unit), arguments_(std::move(arguments)) {}

    // Reads the stored value and draws nothing, so several reads between two steps see the same
    // number.
    const Expr* EvaluateDouble() const override {
        return IsIndexed(arguments_, unit_) ? GeneratorGenerator::EvaluateDouble(c_, *arguments_, unit_)
                                            : GeneratorGenerator::EvaluateDouble(c_, unit_);
    }
    // Integer and boolean reads convert the stored real value, whatever the distribution, so all
    // three reads agree on one draw.
    const Expr* EvaluateInteger() const override {
        return Evaluators::ScalarConvert::ToInteger(c_.Arena(), EvaluateDouble());
    }
    const Expr* EvaluateBoolean() const override {
        return Evaluators::ScalarConvert::ToBoolean(c_.Arena(), EvaluateDouble());
    }
    const Expr* EvaluateRandomizer() const override {
        return IsIndexed(arguments_, unit_) ? GeneratorGenerator::EvaluateRandomizer(c_, *arguments_, unit_)
                                            : GeneratorGenerator::EvaluateRandomizer(c_, unit_);
    }

private:
    CodeContext& c_;
    const CompUnit& unit_;
    HeldIndexArguments arguments_;
};

// The evaluator of the block form: a fresh draw wherever it is read, at the unit's own position.
template <typename D>
class DrawEvaluator final : public ScalarEvaluator, public Evaluators::RandomEvaluator {
public:
    using Adapter = RandomAdapter<D, GeneratorBlockGenerator::Adapter>;

    // The parameters are copied into the evaluator. Each adapter below only refers to that copy,
    // which is why it is made for a single call.
    DrawEvaluator(CodeContext& c, const CompUnit& unit, const std::array<CompTermPtr, D::Arity>& parameters,
                  HeldIndexArguments arguments)
        : c_(c), unit_(unit), parameters_(parameters), arguments_(std::move(arguments)) {}

    // Two evaluations put two separate draws into the generated code, which may give different
    // numbers. The index arguments have no effect on the value; only the randomizer read uses
    // them.
    const Expr* EvaluateDouble() const override {
        return GeneratorBlockGenerator::EvaluateDouble(c_, unit_, Adapter(c_, unit_, parameters_));
    }
    const Expr* EvaluateInteger() const override {
        return GeneratorBlockGenerator::EvaluateInteger(c_, unit_, Adapter(c_, unit_, parameters_));
    }
    const Expr* EvaluateBoolean() const override {
        return GeneratorBlockGenerator::EvaluateBoolean(c_, unit_, Adapter(c_, unit_, parameters_));
    }
    const Expr* EvaluateRandomizer() const override {
        return IsIndexed(arguments_, unit_) ? GeneratorBlockGenerator::EvaluateRandomizer(c_, *arguments_, unit_)
                                            : GeneratorBlockGenerator::EvaluateRandomizer(c_, unit_);
    }

private:
    CodeContext& c_;
    const CompUnit& unit_;
    std::array<CompTermPtr, D::Arity> parameters_;
    HeldIndexArguments arguments_;
};

// The form is settled while compiling. Only the block evaluator needs the parameters, as the
// stored one reads a field that the emitter fills.
template <typename D, RandomForm F>
CompEvaluatorPtr MakeEvaluator(CodeContext& c, const Exprs::RandomExprT<D, F>& expr, HeldIndexArguments arguments) {
    const CompUnit& unit = UnitOf(expr.Unit());
    if constexpr (F == RandomForm::Block)
        return std::make_shared<DrawEvaluator<D>>(c, unit, expr.Args(), std::move(arguments));
    else
        return std::make_shared<StoredEvaluator>(c, unit, std::move(arguments));
}

// Must select on the same form as EmitterOf, because each emitter accepts only its own Adapter
// base.
template <typename D, RandomForm F>
using AdapterOf = RandomAdapter<D, std::conditional_t<F == RandomForm::Block, GeneratorBlockGenerator::Adapter,
                                                      GeneratorGenerator::Adapter>>;
template <RandomForm F>
using EmitterOf = std::conditional_t<F == RandomForm::Block, GeneratorBlockGenerator, GeneratorGenerator>;

}  // namespace

template <typename D, RandomForm F>
CompEvaluatorPtr RandomExprCode<D, F>::GetEvaluator(CodeContext& c, const X& expr) {
    // No value here means that no index was given, which differs from an empty list of arguments.
    return MakeEvaluator(c, expr, std::nullopt);
}

template <typename D, RandomForm F>
CompEvaluatorPtr RandomExprCode<D, F>::GetEvaluator(CodeContext& c, const X& expr, IndexArguments arguments) {
    // Copied because the evaluator can live longer than the caller's list.
    return MakeEvaluator(c, expr, std::vector<const Expr*>(arguments.begin(), arguments.end()));
}

template <typename D, RandomForm F>
void RandomExprCode<D, F>::AddDeclaratorTo(CodeContext& c, const X& expr, MemberList& members, CompMethod method) {
    const CompUnit& unit = UnitOf(expr.Unit());
    // The adapter is a temporary that ends with this statement, so an emitter must not keep a
    // reference to it.
    EmitterOf<F>::AddDeclaratorTo(c, members, method, unit, AdapterOf<D, F>(c, unit, expr.Args()));
}

template <typename D, RandomForm F>
void RandomExprCode<D, F>::AddInitiatorTo(CodeContext& c, const X& expr, StatementList& statements,
                                          CompMethod method) {
    const CompUnit& unit = UnitOf(expr.Unit());
    EmitterOf<F>::AddInitiatorTo(c, statements, method, unit, AdapterOf<D, F>(c, unit, expr.Args()));
}

template <typename D, RandomForm F>
void RandomExprCode<D, F>::AddIteratorTo(CodeContext& c, const X& expr, StatementList& statements,
                                         CompMethod method, std::int32_t phase) {
    // Leaves before the unit is looked up, so the phase and a missing unit go unnoticed for this
    // form.
    if constexpr (F == RandomForm::Param) return;  // drawn once per run
    const CompUnit& unit = UnitOf(expr.Unit());
    EmitterOf<F>::AddIteratorTo(c, statements, method, phase, unit, AdapterOf<D, F>(c, unit, expr.Args()));
}

template <typename D, RandomForm F>
void RandomExprCode<D, F>::AddCorrectorTo(CodeContext& c, const X& expr, StatementList& statements,
                                          CompMethod method) {
    // The parameter form returns quietly, while for the other two forms the emitter's corrector
    // throws and does not return.
    if constexpr (F == RandomForm::Param) return;
    EmitterOf<F>::AddCorrectorTo(c, statements, method, UnitOf(expr.Unit()));
}

template <typename D, RandomForm F>
void RandomExprCode<D, F>::AddValidatorTo(CodeContext& c, const X& expr, StatementList& statements,
                                          CompMethod method) {
    // Runs for all three forms, the parameter form included, and needs no adapter.
    EmitterOf<F>::InnerValidator(c, statements, method, UnitOf(expr.Unit()));
}

// The template bodies are visible only in this file, so every combination in use must be
// instantiated here. A distribution added to the family list also needs a branch in RuntimeClass
// and in NextDraw, or their assertions stop the build.
#define TARNWELL_LANG_RANDOM_CODE_DEFINE(Base, ...)                                                         \
    template const Expr* NextDraw<Distributions::Base>(CodeContext&, const CompUnit&,                       \
                                                       const std::array<CompTermPtr, Distributions::Base::Arity>&); \
    template class RandomAdapter<Distributions::Base, GeneratorGenerator::Adapter>;                         \
    template class RandomAdapter<Distributions::Base, GeneratorBlockGenerator::Adapter>;                    \
    template struct RandomExprCode<Distributions::Base, RandomForm::Plain>;                                 \
    template struct RandomExprCode<Distributions::Base, RandomForm::Param>;                                 \
    template struct RandomExprCode<Distributions::Base, RandomForm::Block>;
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_CODE_DEFINE)
#undef TARNWELL_LANG_RANDOM_CODE_DEFINE

}  // namespace Tarnwell::Lang::Computations::Generators
