#include "StreamExtraModule.h"

#include "StreamModule.h"

namespace Simulation::Quendel::StreamExtraModule {

namespace {
template <typename T>
Stream<Arrival<AttributeMap>> WithEmptyAttributes(Stream<Arrival<T>> s) {
    return StreamModule::Map(
        [](const Arrival<T>& a) { return Arrival<AttributeMap>{AttributeMap::Empty(), a.Time, a.Delay}; },
        std::move(s));
}
}  // namespace

Stream<Arrival<AttributeMap>> RandomUniformMap(double minimum, double maximum) {
    return WithEmptyAttributes(StreamModule::RandomUniform(minimum, maximum));
}

Stream<Arrival<AttributeMap>> RandomUniformIntMap(std::int32_t minimum, std::int32_t maximum) {
    return WithEmptyAttributes(StreamModule::RandomUniformInt(minimum, maximum));
}

Stream<Arrival<AttributeMap>> RandomTriangularMap(double minimum, double median, double maximum) {
    return WithEmptyAttributes(StreamModule::RandomTriangular(minimum, median, maximum));
}

Stream<Arrival<AttributeMap>> RandomNormalMap(double mean, double deviation) {
    return WithEmptyAttributes(StreamModule::RandomNormal(mean, deviation));
}

Stream<Arrival<AttributeMap>> RandomExponentialMap(double mean) {
    return WithEmptyAttributes(StreamModule::RandomExponential(mean));
}

Stream<Arrival<AttributeMap>> RandomErlangMap(double beta, std::int32_t m) {
    return WithEmptyAttributes(StreamModule::RandomErlang(beta, m));
}

Stream<Arrival<AttributeMap>> RandomPoissonMap(double mean) {
    return WithEmptyAttributes(StreamModule::RandomPoisson(mean));
}

Stream<Arrival<AttributeMap>> RandomBinomialMap(double probability, std::int32_t trials) {
    return WithEmptyAttributes(StreamModule::RandomBinomial(probability, trials));
}

}  // namespace Simulation::Quendel::StreamExtraModule
