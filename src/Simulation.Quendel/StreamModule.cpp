/*
 * Builds endless arrival streams whose delays come from the run's generator. Each public function
 * passes a draw from RandomDraws to Drawn, which wraps it as a sampler of (delay, value) pairs for
 * RandomArrival. Building a stream draws nothing: each pull runs the sampler once, holds for the
 * delay and then answers the arrival.
 */
#include "StreamModule.h"

#include "RandomDraws.h"

namespace Simulation::Quendel::StreamModule {

// The header declares these two instantiations extern, so code using them links against the ones
// made here.
template Stream<Arrival<double>> RandomArrival(Parameter<std::pair<double, double>>);
template Stream<Arrival<std::int32_t>> RandomArrival(Parameter<std::pair<double, std::int32_t>>);

namespace {
namespace Draws = ::Simulation::Quendel::Detail::RandomDraws;

// A sampler whose draw serves as both the delay and the value.
template <typename T, typename Draw>
Stream<Arrival<T>> Drawn(Draw draw) {
    return RandomArrival(Parameter<std::pair<double, T>>([draw](const ::Simulation::Quendel::Run& r) {
        // Drawn once and used twice: an integer draw of 3 gives the delay 3.0 and the value 3. A
        // second draw could differ and would advance the generator further.
        T x = draw(*r.Generator);
        return std::pair<double, T>(static_cast<double>(x), x);
    }));
}
}  // namespace

Stream<Arrival<double>> RandomUniform(double minimum, double maximum) {
    return Drawn<double>(Draws::Uniform(minimum, maximum));
}

Stream<Arrival<std::int32_t>> RandomUniformInt(std::int32_t minimum, std::int32_t maximum) {
    return Drawn<std::int32_t>(Draws::UniformInt(minimum, maximum));
}

Stream<Arrival<double>> RandomTriangular(double minimum, double median, double maximum) {
    return Drawn<double>(Draws::Triangular(minimum, median, maximum));
}

Stream<Arrival<double>> RandomNormal(double mean, double deviation) {
    return Drawn<double>(Draws::Normal(mean, deviation));
}

Stream<Arrival<double>> RandomExponential(double mean) {
    return Drawn<double>(Draws::Exponential(mean));
}

Stream<Arrival<double>> RandomErlang(double beta, std::int32_t m) {
    return Drawn<double>(Draws::Erlang(beta, m));
}

Stream<Arrival<std::int32_t>> RandomPoisson(double mean) {
    return Drawn<std::int32_t>(Draws::Poisson(mean));
}

Stream<Arrival<std::int32_t>> RandomBinomial(double probability, std::int32_t trials) {
    return Drawn<std::int32_t>(Draws::Binomial(probability, trials));
}

}  // namespace Simulation::Quendel::StreamModule
