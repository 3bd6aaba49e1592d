#include "ExperimentIterator.h"

#include "Simulation.Quendel.Experiments/ExceptionText.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/Signal.h"
#include "platform/Format.h"

namespace Simulation::Quendel::Experiments::Iterations {

namespace {
void DisposeAll(const std::vector<Disposable>& disposables) {
    for (const Disposable& d : disposables) d.Dispose();
}

// Hands the run's predefined signals on to the renderers. A model may handle start-time events
// while it is being built (a generator block started at the start time does), and those events
// include the first firings of the predefined signals, before any renderer has subscribed. So
// until Open, what the signals carry is held, in firing order; Open hands it on at the points it
// was fired at, and from then on everything passes straight through. The model's own events are
// untouched: the signals' events are enqueued and fired exactly as before.
class PredefinedRelay : public std::enable_shared_from_this<PredefinedRelay> {
public:
    static std::shared_ptr<PredefinedRelay> Over(const PredefinedSignalSet& fired, const Point& p) {
        auto relay = std::shared_ptr<PredefinedRelay>(new PredefinedRelay(*p.Run));
        relay->Follow(fired.SignalInIntegTimes, 0, p);
        relay->Follow(fired.SignalInStartTime, 1, p);
        relay->Follow(fired.SignalInStopTime, 2, p);
        return relay;
    }

    PredefinedSignalSet Signals() const { return {targets_[0]->Publish(), targets_[1]->Publish(), targets_[2]->Publish()}; }

    void Open() {
        open_ = true;
        std::vector<Held> held = std::move(held_);
        held_.clear();
        for (const Held& h : held) targets_[h.target]->TriggerAt(h.value, h.at);
    }

private:
    struct Held {
        std::size_t target;
        double value;
        Point at;
    };

    explicit PredefinedRelay(const Run& r)
        : targets_{SignalSource<double>::New(&r), SignalSource<double>::New(&r), SignalSource<double>::New(&r)} {}

    // The run's teardown drops the subscription with the source's handlers.
    void Follow(const Signal<double>& signal, std::size_t target, const Point& p) {
        signal.SubscribeAt(p, [self = shared_from_this(), target](const double& value, const Point& q) {
            if (self->open_)
                self->targets_[target]->TriggerAt(value, q);
            else
                self->held_.push_back({target, value, q});
        });
    }

    std::shared_ptr<SignalSource<double>> targets_[3];
    std::vector<Held> held_;
    bool open_ = false;
};

// Keeps a run's results until the run's teardown, itself through a cycle that the teardown
// breaks. Dropping the results of a large model takes long, and a cancelled run reports its stop
// only once it has unwound: the drop waits until after that.
class HeldUntilTeardown final : public ITeardown {
public:
    static void Hold(const Run& r, Results::ResultSetPtr& results) noexcept {
        try {
            auto holder = std::make_shared<HeldUntilTeardown>();
            r.AddTeardown(holder);
            holder->results_ = std::move(results);
            holder->self_ = holder;
        } catch (...) {
            // Without room to hold them, they go now.
        }
    }

    void Teardown() noexcept override {
        std::shared_ptr<HeldUntilTeardown> self = std::move(self_);
        Results::ResultSetPtr results = std::move(results_);
    }

private:
    Results::ResultSetPtr results_;
    std::shared_ptr<HeldUntilTeardown> self_;
};

}  // namespace

::Simulation::Quendel::Simulation<Unit> ExperimentIterator::Simulation() const {
    return ::Simulation::Quendel::Simulation<Unit>([experiment = experiment_, model = model_, renderers = renderers_](const Run& r) {
        PredefinedSignalSet fired = EventiveModule::RunInStartTime(PredefinedSignalSetModule::Create()).Invoke(r);
        auto relay = PredefinedRelay::Over(fired, RunModule::integStartPoint(r));
        PredefinedSignalSet predefined = relay->Signals();
        Results::ResultSetPtr results = experiment->Transform(model.Invoke(r));
        if (!results) results = Results::ResultSetModule::Empty();

        // A failure before the events run ends the run at once; the run's own teardown drops
        // whatever the renderers subscribed so far.
        std::vector<Disposable> disposables;
        disposables.reserve(renderers->size());
        for (const ExperimentRendererPtr& renderer : *renderers)
            disposables.push_back(
                DynamicsModule::RunInStartTime(EventiveModule::RunWith(EventProcessing::EarlierEvents, renderer->Simulate(predefined, results)))
                    .Invoke(r));

        try {
            // What the renderers missed while the model was built reaches them first, as if it
            // had still been pending.
            relay->Open();
            EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        } catch (const RunCancelledException&) {
            // Nothing of a cancelled run is shown: the run's teardown drops the subscriptions
            // without drawing what they gathered, and the results with them.
            HeldUntilTeardown::Hold(r, results);
            throw;
        } catch (...) {
            if (experiment->Verbose)
                WriteLine(stdout, Tarnwell::Format("An error has happened: %s", ExceptionMessage(std::current_exception())));
            DisposeAll(disposables);
            throw;
        }
        DisposeAll(disposables);
        return Unit{};
    });
}

}  // namespace Simulation::Quendel::Experiments::Iterations
