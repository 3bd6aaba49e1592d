#include "ExperimentIterator.h"

#include "Simulation.Quendel.Experiments/ExceptionText.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "platform/Format.h"

namespace Simulation::Quendel::Experiments::Iterations {

namespace {
void DisposeAll(const std::vector<Disposable>& disposables) {
    for (const Disposable& d : disposables) d.Dispose();
}
}  // namespace

::Simulation::Quendel::Simulation<Unit> ExperimentIterator::Simulation() const {
    return ::Simulation::Quendel::Simulation<Unit>([experiment = experiment_, model = model_, renderers = renderers_](const Run& r) {
        PredefinedSignalSet predefined = EventiveModule::RunInStartTime(PredefinedSignalSetModule::Create()).Invoke(r);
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
            EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        } catch (const RunCancelledException&) {
            // Nothing of a cancelled run is shown: the run's teardown drops the subscriptions
            // without drawing what they gathered.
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
