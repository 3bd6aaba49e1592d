#pragma once
#include <optional>

#include "ContId.h"
#include "ContParams.h"
#include "Ref.h"

namespace Simulation::Quendel {

namespace Detail {
// The state of a frozen continuation: it listens to its chain while it waits.
template <typename T>
class FrozenNode : public ContSubscription {
public:
    virtual std::optional<ContParams<T>> Unfreeze(const Point& p) = 0;
};
}  // namespace Detail

// A continuation kept while its process waits for something: unfreezing gives it at most once,
// and gives nothing once the chain's cancellation has taken it.
template <typename T>
class FrozenCont {
public:
    explicit FrozenCont(Ref<Detail::FrozenNode<T>> node) noexcept : node_(std::move(node)) {}

    std::optional<ContParams<T>> Unfreeze(const Point& p) const { return node_->Unfreeze(p); }

private:
    Ref<Detail::FrozenNode<T>> node_;
};

}  // namespace Simulation::Quendel
