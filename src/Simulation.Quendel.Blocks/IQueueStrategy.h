#pragma once
#include <memory>

#include "PriorityQueueStorage.h"

namespace Simulation::Quendel {

// A service discipline of waiting items: it makes new, empty storages.
class IQueueStrategy {
public:
    virtual ~IQueueStrategy() = default;

    // Each invocation with a run makes a new, empty storage belonging to that run.
    template <typename T>
    Simulation<std::shared_ptr<IQueueStorage<T>>> CreateStorage() const {
        bool front = EntersAtFront();
        return Simulation<std::shared_ptr<IQueueStorage<T>>>(
            [front](const Run& r) { return NewStorage<T>(front, &r); });
    }

    // A new storage at once, for code already running inside the run.
    template <typename T>
    std::shared_ptr<IQueueStorage<T>> NewStorage(const Run* run) const {
        return NewStorage<T>(EntersAtFront(), run);
    }

protected:
    // Where a new item goes among the waiting items of its own priority.
    virtual bool EntersAtFront() const = 0;

private:
    template <typename T>
    static std::shared_ptr<IQueueStorage<T>> NewStorage(bool front, const Run* run) {
        std::shared_ptr<IQueueStorage<T>> storage = std::make_shared<Blocks::PriorityQueueStorage<T>>(front);
        if (run) run->AddTeardown(storage);
        return storage;
    }
};

}  // namespace Simulation::Quendel
