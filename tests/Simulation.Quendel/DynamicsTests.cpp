/*
 * Checks how values memoised over the simulation grid are filled and read. The tests set up a run
 * from specs, wrap a computation that often records the points it is called with, and ask the
 * wrapped value at grid or event points, so that both the answer and the work behind it can be
 * compared. Memo keeps a value for each phase of an iteration, while Memo0 and the random draws
 * keep one per iteration. A request fills the table from iteration 0 up to the point asked for, so
 * the order of requests within a test matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {
// A memoised Time that records the grid points it computes.
struct Recorder {
    // Pairs of iteration and phase in the order of the calls; a point computed twice would appear
    // twice.
    std::vector<std::pair<int, int>> computed;
    // The closure keeps a pointer to this Recorder, so the Recorder has to stay in place and
    // outlive the memo made here.
    Dynamics<double> Memo() {
        return DynamicsModule::Memo(Dynamics<double>([this](const Point& p) {
            computed.emplace_back(p.Iteration, p.Phase);
            return p.Time;
        }));
    }
};
Point At(const SimRun& r, int n, int k) { return PointModule::gridPoint(RunModule::integStartPoint(r), n, k); }
}  // namespace

TEST(DynamicsMemo, FillsTheGridInOrderOnDemand) {
    InRun(MakeSpecs(0, 5, 1), [](const SimRun& r) {
        Recorder rec;
        auto m = rec.Memo();
        EXPECT_EQ(m.Invoke(At(r, 3, 0)), 3.0);
        EXPECT_EQ(rec.computed, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
        EXPECT_EQ(m.Invoke(At(r, 1, 0)), 1.0);
        // Iteration 1 is already in the table, so the size stays at 4 and nothing is computed
        // again.
        EXPECT_EQ(rec.computed.size(), 4u);
        // An event point takes the grid point at or before it.
        EXPECT_EQ(m.Invoke(Point{&r, &r.Specs, 2.5, 0, 2, -1}), 2.0);
    });
}

TEST(DynamicsMemo, StopPointReadsTheLastGridTime) {
    InRun(MakeSpecs(0, 10, 3), [](const SimRun& r) {
        Recorder rec;
        // With start 0 and step 3 the grid is 0, 3, 6, 9, 12: it ends past the stop time 10, and
        // the stop point reads that last entry.
        EXPECT_EQ(rec.Memo().Invoke(RunModule::integStopPoint(r)), 12.0);
    });
}

TEST(DynamicsMemo, RungeKuttaPhasesAndPhaseZeroTables) {
    InRun(MakeSpecs(0, 10, 1, Method::RungeKutta4), [](const SimRun& r) {
        Recorder rec;
        auto m = rec.Memo();
        m.Invoke(At(r, 4, 2));
        // Four phases for iterations 0 to 3 make 16 entries, and phases 0, 1 and 2 of iteration 4
        // bring them to 19, so index 16 is the first entry of iteration 4.
        ASSERT_EQ(rec.computed.size(), 19u);
        EXPECT_EQ(rec.computed.back(), (std::pair<int, int>{4, 2}));
        EXPECT_EQ(rec.computed[16], (std::pair<int, int>{4, 0}));

        int calls = 0;
        auto m0 = DynamicsModule::Memo0(Dynamics<double>([&](const Point& p) {
            ++calls;
            EXPECT_EQ(p.Phase, 0);
            return p.Time;
        }));
        // Phase 3 of iteration 4 is answered with the phase-0 value, time 4, and only iterations 0
        // to 4 are computed: five calls, not one per phase.
        EXPECT_EQ(m0.Invoke(At(r, 4, 3)), 4.0);
        EXPECT_EQ(calls, 5);
    });
}

TEST(DynamicsMemo, RandomDrawsOncePerIteration) {
    InRun(MakeSpecs(0, 10, 1, Method::RungeKutta4), [](const SimRun& r) {
        auto u = DynamicsModule::MemoRandomUniform(DynamicsBuilder::Return(0.0), DynamicsBuilder::Return(1.0));
        double a = u.Invoke(At(r, 5, 0));
        EXPECT_EQ(u.Invoke(At(r, 5, 1)), a);
        // An event point at 5.3 lies in iteration 5, so it gets the number drawn for that
        // iteration, not a fresh one.
        EXPECT_EQ(u.Invoke(Point{&r, &r.Specs, 5.3, 0, 5, -1}), a);
        EXPECT_NE(u.Invoke(At(r, 6, 0)), a);
    });
}

TEST(DynamicsMemo, AComputationAskingForItsOwnPointFailsInsteadOfOverflowing) {
    InRun(MakeSpecs(0, 10, 1), [](const SimRun& r) {
        // The closure stored in *self holds self, which makes a shared_ptr cycle; assigning an
        // empty Dynamics at the end breaks it.
        auto self = std::make_shared<Dynamics<double>>();
        *self = DynamicsModule::Memo(Dynamics<double>([self](const Point& p) { return self->Invoke(p) + 1; }));
        try {
            // The table starts at iteration 0, and that first computation already asks for its own
            // point, so the error comes before iteration 2 is reached.
            self->Invoke(At(r, 2, 0));
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "memo: recurrent loop");
        }
        *self = Dynamics<double>();
    });
}

TEST(DynamicsMemo, PhaseZeroTablesAndDrawsAskingForTheirOwnPointFail) {
    // Through the table itself and through a draw's argument; the points computed before stay
    // readable, and the failing one fails again.
    const struct {
        const char* name;
        bool draw;
    } cases[] = {{"memo0", false}, {"draw", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InRun(MakeSpecs(0, 10, 1, Method::RungeKutta4), [&](const SimRun& r) {
            auto self = std::make_shared<Dynamics<double>>();
            // Iterations 0 and 1 give 1.0 and can be stored; iteration 2 asks self for the very
            // point being computed.
            const Dynamics<double> loop([self](const Point& p) { return p.Iteration < 2 ? 1.0 : self->Invoke(p); });
            *self =
                c.draw ? DynamicsModule::MemoRandomUniform(DynamicsBuilder::Return(0.0), loop)
                       : DynamicsModule::Memo0(Dynamics<double>([loop](const Point& p) { return loop.Invoke(p) + 1; }));
            // A request for iteration 3 stops at iteration 2 both times: the first failure must
            // not leave a state that lets the second request through.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    self->Invoke(At(r, 3, 2));
                    ADD_FAILURE() << "no error";
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "memo0: recurrent loop");
                }
            }
            // Iteration 1 was stored before the failure, so phases 3 and 0 read one value: 1 + 1 =
            // 2 for memo0, a single drawn number for the other case.
            const double first = self->Invoke(At(r, 1, 3));
            EXPECT_EQ(self->Invoke(At(r, 1, 0)), first);
            *self = Dynamics<double>();
        });
    }
}

TEST(DynamicsMemo, PhaseZeroTablesComputeAtTheGridPointsOfPhaseZero) {
    // Whatever phase asks, the computation sees each iteration's phase-0 grid point: its time,
    // iteration, phase and slot.
    for (const Method method : {Method::Euler, Method::RungeKutta2, Method::RungeKutta4}) {
        SCOPED_TRACE(static_cast<int>(method));
        // The step 0.1 has no exact binary form, so the exact comparison of times below holds only
        // if the table arrives at the same double as gridPoint.
        InRun(MakeSpecs(0.25, 3, 0.1, method), [&](const SimRun& r) {
            std::vector<Point> seen;
            auto m0 = DynamicsModule::Memo0(Dynamics<double>([&](const Point& p) {
                seen.push_back(p);
                return p.Time;
            }));
            const std::int32_t last = SpecsModule::iterationCount(r.Specs) - 1;
            m0.Invoke(At(r, last, SpecsModule::phaseCount(r.Specs) - 1));
            // The loop below indexes seen by iteration, so a wrong count has to stop the test
            // here.
            ASSERT_EQ(seen.size(), static_cast<std::size_t>(last + 1));
            for (std::int32_t n = 0; n <= last; ++n) {
                const Point grid = At(r, n, 0);
                EXPECT_EQ(seen[n].Iteration, n);
                EXPECT_EQ(seen[n].Phase, 0);
                EXPECT_EQ(seen[n].Slot, grid.Slot);
                EXPECT_EQ(seen[n].Time, grid.Time) << n;
                EXPECT_EQ(seen[n].Run, &r);
            }
        });
    }
}

TEST(DynamicsMemo, RequestsOutsideTheGridAreCheckedErrorsAndMemosBelongToOneRun) {
    // The recorder and its memo live outside the runs so that one memo can be offered to two of
    // them.
    Recorder rec;
    auto m = rec.Memo();
    InRun(MakeSpecs(0, 2, 1), [&](const SimRun& r) {
        EXPECT_THROW(m.Invoke(At(r, 3, 0)), std::out_of_range);
        EXPECT_EQ(m.Invoke(At(r, 2, 0)), 2.0);
    });
    // The second run has equal specs, but the memo is tied to the first run itself, so the read is
    // refused and the exception leaves InRun.
    EXPECT_THROW(InRun(MakeSpecs(0, 2, 1), [&](const SimRun& r) { m.Invoke(At(r, 0, 0)); }),
                 Tarnwell::InvalidOperationException);
}

TEST(DynamicsMemo, ComputedValuesAreReadOnlyForTheirOwnPoints) {
    // Once values are computed, reads skip the node: a phase the table lacks must still be refused
    // rather than read from the next iteration's slot.
    Recorder rec;
    auto m = rec.Memo();
    InRun(MakeSpecs(0, 2, 1), [&](const SimRun& r) {
        EXPECT_EQ(m.Invoke(At(r, 2, 0)), 2.0);
        EXPECT_THROW(m.Invoke(Point{&r, &r.Specs, 0.0, 0, 0, 1}), std::out_of_range);
        EXPECT_EQ(m.Invoke(Point{&r, &r.Specs, 1.5, 0, 1, -1}), 1.0);
    });
}

TEST(DynamicsMemo, PhaseZeroTableServesEveryPointOfAComputedIteration) {
    // Once an iteration is computed, every point of it reads the table without the node: each
    // phase, a phase the method lacks, an event point with or without its slot. Other iterations
    // still go to the node, which computes or refuses them.
    InRun(MakeSpecs(0, 10, 1, Method::RungeKutta4), [](const SimRun& r) {
        std::vector<int> computed;
        auto m0 = DynamicsModule::Memo0(Dynamics<double>([&](const Point& p) {
            computed.push_back(p.Iteration);
            return p.Time * 10;
        }));
        // Fills iterations 0 to 3; the reads in the table below must add nothing to computed.
        EXPECT_EQ(m0.Invoke(At(r, 3, 0)), 30.0);
        const struct {
            Point at;
            double value;
        } reads[] = {
            {At(r, 3, 0), 30.0},
            {At(r, 3, 1), 30.0},
            {At(r, 3, 3), 30.0},
            {At(r, 1, 2), 10.0},
            {At(r, 0, 3), 0.0},
            {Point{&r, &r.Specs, 3.0, 0, 3, 7}, 30.0},
            {Point{&r, &r.Specs, 2.5, 0, 2, -1}, 20.0},
            {Point{&r, &r.Specs, 2.5, 0, 2, -1, PointModule::gridSlot(2, 0, 4)}, 20.0},
        };
        for (const auto& read : reads) EXPECT_EQ(m0.Invoke(read.at), read.value) << read.at.Iteration << ", " << read.at.Phase;
        EXPECT_EQ(computed, (std::vector<int>{0, 1, 2, 3}));
        // Iteration 4 lies just past the filled part, so this request has to reach the computation
        // again.
        EXPECT_EQ(m0.Invoke(At(r, 4, 2)), 40.0);
        EXPECT_EQ(computed.back(), 4);
        EXPECT_THROW(m0.Invoke(Point{&r, &r.Specs, -1.0, 0, -1, 0}), std::out_of_range);
        EXPECT_THROW(m0.Invoke(At(r, 11, 0)), std::out_of_range);
    });
}

TEST(Dynamics, DiscreteAndInterpolate) {
    InRun(MakeSpecs(0, 10, 1, Method::RungeKutta4), [](const SimRun& r) {
        auto d = DynamicsModule::Discrete(DynamicsModule::Time());
        auto i = DynamicsModule::Interpolate(DynamicsModule::Time());
        // Phase 1 of Runge-Kutta 4 lies half a step on, at 2.5. Discrete goes back to phase 0 and
        // reads 2; Interpolate leaves grid phases as they are and moves only the event point at
        // 2.7 back to 2.
        EXPECT_EQ(d.Invoke(At(r, 2, 1)), 2.0);
        EXPECT_EQ(i.Invoke(At(r, 2, 1)), 2.5);
        EXPECT_EQ(i.Invoke(Point{&r, &r.Specs, 2.7, 0, 2, -1}), 2.0);
    });
}
