#pragma once
#include <mutex>
#include <utility>

namespace Simulation::Quendel::Experiments::Presentation {

// A provider's settings: read and changed from any thread, and taken whole by each CreateRenderer,
// so that a start keeps the settings it began with.
template <typename S>
class SettingsCell {
public:
    explicit SettingsCell(S initial) : settings_(std::move(initial)) {}

    template <typename T>
    T Get(T S::*field) const {
        std::lock_guard lock(mutex_);
        return settings_.*field;
    }
    template <typename T, typename V>
    void Set(T S::*field, V&& value) {
        std::lock_guard lock(mutex_);
        settings_.*field = std::forward<V>(value);
    }
    S Snapshot() const {
        std::lock_guard lock(mutex_);
        return settings_;
    }

private:
    mutable std::mutex mutex_;
    S settings_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
