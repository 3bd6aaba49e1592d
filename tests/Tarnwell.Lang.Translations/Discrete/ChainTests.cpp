// Chains that pick, move and copy transacts: selection, transfer, split, and the family blocks.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "DiscreteTesting.h"
#include "HeapCounter.h"
#include "Tarnwell.Lang.Translations/Discrete/TransferBlock.h"
#include "Tarnwell.Lang.Translations/OptionRules.h"
#include "Tarnwell.Lang.Translations/TranslationOperators.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace B = BlockTranslationModule;

Translation Chain(std::vector<Translation> blocks, Translation end = O::Get(O::TerminateBlock())) {
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) end = M::ComposeBlock(*it, end);
    return end;
}

// A lazy chain that counts how often it is run and ends in a probe.
M::LazyTranslation CountedChain(Log& log, int& runs, std::string what) {
    return M::LazyTranslation([&log, &runs, what](const SimRun&) {
        ++runs;
        return ChainOf(Ending(Probe(log, what)));
    });
}

Translation Positive(const std::string& attribute) { return TranslationOperators::Greater(Attribute(attribute), Int(0)); }

}  // namespace

TEST(Chains, SelectChoosesPerTransactAndRunsOnlyTheChainChosen) {
    Log log;
    int thenRuns = 0;
    int elseRuns = 0;
    InBlockRun([&](const SimRun& r) {
        SimulationOf<Translation> select = M::SelectBlock(Positive("x"), CountedChain(log, thenRuns, "then"),
                                                          CountedChain(log, elseRuns, "else"));
        Translation chain = select.Invoke(r);
        EXPECT_EQ(ChainItem(select.Invoke(r)).GetNode(), ChainItem(chain).GetNode());
        Launch(log, r, 1, ChainItem(chain), Attributes({{"x", 1}}));
        Launch(log, r, 2, ChainItem(chain), Attributes({{"x", -1}}));
        Launch(log, r, 3, ChainItem(chain), Attributes({{"x", 1}}), true);
    });
    EXPECT_EQ(log, (Log{{"then", 1, 0}, {"done", 1, 0}, {"else", 2, 0}, {"done", 2, 0}, {"cancelled", 3, 0}}));
    EXPECT_EQ(thenRuns, 1);
    EXPECT_EQ(elseRuns, 1);

    // A constant condition still chooses for each transact, always the same chain.
    log.clear();
    thenRuns = elseRuns = 0;
    InBlockRun([&](const SimRun& r) {
        Translation chain = M::SelectBlock(Bool(false), CountedChain(log, thenRuns, "then"), CountedChain(log, elseRuns, "else")).Invoke(r);
        Launch(log, r, 1, ChainItem(chain));
        Launch(log, r, 2, ChainItem(chain));
    });
    EXPECT_EQ(thenRuns, 0);
    EXPECT_EQ(elseRuns, 2);
    EXPECT_EQ(TranslationError([] { M::SelectBlock(M::Arr(0, std::vector{Bool(true)}), Always(Int(0)), Always(Int(0))); }),
              "Expected to see a scalar item.");
}

TEST(Chains, ATransferHandsTheProcessOverToTheTarget) {
    Log log;
    int targetRuns = 0;
    InBlockRun([&](const SimRun& r) {
        Translation transfer = M::TransferBlock(CountedChain(log, targetRuns, "target"));
        // The transact never comes back: the continuation it came with is not called.
        Launch(log, r, 1, ChainItem(Chain({BlockOf(Probe(log, "before"))}, transfer)));
        Launch(log, r, 2, ChainItem(transfer), AttributeMap::Empty(), true);
        // An absent target stands for the terminating chain.
        Translation none = O::Get(O::TransferBlock(Q::SimulationBuilder::Return(TranslationOption::None())));
        Launch(log, r, 3, ChainItem(Chain({BlockOf(Probe(log, "into nothing"))}, none)));
    });
    EXPECT_EQ(log, (Log{{"before", 1, 0}, {"target", 1, 0}, {"cancelled", 2, 0}, {"into nothing", 3, 0}}));
    EXPECT_EQ(targetRuns, 1);
}

TEST(Chains, ATransferToAnArrayFailsEachEnteringTransact) {
    int runs = 0;
    auto model = [&] {
        InBlockRun([&](const SimRun& r) {
            auto target = SimulationOf<TranslationValue<BlockChainElement>>([&](const SimRun&) {
                ++runs;
                return TranslationArray1(R1<BlockChainElement>(0, {BlockChainTranslationModule::terminate()}));
            });
            TranslationValue<BlockChainElement> transfer = TranslationValueModule::transferBlock(target);
            EXPECT_EQ(runs, 0);
            Log log;
            Launch(log, r, 1, transfer.Item());
        });
    };
    // The process handed over has the continuation of a process of its own: the error leaves the run.
    EXPECT_EQ(TranslationError(model), "Expected to see a scalar item.");
    EXPECT_EQ(runs, 1);
}

namespace {

// A transact that goes round a chain and back to its start through a transfer, one time unit a
// turn, until its attribute n reaches `turns`. The chain refers to itself only through the lazy
// target of the transfer. The units outlive the run.
void Loop(Units& units, Log& log, const SimRun& r, std::int32_t turns) {
    namespace OO = TranslationOptionOperators;
    units.Define("loop", [&units, turns](const SimRun& run) {
        TranslationOption again = OO::Less(O::TransactAttribute("n"), O::FromInt(turns));
        TranslationOption choose = O::SelectBlock(again, units.Lazy("back"), units.Lazy("end")).Invoke(run);
        TranslationOption count = O::AssignmentBlock("n", O::Add(O::TransactAttribute("n"), O::FromInt(1)));
        return O::ComposeBlock(O::AdvanceBlock(O::FromDouble(1)), O::ComposeBlock(count, choose));
    });
    units.Define("back", [&units](const SimRun&) { return O::TransferBlock(units.Lazy("loop")); });
    units.Define("end", [&log](const SimRun&) { return TranslationOption{SomeTranslation{ChainOf(Ending(Probe(log, "end", "n")))}}; });
    Launch(log, r, 0, ChainItem(O::Get(units.Eager("loop", r))), Attributes({{"n", 0}}));
}

void RunLoop(Log& log, std::int32_t turns) {
    Units units;
    Q::Testing::InProcessRun([&](const SimRun& r) { Loop(units, log, r, turns); }, MakeSpecs(0, 1e9, 1e9));
}

}  // namespace

TEST(Chains, AChainTransferringToItselfGoesRoundWithoutGrowing) {
    Log log;
    RunLoop(log, 5);
    EXPECT_EQ(log, (Log{{"end n=5", 5, 0}}));
    RunLoop(log, 10);  // makes the shared values first
    std::int64_t small = Tarnwell::Testing::HeapCounter::PeakOf([] {
        Log l;
        RunLoop(l, 100);
    });
    std::int64_t large = Tarnwell::Testing::HeapCounter::PeakOf([] {
        Log l;
        RunLoop(l, 10000);
    });
    EXPECT_LE(large, small + 4096) << small;
}

TEST(Chains, SplitSendsCopiesIntoTheChainOfTheRun) {
    Log log;
    int runs = 0;
    InBlockRun([&](const SimRun& r) {
        Translation split = M::SplitBlock(Attribute("copies"), CountedChain(log, runs, "copy"));
        Launch(log, r, 1, ChainItem(Chain({split, BlockOf(Probe(log, "original"))})), Attributes({{"copies", 2}}));
        // The chain is read by each transact, and only then must it be one chain.
        Translation arrays = M::SplitBlock(Int(1), Always(M::Arr(0, std::vector{ChainOf(BlockChainTranslationModule::terminate())})));
        Launch(log, r, 2, ChainItem(Chain({arrays})));
        Translation wrong = M::SplitBlock(Int(1), Always(Int(1)));
        Launch(log, r, 3, ChainItem(Chain({wrong})));
    });
    EXPECT_EQ(log, (Log{{"copy", 1, 0}, {"copy", 1, 0}, {"original", 1, 0}, {"done", 1, 0},
                        {"error: Expected to see a scalar item.", 2, 0}, {"error: Expected to see a block chain.", 3, 0}}));
    EXPECT_EQ(runs, 1);  // once for the transact, not per copy
}

TEST(Chains, FamiliesAssembleGatherAndMatch) {
    // A transact and two split copies of it meet at the same block.
    enum class Meeting { Assemble, Gather, Match };
    struct Case {
        Meeting meeting;
        Log expected;
    };
    const Case cases[] = {
        // The first to arrive goes on; the others' processes end.
        {Meeting::Assemble, {{"copy went on", 1, 0}, {"cancelled", 1, 0}}},
        {Meeting::Gather, {{"copy went on", 1, 0}, {"copy went on", 1, 0}, {"original went on", 1, 0}, {"done", 1, 0}}},
        // The one that waited goes on after the one that found it.
        {Meeting::Match, {{"original went on", 1, 0}, {"done", 1, 0}, {"copy went on", 1, 0}}},
    };
    for (const Case& c : cases) {
        Log log;
        InBlockRun([&](const SimRun& r) {
            const auto three = ConstTranslation(TranslationItem(std::int32_t{3}));
            Translation meet = c.meeting == Meeting::Assemble ? Translation{B::assemble(three)}
                               : c.meeting == Meeting::Gather ? Translation{B::gather(three)}
                                                              : Translation{B::matchTransact(std::get<EntityTranslation>(NewMatchChain(r)))};
            Translation copies = Chain({meet, BlockOf(Probe(log, "copy went on"))});
            Translation split = M::SplitBlock(Int(c.meeting == Meeting::Match ? 1 : 2), Always(copies));
            Launch(log, r, 1, ChainItem(Chain({split, meet, BlockOf(Probe(log, "original went on"))})));
        });
        EXPECT_EQ(log, c.expected) << static_cast<int>(c.meeting);
    }
}
