#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Simulation.Quendel.Blocks/BlockChains.h"
#include "Simulation.Quendel.Blocks/TransactModule.h"
#include "Simulation.Quendel/ProcTestSupport.h"

namespace Simulation::Quendel::Blocks::Testing {

using namespace ::Simulation::Quendel::Testing;

// A transact of value v that arrived at time with the given priority.
inline Transact<int> MakeTransact(int v = 0, std::int32_t priority = 0, double time = 0.0) {
    return TransactModule::New(Arrival<int>{v, time, std::nullopt}, priority);
}

// A step that runs f at once.
inline Proc<Unit> Act(std::function<void(const Point&)> f) {
    return Proc<Unit>::From(Eventive<Unit>([f = std::move(f)](const Point& p) {
        f(p);
        return Unit{};
    }));
}

// Starts, in an event at (time, priority), a process that takes the transact and runs the steps.
inline void StartTransact(const SimRun& r, double time, std::int32_t priority, const Transact<int>& t,
                          std::vector<Proc<Unit>> steps) {
    steps.insert(steps.begin(), TransactModule::Take(t.TransactId));
    At(r, time, priority, [proc = Seq(std::move(steps))](const Point& p) { ProcModule::RunAt(proc, p); });
}

// Expects f to fail with an invalid-operation error carrying the message.
template <typename F>
void ExpectInvalid(F f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no failure, expected: " << message;
    } catch (const Tarnwell::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

}  // namespace Simulation::Quendel::Blocks::Testing
