#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "Simulation.Quendel/Run.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Translations {

// A value held only while the run in which it was made lasts: the run's teardown drops it.
// Computations that capture a lazy operand hold it through one of these. A lazy operand may lead
// back to the computation that captures it (a definition that refers to itself through an "and",
// a conditional or an integral), and such a cycle would otherwise keep a whole translated model
// alive after its run. Made outside a run, it holds its value as long as it lives.
template <typename T>
class RunHeld {
public:
    explicit RunHeld(T value) : cell_(std::make_shared<Cell>(std::move(value))) {
        if (const auto* run = ::Simulation::Quendel::Run::Current()) run->AddTeardown(cell_);
    }

    const T& Get() const {
        if (!cell_->value) throw InvalidOperationException("A lazy operand was used after the end of its run.");
        return *cell_->value;
    }

private:
    struct Cell final : ::Simulation::Quendel::ITeardown {
        explicit Cell(T v) : value(std::move(v)) {}
        void Teardown() noexcept override { value.reset(); }
        std::optional<T> value;
    };
    std::shared_ptr<Cell> cell_;
};

}  // namespace Tarnwell::Lang::Translations
