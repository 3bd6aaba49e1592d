#include "StreamExtraModule.h"

#include "RandomDraws.h"
#include "StreamModule.h"

namespace Simulation::Quendel::StreamExtraModule {

namespace {
namespace Draws = ::Simulation::Quendel::Detail::RandomDraws;

// A random arrival stream whose every draw is the delay and whose values are the empty map: the
// arrivals of the plain stream with their values mapped away, made in one step per pull.
template <typename Draw>
Stream<Arrival<AttributeMap>> WithEmptyAttributes(Draw draw) {
    return StreamModule::RandomArrival(
        Parameter<double>([draw](const ::Simulation::Quendel::Run& r) { return static_cast<double>(draw(*r.Generator)); }),
        AttributeMap::Empty());
}
}  // namespace

Stream<Arrival<AttributeMap>> RandomUniformMap(double minimum, double maximum) {
    return WithEmptyAttributes(Draws::Uniform(minimum, maximum));
}

Stream<Arrival<AttributeMap>> RandomUniformIntMap(std::int32_t minimum, std::int32_t maximum) {
    return WithEmptyAttributes(Draws::UniformInt(minimum, maximum));
}

Stream<Arrival<AttributeMap>> RandomTriangularMap(double minimum, double median, double maximum) {
    return WithEmptyAttributes(Draws::Triangular(minimum, median, maximum));
}

Stream<Arrival<AttributeMap>> RandomNormalMap(double mean, double deviation) {
    return WithEmptyAttributes(Draws::Normal(mean, deviation));
}

Stream<Arrival<AttributeMap>> RandomExponentialMap(double mean) {
    return WithEmptyAttributes(Draws::Exponential(mean));
}

Stream<Arrival<AttributeMap>> RandomErlangMap(double beta, std::int32_t m) {
    return WithEmptyAttributes(Draws::Erlang(beta, m));
}

Stream<Arrival<AttributeMap>> RandomPoissonMap(double mean) {
    return WithEmptyAttributes(Draws::Poisson(mean));
}

Stream<Arrival<AttributeMap>> RandomBinomialMap(double probability, std::int32_t trials) {
    return WithEmptyAttributes(Draws::Binomial(probability, trials));
}

}  // namespace Simulation::Quendel::StreamExtraModule
