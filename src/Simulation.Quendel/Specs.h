#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

namespace Simulation::Quendel {

class Generator;

// Integration method; the ordinal is the position.
enum class Method : std::int32_t { Euler = 0, RungeKutta2 = 1, RungeKutta4 = 2 };

struct SimpleGenerator {};
struct SimpleGeneratorWithSeed {
    std::int32_t Seed;
};
struct StrongGenerator {};
struct CustomGenerator {
    std::function<std::shared_ptr<Generator>()> Create;
};

// How the run's random generator is made.
using GeneratorType = std::variant<SimpleGenerator, SimpleGeneratorWithSeed, StrongGenerator, CustomGenerator>;

// From when to when a model is simulated, with which step, method and generator.
struct Specs {
    double StartTime = 0.0;
    double StopTime = 10.0;
    double DT = 0.01;
    ::Simulation::Quendel::Method Method = Method::RungeKutta4;
    ::Simulation::Quendel::GeneratorType GeneratorType = SimpleGenerator{};

    std::int32_t IterationCount() const;
    std::int32_t PhaseCount() const;
};

}  // namespace Simulation::Quendel
