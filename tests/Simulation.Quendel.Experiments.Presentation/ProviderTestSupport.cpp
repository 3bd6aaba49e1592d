// The provider tests' helpers, compiled once for every test file that uses them.
#include "ProviderTestSupport.h"

namespace Simulation::Quendel::Experiments::Presentation::Testing {

// Wraps the data step by step: a named value, a result item of type double around it, then the
// source that a result set is built from.
Results::ResultSource Source(const std::string& name, Eventive<double> data, Results::ResultSignal signal) {
    auto value = Results::ResultValue<double>::FromData(name, std::move(data), std::move(signal), std::nullopt);
    return Results::ResultSource::Of(std::shared_ptr<const Results::ResultItem>(std::make_shared<const Results::DoubleResultItem>(value)));
}

Results::ResultSource StatsSource(const std::string& name, Eventive<DoubleSamplingStats> data) {
    auto value = Results::ResultValue<DoubleSamplingStats>::FromData(name, std::move(data), Results::ResultSignal::Unknown(), std::nullopt);
    return Results::ResultSource::Of(std::shared_ptr<const Results::ResultItem>(std::make_shared<const Results::DoubleStatsResultItem>(value)));
}

// The function is copied into the Eventive and evaluated at each reading, with the index and time
// of the point that is read.
Results::ResultSource Value(const std::string& name, std::function<double(std::int32_t run, double t)> f) {
    return Source(name, Eventive<double>([f](const Point& p) { return f(p.Run->Index, p.Time); }));
}

Results::ResultSource Constant(const std::string& name, double x) {
    return Value(name, [x](std::int32_t, double) { return x; });
}

// The function is called anew for each run that is simulated, so it can give different runs
// different sources.
ModelSimulation Model(std::function<std::vector<Results::ResultSource>(std::int32_t run)> sources) {
    return ModelSimulation([sources](const SimRun& r) { return Results::ResultSetModule::Create(sources(r.Index)); });
}

// Time starts at 0; with the default stop of 1 and step of 0.5 the grid is 0, 0.5 and 1.
Experiment Short(std::int32_t runs, double stop, double dt) {
    Experiment e;
    e.Specs = ::Simulation::Quendel::Testing::MakeSpecs(0, stop, dt);
    e.RunCount = runs;
    return e;
}

// Works on its own copy of the experiment and replaces only the format information; the specs and
// run count stay as given.
Experiment WithDecimalSeparator(Experiment e, char separator) {
    Tarnwell::NumberText::NumberFormat number;
    number.DecimalSeparator = separator;
    auto culture = std::make_shared<const Results::CultureFormat>(number);
    e.FormatInfo = std::make_shared<const ExperimentFormatInfo>(Results::ResultFormatInfo::CreateInfo(culture));
    return e;
}

Outcome RunExperiment(ThreadPool& pool, const Experiment& e, ModelSimulation model,
                      Iterations::ProviderList<ExperimentWriter> providers) {
    // GoogleTest allows one capture per stream at a time, so calls to this function must not
    // overlap or nest.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Wait blocks until the job is done, so its outcome is known before the captures are closed
    // and read.
    JobOutcome o = Iterations::IterateRenderingAsync(e, std::move(model), std::move(providers)).Start(pool).Wait();
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {o, out, err};
}

}  // namespace Simulation::Quendel::Experiments::Presentation::Testing
