#pragma once
#include <cstdint>

#include "Generator.h"

// The draws of the random arrival streams, each a callable of the run's generator; the plain
// streams and those of attribute maps share them.
namespace Simulation::Quendel::Detail::RandomDraws {

inline auto Uniform(double minimum, double maximum) {
    return [=](Generator& g) { return g.NextUniform(minimum, maximum); };
}
inline auto UniformInt(std::int32_t minimum, std::int32_t maximum) {
    return [=](Generator& g) { return g.NextUniformInt(minimum, maximum); };
}
inline auto Triangular(double minimum, double median, double maximum) {
    return [=](Generator& g) { return g.NextTriangular(minimum, median, maximum); };
}
inline auto Normal(double mean, double deviation) {
    return [=](Generator& g) { return g.NextNormal(mean, deviation); };
}
inline auto Exponential(double mean) {
    return [=](Generator& g) { return g.NextExponential(mean); };
}
inline auto Erlang(double beta, std::int32_t m) {
    return [=](Generator& g) { return g.NextErlang(beta, m); };
}
inline auto Poisson(double mean) {
    return [=](Generator& g) { return g.NextPoisson(mean); };
}
inline auto Binomial(double probability, std::int32_t trials) {
    return [=](Generator& g) { return g.NextBinomial(probability, trials); };
}

}  // namespace Simulation::Quendel::Detail::RandomDraws
