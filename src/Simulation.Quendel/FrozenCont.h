#pragma once
#include <cstdint>
#include <optional>

#include "ContId.h"
#include "ContParams.h"
#include "Ref.h"

namespace Simulation::Quendel {

// A continuation taken from its frozen state with the event priority it was frozen under: it is to
// go on under that priority (ContInvoke::resumeContUnder), which costs nothing when the priorities
// agree, instead of being wrapped in a substitute that reroutes it.
template <typename T>
struct UnfrozenCont {
    ContParams<T> Cont;
    std::int32_t Priority = 0;

    // Most die moved from, where dropping them is two tests: in line, as for ContParams.
    [[gnu::always_inline]] ~UnfrozenCont() {}
    UnfrozenCont() = default;
    UnfrozenCont(ContParams<T> cont, std::int32_t priority) noexcept : Cont(std::move(cont)), Priority(priority) {}
    UnfrozenCont(const UnfrozenCont&) = default;
    UnfrozenCont(UnfrozenCont&&) noexcept = default;
    UnfrozenCont& operator=(const UnfrozenCont&) = default;
    UnfrozenCont& operator=(UnfrozenCont&&) noexcept = default;
};

namespace Detail {
// The state of a frozen continuation: it listens to its chain while it waits.
template <typename T>
class FrozenNode : public ContSubscription {
public:
    virtual std::optional<ContParams<T>> Unfreeze(const Point& p) = 0;
    virtual std::optional<UnfrozenCont<T>> UnfreezeUnder(const Point& p) = 0;
    // The continuation as frozen, once, whether or not the chain is preempted: for a caller that
    // makes the retry itself (ContInvoke::unfreezeContUnderOrRetry).
    virtual std::optional<UnfrozenCont<T>> TakeUnder(const Point& p) = 0;
    // TakeUnder, and lets go of one reference that the caller gives up with the call.
    virtual std::optional<UnfrozenCont<T>> TakeUnderReleasing(const Point& p) {
        std::optional<UnfrozenCont<T>> k = TakeUnder(p);
        Release(this);
        return k;
    }
};
}  // namespace Detail

// A continuation kept while its process waits for something: unfreezing gives it at most once,
// and gives nothing once the chain's cancellation has taken it.
template <typename T>
class FrozenCont {
public:
    explicit FrozenCont(Ref<Detail::FrozenNode<T>> node) noexcept : node_(std::move(node)) {}

    std::optional<ContParams<T>> Unfreeze(const Point& p) const { return node_->Unfreeze(p); }
    std::optional<UnfrozenCont<T>> UnfreezeUnder(const Point& p) const { return node_->UnfreezeUnder(p); }
    std::optional<UnfrozenCont<T>> TakeUnder(const Point& p) const { return node_->TakeUnder(p); }
    // TakeUnder of a frozen continuation that its holder drops with the call: one call for both.
    std::optional<UnfrozenCont<T>> TakeUnderOnce(const Point& p) && {
        Detail::FrozenNode<T>* node = node_.get();
        node_.Forget();
        return node->TakeUnderReleasing(p);
    }

private:
    Ref<Detail::FrozenNode<T>> node_;
};

}  // namespace Simulation::Quendel
