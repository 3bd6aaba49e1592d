#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "RunHeld.h"
#include "Simulation.Quendel/Computation.h"

namespace Tarnwell::Lang::Translations {

// A lazy part of a time-varying choice (a conditional, the right operand of "and" and "or"):
// translated the first time the run needs it and kept for the rest of the run, so that a read
// at a point only evaluates. The kept translation belongs to the first run that asks; that run's
// teardown drops it, since a part may lead back to the choice that holds it. Any other run
// translates the part at every use. A translation that fails keeps nothing.
template <typename T>
class RunKept {
public:
    explicit RunKept(::Simulation::Quendel::Simulation<T> part)
        : part_(std::move(part)), kept_(std::make_shared<Kept>()) {}

    // use(translation of the part for run).
    template <typename Use>
    decltype(auto) Apply(const ::Simulation::Quendel::Run& run, Use&& use) const {
        if (!Owns(run)) [[unlikely]]
            return use(part_.Get().Invoke(run));
        std::optional<T>& value = kept_->value;
        if (!value) [[unlikely]] {
            T t = part_.Get().Invoke(run);
            value.emplace(std::move(t));
        }
        return use(*value);
    }

private:
    struct Kept final : ::Simulation::Quendel::ITeardown {
        std::atomic<std::int64_t> run{0};
        std::optional<T> value;
        void Teardown() noexcept override { value.reset(); }
    };

    bool Owns(const ::Simulation::Quendel::Run& run) const {
        std::int64_t owner = kept_->run.load(std::memory_order_acquire);
        if (owner == 0) [[unlikely]] {
            if (kept_->run.compare_exchange_strong(owner, run.UniqueId, std::memory_order_acq_rel)) {
                run.AddTeardown(kept_);
                return true;
            }
        }
        return owner == run.UniqueId;
    }

    RunHeld<::Simulation::Quendel::Simulation<T>> part_;
    std::shared_ptr<Kept> kept_;
};

}  // namespace Tarnwell::Lang::Translations
