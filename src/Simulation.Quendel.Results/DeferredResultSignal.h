/*
 * Runs a stored function on first demand and keeps its result in a state block that all copies
 * hold through one shared_ptr. Force fills the block under its mutex, whereas FromValue fills it
 * up front, so its empty function is not called.
 */
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ResultSignal.h"

namespace Simulation::Quendel::Results {

// A result signal computed when first forced and kept; concurrent first requests compute it once.
// Copies share the one value.
class DeferredResultSignal {
public:
    explicit DeferredResultSignal(std::function<ResultSignal()> compute)
        : state_(std::make_shared<State>(std::move(compute))) {}

    static DeferredResultSignal FromValue(ResultSignal value) {
        DeferredResultSignal d(nullptr);
        d.state_->value.emplace(std::move(value));
        return d;
    }

    const ResultSignal& Force() const {
        std::lock_guard lock(state_->mutex);
        if (!state_->value) {
            // The function is dropped only after the value is stored: if it throws, it stays and
            // the next Force tries again. It must not force this same signal, because the mutex is
            // held here and is not recursive.
            state_->value.emplace(state_->compute());
            state_->compute = nullptr;
        }
        return *state_->value;
    }

    bool IsValueCreated() const {
        std::lock_guard lock(state_->mutex);
        return state_->value.has_value();
    }

private:
    struct State {
        explicit State(std::function<ResultSignal()> f) : compute(std::move(f)) {}
        std::mutex mutex;
        std::function<ResultSignal()> compute;
        std::optional<ResultSignal> value;
    };
    std::shared_ptr<State> state_;
};

}  // namespace Simulation::Quendel::Results
