/*
 * Covers table terms from their raw points to their use as functions. FromXY sorts the points and
 * derives a slope for each, and assigning the table to a unit creates a hidden (value) unit that
 * holds it. Lambda terms then apply such a unit to arguments, and the resulting type depends on
 * the function and on each argument. The tests also fix the printed forms, full and shortened, and
 * the form a table takes under init.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "../terms/TermTesting.h"
#include "equation-language/computations/exprs/tables/TableExpr.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/tables/TableFuncTerm.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/computations/terms/variables/TimeTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
using V = std::vector<double>;

TEST(TableTermTest, FromXYSortsStablyAndComputesSlopesOnCopies) {
    const V x{3, 1, 2};
    const V y{30, 10, 20};
    auto t = TableTerm::FromXY(x, y);
    EXPECT_EQ(t->X(), (V{1, 2, 3}));
    EXPECT_EQ(t->Y(), (V{10, 20, 30}));
    // Each slope belongs to the segment that starts at its point: (20 - 10) / (2 - 1) = 10, then
    // (30 - 20) / (3 - 2) = 10. The last point starts no segment and gets 0.
    EXPECT_EQ(t->K(), (V{10, 10, 0}));
    EXPECT_EQ(x, (V{3, 1, 2}));
    EXPECT_EQ(y, (V{30, 10, 20}));

    // Equal x keep their input order and get the slope 0 between them.
    auto equal = TableTerm::FromXY({2, 1, 1}, {5, 7, 9});
    EXPECT_EQ(equal->X(), (V{1, 1, 2}));
    EXPECT_EQ(equal->Y(), (V{7, 9, 5}));
    // The two points at x = 1 would divide by zero, so their slope is set to 0. The next is (5 -
    // 9) / (2 - 1) = -4, and the last point gets 0 as usual.
    EXPECT_EQ(equal->K(), (V{0, -4, 0}));

    auto empty = TableTerm::FromXY({}, {});
    EXPECT_TRUE(empty->K().empty());
    try {
        TableTerm::FromXY({1, 2}, {1});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Vectors x and y must be of the same size");
    }
}

TEST(TableTermTest, TextsInFullAndShort) {
    EXPECT_EQ(TableTerm::FromXY({0, 2.5}, {1, -1})->ToString(), "table ((0, 1), (2.5, -1))");
    EXPECT_EQ(TableTerm::ToString({}, {}), "table ()");
    EXPECT_EQ(TableTerm::ToString({}, {}, 64), "table ()");
    V x, y;
    for (int i = 1; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(i * 0.5);
    }
    // The limit counts the last point too: 3 leaves the first two, the dots and the tenth.
    EXPECT_EQ(TableTerm::ToString(x, y, 3), "table ((1, 0.5), (2, 1), ..., (10, 5))");
    // A limit of 0 or below means no limit, and one that reaches the number of points, here 10 or
    // 11, has nothing to cut.
    for (int count : {0, 10, 11, -1}) EXPECT_EQ(TableTerm::ToString(x, y, count), TableTerm::ToString(x, y));
    EXPECT_EQ(TableFuncTerm::Make(TableTerm::FromXY({0}, {1}))->ToString(), "step (table ((0, 1)))");
    // Make accepts the code 1; it is printing the term that throws.
    EXPECT_THROW(TableFuncTerm::Make(TableTerm::FromXY({0}, {1}), 1)->ToString(), InvalidOperationException);
    EXPECT_EQ(LambdaTerm::Make(VariableTerm::Make("f"), {IntegerTerm::Make(1), VariableTerm::Make("a")})->ToString(),
              "f (1, a)");
}

TEST(TableTermTest, ATableIsAHiddenFunctionValueTheSameAtTheStart) {
    TermSystem t;
    CompUnit& f = t.Unit("f");
    auto table = TableTerm::FromXY({0, 1}, {0, 10});
    const std::int64_t n = TableTerm::Expansion().Counter();
    EXPECT_EQ(TermSystem::Set(f, table)->ToString(), Numbered("(table-", n) + ".(value)");
    CompUnit& value = *f.Inputs().ToVector().front();
    const auto& e = dynamic_cast<const Exprs::TableExpr&>(*value.Resolvent());
    EXPECT_EQ(e.Unit(), &value);
    // Compares addresses: the expression keeps the assigned term itself and not a copy, which is
    // why ToTerm can hand back the same pointer below.
    EXPECT_EQ(&e.Term(), table.get());
    EXPECT_EQ(e.Slopes(), (V{10, 0}));
    EXPECT_EQ(e.ToString(), "table ((0, 0), (1, 10))");
    EXPECT_EQ(e.ToTerm(), table);
    EXPECT_EQ(value.Signal().Type, CompType::Table());
    // Resolving an already resolved table for its own unit gives back the same object.
    EXPECT_EQ(e.GetResolvent(value), value.Resolvent());
    EXPECT_EQ(value.Initial()->Resolvent()->ToString(), "init (table ((0, 0), (1, 10)))");
    EXPECT_EQ(TableTerm::Expansion().Counter(), n + 1);
}

// table (x) is a double, discrete only when every argument is; a stepwise table is a function too.
TEST(TableTermTest, ApplicationTyping) {
    TermSystem t;
    TermSystem::Set(t.Unit("f"), TableTerm::FromXY({0, 1}, {0, 10}));
    TermSystem::Set(t.Unit("g"), TableFuncTerm::Make(VariableTerm::Make("f")));
    TermSystem::Set(t.Unit("q"), CreateQueueTerm::Make());
    EXPECT_EQ(t.Unit("g").Signal().Type, CompType::Function());
    TermSystem::Set(t.Unit("n"), DoubleTerm::Make(1));
    // f is a table, g its stepwise form, n a number and q a queue. With no arguments nothing is
    // continuous, so the result counts as discrete; with two, the continuous time alone makes it a
    // plain scalar. The stepwise g yields a discrete result even for 0.5. Applying a number,
    // passing a queue or stepping a number gives the error type.
    const struct {
        const char* label;
        CompTermPtr term;
        CompTypePtr type;
    } cases[] = {
        {"discrete", LambdaTerm::Make(VariableTerm::Make("f"), {IntegerTerm::Make(1)}), CompType::DiscreteScalar()},
        {"continuous", LambdaTerm::Make(VariableTerm::Make("f"), {TimeTerm::Make()}), CompType::Scalar()},
        {"stepwise", LambdaTerm::Make(VariableTerm::Make("g"), {DoubleTerm::Make(0.5)}), CompType::DiscreteScalar()},
        {"no argument", LambdaTerm::Make(VariableTerm::Make("f"), {}), CompType::DiscreteScalar()},
        {"two arguments", LambdaTerm::Make(VariableTerm::Make("f"), {TimeTerm::Make(), IntegerTerm::Make(1)}),
         CompType::Scalar()},
        {"not a function", LambdaTerm::Make(VariableTerm::Make("n"), {IntegerTerm::Make(1)}),
         Types::InstructionType::Error()},
        {"queue argument", LambdaTerm::Make(VariableTerm::Make("f"), {VariableTerm::Make("q")}),
         Types::InstructionType::Error()},
        {"step of a number", TableFuncTerm::Make(VariableTerm::Make("n")), Types::InstructionType::Error()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The same x is assigned again for each case, since the system and the units f, g, n and q
        // are shared by the whole loop.
        CompUnit& x = t.Unit("x");
        TermSystem::Set(x, c.term);
        EXPECT_EQ(x.Resolvent()->GetSignal().Type, c.type);
    }
    // The initial form applies the function's initial form to the arguments' initial forms.
    CompUnit& y = t.Unit("y");
    // The init moves inward to both the function and its argument, so the application itself stays
    // in place around two initial units.
    EXPECT_EQ(TermSystem::Set(y, InitTerm::Make(LambdaTerm::Make(VariableTerm::Make("f"), {VariableTerm::Make("n")})))
                  ->ToString(),
              "f.(init) (n.(init))");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
