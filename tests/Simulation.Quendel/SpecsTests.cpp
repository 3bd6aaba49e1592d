/*
 * Pins down how start, stop and step become a time grid, how the integration method places the
 * phases within a step, and which specs validation refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Simulation.Quendel/SpecsModule.h"

using namespace ::Simulation::Quendel;

TEST(Specs, GridSizeAndTimes) {
    Specs s{0.0, 10.0, 3.0, Method::Euler, SimpleGenerator{}};
    // Three steps of 3 reach only 9, so a fourth goes to 12, past the stop time; with the start
    // that makes 5 points.
    EXPECT_EQ(s.IterationCount(), 5);
    std::vector<double> times(SpecsModule::integTimes(s).begin(), SpecsModule::integTimes(s).end());
    EXPECT_EQ(times, (std::vector<double>{0, 3, 6, 9, 12}));

    Specs fine{0.0, 10.0, 0.01, Method::Euler, SimpleGenerator{}};
    EXPECT_EQ(fine.IterationCount(), 1001);
    Specs empty{2.0, 2.0, 0.5, Method::RungeKutta4, SimpleGenerator{}};
    EXPECT_EQ(empty.IterationCount(), 1);
}

TEST(Specs, PhasesByMethod) {
    Specs rk4{0.0, 10.0, 1.0, Method::RungeKutta4, SimpleGenerator{}};
    EXPECT_EQ(rk4.PhaseCount(), 4);
    // Iteration 3 begins at time 3. Phases 1 and 2 of RungeKutta4 sit at the half step and phase 3
    // at the full step, where RungeKutta2 has its phase 1.
    EXPECT_EQ(SpecsModule::integTime(rk4, 3, 1), 3.5);
    EXPECT_EQ(SpecsModule::integTime(rk4, 3, 2), 3.5);
    EXPECT_EQ(SpecsModule::integTime(rk4, 3, 3), 4.0);
    Specs rk2 = rk4;
    rk2.Method = Method::RungeKutta2;
    EXPECT_EQ(rk2.PhaseCount(), 2);
    EXPECT_EQ(SpecsModule::integTime(rk2, 3, 1), 4.0);
    Specs euler = rk4;
    euler.Method = Method::Euler;
    EXPECT_EQ(euler.PhaseCount(), 1);
    // Phases count from 0, so a method's phase count is itself the first invalid phase.
    for (auto [specs, phase] : {std::pair{euler, 1}, std::pair{rk2, 2}, std::pair{rk4, 4}, std::pair{rk4, -1}}) {
        try {
            SpecsModule::integTime(specs, 0, phase);
            FAIL() << "phase " << phase;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Incorrect method and/or phase");
        }
    }
}

TEST(Specs, ValidationRejectsUnusableSpecs) {
    // NaN compares false with every number, so a plain range check can miss it. In the last entry
    // the span divided by the step overflows to infinity.
    const Specs bad[] = {
        {0, 10, 0, Method::Euler, SimpleGenerator{}},
        {0, 10, -1, Method::Euler, SimpleGenerator{}},
        {0, 10, std::nan(""), Method::Euler, SimpleGenerator{}},
        {10, 0, 1, Method::Euler, SimpleGenerator{}},
        {0, std::nan(""), 1, Method::Euler, SimpleGenerator{}},
        {0, 1e300, 1e-300, Method::Euler, SimpleGenerator{}},
    };
    for (const auto& s : bad) EXPECT_THROW(SpecsModule::validate(s), std::runtime_error);
    EXPECT_NO_THROW(SpecsModule::validate(Specs{}));
}
