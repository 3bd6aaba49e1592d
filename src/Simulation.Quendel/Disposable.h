#pragma once
#include <functional>
#include <memory>

namespace Simulation::Quendel {

// Something that can be ended once, such as a subscription. Copies share one identity.
class Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::function<void()> dispose)
        : state_(std::make_shared<State>(State{std::move(dispose)})) {}

    // Runs the dispose action; later calls on any copy do nothing.
    void Dispose() const {
        if (!state_ || !state_->dispose) return;
        auto f = std::move(state_->dispose);
        state_->dispose = nullptr;
        f();
    }

    // A disposable whose Dispose does nothing.
    static Disposable Empty() { return Disposable(std::function<void()>{}); }

    // Disposes a, then b.
    static Disposable Combine(Disposable a, Disposable b) {
        return Disposable([a = std::move(a), b = std::move(b)] {
            a.Dispose();
            b.Dispose();
        });
    }

    friend bool operator==(const Disposable& x, const Disposable& y) { return x.state_ == y.state_; }

private:
    struct State {
        std::function<void()> dispose;
    };
    std::shared_ptr<State> state_;
};

}  // namespace Simulation::Quendel
