#pragma once
#include <cstdint>
#include <memory>

#include "Specs.h"

namespace Simulation::Quendel {

class Generator {
public:
    virtual ~Generator() = default;
    virtual double NextUniform(double minimum, double maximum) = 0;
    virtual std::int32_t NextUniformInt(std::int32_t minimum, std::int32_t maximum) = 0;
    virtual double NextTriangular(double minimum, double median, double maximum) = 0;
    virtual double NextNormal(double mean, double deviation) = 0;
    virtual double NextExponential(double mean) = 0;
    virtual double NextErlang(double beta, std::int32_t m) = 0;
    virtual std::int32_t NextPoisson(double mean) = 0;
    virtual std::int32_t NextBinomial(double probability, std::int32_t trials) = 0;

    static std::shared_ptr<Generator> Create(const GeneratorType& type);
};

}  // namespace Simulation::Quendel
