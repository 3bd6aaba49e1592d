#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Run.h"

namespace Simulation::Quendel {

// A value made by a thunk on first use and kept. Lazy values usually close a cycle (a stock's
// derivative refers to the stock), so a cell made inside a run registers with the run, whose end
// drops the thunk and the value.
template <typename T>
class Lazy {
public:
    Lazy() = default;

    template <typename F>
    static Lazy Create(F&& thunk) {
        Lazy lazy;
        lazy.cell_ = std::make_shared<Cell>(std::function<T()>(std::forward<F>(thunk)));
        if (const Run* run = Run::Current()) run->AddTeardown(lazy.cell_);
        return lazy;
    }

    static Lazy FromValue(T value) {
        Lazy lazy;
        lazy.cell_ = std::make_shared<Cell>(std::function<T()>{});
        lazy.cell_->value.emplace(std::move(value));
        return lazy;
    }

    const T& Force() const { return cell_->Force(); }
    bool IsValueCreated() const { return cell_ && cell_->value.has_value(); }
    explicit operator bool() const { return cell_ != nullptr; }

private:
    struct Cell final : ITeardown {
        explicit Cell(std::function<T()> f) : thunk(std::move(f)) {}
        const T& Force() {
            if (!value) {
                if (forcing) throw std::runtime_error("A lazy value refers to itself while it is being made.");
                forcing = true;
                struct Reset {
                    bool& flag;
                    ~Reset() { flag = false; }
                } reset{forcing};
                value.emplace(thunk());
                thunk = nullptr;
            }
            return *value;
        }
        void Teardown() noexcept override {
            thunk = nullptr;
            value.reset();
        }
        std::function<T()> thunk;
        std::optional<T> value;
        bool forcing = false;
    };
    std::shared_ptr<Cell> cell_;
};

}  // namespace Simulation::Quendel
