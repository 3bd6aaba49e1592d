#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "Simulation.Quendel.Experiments/ThreadPool.h"

namespace Simulation::Quendel::Experiments {
namespace {

using namespace std::chrono_literals;

// What the program does before its application object goes: the work under way and queued
// finishes, the workers are joined, and work submitted afterwards never runs.
TEST(ThreadPoolShutdown, FinishesWhatIsQueuedJoinsAndRunsNothingLater) {
    ThreadPool pool(2);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> done{0};
    pool.Submit([gate, &done] {
        gate.wait();
        ++done;
    });
    pool.SubmitBulk(5, [&done](std::size_t) { ++done; });
    // A task still blocked: not idle, and a shutdown that may not wait leaves the workers alone.
    EXPECT_FALSE(pool.WaitIdle(0ms));
    EXPECT_FALSE(pool.Shutdown(0ms));
    release.set_value();
    EXPECT_TRUE(pool.Shutdown(60s));
    EXPECT_EQ(done.load(), 6);
    EXPECT_EQ(pool.ThreadCount(), 0u);
    pool.Submit([&done] { ++done; });
    EXPECT_EQ(done.load(), 6);
}

}  // namespace
}  // namespace Simulation::Quendel::Experiments
