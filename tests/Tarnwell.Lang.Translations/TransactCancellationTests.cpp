/*
 * Checks that a cancelled process stops before the next step does any work, for plain elements and
 * for those built by mapping, lifting, indexing, initial values, short-circuiting and
 * conditionals. Elements are entered either already cancelled or after a step that cancels. Each
 * entry must log one cancellation, and the counters shared by the operands must stay at zero.
 */
#include <gtest/gtest.h>

#include "TransactLevelTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

TEST(TransactLevel, EveryStepMakesTheCancellationCheckFirst) {
    Log log;
    int evaluated = 0, mapped = 0, entries = 0, yRuns = 0;
    InBlockRun([&](const SimRun& r) {
        auto counted = Q::Parameter<double>([&](const SimRun&) {
            ++evaluated;
            return 1.0;
        });
        auto param = ParameterTranslation(TranslationItem(counted));
        auto block = AtTransact(TL::FromParameter(counted));
        auto index = AtTransact(TL::FromParameter(Q::Parameter<int>([&](const SimRun&) {
            ++evaluated;
            return 0;
        })));
        auto same = [&](const double& x) {
            ++mapped;
            return x;
        };
        auto y = Sim<BoolComp>([&](const SimRun&) {
            ++yRuns;
            return ConstTranslation(TranslationItem(true));
        });

        // Cancelled just before the transact enters: nothing is evaluated.
        const std::vector<TransactElement<double>> blocks{
            TL::FromConst(1.0),
            TL::FromParameter(counted),
            TL::FromSimulation(Sim<double>::From(counted)),
            TL::FromDynamics(Q::Dynamics<double>::From(counted)),
            BlockOf(C::map(same, block)),
            BlockOf(C::lift2(std::plus<double>(), param, block)),
            BlockOf(C::nths(C::arr(0, std::vector{block}), IntComps{index})),
            BlockOf(C::init(block)),
        };
        for (const auto& b : blocks) Enter(log, r, 1, b, true);
        Enter(log, r, 1, BlockOf(C::liftAnd(AtTransact(TL::FromConst(true)), y).Invoke(r)), true);

        // Cancelled on the way, by the step before: the next step stops the process.
        Enter(log, r, 2, BlockOf(C::map(same, AtTransact(CancellingThen(2.0)))));
        // The index step cancels, so the element it would select must not be entered; entries
        // would count that.
        auto elements = C::arr(0, std::vector{AtTransact(Counted(entries, 1.0))});
        Enter(log, r, 2, BlockOf(C::nths(elements, IntComps{AtTransact(CancellingThen(0))})));
        // A false left operand does not decide "or", so y would run next if the cancellation were
        // not noticed first.
        Enter(log, r, 2, BlockOf(C::liftOr(AtTransact(CancellingThen(false)), y).Invoke(r)));
        // Both branches count into yRuns, so running either one would break the final sum.
        Translation conditional = M::IfThenElse(BooleanTranslation{AtTransact(CancellingThen(true))},
                                                Part(yRuns, Double(1)), Part(yRuns, Double(2)))
                                      .Invoke(r);
        EnterNumber(log, r, 2, conditional);
    });
    // Nine marks come from the eight blocks and the "and" entered already cancelled; resize keeps
    // them and appends four for the map, the index, the "or" and the conditional.
    Log expected(9, Mark{"cancelled", 1, 0});
    expected.resize(13, Mark{"cancelled", 2, 0});
    EXPECT_EQ(log, expected);
    // The counters only go up, so a zero sum means that each of them is zero.
    EXPECT_EQ(evaluated + mapped + entries + yRuns, 0);
}
