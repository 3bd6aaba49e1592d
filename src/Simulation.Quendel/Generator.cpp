#include "Generator.h"

#include <cmath>
#include <random>

namespace Simulation::Quendel {

namespace {
class StubGenerator : public Generator {
    std::mt19937_64 rng{42};
    double u() { return std::uniform_real_distribution<double>(0, 1)(rng); }
public:
    double NextUniform(double a, double b) override { return u() * (b - a) + a; }
    std::int32_t NextUniformInt(std::int32_t a, std::int32_t) override { return a; }
    double NextTriangular(double a, double, double) override { return a; }
    double NextNormal(double m, double) override { return m; }
    double NextExponential(double m) override { return -std::log(u()) * m; }
    double NextErlang(double b, std::int32_t) override { return b; }
    std::int32_t NextPoisson(double) override { return 0; }
    std::int32_t NextBinomial(double, std::int32_t) override { return 0; }
};
}  // namespace

std::shared_ptr<Generator> Generator::Create(const GeneratorType&) { return std::make_shared<StubGenerator>(); }

}  // namespace Simulation::Quendel
