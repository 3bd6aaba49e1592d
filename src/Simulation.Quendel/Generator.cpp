#include "Simulation.Quendel/Generator.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>

#include "Simulation.Quendel/RunLimits.h"
#include "platform/Checked.h"
#include "platform/UiCulture.h"

namespace Simulation::Quendel {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Nearest integer with ties to even, independent of the floating-point rounding mode.
double RoundHalfEven(double x) {
    double f = std::floor(x);
    double diff = x - f;  // exact for every finite x
    if (diff < 0.5) return f;
    if (diff > 0.5) return f + 1.0;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

void FillFromSystem(std::array<std::uint8_t, 8>& buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        ssize_t got = ::getrandom(buffer.data() + filled, buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "The cryptographic random source failed");
        }
        filled += static_cast<std::size_t>(got);
    }
}

// One sequential search over the Poisson probabilities with a single draw.
std::int32_t PoissonSearch(UniformSource& uniform, double mean) {
    double u = uniform();
    double p = std::exp(-mean);
    std::int32_t k = 0;
    while (u > p) {
        // Rounding can leave u above the whole computed mass; once the terms have underflowed the
        // search could never end, and the tail reached so far is the answer.
        if (p == 0.0) break;
        k = k + 1;
        u = u - p;
        p = p * mean / k;
    }
    return k;
}

// Draws whose loops the model's parameters size look at the run's stop token this often.
constexpr std::int32_t StopCheckMask = 4095;

// Means up to this bound are searched directly; e^-mean stays a normal double well below it.
constexpr double PoissonPartLimit = 700.0;

// Above these sizes the samplers that take one step per unit of the mean or per trial (a few
// milliseconds a draw at a million, half a minute at 2^31) switch to rejection methods of constant
// expected cost; below them every draw is the one the sequential algorithms give.
constexpr double PoissonSearchLimit = 1e6;
constexpr std::int32_t BinomialTrialLimit = 1'000'000;
// Beyond about 745 draws the product of uniforms underflows to zero and the Erlang value becomes
// infinite; up to this shape that has a chance below 1e-20.
constexpr std::int32_t ErlangProductLimit = 500;

// A rejection loop that has rejected this many candidates is fed by a source that cannot produce
// an acceptable one (a constant, say); with any real source it never happens (below 10^-60).
constexpr int RejectionLimit = 1000;

[[noreturn]] void ThrowSourceStuck() {
    if (::Tarnwell::GetUiCulture() == ::Tarnwell::UiCulture::Russian)
        throw std::runtime_error("Источник равномерных случайных чисел не дал пригодного значения за " +
                                 std::to_string(RejectionLimit) + " попыток.");
    throw std::runtime_error("The uniform random source gave no usable value in " + std::to_string(RejectionLimit) +
                             " tries.");
}

double LogFactorial(double k) {
    int sign = 0;
    return ::lgamma_r(k + 1.0, &sign);
}

// Transformed rejection with squeeze (Hoermann 1993) for means of ten and more.
double PoissonRejection(UniformSource& uniform, double mean) {
    const double root = std::sqrt(mean), logMean = std::log(mean);
    const double b = 0.931 + 2.53 * root;
    const double a = -0.059 + 0.02483 * b;
    const double logInverseAlpha = std::log(1.1239 + 1.1328 / (b - 3.4));
    const double vr = 0.9277 - 3.6224 / (b - 2.0);
    for (int tries = 0; tries < RejectionLimit; ++tries) {
        const double u = uniform() - 0.5;
        const double v = uniform();
        const double us = 0.5 - std::fabs(u);
        const double k = std::floor((2.0 * a / us + b) * u + mean + 0.43);
        if (us >= 0.07 && v <= vr) return k;
        if (k < 0.0 || (us < 0.013 && v > us)) continue;
        if (std::log(v) + logInverseAlpha - std::log(a / (us * us) + b) <= -mean + k * logMean - LogFactorial(k))
            return k;
    }
    ThrowSourceStuck();
}

// Binomial draws for many trials: transformed rejection (Hoermann 1993) when the mean is ten or
// more, else inversion by the recurrence of the probabilities; p is at most one half here.
double BinomialLarge(UniformSource& uniform, double n, double p) {
    const double q = 1.0 - p;
    if (n * p < 10.0) {
        const double s = p / q, a = (n + 1.0) * s;
        double r = std::exp(n * std::log1p(-p));
        double u = uniform();
        double x = 0.0;
        // The terms fall geometrically past the mode; rounding can leave u above the computed mass.
        while (u > r && r > 0.0 && x < n) {
            u -= r;
            x += 1.0;
            r *= a / x - s;
        }
        return x;
    }
    const double spq = std::sqrt(n * p * q);
    const double b = 1.15 + 2.53 * spq;
    const double a = -0.0873 + 0.0248 * b + 0.01 * p;
    const double c = n * p + 0.5;
    const double alpha = (2.83 + 5.1 / b) * spq;
    const double vr = 0.92 - 4.2 / b;
    const double logRatio = std::log(p / q);
    const double mode = std::floor((n + 1.0) * p);
    const double h = LogFactorial(mode) + LogFactorial(n - mode);
    for (int tries = 0; tries < RejectionLimit; ++tries) {
        const double u = uniform() - 0.5;
        const double v = uniform();
        const double us = 0.5 - std::fabs(u);
        const double k = std::floor((2.0 * a / us + b) * u + c);
        if (k < 0.0 || k > n) continue;
        if (us >= 0.07 && v <= vr) return k;
        const double logV = std::log(v * alpha / (a / (us * us) + b));
        if (logV <= h - LogFactorial(k) - LogFactorial(n - k) + (k - mode) * logRatio) return k;
    }
    ThrowSourceStuck();
}

// Standard normal pairs by the polar method, for samplers that must not disturb the generator's
// own cached normal value.
struct PolarPair {
    UniformSource& uniform;
    double cached = 0.0;
    bool valid = false;

    double operator()() {
        if (valid) {
            valid = false;
            return cached;
        }
        for (int tries = 0; tries < RejectionLimit; ++tries) {
            const double x1 = 2.0 * uniform() - 1.0;
            const double x2 = 2.0 * uniform() - 1.0;
            const double s = x1 * x1 + x2 * x2;
            if (s >= 1.0 || s == 0.0) continue;
            const double d = std::sqrt(std::log(s) * -2.0 / s);
            cached = d * x2;
            valid = true;
            return d * x1;
        }
        ThrowSourceStuck();
    }
};

// A gamma variate of a large integer shape (Marsaglia and Tsang 2000), of scale one.
double GammaLarge(UniformSource& uniform, double shape) {
    PolarPair normal{uniform};
    const double d = shape - 1.0 / 3.0;
    const double c = 1.0 / std::sqrt(9.0 * d);
    for (int tries = 0; tries < RejectionLimit; ++tries) {
        const double x = normal();
        double v = 1.0 + c * x;
        if (v <= 0.0) continue;
        v = v * v * v;
        const double u = uniform();
        const double x2 = x * x;
        if (u < 1.0 - 0.0331 * (x2 * x2)) return d * v;
        if (u > 0.0 && std::log(u) < 0.5 * x2 + d * (1.0 - v + std::log(v))) return d * v;
    }
    ThrowSourceStuck();
}

}  // namespace

SeededUniform::SeededUniform(std::uint32_t seed) {
    std::uint64_t s = seed;
    for (auto& word : state_) word = SplitMix64(s);
}

UniformSource::UniformSource(std::function<double()> source)
    : kind_(Kind::Callable), seeded_(0), callable_(std::move(source)) {
    if (!callable_) throw std::invalid_argument("The uniform source is empty.");
}

UniformSource::UniformSource(Kind kind, std::uint32_t seed) : kind_(kind), seeded_(seed) {}

UniformSource UniformSource::Seeded(std::uint32_t seed) { return UniformSource(Kind::Seeded, seed); }

UniformSource UniformSource::Strong() { return UniformSource(Kind::Strong, 0); }

double UniformSource::NextOther() {
    if (kind_ == Kind::Strong) {
        FillFromSystem(buffer_);
        return BuiltInGeneratorCoreModule::strongUniformOf(buffer_);
    }
    return callable_();
}

double NormalSource::operator()() {
    if (cachedValid_) {
        cachedValid_ = false;
        return cached_;
    }
    double x1, x2, s;
    int tries = 0;
    do {
        if (tries++ == RejectionLimit) ThrowSourceStuck();
        x1 = 2.0 * (*uniform_)() - 1.0;
        x2 = 2.0 * (*uniform_)() - 1.0;
        s = x1 * x1 + x2 * x2;
    } while (s >= 1.0 || s == 0.0);
    double d = std::sqrt(std::log(s) * -2.0 / s);
    cached_ = d * x2;
    cachedValid_ = true;
    return d * x1;
}

BasicGenerator::BasicGenerator(UniformSource uniform) : uniform_(std::move(uniform)), normal_(uniform_) {}

double BasicGenerator::NextUniform(double minimum, double maximum) {
    double u = uniform_();
    return u * (maximum - minimum) + minimum;
}

std::int32_t BasicGenerator::NextUniformInt(std::int32_t minimum, std::int32_t maximum) {
    double u = uniform_();
    double lo = static_cast<double>(minimum) - 0.5;
    double hi = static_cast<double>(maximum) + 0.5;
    // The rounded value lies between lo and hi, so it always fits in int32.
    std::int32_t x = Tarnwell::Checked::TruncateToInt32(RoundHalfEven(u * (hi - lo) + lo));
    if (x < minimum) return minimum;
    if (x > maximum) return maximum;
    return x;
}

double BasicGenerator::NextTriangular(double minimum, double median, double maximum) {
    return BuiltInGeneratorCoreModule::triangular(uniform_, minimum, median, maximum);
}

double BasicGenerator::NextNormal(double mean, double deviation) { return normal_() * deviation + mean; }

double BasicGenerator::NextExponential(double mean) {
    double u = uniform_();
    return -std::log(u) * mean;
}

double BasicGenerator::NextErlang(double beta, std::int32_t m) {
    return BuiltInGeneratorCoreModule::erlang(m, uniform_, beta);
}

std::int32_t BasicGenerator::NextPoisson(double mean) { return BuiltInGeneratorCoreModule::poisson(uniform_, mean); }

std::int32_t BasicGenerator::NextBinomial(double probability, std::int32_t trials) {
    return BuiltInGeneratorCoreModule::binomial(trials, uniform_, probability);
}

std::shared_ptr<Generator> Generator::Create(const GeneratorType& type) {
    return std::visit(
        [](const auto& t) -> std::shared_ptr<Generator> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, SimpleGenerator>) {
                return std::make_shared<BasicGenerator>(BuiltInGeneratorCoreModule::simple(std::nullopt));
            } else if constexpr (std::is_same_v<T, SimpleGeneratorWithSeed>) {
                return std::make_shared<BasicGenerator>(BuiltInGeneratorCoreModule::simple(t.Seed));
            } else if constexpr (std::is_same_v<T, StrongGenerator>) {
                return std::make_shared<BasicGenerator>(BuiltInGeneratorCoreModule::strong());
            } else {
                // A missing factory or a null result would only fail later, inside the run.
                if (!t.Create) throw std::invalid_argument("The custom generator has no factory.");
                auto generator = t.Create();
                if (!generator) throw std::invalid_argument("The custom generator factory returned no generator.");
                return generator;
            }
        },
        type);
}

namespace BuiltInGeneratorCoreModule {

UniformSource simple(std::optional<std::int32_t> seed) {
    if (seed) return UniformSource::Seeded(static_cast<std::uint32_t>(*seed));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    auto clock = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
    return UniformSource::Seeded(static_cast<std::uint32_t>(noise()) ^ clock);
}

UniformSource strong() { return UniformSource::Strong(); }

NormalSource normal(UniformSource& uniform) { return NormalSource(uniform); }

double triangular(UniformSource& uniform, double minimum, double median, double maximum) {
    double u = uniform();
    if (u <= (median - minimum) / (maximum - minimum))
        return minimum + std::sqrt(u * ((maximum - minimum) * (median - minimum)));
    return maximum - std::sqrt((1.0 - u) * ((maximum - median) * (maximum - minimum)));
}

std::int32_t poisson(UniformSource& uniform, double mean) {
    if (!(mean > PoissonPartLimit)) return PoissonSearch(uniform, mean);  // also NaN and negative means
    // Beyond the int32 range there is no answer to give but the largest one.
    if (mean >= 2147483647.0) return INT32_MAX;
    if (mean > PoissonSearchLimit) {
        double k = PoissonRejection(uniform, mean);
        return k >= 2147483647.0 ? INT32_MAX : static_cast<std::int32_t>(k);
    }
    // A sum of independent Poisson draws is a Poisson draw with the summed mean.
    std::int32_t parts = Tarnwell::Checked::TruncateToInt32(std::ceil(mean / PoissonPartLimit));
    double part = mean / parts;
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < parts; ++i) {
        // Each part is a search of some hundred steps.
        if ((i & 63) == 0) CheckStopOfCurrentRun();
        sum += PoissonSearch(uniform, part);
    }
    return sum > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(sum);
}

double erlang(std::int32_t m, UniformSource& uniform, double beta) {
    if (m > ErlangProductLimit) return GammaLarge(uniform, m) * beta;
    double p = 1.0;
    for (std::int32_t i = 0; i < m; ++i) {
        if ((i & StopCheckMask) == 0) CheckStopOfCurrentRun();
        p = uniform() * p;
    }
    return -std::log(p) * beta;
}

std::int32_t binomial(std::int32_t trials, UniformSource& uniform, double probability) {
    if (trials > BinomialTrialLimit) {
        // A draw is never above 1, nor at or below a probability under 0 (or NaN).
        if (probability >= 1.0) return trials;
        if (!(probability > 0.0)) return 0;
        const double n = trials;
        if (probability <= 0.5) return static_cast<std::int32_t>(BinomialLarge(uniform, n, probability));
        return trials - static_cast<std::int32_t>(BinomialLarge(uniform, n, 1.0 - probability));
    }
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < trials; ++i) {
        if ((i & StopCheckMask) == 0) CheckStopOfCurrentRun();
        if (uniform() <= probability) ++count;
    }
    return count;
}

std::int32_t NoiseCounters::Next() {
    First = Tarnwell::Checked::WrapAdd(First, 257);
    Second = Tarnwell::Checked::WrapAdd(Second, 259);
    if (First >= 65536) First -= 65536;
    if (Second >= 65535) Second -= 65535;
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(First) << 16) | static_cast<std::uint32_t>(Second));
}

std::int32_t noise() {
    static std::mutex lock;
    static NoiseCounters counters;
    std::lock_guard guard(lock);
    return counters.Next();
}

double strongUniformOf(const std::array<std::uint8_t, 8>& b) {
    double a = static_cast<double>((static_cast<std::uint32_t>(b[0] & 3) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
                                   (static_cast<std::uint32_t>(b[2]) << 8) | b[3]);
    double c = static_cast<double>((static_cast<std::uint32_t>(b[4] & 7) << 24) | (static_cast<std::uint32_t>(b[5]) << 16) |
                                   (static_cast<std::uint32_t>(b[6]) << 8) | b[7]);
    return (a * 0x1.0p27 + c) * 0x1.0p-53;
}

}  // namespace BuiltInGeneratorCoreModule

}  // namespace Simulation::Quendel
