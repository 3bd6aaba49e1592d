#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/Run.h"

namespace Simulation::Quendel {

// A priority queue of waiting items of one run. The Eventive forms give a computation over the
// storage's state; the `...At` forms act at once, for code already running inside the run's queue
// (the point itself is not read).
//
// A storage made for a run drops its items when the run ends: waiting items hold continuations
// that may refer back to the resource that holds the storage.
template <typename T>
class IQueueStorage : public ITeardown, public std::enable_shared_from_this<IQueueStorage<T>> {
public:
    using Predicate = std::function<bool(const T&)>;

    virtual bool IsEmptyAt(const Point& p) = 0;
    // Removes and gives the first item. An empty storage refuses with an invalid-operation error.
    virtual T DequeueAt(const Point& p) = 0;
    virtual void EnqueueAt(const Point& p, double priority, T item) = 0;
    // Removes and gives the first item in service order that satisfies pred, or nothing.
    virtual std::optional<T> DeleteByAt(const Point& p, const Predicate& pred) = 0;

    Eventive<bool> IsEmpty() {
        return Eventive<bool>([self = this->shared_from_this()](const Point& p) { return self->IsEmptyAt(p); });
    }
    Eventive<T> Dequeue() {
        return Eventive<T>([self = this->shared_from_this()](const Point& p) { return self->DequeueAt(p); });
    }
    Eventive<Unit> Enqueue(double priority, T item) {
        return Eventive<Unit>([self = this->shared_from_this(), priority, item = std::move(item)](const Point& p) {
            self->EnqueueAt(p, priority, item);
            return Unit{};
        });
    }
    Eventive<std::optional<T>> DeleteBy(Predicate pred) {
        return Eventive<std::optional<T>>(
            [self = this->shared_from_this(), pred = std::move(pred)](const Point& p) { return self->DeleteByAt(p, pred); });
    }
};

}  // namespace Simulation::Quendel
