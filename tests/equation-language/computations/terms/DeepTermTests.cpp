/*
 * Gives a unit terms wrapped a thousand levels deep, in four shapes, and expects each to resolve
 * to a discrete integer, to print, and to go without leftovers. Nest builds the chains, and the
 * test puts each into a system of its own, so that one shape's hidden units cannot disturb
 * another's count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TermTesting.h"
#include "equation-language/computations/terms/blocks/DoActionTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

// The parser admits equations nested 1,000 deep; their terms resolve, expand, print and go.
constexpr int Depth = 1000;

CompTermPtr Nest(const std::function<CompTermPtr(CompTermPtr)>& wrap) {
    CompTermPtr t = IntegerTerm::Make(1);
    // The chain built so far moves into the next wrapper, so the literal 1 ends up innermost. For
    // sums the first two passes give sum (1, 1) and sum (sum (1, 1), 1).
    for (int k = 0; k < Depth; ++k) t = wrap(std::move(t));
    return t;
}

TEST(DeepTermTest, TermsNestedAsDeepAsTheParserAllowsResolve) {
    struct Case {
        const char* label;
        CompTermPtr term;
    };
    const Case cases[] = {
        {"sums", Nest([](CompTermPtr t) { return NumericPolyTerm::Make(3, {std::move(t), IntegerTerm::Make(1)}); })},
        {"additions", Nest([](CompTermPtr t) { return NumericDiTerm::Make(std::move(t), IntegerTerm::Make(1), 0); })},
        {"constants", Nest([](CompTermPtr t) { return ConstantTerm::Make(std::move(t)); })},
        {"initial sums", InitTerm::Make(Nest([](CompTermPtr t) { return NumericPolyTerm::Make(0, {std::move(t)}); }))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TermSystem t;
        CompUnit& x = t.Unit("x");
        std::int32_t before = t.system->Units().Count();
        TermSystem::Set(x, c.term);
        EXPECT_TRUE(x.IsResolved());
        EXPECT_EQ(x.Signal().Type, CompType::DiscreteInteger());
        EXPECT_FALSE(x.Resolvent()->ToString().empty());
        // Without a formula x reads nothing, so the forced collection must bring the count back to
        // the figure taken when x existed but had no term yet.
        x.SetRawExpr(nullptr);
        t.system->ForceGC();
        EXPECT_EQ(t.system->Units().Count(), before);
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
