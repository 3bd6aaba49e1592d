/*
 * Carries a run from its creation to its teardown and ties it to the thread working on it. A
 * RunScope makes the run current on its thread; on exit it tears the run down and restores the one
 * that was current before, so scopes can nest. Teardown empties the event queue, drops the
 * integrals, then works through both lists of registered objects until neither has anything left.
 */
#include "Run.h"

#include <algorithm>
#include <atomic>

#include "Generator.h"
#include "IntegralSweep.h"
#include "NodePool.h"

namespace Simulation::Quendel {

namespace {
thread_local const Run* currentRun = nullptr;
}

Run::Run(const ::Simulation::Quendel::Specs& specs, std::int32_t index, std::int32_t count, std::int64_t uniqueId,
         std::shared_ptr<::Simulation::Quendel::Generator> generator, std::stop_token stop,
         std::shared_ptr<RunTables> tables)
    : Specs(specs),
      Index(index),
      Count(count),
      EventQueue(std::make_unique<::Simulation::Quendel::EventQueue>(specs.StartTime)),
      UniqueId(uniqueId),
      Generator(std::move(generator)),
      stop_(std::move(stop)),
      tables_(std::move(tables)) {}

void Run::CheckStop() const {
    // The finished interval is credited and the countdown restarted before the throw, so StepCount
    // stays exact for a cancelled run too.
    stepsChecked_ += static_cast<std::uint64_t>(StopCheckInterval);
    untilStopCheck_ = StopCheckInterval;
    if (stop_.stop_requested()) ThrowCancelled();
}

void Run::ThrowCancelled() { throw RunCancelledException(); }

Run::~Run() { Teardown(); }

void Run::AddTeardown(const std::shared_ptr<ITeardown>& item) const {
    if (teardown_.size() >= pruneAt_) {
        std::erase_if(teardown_, [](const std::weak_ptr<ITeardown>& w) { return w.expired(); });
        // Twice the survivors, so pruning stays rare: 50 live entries move the threshold to 100,
        // while 20 leave it at 64.
        pruneAt_ = std::max<std::size_t>(64, teardown_.size() * 2);
    }
    teardown_.push_back(item);
}

Detail::IntegralSweep& Run::Integrals() const {
    if (!integrals_) integrals_ = std::make_unique<Detail::IntegralSweep>();
    return *integrals_;
}

void Run::Teardown() const noexcept {
    EventQueue->Clear();
    // The sweep holds the run's integrals; they go with the rest of the run.
    integrals_.reset();
    // Tearing one object down may release others and register nothing new; walk from the newest.
    for (;;) {
        if (LocalTeardown* item = local_) {
            item->Unlink();
            // An object already being destroyed has nothing left to drop.
            if (item->UseCount() == 0) continue;
            // Holds the object through its own Teardown, which may drop the last other reference
            // to it.
            Ref<LocalTeardown> keep(item);
            keep->Teardown();
            continue;
        }
        if (teardown_.empty()) break;
        auto items = std::move(teardown_);
        teardown_.clear();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (auto item = it->lock()) item->Teardown();
    }
}

const Run* Run::Current() noexcept { return currentRun; }

RunScope::RunScope(const Run& run) noexcept : run_(run), previous_(currentRun) {
    currentRun = &run;
    Detail::NodePool::EnterRun();
}

RunScope::~RunScope() {
    // Objects are torn down while their run is still current and before the pool is told that the
    // run is left.
    run_.Teardown();
    currentRun = previous_;
    Detail::NodePool::LeaveRun();
}

}  // namespace Simulation::Quendel
