/*
 * Checks the eight random distributions in their four forms: plain, once per run, per transact in
 * a block, and as a stream. ForEachDistribution calls a generic lambda for each distribution type,
 * and the tests that need expected texts count a row of kTexts along with it. The fixture offers
 * the places where a draw can stand: an ordinary unit, a unit of a transact space, and a unit in a
 * space below that. A permitted draw resolves to a reference to a hidden unit, which Target
 * unwraps so that the drawing unit's name, level and text can be checked.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "TermTesting.h"
#include "equation-language/computations/exprs/random/RandomExprs.h"
#include "equation-language/computations/exprs/streams/StreamExprs.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/TransactSpace.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/levels/FiniteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/levels/IterantTerm.h"
#include "equation-language/computations/terms/levels/ParamTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

using AllDistributions = std::tuple<Distributions::Random, Distributions::RandomInt, Distributions::Triangular,
                                    Distributions::Normal, Distributions::Exponential, Distributions::Erlang,
                                    Distributions::Poisson, Distributions::Binomial>;

// f<D>() for every distribution, in the order of the table.
template <typename F>
void ForEachDistribution(F f) {
    // The tuple is built only for its types. The fold over the comma calls f from left to right,
    // and callers rely on that order when they step through kTexts.
    std::apply([&](auto... d) { (f(d), ...); }, AllDistributions{});
}

// The parameters 1, 2, 3 cut to D's count.
template <typename D>
std::array<CompTermPtr, D::Arity> Params() {
    std::array<CompTermPtr, D::Arity> a;
    for (std::size_t i = 0; i < D::Arity; ++i) a[i] = IntegerTerm::Make(static_cast<std::int32_t>(i + 1));
    return a;
}

template <typename D, RandomForm F>
CompTermPtr Term() {
    return RandomTermT<D, F>::Make(Params<D>());
}

// The word, then the texts of the terms and of the raw expressions, in the forms' order.
struct Texts {
    const char* word;
    // Index 0 is the plain form, 1 Param, 2 Block and 3 Stream; the arrays in the text test are
    // filled in the same order.
    const char* terms[4];
    const char* exprs[4];
};

// The rows follow the order of AllDistributions. A new distribution needs its row at the same
// place, or the step through the table meets a wrong row or runs past the end. The plain
// expressions put a blank before the bracket in every row; the plain terms do so just for random,
// normal, poisson and binomial.
const Texts kTexts[] = {
    {"random", {"random (1, 2)", "randomParam(1, 2)", "random(1, 2)", "Stream.random(1, 2)"},
     {"random (1, 2)", "randomParam(1, 2)", "random(1, 2)", "Stream.random(1, 2)"}},
    {"randomInt", {"randomInt(1, 2)", "randomIntParam(1, 2)", "randomInt(1, 2)", "Stream.randomInt(1, 2)"},
     {"randomInt (1, 2)", "randomIntParam(1, 2)", "randomInt(1, 2)", "Stream.randomInt(1, 2)"}},
    {"triangular", {"triangular(1, 2, 3)", "triangularParam(1, 2, 3)", "triangular(1, 2, 3)", "Stream.triangular(1, 2, 3)"},
     {"triangular (1, 2, 3)", "triangularParam(1, 2, 3)", "triangular(1, 2, 3)", "Stream.triangular(1, 2, 3)"}},
    {"normal", {"normal (1, 2)", "normalParam(1, 2)", "normal(1, 2)", "Stream.normal(1, 2)"},
     {"normal (1, 2)", "normalParam(1, 2)", "normal(1, 2)", "Stream.normal(1, 2)"}},
    {"exponential", {"exponential(1)", "exponentialParam(1)", "exponential(1)", "Stream.exponential(1)"},
     {"exponential (1)", "exponentialParam(1)", "exponential(1)", "Stream.exponential(1)"}},
    {"erlang", {"erlang(1, 2)", "erlangParam(1, 2)", "erlang(1, 2)", "Stream.erlang(1, 2)"},
     {"erlang (1, 2)", "erlangParam(1, 2)", "erlang(1, 2)", "Stream.erlang(1, 2)"}},
    {"poisson", {"poisson (1)", "poissonParam(1)", "poisson(1)", "Stream.poisson(1)"},
     {"poisson (1)", "poissonParam(1)", "poisson(1)", "Stream.poisson(1)"}},
    {"binomial", {"binomial (1, 2)", "binomialParam(1, 2)", "binomial(1, 2)", "Stream.binomial(1, 2)"},
     {"binomial (1, 2)", "binomialParam(1, 2)", "binomial(1, 2)", "Stream.binomial(1, 2)"}},
};

TEST(RandomTermTest, TextsOfTheThirtyTwoTermsAndExpressions) {
    std::size_t row = 0;
    ForEachDistribution([&]<typename D>(D) {
        const Texts& t = kTexts[row++];
        SCOPED_TRACE(t.word);
        // Guards the pairing of type and row: if the two orders drift apart, this fails on the
        // name.
        EXPECT_EQ(D::Word, t.word);
        const CompTermPtr terms[] = {Term<D, RandomForm::Plain>(), Term<D, RandomForm::Param>(),
                                     Term<D, RandomForm::Block>(), Term<D, RandomForm::Stream>()};
        const CompExprPtr exprs[] = {Exprs::RandomExprT<D, RandomForm::Plain>::Make(nullptr, Params<D>()),
                                     Exprs::RandomExprT<D, RandomForm::Param>::Make(nullptr, Params<D>()),
                                     Exprs::RandomExprT<D, RandomForm::Block>::Make(nullptr, Params<D>()),
                                     Exprs::RandomExprT<D, RandomForm::Stream>::Make(nullptr, Params<D>())};
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(terms[f]->ToString(), t.terms[f]);
            EXPECT_EQ(exprs[f]->ToString(), t.exprs[f]);
        }
    });
}

struct RandomFixture : ::testing::Test {
    // Has to stay the first member: the others are initialised from it in the order of their
    // declaration, and block and nested need transact as well.
    TermSystem t;
    CompUnit& x = t.Unit("x");
    Spaces::TransactSpace* transact = t.system->MakeSpace<Spaces::TransactSpace>(t.RootSpace(), "(advance-block-x)");
    CompUnit& block = Hidden(*transact);
    // Lies one space deeper than block, so that a draw here is inside a block computation but not
    // on its top level.
    CompUnit& nested = Hidden(*t.system->MakeSpace<Spaces::AppendantSpace>(*transact, "(transact-barrier-x)"));

    static CompUnit& Hidden(CompSubSpace& space) {
        CompUnit& u = *space.HiddenUnits().Allocate("(value)");
        u.SetCounter(1);
        return u;
    }
    // The cast is unchecked, so the term must be a ReferenceTerm; one that resolved to an error
    // message may not be passed. The result refers to the unit and not to the term, so a temporary
    // term may go out of scope.
    static CompUnit& Target(const CompTermPtr& resolved) {
        return static_cast<const ReferenceTerm&>(*resolved).Unit();
    }
};

TEST_F(RandomFixture, APlainDrawIsIterantInAnOrdinaryUnitAndPerTransactInABlock) {
    std::size_t row = 0;
    ForEachDistribution([&]<typename D>(D) {
        const Texts& texts = kTexts[row++];
        SCOPED_TRACE(std::string(D::Word));
        // Read before the term is set, since the expansion takes this number: with n = 4 the
        // drawing unit is (iterant-4).(value).
        std::int64_t n = IterantTerm::Expansion().Counter();
        CompUnit& drawer = Target(TermSystem::Set(x, Term<D, RandomForm::Plain>()));
        EXPECT_EQ(drawer.ToString(), Numbered("(iterant-", n) + ".(value)");
        EXPECT_EQ(drawer.Level(), CompLevel::Iterant);
        EXPECT_EQ(drawer.Signal(), (CompSignal{CompType::DiscreteScalar(), CompDimension::Undefined()}));
        // The extra brackets keep the macro from taking the comma between the template arguments
        // for one between its own.
        EXPECT_NE((dynamic_cast<const Exprs::RandomExprT<D, RandomForm::Plain>*>(drawer.Resolvent().get())), nullptr);

        // In a block computation the same term draws per transact, numbered by the shared counter.
        std::int64_t k = GeneratorBlockTerm::TakeNumber() + 1;
        // Asking for a number uses it up, so the unit gets the one after it: if TakeNumber gave 7,
        // k is 8 and the unit is (generator-block-8). The name has no (value) part because the
        // unit stands directly in the transact space.
        CompUnit& perTransact = Target(TermSystem::Set(block, Term<D, RandomForm::Plain>()));
        EXPECT_EQ(perTransact.ToString(), "(advance-block-x)." + Numbered("(generator-block-", k));
        EXPECT_EQ(perTransact.Space(), transact);
        EXPECT_EQ(perTransact.Level(), CompLevel::Iterant);
        // The term was given in its plain form and became the Block form through its place alone,
        // hence index 2 in both text arrays.
        EXPECT_EQ(perTransact.Resolvent()->ToString(), texts.exprs[2]);
        EXPECT_NE((dynamic_cast<const Exprs::RandomExprT<D, RandomForm::Block>*>(perTransact.Resolvent().get())), nullptr);
        EXPECT_EQ(perTransact.Resolvent()->ToTerm()->ToString(), texts.terms[2]);

        // Below a block, the draw is an error of the formula, not an exception.
        CompTermPtr below = TermSystem::Set(nested, Term<D, RandomForm::Plain>());
        EXPECT_EQ(below->ToString(), "errorMessage(\"The " + std::string(D::Word) +
                                         " function can be used only on the top level of block computations\")");
        EXPECT_EQ(nested.Signal(), CompSignal::Error());
    });
}

TEST_F(RandomFixture, TheInitialValueIsTheFirstDrawOfTheSameUnit) {
    CompUnit& drawer = Target(TermSystem::Set(x, RandomTerm::Make(IntegerTerm::Make(0), IntegerTerm::Make(1))));
    // Before the initial unit exists the draw is named by its own unit.
    EXPECT_EQ(drawer.Resolvent()->ToString(), "random:" + std::to_string(drawer.Number()) + " (0, 1)");
    // Asking for the initial unit makes it, and from then on both units print its number. If the
    // drawing unit is number 12 and the initial one 13, the draw's text changes from random:12 (0,
    // 1) to random:13 (0, 1).
    CompUnit& initial = *drawer.Initial();
    std::string n = std::to_string(initial.Number());
    EXPECT_EQ(drawer.Resolvent()->ToString(), "random:" + n + " (0, 1)");
    EXPECT_EQ(initial.Resolvent()->ToString(), "init (random:" + n + " (0, 1))");
    // The initial unit shows the drawing unit's start value instead of drawing again.
    EXPECT_NE(dynamic_cast<const Exprs::GeneratorExpr*>(initial.Resolvent().get()), nullptr);
    // The term that a draw stands for follows the level of its unit: FiniteTerm on the initial
    // unit, IterantTerm on the iterant one.
    EXPECT_NE(dynamic_cast<const FiniteTerm*>(initial.Resolvent()->ToTerm().get()), nullptr);
    EXPECT_NE(dynamic_cast<const IterantTerm*>(drawer.Resolvent()->ToTerm().get()), nullptr);
    // A raw draw, or one on a unit of another level, stands for no term.
    EXPECT_THROW(Exprs::RandomExpr::Make(nullptr, {IntegerTerm::Make(0), IntegerTerm::Make(1)})->ToTerm(), InvalidOperationException);
    EXPECT_THROW(Exprs::RandomExpr::Make(&x, {IntegerTerm::Make(0), IntegerTerm::Make(1)})->ToTerm(), InvalidOperationException);

    // The initial form of a plain draw is fixed at the start of the run.
    std::int64_t f = FiniteTerm::Expansion().Counter();
    CompUnit& y = t.Unit("y");
    // Taking init of a draw expands through FiniteTerm, so the hidden unit is numbered by that
    // class's counter and not by IterantTerm's.
    CompUnit& start = Target(TermSystem::Set(y, InitTerm::Make(RandomTerm::Make(IntegerTerm::Make(0), IntegerTerm::Make(1)))));
    EXPECT_EQ(start.ToString(), Numbered("(finite-", f) + ".(value)");
    EXPECT_EQ(start.Resolvent()->ToString(),
              "reference (" + Numbered("(finite-", f) + ".(value).(init), init (random (0, 1)))");
    // The raw text above has no number after the word because that draw is tied to no unit;
    // resolved on the initial unit, it carries that unit's number.
    EXPECT_EQ(start.Initial()->Resolvent()->ToString(), "init (random:" + std::to_string(start.Initial()->Number()) + " (0, 1))");
}

TEST_F(RandomFixture, AParameterIsDrawnOncePerRun) {
    std::int64_t n = ParamTerm::Expansion().Counter();
    CompUnit& drawer = Target(TermSystem::Set(x, RandomParamTerm::Make(IntegerTerm::Make(0), IntegerTerm::Make(1))));
    EXPECT_EQ(drawer.ToString(), Numbered("(param-", n) + ".(value)");
    // An ASSERT, as the next line dereferences the field. The field is read directly because
    // Initial() would make the unit if the expansion had not.
    ASSERT_NE(drawer.InitialField(), nullptr);
    EXPECT_EQ(drawer.InitialField()->Level(), CompLevel::Parameter);
    EXPECT_EQ(drawer.Resolvent()->ToString(), "randomParam(0, 1)");
    EXPECT_NE(dynamic_cast<const ParamTerm*>(drawer.Resolvent()->ToTerm().get()), nullptr);
    EXPECT_THROW(Exprs::RandomParamExpr::Make(nullptr, {IntegerTerm::Make(0), IntegerTerm::Make(1)})->ToTerm(),
                 InvalidOperationException);
    // The initial value reads the same hidden structure's kind of unit.
    UnlockScope open(x);
    // Resolved by hand on the same x, this is a second expansion: the first took n, so the unit
    // named here has n + 1.
    EXPECT_EQ(InitTerm::Make(RandomParamTerm::Make(IntegerTerm::Make(0), IntegerTerm::Make(1)))->GetResolvent(x)->ToString(),
              Numbered("(param-", n + 1) + ".(value)");
}

TEST_F(RandomFixture, StreamsStartEmptyAndEachHasItsOwnSpace) {
    std::size_t row = 0;
    ForEachDistribution([&]<typename D>(D) {
        const Texts& texts = kTexts[row++];
        SCOPED_TRACE(std::string(D::Word));
        // The counter is read anew for each distribution, from the class that names its streams.
        // The two streams on x and y take n and n + 1, so equal formulas do not share a unit.
        auto& cls = RandomTermT<D, RandomForm::Stream>::Expansion();
        std::int64_t n = cls.Counter();
        CompUnit& a = Target(TermSystem::Set(x, Term<D, RandomForm::Stream>()));
        CompUnit& b = Target(TermSystem::Set(t.Unit("y"), Term<D, RandomForm::Stream>()));
        EXPECT_EQ(a.ToString(), Numbered(D::StreamPrefix, n) + ".(value)");
        EXPECT_EQ(b.ToString(), Numbered(D::StreamPrefix, n + 1) + ".(value)");
        EXPECT_NE(dynamic_cast<Spaces::DependentSpace*>(a.Space()), nullptr);
        EXPECT_EQ(a.Level(), CompLevel::Iterant);
        EXPECT_EQ(a.Signal(), (CompSignal{CompType::GenericStream(), CompDimension::Undefined()}));
        CompUnit& initial = *a.Initial();
        EXPECT_EQ(initial.Resolvent()->ToString(), "Stream.empty");
        EXPECT_EQ(initial.Resolvent()->ToTerm()->ToString(), "Stream.empty");
        EXPECT_EQ(a.Resolvent()->ToTerm()->ToString(), texts.terms[3]);
        // The stream's own initial form is the empty stream's expansion.
        std::int64_t e = EmptyStreamTerm::Expansion().Counter();
        // Lasts for this one call of the lambda, so it is gone before the next distribution sets a
        // new formula on x.
        UnlockScope open(x);
        CompTermPtr start = Term<D, RandomForm::Stream>()->GetInitial(x);
        // The name carries the prefix and number of the empty stream and not those of the
        // distribution, which shows that nothing is drawn for the start.
        EXPECT_EQ(start->ToString(), Numbered("(empty-stream-", e) + ".(value)");
    });
}

TEST_F(RandomFixture, EveryParameterMustBeAScalar) {
    // A stream is no scalar; integers count as scalars, and every draw is a discrete double.
    CompUnit& s = t.Unit("s");
    TermSystem::Set(s, CompTerm::EmptyStream());
    // The error cases below mean something only if s really is a stream, so the test stops here if
    // it is not.
    ASSERT_TRUE(CompType::IsStream(s.Signal().Type.get()));
    CompTermPtr stream = ReferenceTerm::Make(s);
    CompTermPtr one = IntegerTerm::Make(1);
    // The stream form reports a wrong parameter with this signal, an error type with an undefined
    // dimension; the plain, Param and Block forms below are compared with CompSignal::Error().
    const CompSignal errorType{Types::InstructionType::Error(), CompDimension::Undefined()};
    EXPECT_EQ(Exprs::NormalExpr::Make(nullptr, {one, stream})->GetSignal(), CompSignal::Error());
    EXPECT_EQ(Exprs::ExponentialParamExpr::Make(nullptr, {stream})->GetSignal(), CompSignal::Error());
    EXPECT_EQ(Exprs::BinomialBlockExpr::Make(nullptr, {stream, one})->GetSignal(), CompSignal::Error());
    EXPECT_EQ(Exprs::PoissonStreamExpr::Make(nullptr, {stream})->GetSignal(), errorType);
    EXPECT_EQ(Exprs::TriangularExpr::Make(nullptr, {one, one, one})->GetSignal(),
              (CompSignal{CompType::DiscreteScalar(), CompDimension::Undefined()}));
    EXPECT_EQ(Exprs::PoissonStreamExpr::Make(nullptr, {one})->GetSignal(),
              (CompSignal{CompType::GenericStream(), CompDimension::Undefined()}));
    // Through the graph: the draw's unit is ill-typed, and so nothing reads it as a value.
    EXPECT_EQ(Target(TermSystem::Set(x, NormalTerm::Make(one, stream))).Signal(), CompSignal::Error());
    EXPECT_FALSE(x.IsResolved());
    // A proper formula on the same x makes it well-typed again. Even randomInt gives a discrete
    // scalar and not a discrete integer.
    EXPECT_EQ(Target(TermSystem::Set(x, RandomIntTerm::Make(one, IntegerTerm::Make(6)))).Signal().Type,
              CompType::DiscreteScalar());
    EXPECT_EQ(x.Signal().Type, CompType::DiscreteScalar());
    EXPECT_EQ(Target(TermSystem::Set(block, BinomialTerm::Make(stream, one))).Signal(), CompSignal::Error());
}

TEST_F(RandomFixture, APerTransactDrawOutsideATransactSpaceIsRefused) {
    UnlockScope openX(x);
    UnlockScope openBlock(block);
    // Here x stands outside the transact space, so the Block form throws for its value and for its
    // initial form alike. A plain draw would not fail, since it takes the iterant form on such a
    // unit.
    EXPECT_THROW(ExponentialBlockTerm::Make(IntegerTerm::Make(2))->GetResolvent(x), InvalidOperationException);
    EXPECT_THROW(ExponentialBlockTerm::Make(IntegerTerm::Make(2))->GetInitial(x), InvalidOperationException);
    // The expression guards the same invariant in every build.
    EXPECT_THROW(Exprs::ExponentialBlockExpr::Make(nullptr, {IntegerTerm::Make(2)})->GetResolvent(x), InvalidOperationException);
    // Inside a transact space the initial form refers to a unit that draws once.
    CompTermPtr initial = ExponentialBlockTerm::Make(IntegerTerm::Make(2))->GetInitial(block);
    CompUnit& drawer = Target(initial);
    EXPECT_EQ(drawer.Space(), transact);
    // This unit reads its own initial unit, so the value is drawn there and then held. The
    // reference's text keeps init around the draw, while the initial unit's resolved text shows
    // the draw alone.
    EXPECT_EQ(drawer.Resolvent()->ToString(), "reference (" + drawer.ToString() + ".(init), init (exponential(2)))");
    EXPECT_EQ(drawer.Initial()->Resolvent()->ToString(), "exponential(2)");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
