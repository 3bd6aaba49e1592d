#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Simulation.Quendel/EventQueue.h"
#include "Simulation.Quendel/RunModule.h"
#include "Tarnwell.Lang.Translations/Translator/TranslationResults.h"
#include "Translator/TranslatorTesting.h"

namespace {

using namespace Tarnwell::Lang::Translations::TestingPrelude;
namespace O = Tarnwell::Lang::Translations::TranslationOptionModule;
namespace R = ::Simulation::Quendel::Results;

using Table = TranslationTable<TestUnit>;

std::string UnitName(int i) {
    std::string digits = std::to_string(i);
    std::string name(digits.size() + 1, 'u');
    digits.copy(name.data() + 1, digits.size());
    return name;
}

std::string Texts(const Table& table) {
    std::string out;
    for (const auto& [unit, option] : table) out += unit->Text + " ";
    return out;
}

// Every unit is translated once in every run; a unit read by an earlier one is translated when it
// is first read, before its own turn.
TEST(TranslatorTest, TranslatesEveryUnitOncePerRunAtItsFirstRead) {
    TestModel model;
    auto& a = model.Unit(1, "a");
    auto& b = model.Unit(2, "b");
    auto& c = model.Unit(3, "c");
    auto& lone = model.Unit(4, "lone");
    std::vector<std::string> started;
    auto logged = [&](const TestUnit& u, auto translate) {
        return [&u, &started, translate](const TestMap& map) {
            started.push_back(u.Text);
            return translate(map);
        };
    };
    a.Translate = logged(a, Units::Constant(10));
    b.Translate = logged(b, Units::Plus(a, 1));
    c.Translate = logged(c, Units::Times(b, 2));
    lone.Translate = logged(lone, Units::Constant(-1));
    model.Reads(b, {&a});
    model.Reads(c, {&b});

    auto sim = model.Translate({&c, &lone, &a, &b});
    for (int run = 1; run <= 3; ++run) {
        started.clear();
        Table table = RunOnce(sim);
        EXPECT_EQ((std::vector<std::string>{"c", "b", "a", "lone"}), started);
        EXPECT_EQ((std::map<std::string, std::int32_t>{{"a", 10}, {"b", 11}, {"c", 22}, {"lone", -1}}), IntsOf(table));
        EXPECT_EQ("a b c lone ", Texts(table));
        for (const TestUnit* u : {&a, &b, &c, &lone}) EXPECT_EQ(run, u->Translations.load()) << u->Text;
    }
}

TEST(TranslatorTest, UnitListedTwiceHasOneEntry) {
    TestModel model;
    auto& a = model.Unit(1, "a");
    auto& b = model.Unit(2, "b");
    a.Translate = Units::Constant(1);
    b.Translate = Units::Plus(a, 1);
    // An equal unit elsewhere in memory is the same unit.
    TestUnit copy(1, "a again");
    copy.Translate = Units::Constant(99);
    Table table = RunOnce(model.Translate({&a, &b, &copy, &a}));
    EXPECT_EQ(2u, table.size());
    EXPECT_EQ(1, IntOf(table.at(copy)));
    EXPECT_EQ(1, a.Translations.load());
    EXPECT_EQ(0, copy.Translations.load());
}

TEST(TranslatorTest, NoUnitsGiveAnEmptyTableAndResultSet) {
    TestModel model;
    Table table = RunOnce(model.Translate({}));
    EXPECT_TRUE(table.empty());
    auto set = O::Results<TestUnit>(
        table, [](const TestUnit& u) { return u.Text; },
        [](const TestUnit& u) { return R::ResultId::CustomResultId(u.Text); });
    EXPECT_TRUE(set->Sources().empty());
}

TEST(TranslatorTest, UnitMissingFromTheTableFailsTheRun) {
    TestModel model;
    auto& a = model.Unit(1, "a");
    TestUnit stranger(7, "stranger");
    a.Translate = Units::Plus(stranger, 1);
    try {
        RunOnce(model.Translate({&a}));
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string("The unit stranger is not in the translation table."), e.what());
    }
}

// A unit that reads its own entry while it is first translated is refused, and its entry keeps no
// value: a second read translates it again and fails again.
TEST(TranslatorTest, CyclicTranslationsFailNamingTheUnit) {
    struct Case {
        const char* name;
        bool twoUnits;
    };
    for (const Case& k : {Case{"one unit", false}, Case{"two units", true}}) {
        SCOPED_TRACE(k.name);
        TestModel model;
        auto& probe = model.Unit(0, "probe");
        auto& a = model.Unit(1, "a");
        auto& b = model.Unit(2, "b");
        a.Translate = k.twoUnits ? Units::Plus(b, 1) : Units::Plus(a, 1);
        b.Translate = Units::Plus(a, 1);
        std::vector<std::string> messages;
        probe.Translate = [&](const TestMap& map) {
            for (int i = 0; i < 2; ++i) {
                try {
                    map.Item(a).Invoke(*Q::Run::Current());
                    messages.push_back("<none>");
                } catch (const TranslationException& e) {
                    messages.push_back(e.what());
                }
            }
            return Q::SimulationBuilder::Return(IntOption(0));
        };
        // The probe reads a twice; then a's own turn fails the run.
        EXPECT_EQ(std::string("Unit a is translated cyclically."),
                  TranslationError([&] { RunOnce(model.Translate({&probe, &a, &b})); }));
        EXPECT_EQ((std::vector<std::string>{"Unit a is translated cyclically.", "Unit a is translated cyclically."}),
                  messages);
        EXPECT_EQ(3, a.Translations.load());
    }
}

// In a substituted map, a cycle among the units translated again names the unit it closes on,
// whatever its place among them.
TEST(TranslatorTest, CyclicTranslationsInASubstitutedMapNameTheUnit) {
    TestModel model;
    auto& probe = model.Unit(0, "probe");
    auto& s = model.Unit(1, "s");
    auto& a = model.Unit(2, "a");
    auto& b = model.Unit(3, "b");
    s.Translate = Units::Constant(0);
    a.Translate = Units::Plus(b, 1);
    b.Translate = Units::Plus(a, 1);
    model.Reads(a, {&s});
    model.Reads(b, {&a});
    std::vector<std::string> messages;
    probe.Translate = [&](const TestMap& map) {
        const TestMap derived = map.Substitute(s, Q::SimulationBuilder::Return(IntOption(5)));
        for (const TestUnit* u : {&b, &a}) {
            try {
                derived.Item(*u).Invoke(*Q::Run::Current());
                messages.push_back("<none>");
            } catch (const TranslationException& e) {
                messages.push_back(e.what());
            }
        }
        return Q::SimulationBuilder::Return(IntOption(0));
    };
    EXPECT_EQ(std::string("Unit a is translated cyclically."),
              TranslationError([&] { RunOnce(model.Translate({&probe, &s, &a, &b})); }));
    EXPECT_EQ((std::vector<std::string>{"Unit b is translated cyclically.", "Unit a is translated cyclically."}),
              messages);
}

// A do-action is performed when its unit's turn comes, after the translation of every unit before
// it, once per listing of the unit; a plain action is translated but never performed.
TEST(TranslatorTest, DoActionsRunInUnitOrderOncePerListing) {
    TestModel model;
    auto& a = model.Unit(1, "a");
    auto& b = model.Unit(2, "b");
    auto& plain = model.Unit(3, "plain");
    auto& value = model.Unit(4, "value");
    std::vector<std::string> log;
    auto acting = [&log](const TestUnit& u, bool perform) {
        return [&log, &u, perform](const TestMap&) {
            log.push_back("translate " + u.Text);
            Sim<Q::Unit> act([&log, &u](const Q::Run&) {
                log.push_back("act " + u.Text);
                return Q::Unit{};
            });
            ActionTranslation action = perform ? ActionTranslation{ActionDoSimulationTranslation{TranslationItem(act)}}
                                               : ActionTranslation{ActionSimulationTranslation{TranslationItem(act)}};
            return Q::SimulationBuilder::Return(TranslationOption(SomeTranslation{action}));
        };
    };
    a.Translate = acting(a, true);
    b.Translate = acting(b, true);
    plain.Translate = acting(plain, false);
    value.Translate = [&log](const TestMap&) {
        log.push_back("translate value");
        return Q::SimulationBuilder::Return(IntOption(1));
    };
    auto sim = model.Translate({&b, &value, &a, &plain, &b});
    const std::vector<std::string> perRun{"translate b", "act b",           "translate value", "translate a",
                                          "act a",       "translate plain", "act b"};
    for (int run = 1; run <= 2; ++run) {
        log.clear();
        EXPECT_EQ(4u, RunOnce(sim).size());
        EXPECT_EQ(perRun, log);
    }
}

// Each run has its own table, entries and library objects, also when runs go in parallel: the
// queue that a unit creates is one within a run and another in every run.
TEST(TranslatorTest, ParallelRunsShareNothing) {
    TestModel model;
    auto& entity = model.Unit(1, "entity");
    auto& r1 = model.Unit(2, "r1");
    auto& r2 = model.Unit(3, "r2");
    auto same = [](const std::vector<TranslationOption>& x) { return x[0]; };
    entity.Translate = [](const TestMap&) { return O::CreateQueue(); };
    r1.Translate = Units::Of({&entity}, same);
    r2.Translate = Units::Of({&entity}, same);
    auto sim = model.Translate({&r1, &r2, &entity});
    auto queueOf = [](const TranslationOption& x) {
        return std::get<QueueTranslation>(std::get<EntityTranslation>(O::Get(x))).Value.Item();
    };

    constexpr int Threads = 8, Runs = 10;
    std::mutex lock;
    std::vector<QueueElement> queues;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < Runs; ++k) {
                Table table = RunOnce(sim, t * Runs + k, Threads * Runs);
                QueueElement queue = queueOf(table.at(entity));
                std::lock_guard guard(lock);
                if (!(queueOf(table.at(r1)) == queue && queueOf(table.at(r2)) == queue)) failures.push_back("not shared within a run");
                queues.push_back(queue);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_EQ(static_cast<std::size_t>(Threads * Runs), queues.size());
    for (std::size_t i = 0; i < queues.size(); ++i)
        for (std::size_t j = i + 1; j < queues.size(); ++j) ASSERT_FALSE(queues[i] == queues[j]) << "shared between runs";
    EXPECT_EQ(Threads * Runs, entity.Translations.load());
}

// Translations that hold the map for the rest of the run (as lazy operands do) form cycles through
// it; the run's teardown breaks them, and a map kept after its run refuses to be used.
// Whether a run ends with its table dropped, with its table kept past the run, or failed halfway.
enum class RunEnd { TableDropped, TableKept, Failed };

class TranslatorEnds : public ::testing::TestWithParam<RunEnd> {};

TEST_P(TranslatorEnds, RunsLeaveNothingBehind) {
    struct Probe {
        explicit Probe(std::atomic<int>& n) : live(n) { ++live; }
        ~Probe() { --live; }
        std::atomic<int>& live;
    };
    const RunEnd end = GetParam();
    std::atomic<int> live{0};
    TestModel model;
    std::vector<const TestUnit*> units;
    constexpr int Size = 200;
    for (int i = 0; i < Size; ++i) {
        auto& u = model.Unit(i, UnitName(i));
        const TestUnit* previous = i ? units.back() : nullptr;
        u.Translate = [&live, previous, fails = end == RunEnd::Failed && i == Size / 2](const TestMap& map) {
            if (fails) throw std::runtime_error("halfway");
            auto probe = std::make_shared<Probe>(live);
            // The value reads the previous unit through the map whenever it is evaluated.
            Sim<std::int32_t> value([map, previous, probe](const Q::Run& r) {
                return previous ? std::get<IntTranslation>(O::Get(map.Item(*previous).Invoke(r)))
                                          .Value.SimulationValue()
                                          .Item()
                                          .Invoke(r) + 1
                                : 0;
            });
            return Q::SimulationBuilder::Return(
                TranslationOption(SomeTranslation{IntTranslation{SimulationTranslation(TranslationItem(value))}}));
        };
        units.push_back(&u);
    }
    std::optional<TestMap> kept;
    auto& keeper = model.Unit(Size, "keeper");
    keeper.Translate = [&](const TestMap& map) {
        kept = map;
        return Q::SimulationBuilder::Return(IntOption(0));
    };
    units.insert(units.begin(), &keeper);
    auto sim = model.Translate(units);
    for (int run = 0; run < 50; ++run) {
        if (end == RunEnd::Failed) {
            EXPECT_THROW(RunOnce(sim), std::runtime_error);
            EXPECT_EQ(0, live.load());
            continue;
        }
        std::optional<Table> outlasting;
        std::int32_t last = Q::SimulationModule::RunBySeriesIndex(
            1, 0, MakeSpecs(0, 1, 1), Sim<std::int32_t>([&](const Q::Run& r) {
                Table table = sim.Invoke(r);
                if (end == RunEnd::TableKept) outlasting = table;
                return std::get<IntTranslation>(O::Get(table.at(*units[Size]))).Value.SimulationValue().Item().Invoke(r);
            }));
        EXPECT_EQ(Size - 1, last);
        // A table kept past its run keeps its translations, and they go with it.
        EXPECT_EQ(end == RunEnd::TableKept ? Size : 0, live.load());
        if (outlasting) {
            EXPECT_EQ(Size + 1u, outlasting->size());
        }
        outlasting.reset();
        EXPECT_EQ(0, live.load());
    }
    EXPECT_THROW(kept->Item(*units[1]), Tarnwell::InvalidOperationException);
    kept.reset();
    EXPECT_EQ(0, live.load());
}

INSTANTIATE_TEST_SUITE_P(Ends, TranslatorEnds,
                         ::testing::Values(RunEnd::TableDropped, RunEnd::TableKept, RunEnd::Failed));

// Units listed in dependency order translate without nesting, however long the chain; a chain
// listed the other way round nests, and past what the stack can hold fails with an error.
TEST(TranslatorTest, LongChains) {
    constexpr int Length = 200000;
    TestModel model;
    std::vector<const TestUnit*> chain;
    for (int i = 0; i < Length; ++i) {
        auto& u = model.Unit(i, UnitName(i));
        u.Translate = i ? Units::Plus(*chain.back(), 1) : Units::Constant(0);
        if (i) model.Reads(u, {chain.back()});
        chain.push_back(&u);
    }
    // The chain is translated in order; then a probe substitutes its first unit, and the influence
    // walk of the substitution covers the whole chain.
    auto& probe = model.Unit(Length, "probe");
    probe.Translate = [&](const TestMap& map) {
        return OptionSim([map, &chain](const Q::Run& r) {
            TestMap derived = map.Substitute(*chain.front(), Q::SimulationBuilder::Return(IntOption(5)));
            std::optional<TranslationOption> last;
            for (const TestUnit* u : chain) last = derived.Item(*u).Invoke(r);
            return *last;
        });
    };
    auto withProbe = chain;
    withProbe.push_back(&probe);
    Table table = RunOnce(model.Translate(withProbe));
    EXPECT_EQ(Length + 4, IntOf(table.at(probe)));
    EXPECT_EQ(Length - 1, IntOf(table.at(*chain.back())));

    std::vector<const TestUnit*> reversed(chain.rbegin(), chain.rend());
    std::string error = TranslationError([&] { RunOnce(model.Translate(reversed)); });
    EXPECT_NE(std::string::npos, error.find(" is translated too deeply.")) << error;
}

// A scalar double unit keeps its value at the grid point read last while no event runs, also
// across the steps of the integration; an event, or a read at an event point, evaluates it again.
TEST(TranslatorTest, AScalarDoubleUnitKeepsItsValueAtAGridPointWhileNoEventRuns) {
    TestModel model;
    auto& x = model.Unit(1, "x");
    int evaluations = 0;
    double state = 0;
    x.Translate = [&](const TestMap&) {
        return OptionSim([&](const Q::Run&) {
            Q::Dynamics<double> d([&](const Q::Point& p) {
                ++evaluations;
                return state + p.Time;
            });
            return TranslationOption(SomeTranslation{DoubleTranslation{DynamicsTranslation(TranslationItem(d))}});
        });
    };
    auto sim = model.Translate({&x});
    Q::SimulationModule::RunBySeriesIndex(1, 0, Q::Testing::MakeSpecs(0, 10, 1), Q::Simulation<Q::Unit>([&](const Q::Run& r) {
        Table table = sim.Invoke(r);
        const Q::Dynamics<double> item = std::get<DoubleTranslation>(O::Get(table.at(x))).Value.DynamicsValue().Item();
        const Q::Point grid{&r, &r.Specs, 2.0, 0, 2, 0};
        EXPECT_EQ(item.Invoke(grid), 2.0);
        EXPECT_EQ(item.Invoke(grid), 2.0);
        r.CountStep();  // a grid point computed
        EXPECT_EQ(item.Invoke(grid), 2.0);
        EXPECT_EQ(evaluations, 1);
        state = 1;  // what an event would change
        r.CountEvent();
        EXPECT_EQ(item.Invoke(grid), 3.0);
        EXPECT_EQ(evaluations, 2);
        const Q::Point event{&r, &r.Specs, 2.5, 0, 2, -1};
        EXPECT_EQ(item.Invoke(event), 3.5);
        EXPECT_EQ(item.Invoke(event), 3.5);
        EXPECT_EQ(evaluations, 4);
        return Q::Unit{};
    }));
}

// Where the run's values depend on the point alone, a chain of scalar double units costs a few
// evaluations per unit and point whatever the order of the reads: unit by unit over every grid
// point (each unit asked again and again for points far before the one it keeps), and point by
// point at event points, until an event runs. Without room for tables, reads far back evaluate the
// chain again.
TEST(TranslatorTest, WhereValuesDependOnThePointAloneReadingEveryUnitAtEveryPointIsLinear) {
    constexpr int Length = 300;
    TestModel model;
    std::vector<const TestUnit*> chain;
    std::vector<long> evaluations(Length);
    for (int i = 0; i < Length; ++i) {
        TestUnit& u = model.Unit(i + 1, UnitName(i));
        const TestUnit* before = i == 0 ? nullptr : chain.back();
        u.Translate = [&evaluations, i, before](const TestMap& map) {
            std::optional<OptionSim> input;
            if (before) input = map.Item(*before);
            return OptionSim([&evaluations, i, input](const Q::Run& r) {
                Q::Dynamics<double> x = Q::DynamicsModule::Time();
                if (input) x = std::get<DoubleTranslation>(O::Get(input->Invoke(r))).Value.DynamicsValue().Item();
                Q::Dynamics<double> d([&evaluations, i, x](const Q::Point& p) {
                    ++evaluations[static_cast<std::size_t>(i)];
                    return x.Invoke(p) + 1;
                });
                return TranslationOption(SomeTranslation{DoubleTranslation{DynamicsTranslation(TranslationItem(d))}});
            });
        };
        if (before) model.Reads(u, {before});
        chain.push_back(&u);
    }
    auto sim = model.Translate(chain);
    auto count = [&] {
        long n = 0;
        for (long& e : evaluations) n += std::exchange(e, 0);
        return n;
    };
    struct Case {
        double stop;  // 2 grid points, or 11
        std::int64_t room;
    };
    for (const Case c : {Case{1, 1 << 20}, Case{10, 1 << 20}, Case{10, 0}}) {
        const std::int64_t room = c.room;
        SCOPED_TRACE(c.stop);
        SCOPED_TRACE(room);
        Q::SimulationModule::RunBySeriesIndex(1, 0, Q::Testing::MakeSpecs(0, c.stop, 1), Q::Simulation<Q::Unit>([&](const Q::Run& r) {
            Table table = sim.Invoke(r);
            r.KeepPointValues(room);
            std::vector<Q::Dynamics<double>> items;
            for (const TestUnit* u : chain) items.push_back(std::get<DoubleTranslation>(O::Get(table.at(*u))).Value.DynamicsValue().Item());
            std::vector<Q::Point> grid;
            for (const Q::Point& p : Q::RunModule::integPoints(r)) grid.push_back(p);
            const auto points = static_cast<long>(grid.size());
            int wrong = 0;
            for (int i = 0; i < Length; ++i)
                for (const Q::Point& p : grid) wrong += items[static_cast<std::size_t>(i)].Invoke(p) != p.Time + i + 1;
            EXPECT_EQ(wrong, 0);
            if (room > 0) EXPECT_LE(count(), 4 * Length * points);
            else EXPECT_GT(count(), Length * Length);
            // Last unit first, at the event points of two times: the chain once per point.
            for (const double t : {0.5, c.stop - 0.75}) {
                const Q::Point e = Q::MakeEventPoint(r, t, 0);
                for (int i = Length - 1; i >= 0; --i) wrong += items[static_cast<std::size_t>(i)].Invoke(e) != t + i + 1;
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(count(), Length);
            }
            // An event may change what a unit reads: the next read evaluates again.
            r.CountEvent();
            const Q::Point e = Q::MakeEventPoint(r, c.stop - 0.75, 0);
            EXPECT_EQ(items.back().Invoke(e), c.stop - 0.75 + Length);
            EXPECT_EQ(count(), Length);
            return Q::Unit{};
        }));
    }
}

// The result set lists one source per unit in ascending unit order, each named and identified by
// the given functions; a unit without translation gives an empty source.
TEST(TranslatorTest, ResultsInUnitOrder) {
    TestModel model;
    auto& b = model.Unit(2, "b");
    auto& a = model.Unit(1, "a");
    auto& none = model.Unit(3, "none");
    a.Translate = Units::Constant(1);
    b.Translate = Units::Constant(2);
    none.Translate = [](const TestMap&) { return Q::SimulationBuilder::Return(TranslationOption::None()); };
    std::vector<std::string> asked;
    auto set = Q::SimulationModule::RunBySeriesIndex(
        1, 0, MakeSpecs(0, 1, 1), Sim<R::ResultSetPtr>([&](const Q::Run& r) {
            return O::Results<TestUnit>(
                model.Translate({&none, &b, &a}).Invoke(r),
                [&](const TestUnit& u) {
                    asked.push_back("name " + u.Text);
                    return u.Text + "!";
                },
                [&](const TestUnit& u) {
                    asked.push_back("id " + u.Text);
                    return R::ResultId::CustomResultId(u.Text);
                });
        }));
    EXPECT_EQ((std::vector<std::string>{"name a", "id a", "name b", "id b", "name none", "id none"}), asked);
    std::vector<std::string> names;
    std::vector<bool> empty;
    for (const auto& source : set->Sources()) {
        names.push_back(R::ResultSourceModule::Name(source));
        empty.push_back(R::ResultSourceModule::TypeId(source).Case() == R::ResultTypeIdCase::EmptyId);
    }
    EXPECT_EQ((std::vector<std::string>{"a!", "b!", "none!"}), names);
    EXPECT_EQ((std::vector<bool>{false, false, true}), empty);
}

}  // namespace
