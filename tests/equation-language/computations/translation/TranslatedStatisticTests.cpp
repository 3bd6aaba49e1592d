// Built-in function trees and resource statistics, translated and run.
#include <gtest/gtest.h>

#include <variant>

#include "Simulation.Quendel.Blocks/Facility.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "TermMM1.h"
#include "TranslatedTesting.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/terms/resources/CreateStorageTerm.h"
#include "equation-language/computations/terms/resources/ResourceStatisticTerms.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
namespace Q = ::Simulation::Quendel;
namespace T = Translations;
namespace O = Translations::TranslationOptionModule;

CompTermPtr Var(const char* name) { return VariableTerm::Make(name); }
CompTermPtr Number(double x) { return DoubleTerm::Make(x); }

template <typename Case>
auto ValueAt(const T::TranslationOption& x, const Q::Point& p) {
    // The caller names the expected case, and the result type follows from it: an integer, a
    // double or a statistics object. A translation of another case makes std::get throw, so the
    // type is checked along with the value.
    return T::Detail::DynamicsItemAt(std::get<Case>(O::Get(x)).Value, p);
}

// The computation run at the stop time does nothing itself. It is there to bring the simulation
// forward, so that the counters read afterwards include the events of the whole run.
void RunToStop(const Q::Run& r) { Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r); }

// The values of unit at the grid points 0 to 10 of a run with time step 1.
std::vector<double> Series(CompTermPtr term) {
    TermSystem t;
    CompUnit& u = t.Unit("u");
    TermSystem::Set(u, term);
    return RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 10, 1), [&](const Q::Run& r, const auto& at) {
        Q::Point start = Q::RunModule::integStartPoint(r);
        std::vector<double> values;
        // Both ends are included, which gives 11 values, the same length as the vectors made by
        // OnlyAt.
        for (std::int32_t n = 0; n <= 10; ++n)
            values.push_back(ValueAt<T::DoubleTranslation>(at(u), Q::PointModule::gridPoint(start, n, 0)));
        return values;
    });
}

// 1 at the listed times, 0 elsewhere.
std::vector<double> OnlyAt(std::initializer_list<int> times, double height = 1) {
    // The vector covers the grid points 0 to 10, and the listed times are used as indices without
    // a range check, so they must lie within that range. An empty list leaves all zeros.
    std::vector<double> v(11, 0.0);
    for (int n : times) v[static_cast<std::size_t>(n)] = height;
    return v;
}

TEST(TranslatedBuilderTest, StepAndPulsesTestTheMiddleOfTheStepStrictly) {
    // 4.5 < 5 and 5.5 > 5: the step rises at 5.
    std::vector<double> step = OnlyAt({5, 6, 7, 8, 9, 10}, 3);
    EXPECT_EQ(Series(CompTerm::Step(Number(3), Number(5))), step);
    // With width 0 the pulse would have to lie strictly between 5 and 5, so it is 0 at every grid
    // point.
    EXPECT_EQ(Series(CompTerm::Pulse(Number(5), Number(0))), OnlyAt({}));
    // The middle of step 5 is 5.5, which lies between 5 and 6. The neighbours 4.5 and 6.5 fall
    // outside, so a single grid point is 1.
    EXPECT_EQ(Series(CompTerm::Pulse(Number(5), Number(1))), OnlyAt({5}));
    // A pulse that does not repeat is the two-argument pulse.
    for (double interval : {0.0, -2.0})
        EXPECT_EQ(Series(CompTerm::Pulse(Number(5), Number(1), Number(interval))), OnlyAt({5})) << interval;
    // Starting at 2 with width 1 and interval 3, the pulses cover 2 to 3, 5 to 6 and 8 to 9. The
    // midpoints 2.5, 5.5 and 8.5 hit them; the next pulse, at 11, is past the last grid point.
    EXPECT_EQ(Series(CompTerm::Pulse(Number(2), Number(1), Number(3))), OnlyAt({2, 5, 8}));
}

// Customers of a term-built model pass a queue and a server while equations read their
// statistics over the run.
TEST(TranslatedStatisticTest, StatisticsOverTheRunFollowTheTransactsAndStartAtTheirInitialValues) {
    TermSystem t;
    // Ten customers arrive 2 time units apart and are served for 1 on average, so the last is
    // expected at about 20. The run to 1000 leaves ample time for all of them to leave.
    SetTermMM1(t, 2, 1, 10);
    CompUnit& enqueued = t.Unit("enqueued");
    CompUnit& captures = t.Unit("captures");
    CompUnit& waits = t.Unit("waits");
    CompUnit& count = t.Unit("count");
    CompUnit& countStats = t.Unit("countStats");
    TermSystem::Set(enqueued, QueueEnqueueCountTerm::Make(Var("queue")));
    TermSystem::Set(captures, FacilityCaptureCountTerm::Make(Var("server")));
    TermSystem::Set(waits, QueueWaitTimeTerm::Make(Var("queue")));
    TermSystem::Set(count, FacilityCountTerm::Make(Var("server")));
    TermSystem::Set(countStats, FacilityCountStatsTerm::Make(Var("server")));
    // The initial units are taken from the statistics once those are set, and are read separately
    // below to see the values from which the statistics start.
    CompUnit& countStart = *count.Initial();
    CompUnit& countStatsStart = *countStats.Initial();
    // The callback reduces every statistic to a plain integer, so the checks can be made after the
    // run has ended.
    struct Seen {
        std::int32_t EnqueuedFirst, EnqueuedLast, CapturesLast, WaitsLast, CountStart, CountStatsStart, CountStatsLast;
        std::int32_t CountStartValue;
    };
    Seen s = RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 1000, 1), [&](const Q::Run& r, const auto& at) {
        Seen v{};
        Q::Point start = Q::RunModule::integStartPoint(r);
        // The start values are read before RunToStop moves any customer, and the values at the
        // stop point after it. This order separates the initial state from the final one.
        v.EnqueuedFirst = ValueAt<T::IntTranslation>(at(enqueued), start);
        v.CountStart = ValueAt<T::IntTranslation>(at(countStart), start);
        const auto stats = ValueAt<T::IntTimingStatsTranslation>(at(countStatsStart), start);
        v.CountStatsStart = stats.Count();
        v.CountStartValue = stats.Last();
        RunToStop(r);
        Q::Point stop = Q::RunModule::integStopPoint(r);
        v.EnqueuedLast = ValueAt<T::IntTranslation>(at(enqueued), stop);
        v.CapturesLast = ValueAt<T::IntTranslation>(at(captures), stop);
        v.WaitsLast = ValueAt<T::DoubleSamplingStatsTranslation>(at(waits), stop).Count();
        v.CountStatsLast = ValueAt<T::IntTimingStatsTranslation>(at(countStats), stop).Count();
        return v;
    });
    EXPECT_EQ(s.EnqueuedFirst, 0);
    EXPECT_EQ(s.EnqueuedLast, 10);
    EXPECT_EQ(s.CapturesLast, 10);
    EXPECT_EQ(s.WaitsLast, 10);
    // The server is free at the start, so its count is 1. The statistic of that count already
    // holds this one value as its first sample, which the next two checks confirm.
    EXPECT_EQ(s.CountStart, 1);
    EXPECT_EQ(s.CountStatsStart, 1);
    EXPECT_EQ(s.CountStartValue, 1);
    EXPECT_GT(s.CountStatsLast, 10);  // the server was seized and released ten times
}

// Inside a block a statistic is read for the transact that reaches the block: the k-th customer
// (far apart from the others) holds the server for Queue.enqueueCount(q) = k time units.
TEST(TranslatedStatisticTest, ABlockOperandReadsTheStatisticPerTransact) {
    TermSystem t;
    TermSystem::Set(t.Unit("q"), CreateQueueTerm::Make());
    TermSystem::Set(t.Unit("f"), CreateFacilityTerm::Make());
    auto then = [](CompTermPtr a, CompTermPtr b) { return ComposeBlockTerm::Make(std::move(a), std::move(b)); };
    TermSystem::Set(t.Unit("chain"),
                    then(then(then(then(then(BlockForms::Queue(Var("q")), BlockForms::Seize(Var("f"))),
                                        BlockForms::Depart(Var("q"))),
                                   AdvanceBlockTerm::Make(QueueEnqueueCountTerm::Make(Var("q")))),
                              BlockForms::Release(Var("f"))),
                         CompTerm::TerminateBlock()));
    // Gaps between arrivals are 100 to 200, while the longest service takes 3, so each customer
    // finds the server free. The third arrives by 600 at the latest, well before the stop time
    // 1000.
    TermSystem::Set(t.Unit("arrivals"),
                    TakeStreamTerm::Make(RandomStreamTerm::Make(ConstantTerm::Make(Number(100)), ConstantTerm::Make(Number(200))),
                                         ConstantTerm::Make(IntegerTerm::Make(3))));
    TermSystem::Set(t.Unit("start"), DoActionTerm::Make(BlockForms::RunByStream(Var("arrivals"), Var("chain"))));
    double held = RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 1000, 1), [&](const Q::Run& r, const auto& at) {
        RunToStop(r);
        return std::get<T::FacilityDictionaryTranslation>(std::get<T::EntityTranslation>(O::Get(at(t.Unit("f")))))
            .Value.Item()
            .TotalHoldingTime();
    });
    // The first customer reads a count of 1 when it reaches the advance block, the second 2 and
    // the third 3. An operand read once and reused for all three would give three equal holding
    // times, whose total would be 3 if the first value were kept.
    EXPECT_EQ(held, 1 + 2 + 3);
}

// A storage starts full; its capacity is a constant of the run.
TEST(TranslatedStatisticTest, StorageContentStartsAtTheCapacityWhichIsAConstant) {
    TermSystem t;
    TermSystem::Set(t.Unit("s"), CreateStorageTerm::Make(ConstantTerm::Make(IntegerTerm::Make(3))));
    CompUnit& capacity = t.Unit("capacity");
    CompUnit& content = t.Unit("content");
    CompUnit& stats = t.Unit("stats");
    TermSystem::Set(capacity, StorageCapacityTerm::Make(Var("s")));
    TermSystem::Set(content, StorageContentTerm::Make(Var("s")));
    TermSystem::Set(stats, StorageContentStatsTerm::Make(Var("s")));
    CompUnit& contentStart = *content.Initial();
    CompUnit& statsStart = *stats.Initial();
    RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 10, 1), [&](const Q::Run& r, const auto& at) {
        Q::Point start = Q::RunModule::integStartPoint(r);
        const auto& cap = std::get<T::IntTranslation>(O::Get(at(capacity))).Value;
        // The case is checked as well as the value, since a quantity computed anew at each point
        // could also happen to be 3.
        EXPECT_EQ(cap.Case(), T::CompCase::ConstTranslation);
        EXPECT_EQ(T::Detail::DynamicsItemAt(cap, start), 3);
        EXPECT_EQ(ValueAt<T::IntTranslation>(at(contentStart), start), 3);
        // No customer enters the storage in this model, so the content at the stop point is still
        // the full capacity.
        EXPECT_EQ(ValueAt<T::IntTranslation>(at(content), Q::RunModule::integStopPoint(r)), 3);
        EXPECT_EQ(ValueAt<T::IntTimingStatsTranslation>(at(statsStart), start).Last(), 3);
        return 0;
    });
}

// Every translation function of the table passes an absent resource on as an absent quantity.
TEST(TranslatedStatisticTest, AnAbsentResourceGivesAnAbsentQuantity) {
    // No term system is needed here. The run exists because the functions under Dynamics return a
    // computation that gives its option only when it is invoked with a run.
    Q::SimulationModule::RunBySeriesIndex(1, 0, Q::Testing::MakeSpecs(0, 1, 1), Q::Simulation<int>([](const Q::Run& r) {
        for (const ResourceStatisticTraits& q : ResourceStatistics()) {
            EXPECT_FALSE(O::IsSome(q.Block(T::TranslationOption::None()))) << q.Name;
            // An entry of the table may have no Dynamics function, so its presence is tested
            // before the call. Block takes the option directly and is checked for every entry.
            if (q.Dynamics) {
                EXPECT_FALSE(O::IsSome(q.Dynamics(T::TranslationOption::None()).Invoke(r))) << q.Name;
            }
        }
        return 0;
    }));
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
