/*
 * Checks how empty-stream and take-stream terms expand when they are set on a unit. Setting such a
 * term puts the stream into a unit of a freshly numbered space, and the term that Set returns is a
 * reference, which Target follows to that unit. The numbers come from counters that outlive a
 * single test, so the tests read Counter() before the Set that uses the number up. The last test
 * builds take expressions directly and looks only at their signals.
 */
#include <gtest/gtest.h>

#include "TermTesting.h"
#include "equation-language/computations/exprs/streams/StreamExprs.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

// The downcast is unchecked, so the argument must be a non-null ReferenceTerm; anything else is
// undefined behaviour.
CompUnit& Target(const CompTermPtr& resolved) { return static_cast<const ReferenceTerm&>(*resolved).Unit(); }

const CompSignal kStream{CompType::GenericStream(), CompDimension::Undefined()};

TEST(StreamTermTest, TheEmptyStreamIsOneSharedTermThatExpandsIntoAnIterantUnit) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    EXPECT_EQ(CompTerm::EmptyStream(), CompTerm::EmptyStream());
    EXPECT_NE(dynamic_cast<const EmptyStreamTerm*>(CompTerm::EmptyStream().get()), nullptr);
    // Must be read before the Set below, which takes this number for its space. The expansion for
    // y further down then gets n + 1.
    std::int64_t n = EmptyStreamTerm::Expansion().Counter();
    CompUnit& empty = Target(TermSystem::Set(x, CompTerm::EmptyStream()));
    EXPECT_EQ(empty.ToString(), Numbered("(empty-stream-", n) + ".(value)");
    EXPECT_EQ(empty.Level(), CompLevel::Iterant);
    EXPECT_EQ(empty.Signal(), kStream);
    EXPECT_EQ(x.Signal(), kStream);
    EXPECT_EQ(empty.Resolvent()->ToString(), "Stream.empty");
    EXPECT_EQ(empty.Resolvent()->ToTerm(), CompTerm::EmptyStream());
    EXPECT_EQ(empty.Initial()->Resolvent()->ToString(), "Stream.empty");
    // Its own initial form is fixed at the start of a run.
    CompUnit& y = t.Unit("y");
    CompUnit& start = Target(TermSystem::Set(y, InitTerm::Make(CompTerm::EmptyStream())));
    EXPECT_EQ(start.ToString(), Numbered("(empty-stream-", n + 1) + ".(value)");
    EXPECT_EQ(start.Resolvent()->ToString(), "reference (" + start.ToString() + ".(init), Stream.empty)");
}

TEST(StreamTermTest, TakingArrivalsKeepsTheSourceTypeAndStartsEmpty) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    std::int64_t n = TakeStreamTerm::Expansion().Counter();
    auto take = TakeStreamTerm::Make(CompTerm::EmptyStream(), ConstantTerm::Make(IntegerTerm::Make(5)));
    EXPECT_EQ(take->ToString(), "Stream.take(Stream.empty, const (5))");
    CompUnit& taken = Target(TermSystem::Set(x, take));
    EXPECT_EQ(taken.ToString(), Numbered("(take-stream-", n) + ".(value)");
    EXPECT_EQ(taken.Level(), CompLevel::Variable);
    EXPECT_EQ(taken.Signal(), kStream);
    EXPECT_TRUE(x.IsResolved());
    // The operands of the take were moved into units of their own, so the expected text is built
    // from the names of those units and not from "Stream.empty" and "const (5)".
    const auto& resolved = static_cast<const Exprs::TakeStreamExpr&>(*taken.Resolvent());
    EXPECT_EQ(resolved.ToString(), "Stream.take(" + Target(resolved.Source()).ToString() + ", " +
                                       Target(resolved.Count()).ToString() + ")");
    EXPECT_EQ(resolved.ToTerm()->ToString(), resolved.ToString());
    // At the start of a run every stream is empty.
    CompUnit& initial = *taken.Initial();
    EXPECT_NE(dynamic_cast<const Exprs::EmptyStreamExpr*>(initial.Resolvent().get()), nullptr);
    EXPECT_EQ(initial.Resolvent()->ToTerm()->ToString(), "Stream.empty");
    // Read afresh at this point, since the expansions above may have moved the counter. The
    // initial form of a take is an empty stream, so y draws from the empty-stream numbers and not
    // from the take-stream ones.
    std::int64_t e = EmptyStreamTerm::Expansion().Counter();
    CompUnit& y = t.Unit("y");
    EXPECT_EQ(Target(TermSystem::Set(y, InitTerm::Make(take))).ToString(), Numbered("(empty-stream-", e) + ".(value)");
}

TEST(StreamTermTest, TakeNeedsAStreamAndAScalarCount) {
    TermSystem t;
    CompUnit& s = t.Unit("s");
    // Gives s a stream expression, so that a reference to s carries the stream signal the checks
    // below need.
    TermSystem::Set(s, ExponentialStreamTerm::Make(ConstantTerm::Make(IntegerTerm::Make(2))));
    CompTermPtr stream = ReferenceTerm::Make(s);
    CompTermPtr five = IntegerTerm::Make(5);
    const CompSignal error{Types::InstructionType::Error(), CompDimension::Undefined()};
    EXPECT_EQ(Exprs::TakeStreamExpr::Make(nullptr, stream, five)->GetSignal(), kStream);
    EXPECT_EQ(Exprs::TakeStreamExpr::Make(nullptr, five, five)->GetSignal(), error);
    EXPECT_EQ(Exprs::TakeStreamExpr::Make(nullptr, stream, stream)->GetSignal(), error);
    // A null source gives the error signal too, instead of a crash or an exception.
    EXPECT_EQ(Exprs::TakeStreamExpr::Make(nullptr, nullptr, five)->GetSignal(), error);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
