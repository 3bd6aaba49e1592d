/*
 * Collects one number per run so that a test can check results after an experiment. Creating a
 * renderer sizes the shared vector to the run count; simulating a run looks the result up by name
 * and subscribes to the stop-time signal, whose handler stores the value under the run's index.
 * Provider, renderers and handlers share one state, guarded by its mutex.
 */
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Simulation.Quendel.Experiments/ExperimentWriter.h"
#include "Simulation.Quendel.Experiments/IExperimentProvider.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel.Results/ResultSource.h"

// A provider whose renderer keeps, per run, the value of one named result at the stop time.
namespace Tarnwell::Results::Testing {

class StopValues final : public ::Simulation::Quendel::Experiments::IExperimentProvider<::Simulation::Quendel::Experiments::ExperimentWriter> {
public:
    explicit StopValues(std::string name) : name_(std::move(name)) {}

    ::Simulation::Quendel::Experiments::ExperimentRendererPtr CreateRenderer(
        const std::shared_ptr<const ::Simulation::Quendel::Experiments::ExperimentContext<::Simulation::Quendel::Experiments::ExperimentWriter>>& context)
        override {
        auto r = std::make_shared<Renderer>(name_, shared_);
        std::lock_guard lock(shared_->mutex);
        // -1 marks a run that stored nothing, for example because the name was not found: if only
        // run 1 of three stores 7, the values are -1, 7, -1. Creating another renderer resets them
        // all.
        shared_->values.assign(static_cast<std::size_t>(context->Experiment->RunCount), -1.0);
        return r;
    }
    // Returns a copy made under the lock, so the caller's vector does not change if runs are still
    // storing values.
    std::vector<double> Values() const {
        std::lock_guard lock(shared_->mutex);
        return shared_->values;
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        std::vector<double> values;
    };
    class Renderer final : public ::Simulation::Quendel::Experiments::IExperimentRenderer {
    public:
        Renderer(std::string name, std::shared_ptr<Shared> shared) : name_(std::move(name)), shared_(std::move(shared)) {}
        void BeginRendering() override {}
        void EndRendering() override {}
        ::Simulation::Quendel::Eventive<::Simulation::Quendel::Disposable> Simulate(
            const ::Simulation::Quendel::PredefinedSignalSet& predefined, const ::Simulation::Quendel::Results::ResultSetPtr& results) override {
            namespace R = ::Simulation::Quendel::Results;
            R::ResultSetPtr found = R::ResultSetModule::FindByName(name_, results);
            // Only the first source counts; a missing result or one without sources leaves the
            // item null.
            const R::ResultItem* item = found && !found->Sources().empty() ? found->Sources().front().Item() : nullptr;
            auto data = item ? std::make_shared<R::ResultValue<double>>(item->GetDoubleValue()) : nullptr;
            auto shared = shared_;
            // The handler holds data and shared by value and not this, so it does not depend on
            // the renderer staying alive.
            return predefined.SignalInStopTime.Subscribe([data, shared](const double&, const ::Simulation::Quendel::Point& q) {
                if (!data) return;
                // Evaluated before the lock is taken, so that runs on different threads wait for
                // each other only while storing.
                const double v = data->Data().Invoke(q);
                std::lock_guard lock(shared->mutex);
                shared->values.at(static_cast<std::size_t>(q.Run->Index)) = v;
            });
        }

    private:
        std::string name_;
        std::shared_ptr<Shared> shared_;
    };

    std::string name_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace Tarnwell::Results::Testing
