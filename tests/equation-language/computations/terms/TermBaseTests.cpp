/*
 * Checks the behaviour that terms share before and after they are set on a unit: mapping, wrapping
 * as a result, and asking for a signal or parameter. A term that has not been through a unit
 * throws when asked for either, while an error message already carries the error signal and
 * resolves to itself.
 */
#include <gtest/gtest.h>

#include "TermTesting.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/terms/base/ResultTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

TEST(TermBaseTest, MapCallsTheFunctionOnceWithTheTermAndReturnIgnoresIt) {
    CompTermPtr one = IntegerTerm::Make(1);
    CompTermPtr two = IntegerTerm::Make(2);
    int calls = 0;
    CompTermPtr seen;
    CompTermPtr mapped = one->Map([&](const CompTermPtr& t) {
        ++calls;
        seen = t;
        return two;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, one);
    EXPECT_EQ(mapped, two);
    EXPECT_EQ(one->Return(two), two);
    // The lambda compares pointers. The two terms are distinct objects, so it returns b, which is
    // the second operand; getting two back shows that the receiver is passed first.
    EXPECT_EQ(one->Lift2([](const CompTermPtr& a, const CompTermPtr& b) { return a == b ? a : b; }, two), two);
}

TEST(TermBaseTest, TheResultFormWrapsTheTerm) {
    CompTermPtr x = VariableTerm::Make("x");
    CompTermPtr r = x->ToResultTerm();
    ASSERT_NE(dynamic_cast<const ResultTerm*>(r.get()), nullptr);
    EXPECT_EQ(static_cast<const ResultTerm&>(*r).Term(), x);
    EXPECT_EQ(r->ToString(), "result(x)");
}

TEST(TermBaseTest, APrecompiledTermHasNoSignalOrParameter) {
    for (CompTermPtr t : std::vector<CompTermPtr>{VariableTerm::Make("x"), ConstantTerm::Make(IntegerTerm::Make(1)), TimeTerm::Make(),
                          IntegerTerm::Make(1)->ToResultTerm()}) {
        SCOPED_TRACE(t->ToString());
        // The signal is known only once a unit has resolved the term, so asking earlier is an
        // error and not an undefined signal.
        EXPECT_THROW(t->GetSignal(), InvalidOperationException);
        EXPECT_THROW(t->GetParameter(), InvalidOperationException);
    }
}

TEST(TermBaseTest, AnErrorMessageIsItsOwnFormWithTheErrorSignal) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    CompTermPtr error = ErrorMessageTerm::Make("not here");
    EXPECT_EQ(error->ToString(), "errorMessage(\"not here\")");
    EXPECT_EQ(error->GetSignal(), CompSignal::Error());
    EXPECT_EQ(error->GetParameter(), std::nullopt);
    EXPECT_EQ(TermSystem::Set(x, error), error);
    // The initial unit holds the very same error term, wrapped in a TermExpr. The cast is
    // unchecked and relies on that wrapper.
    EXPECT_EQ(std::static_pointer_cast<const Exprs::TermExpr>(x.Initial()->Resolvent())->Term(), error);
    EXPECT_EQ(x.Signal(), CompSignal::Error());
    EXPECT_FALSE(x.IsResolved());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
