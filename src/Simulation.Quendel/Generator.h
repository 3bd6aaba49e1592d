#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Simulation.Quendel/Specs.h"

namespace Simulation::Quendel {

// The random generator of a run. Every distribution of a model is drawn through it.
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

    // A new generator of the given kind. A custom factory's own errors propagate.
    static std::shared_ptr<Generator> Create(const GeneratorType& type);
};

// xoshiro256** over a state expanded from the seed by splitmix64: the same seed gives the same
// sequence on every machine and in every build, and each 32-bit seed selects its own stream.
class SeededUniform {
public:
    explicit SeededUniform(std::uint32_t seed);

    // The next double in [0, 1) with 53 random bits.
    double Next() {
        const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 45);
        return static_cast<double>(result >> 11) * 0x1.0p-53;
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> state_;
};

// A source of uniform doubles in [0, 1). The seeded generator is held inline so that a draw is a
// few instructions, not a call through a pointer; the cryptographic source and arbitrary callables
// take the slower branch.
class UniformSource {
public:
    // Any callable returning doubles in [0, 1).
    explicit UniformSource(std::function<double()> source);

    static UniformSource Seeded(std::uint32_t seed);
    static UniformSource Strong();

    double operator()() { return kind_ == Kind::Seeded ? seeded_.Next() : NextOther(); }

private:
    enum class Kind : std::uint8_t { Seeded, Strong, Callable };
    UniformSource(Kind kind, std::uint32_t seed);
    double NextOther();

    Kind kind_;
    SeededUniform seeded_;
    std::array<std::uint8_t, 8> buffer_{};  // reused by every strong draw
    std::function<double()> callable_;
};

// Standard normal numbers by the polar method; the second value of each accepted pair is kept for
// the next call.
class NormalSource {
public:
    // The uniform source is not owned and must outlive this object.
    explicit NormalSource(UniformSource& uniform) : uniform_(&uniform) {}

    double operator()();

private:
    UniformSource* uniform_;
    double cached_ = 0.0;
    bool cachedValid_ = false;
};

// A generator whose samplers all draw from one uniform source.
class BasicGenerator final : public Generator {
public:
    explicit BasicGenerator(UniformSource uniform);
    // The normal source points into this object: it stays where it was made.
    BasicGenerator(const BasicGenerator&) = delete;
    BasicGenerator& operator=(const BasicGenerator&) = delete;

    double NextUniform(double minimum, double maximum) override;
    std::int32_t NextUniformInt(std::int32_t minimum, std::int32_t maximum) override;
    double NextTriangular(double minimum, double median, double maximum) override;
    double NextNormal(double mean, double deviation) override;
    double NextExponential(double mean) override;
    double NextErlang(double beta, std::int32_t m) override;
    std::int32_t NextPoisson(double mean) override;
    std::int32_t NextBinomial(double probability, std::int32_t trials) override;

private:
    UniformSource uniform_;
    NormalSource normal_;
};

namespace BuiltInGeneratorCoreModule {

// The seeded source; without a seed, seeded from `noise` and the monotonic clock.
UniformSource simple(std::optional<std::int32_t> seed);
// The operating system's cryptographic source, 53 random bits per draw.
UniformSource strong();
NormalSource normal(UniformSource& uniform);

double triangular(UniformSource& uniform, double minimum, double median, double maximum);
std::int32_t poisson(UniformSource& uniform, double mean);
double erlang(std::int32_t m, UniformSource& uniform, double beta);
std::int32_t binomial(std::int32_t trials, UniformSource& uniform, double probability);

// The two process-wide counters behind `noise`, as a plain value so that the stepping rule can be
// checked apart from the shared state.
struct NoiseCounters {
    std::int32_t First = 1002;
    std::int32_t Second = 2004;

    // Advances both counters and returns (First × 65536) OR Second as int32.
    std::int32_t Next();
};

// Steps the process-wide counters under their lock. Clock-seeded generators made in the same
// millisecond still get different seeds.
std::int32_t noise();

// The double that the strong source makes of its 8 bytes: 26 bits of the first four and 27 of
// the last four.
double strongUniformOf(const std::array<std::uint8_t, 8>& bytes);

}  // namespace BuiltInGeneratorCoreModule

}  // namespace Simulation::Quendel
