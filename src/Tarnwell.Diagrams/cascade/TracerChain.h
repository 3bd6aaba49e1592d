#pragma once
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Tarnwell::Diagrams::Graphs {

// A process-wide chain of tracers that start-up extends at the front and that walks read as a
// snapshot, so that a walk is not disturbed by a registration. Guarded by a lock.
template <class Tracer>
class TracerChain {
public:
    explicit TracerChain(std::shared_ptr<Tracer> defaultTracer) : tracers_{std::move(defaultTracer)} {}

    void Prepend(std::shared_ptr<Tracer> tracer) {
        std::lock_guard lock(mutex_);
        tracers_.insert(tracers_.begin(), std::move(tracer));
    }
    std::vector<std::shared_ptr<Tracer>> Snapshot() const {
        std::lock_guard lock(mutex_);
        return tracers_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Tracer>> tracers_;
};

}  // namespace Tarnwell::Diagrams::Graphs
