/*
 * Checks how computations of the lower levels become blocks that transacts enter, how map and init
 * treat such blocks, and where a failure inside them surfaces. The tests build translations in the
 * setup function, schedule transacts with Enter or a generator, and let InBlockRun carry the run
 * on to time 10. Under Enter a failure becomes an "error: ..." entry in the log; in a generated
 * transact it leaves InBlockRun as an exception.
 */
#include <gtest/gtest.h>

#include "TransactLevelTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

TEST(TransactLevel, ToTransactLiftsEachLowerLevelAndEvaluatesItForEveryTransact) {
    Log logs[4];
    int reads = 0, runs = 0;
    InBlockRun([&](const SimRun& r) {
        // The position of a source is also the position of its log, so this order must match the
        // expectations at the end. The parameter yields the stop time, 10. The simulation counts
        // its own runs, so a second evaluation shows as 200 instead of 100.
        const TranslationComp<double> sources[] = {
            ConstTranslation(TranslationItem(1.5)),
            ParameterTranslation(TranslationItem(Q::Parameter<double>([&](const SimRun& run) {
                ++reads;
                return run.Specs.StopTime;
            }))),
            SimulationTranslation(TranslationItem(Sim<double>([&](const SimRun&) { return 100.0 * ++runs; }))),
            DynamicsTranslation(TranslationItem(Q::DynamicsModule::Time())),
        };
        for (int i = 0; i < 4; ++i) {
            TransactElement<double> block = C::toTransact(sources[i]).Item();
            Enter(logs[i], r, 2, block);
            Enter(logs[i], r, 3.5, block);
        }
        EXPECT_EQ(reads + runs, 0);  // lifting evaluates nothing

        // Transact-level blocks are kept as they are; a lifted array keeps its shape.
        auto blocks = C::arr(4, std::vector{AtTransact(TL::FromConst(1.0))});
        TranslationValue<TransactElement<double>> kept = C::toTransact(blocks);
        // Comparing addresses instead of contents shows that the same array is shared, not
        // rebuilt.
        EXPECT_EQ(&kept.Array<1>(), &blocks.TransactValue().Array<1>());
        auto lifted = C::toTransact(C::arr(4, std::vector{sources[1], sources[1]}));
        EXPECT_EQ(lifted.Array<1>().StartIndex, 4);
        EXPECT_EQ(lifted.Array<1>().Array.size(), 2u);
    });
    // The value where each transact entered: no time passes.
    EXPECT_EQ(logs[0], (Log{{"1.5", 2, 0}, {"1.5", 3.5, 0}}));
    EXPECT_EQ(logs[1], (Log{{"10", 2, 0}, {"10", 3.5, 0}}));
    EXPECT_EQ(logs[2], (Log{{"100", 2, 0}, {"200", 3.5, 0}}));
    EXPECT_EQ(logs[3], (Log{{"2", 2, 0}, {"3.5", 3.5, 0}}));
    // Two transacts entered the block and the parameter was read twice: its value is not kept from
    // one transact to the next.
    EXPECT_EQ(reads, 2);
}

TEST(TransactLevel, AFailingLiftedSourceFailsTheTransactsProcess) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        const TranslationComp<int> failing[] = {
            ParameterTranslation(TranslationItem(Throwing<int>("parameter"))),
            SimulationTranslation(TranslationItem(Sim<int>::From(Throwing<int>("simulation")))),
            DynamicsTranslation(TranslationItem(Q::Dynamics<int>::From(Throwing<int>("dynamics")))),
        };
        double time = 1;
        // The postfix increment gives the three sources the entry times 1, 2 and 3, so the log
        // lists their errors in the order of the array.
        for (const auto& source : failing) Enter(log, r, time++, C::toTransact(source).Item());
    });
    EXPECT_EQ(log, (Log{{"error: parameter", 1, 0}, {"error: simulation", 2, 0}, {"error: dynamics", 3, 0}}));
}

TEST(TransactLevel, MapAppliesItsFunctionWhenTheBlockAnswersAndInitNeverPassesOn) {
    Log log;
    int calls = 0, entries = 0;
    InBlockRun([&](const SimRun& r) {
        auto half = [&](const int& x) {
            ++calls;
            return x / 2.0;
        };
        auto mapped = C::map(half, AtTransact(HoldThen(2.0, 5)));
        // A fatal assertion returns from this lambda only; the run and the checks after it still
        // take place.
        ASSERT_EQ(mapped.Case(), CompCase::TransactTranslation);
        EXPECT_EQ(calls, 0);
        Enter(log, r, 1, BlockOf(mapped));  // f applied where the hold ends

        // Arrays keep their shape; init replaces every block by one that never passes on.
        auto blocks = C::arr(3, std::vector{AtTransact(Counted(entries, 1)), AtTransact(Counted(entries, 3))});
        auto mappedBlocks = C::map(half, blocks);
        const auto& halves = mappedBlocks.TransactValue().Array<1>();
        EXPECT_EQ(halves.StartIndex, 3);
        ASSERT_EQ(halves.Array.size(), 2u);
        // Only the second mapped element is entered: its block answers 3 at once, and half turns
        // that into 1.5 at time 4.
        Enter(log, r, 4, halves.Array[1]);
        auto initial = C::init(blocks);
        ASSERT_EQ(initial.Case(), CompCase::TransactTranslation);
        const auto& nevers = initial.TransactValue().Array<1>();
        EXPECT_EQ(nevers.StartIndex, 3);
        ASSERT_EQ(nevers.Array.size(), 2u);
        Enter(log, r, 5, nevers.Array[0]);
        auto waiting = Enter(log, r, 5, nevers.Array[1]);
        // Cancelling makes the wait visible: the transact entered at 5 and ends at 7 with no value
        // in between. The one sent into the first block is left waiting and adds nothing to the
        // log.
        Q::Testing::At(r, 7, 0, [waiting](const Q::Point& p) { waiting->ContId->InitiateCancellationAt(p); });
    });
    EXPECT_EQ(log, (Log{{"2.5", 3, 0}, {"1.5", 4, 0}, {"cancelled", 7, 0}}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(entries, 1);
}

// An error of the element function of a conversion fails the transact's own process through its
// exception continuation, whether the block answered at once or from a later event; it never
// escapes into the event that resumed the process, and the run goes on.

TEST(TransactLevel, GeneratedTransactsEvaluateTheirExpressionAndAFailureEndsTheRun) {
    Log log;
    auto run = [&] {
        InBlockRun([&](const SimRun& r) {
            // 7 % round(3 - time), per transact: 7 % 2, 7 % 1, then 7 % 0.
            Translation divisor = M::Add(IntTranslation{AtTransact(TL::FromConst(0))}, M::Round(M::Sub(Int(3), M::Time())));
            // At time 1 the divisor is round(2) = 2 and the remainder 1; at time 2 it is 1 and the
            // remainder 0; at time 3 it is 0 and the division fails. Adding a transact-level
            // constant 0 raises the divisor to that level, and the remainder with it.
            TranslationComp<int> remainder = std::get<IntTranslation>(M::Modulo(Int(7), divisor)).Value;
            ASSERT_EQ(remainder.Case(), CompCase::TransactTranslation);
            TransactElement<int> expression = BlockOf(remainder);
            BlockChainElement chain([&log, expression](const AttributeTransact& t, Q::ProcId& pid,
                                                       const Q::ContParams<Q::Unit>& c, const Q::Point& p) {
                // Notes the remainder, then resumes the chain's continuation with a unit. c.Aux is
                // passed along unchanged, so a failure of the expression takes the path of the
                // process itself.
                Q::ContFn<int> noted([&log, c](const int& x, const Q::Point& q) {
                    Q::Testing::Note(log, ValueText(x), q);
                    c.Cont(Q::unit, q);
                });
                expression.Invoke(t, pid, Q::ContParams<int>{std::move(noted), c.Aux}, p);
            });
            // A uniform draw between 1 and 1 can only be 1, so transacts arrive at times 1, 2 and
            // 3. The stream would allow five, but the third ends the run.
            GeneratorBlockElement generator =
                Q::Blocks::GeneratorBlockModule::ByStream(0, Q::StreamModule::Take(5, Q::StreamExtraModule::RandomUniformMap(1, 1)));
            auto process = Q::Blocks::BlockModule::Run(chain, generator.Invoke);
            Q::Testing::At(r, 0, 0, [process](const Q::Point& p) { Q::ProcModule::RunAt(process, p); });
        });
    };
    try {
        run();
        ADD_FAILURE() << "the run did not fail";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Attempted to divide by zero.");
    }
    // The log lives outside the run, so the two values noted before the failure survive it.
    EXPECT_EQ(log, (Log{{"1", 1, 0}, {"0", 2, 0}}));
}
