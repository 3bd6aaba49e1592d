/*
 * Checks how translated queues, facilities, storages and match chains are made, put into arrays
 * and measured. Entities come from invoking a lazy creation on a run, so the tests work inside
 * InBlockRun or InSeriesRun, and Units supplies the one entity that a name stands for within a
 * run. Block forms of a statistic are read by transacts that write to a Log, while dynamics forms
 * are read at points of time. Refusals are compared by the exact text of their message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "DiscreteTesting.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/Storage.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace E = EntityTranslationModule;

// Reads the number without a run or a point of time, so it serves for integer translations that
// are constant; std::get throws for another kind.
std::int32_t ConstantInt(const Translation& x) { return std::get<IntTranslation>(x).Value.ConstValue().Item(); }

// Runs body in run `index` of a series of `count` runs from 0 to 10.
template <typename F>
void InSeriesRun(int count, int index, F body) {
    // Indexes count from 0, so a count of 2 with index 1 is the second run. RunToStop follows the
    // body, so that events the body has scheduled are still carried out.
    Q::SimulationModule::RunBySeriesIndex(count, index, MakeSpecs(0, 10, 1), Sim<Unit>([&](const SimRun& r) {
                                              body(r);
                                              Q::Testing::RunToStop(r);
                                              return Unit{};
                                          }));
}

}  // namespace

TEST(Entities, EveryRunMakesItsOwnAndEveryReferenceInARunSharesIt) {
    // One lazy creation serves both runs, so a difference between the queues can come only from
    // invoking it anew in each run.
    const O::LazyOption create = O::CreateQueue();
    std::vector<std::uint64_t> ids;
    for (int run = 0; run < 2; ++run) {
        InBlockRun([&](const SimRun& r) {
            // Units is made afresh for each run, so nothing evaluated in the first run is carried
            // into the second.
            Units units;
            units.Define("q", [&](const SimRun& rr) { return create.Invoke(rr); });
            // The unit is asked for twice. If its definition were evaluated again, a second queue
            // would be made and the comparison below would fail.
            const auto a = QueueItem(O::Get(units.Eager("q", r)));
            const auto b = QueueItem(O::Get(units.Eager("q", r)));
            EXPECT_TRUE(a == b);
            ids.push_back(a.UniqueId());
            for (const O::LazyOption& make : {O::CreateFacility(), O::CreateMatchChain()})
                EXPECT_TRUE(O::IsSome(make.Invoke(r)));
        });
    }
    // The identifiers are kept outside the runs because the two queues are never at hand together.
    EXPECT_NE(ids[0], ids[1]);
}

TEST(Entities, AStorageTakesItsCapacityOncePerRun) {
    // A capacity of the parameter level: 3 in the first run, 4 in the second.
    Translation perRun = M::Add(M::RunIndex(), Int(3));
    // The same capacity translation is used in both runs: the run index is 0 and then 1, which
    // gives 0 + 3 = 3 and 1 + 3 = 4.
    for (int run = 0; run < 2; ++run)
        InSeriesRun(2, run, [&](const SimRun& r) {
            Translation s = M::CreateStorage(perRun).Invoke(r);
            EXPECT_EQ(StorageItem(s).Capacity(), 3 + run);
            // The storage already belongs to this run, so its capacity is a plain constant here
            // although it was computed from the run index.
            EXPECT_EQ(ConstantInt(M::StorageCapacityExpression(s)), 3 + run);
        });
    InBlockRun([](const SimRun& r) {
        // A fractional capacity is cut, not rounded: 2.7 gives 2, where rounding would give 3.
        EXPECT_EQ(StorageItem(M::CreateStorage(Double(2.7)).Invoke(r)).Capacity(), 2);
        EXPECT_EQ(ConstantInt(M::StorageCapacityExpression(NewStorage(r, 5))), 5);
    });
    struct Case {
        Translation capacity;
        std::string message;
    };
    // A capacity needs one number when the storage is made. Time changes during a run and an
    // attribute differs between transacts, so both are refused, as are an array and a string, even
    // one that spells a number.
    const Case cases[] = {
        {M::Time(), "Cannot convert Dynamics to Simulation."},
        {DoubleAt(CompCase::TransactTranslation, 1), "Cannot convert Block to Simulation."},
        {M::Arr(0, std::vector{Int(1), Int(2)}), "Expected to see a scalar item."},
        {String("2"), "Expected to see a numeric operand."},
    };
    // The lazy result is not invoked, so the error has to come from the call itself, before there
    // is a run.
    for (const Case& c : cases) EXPECT_EQ(TranslationError([&] { M::CreateStorage(c.capacity); }), c.message);
    InBlockRun([](const SimRun& r) {
        // An absent capacity gives an absent storage instead of an error.
        EXPECT_TRUE(std::holds_alternative<NoneTranslation>(O::CreateStorage(TranslationOption::None()).Invoke(r)));
    });
}

TEST(Entities, ArraysIndexAndMeasureLikeValues) {
    InBlockRun([](const SimRun& r) {
        std::vector<EntityTranslation> queues;
        for (int i = 0; i < 3; ++i) queues.push_back(std::get<EntityTranslation>(NewQueue(r)));
        // The array starts at index 1, so index 2 names the second queue, queues[1].
        EntityTranslation a = E::arr(1, queues);
        const auto& row = std::get<QueueTranslation>(a).Value;
        ASSERT_EQ(row.Rank(), 1);
        EXPECT_EQ(row.Array<1>().StartIndex, 1);
        EntityTranslation second = E::nth(a, 2);
        EXPECT_TRUE(std::get<QueueTranslation>(second).Value.Item() == std::get<QueueTranslation>(queues[1]).Value.Item());
        EXPECT_EQ(E::length(a).ConstValue().Item(), 3);
        // The highest index is start + length - 1, here 1 + 3 - 1 = 3. It equals the length only
        // because the array starts at 1.
        EXPECT_EQ(E::high(a).ConstValue().Item(), 3);
        EXPECT_EQ(E::card(a), 3);

        // Two rows of three queues make a grid. Dimensions count from 0, so dimension 1 is the row
        // length, 3, and the number of entities is 2 * 3 = 6.
        std::vector<EntityTranslation> rows{a, a};
        EntityTranslation grid = E::arr(0, rows);
        EXPECT_EQ(TranslationError([&] { E::length(grid); }), "Multi-dimensional array.");
        EXPECT_EQ(E::lengthByDim(grid, 1).ConstValue().Item(), 3);
        EXPECT_EQ(E::card(grid), 6);
        // A single entity counts as one, although it cannot be indexed.
        EXPECT_EQ(E::card(queues[0]), 1);
        EXPECT_EQ(TranslationError([&] { E::nth(queues[0], 0); }), "Expected to see an array.");

        // Element 0 is a queue and element 1 a facility; the conversions below rely on this order
        // to meet the wrong kind each time.
        std::vector<EntityTranslation> mixed{queues[0], std::get<EntityTranslation>(NewFacility(r))};
        EXPECT_EQ(TranslationError([&] { E::arr(0, mixed); }), "Cannot combine values of different types.");
        EXPECT_EQ(TranslationError([&] { E::arr(0, {}); }), "The array has zero length.");
        EXPECT_EQ(TranslationError([&] { E::toQueue(mixed[1]); }), "Expected the queue definition.");
        EXPECT_EQ(TranslationError([&] { E::toMatchChain(mixed[0]); }), "Expected the match chain definition.");
        EXPECT_EQ(TranslationError([&] { E::toStorage(mixed[0]); }), "Expected the storage definition.");
        EXPECT_EQ(TranslationError([&] { E::toDictionaryFacility(mixed[0]); }), "Expected the facility definition.");
    });
}

TEST(EntityStatistics, ABlockFormReadsWhenEachTransactEvaluatesIt) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        Translation q = NewQueue(r);
        Translation content = M::QueueContentBlockExpression(q);
        ASSERT_TRUE(std::holds_alternative<IntTranslation>(content));
        // One and the same expression is entered by several transacts, so a value remembered from
        // the first reading would show up as a second "0".
        const auto& read = BlockOf(std::get<IntTranslation>(content).Value);
        Enter(log, r, 0.5, read);
        Launch(log, r, 1.0, Ending(BlockItem(M::QueueBlock(q, Int(2)))));
        Enter(log, r, 1.5, read);
        Enter(log, r, 2.0, read, true);  // cancelled before it reads
    });
    // The content is 0 at 0.5; the transact launched at 1.0 adds 2 and ends without departing, so
    // the reading at 1.5 is 2. The cancelled transact leaves no reading.
    EXPECT_EQ(log, (Log{{"0", 0.5, 0}, {"done", 1, 0}, {"2", 1.5, 0}, {"cancelled", 2, 0}}));
}

TEST(EntityStatistics, ADynamicsFormTabulatesItsOwnRunsEntity) {
    for (int run = 0; run < 2; ++run) {
        InBlockRun([&](const SimRun& r) {
            Translation q = NewQueue(r);
            SimulationOf<Translation> tabulated = M::QueueContentDynamicsExpression(q);
            Translation content = tabulated.Invoke(r);
            ASSERT_EQ(LevelOf(content), CompCase::DynamicsTranslation);
            Log log;
            Launch(log, r, 1.0, Ending(BlockItem(M::QueueBlock(q, Int(run + 1)))));
            // Both values are asked for at the stop time, when the queue already holds run + 1.
            // The 0 for the start therefore has to come from the recorded history, not from the
            // present content.
            Q::EventiveModule::RunInStopTime(Q::Eventive<Unit>([&](const Q::Point& p) {
                EXPECT_EQ(NumberAt(content, GridPoint(r, 0)), 0);
                EXPECT_EQ(NumberAt(content, p), run + 1);
                return Unit{};
            })).Invoke(r);
        });
    }
}

TEST(EntityStatistics, KindsAndRefusalsAtTheCall) {
    InBlockRun([](const SimRun& r) {
        Translation f = NewFacility(r);
        // A wait time is one sample per transact, so its statistics are of the sampling kind; a
        // facility's count holds over spans of time, so its statistics are of the timing kind.
        EXPECT_TRUE(std::holds_alternative<DoubleSamplingStatsTranslation>(M::QueueWaitTimeBlockExpression(NewQueue(r))));
        EXPECT_TRUE(std::holds_alternative<BooleanTranslation>(M::FacilityInterruptedBlockExpression(f)));
        Translation stats = M::FacilityCountStatsDynamicsExpression(f).Invoke(r);
        EXPECT_TRUE(std::holds_alternative<IntTimingStatsTranslation>(stats));

        Translation storages = M::Arr(0, std::vector{NewStorage(r, 1), NewStorage(r, 1)});
        struct Case {
            std::function<void()> call;
            std::string message;
        };
        const Case cases[] = {
            {[&] { M::FacilityCountBlockExpression(NewStorage(r, 1)); }, "Expected the facility definition."},
            {[&] { M::StorageContentBlockExpression(f); }, "Expected the storage definition."},
            {[&] { M::QueueContentDynamicsExpression(f); }, "Expected the queue definition."},
            // The dynamics form checks when it is called, not when its simulation runs.
            {[&] { M::StorageContentDynamicsExpression(storages); }, "Expected to see a scalar item."},
            {[&] { M::QueueWaitTimeBlockExpression(Double(1)); }, "Expected to see the entity."},
            {[&] { M::StorageCapacityExpression(f); }, "Expected the storage definition."},
        };
        // The message is printed as well, because it is what tells the cases apart in a failure.
        for (const Case& c : cases) EXPECT_EQ(TranslationError(c.call), c.message) << c.message;
        EXPECT_TRUE(std::holds_alternative<NoneTranslation>(O::QueueContentDynamicsExpression(TranslationOption::None()).Invoke(r)));
    });
}
