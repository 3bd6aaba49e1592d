#pragma once
#include <cstdint>

#include "Arrival.h"
#include "AttributeMap.h"
#include "Stream.h"

// The random arrival streams with every arrival's value replaced by the empty attribute map, as
// the arrivals of translated models carry.
namespace Simulation::Quendel::StreamExtraModule {

Stream<Arrival<AttributeMap>> RandomUniformMap(double minimum, double maximum);
Stream<Arrival<AttributeMap>> RandomUniformIntMap(std::int32_t minimum, std::int32_t maximum);
Stream<Arrival<AttributeMap>> RandomTriangularMap(double minimum, double median, double maximum);
Stream<Arrival<AttributeMap>> RandomNormalMap(double mean, double deviation);
Stream<Arrival<AttributeMap>> RandomExponentialMap(double mean);
Stream<Arrival<AttributeMap>> RandomErlangMap(double beta, std::int32_t m);
Stream<Arrival<AttributeMap>> RandomPoissonMap(double mean);
Stream<Arrival<AttributeMap>> RandomBinomialMap(double probability, std::int32_t trials);

}  // namespace Simulation::Quendel::StreamExtraModule
