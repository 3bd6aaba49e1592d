/*
 * These tests pin a library of random samplers (uniform, triangular, normal, exponential, Erlang,
 * Poisson, binomial) and the uniform sources that feed them. Where the exact result or the number
 * of draws matters, a scripted or counting source is passed to a BasicGenerator; where only the
 * distribution matters, a generator with a fixed seed is sampled thousands of times and its mean
 * and variance are compared with theory. Samplers consume uniforms from one shared stream, so the
 * order and number of draws are part of the tested behaviour. Further tests cover the byte
 * conversion of the strong source, the process-wide noise counters under threads, and errors from
 * unusable sources or factories.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Simulation.Quendel/Generator.h"
#include "Simulation.Quendel/SamplingStats.h"

using namespace ::Simulation::Quendel;
namespace Core = Simulation::Quendel::BuiltInGeneratorCoreModule;

namespace {

// A uniform source that replays the given values in a loop and counts its draws.
struct Scripted {
    // Must not be empty, because the replay index is taken modulo the size.
    std::vector<double> values;
    // Held by shared_ptr so that the copy inside the source and the test see the same count, even
    // after the source has been handed to a generator.
    std::shared_ptr<int> draws = std::make_shared<int>(0);

    UniformSource Source() const {
        return UniformSource([values = values, draws = draws] { return values[(*draws)++ % values.size()]; });
    }
};

// A seeded source that counts its draws.
UniformSource CountingSeeded(std::uint32_t seed, std::shared_ptr<int> draws) {
    // The seeded state sits behind a shared_ptr, so copies of the returned source advance one
    // stream instead of each replaying it from the start.
    auto inner = std::make_shared<SeededUniform>(seed);
    return UniformSource([inner, draws] {
        ++*draws;
        return inner->Next();
    });
}

// Runs eight samplers in a fixed order for 20 rounds, giving 160 values. Comparing two such lists
// also shows that both generators consumed uniforms at the same pace, since one extra draw would
// shift what follows. Integer results widen to double without loss.
std::vector<double> DrawAll(Generator& g) {
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(g.NextUniform(-1, 1));
        out.push_back(g.NextUniformInt(1, 6));
        out.push_back(g.NextTriangular(0, 1, 4));
        out.push_back(g.NextNormal(5, 2));
        out.push_back(g.NextExponential(3));
        out.push_back(g.NextErlang(2, 3));
        out.push_back(g.NextPoisson(4));
        out.push_back(g.NextBinomial(0.3, 10));
    }
    return out;
}

}  // namespace

TEST(Generator, SeededGeneratorsReproduceTheirSequences) {
    auto a = Generator::Create(SimpleGeneratorWithSeed{42});
    auto b = Generator::Create(SimpleGeneratorWithSeed{42});
    auto other = Generator::Create(SimpleGeneratorWithSeed{43});
    auto sa = DrawAll(*a);
    EXPECT_EQ(sa, DrawAll(*b));
    EXPECT_NE(sa, DrawAll(*other));

    // The stream of a seed is fixed for good: saved experiments must replay on every machine.
    SeededUniform s42(42);
    // Hexadecimal literals state the double bit for bit, so the exact comparison has no decimal
    // rounding in it.
    EXPECT_EQ(s42.Next(), 0x1.5780b2e0c2ecp-4);
    EXPECT_EQ(s42.Next(), 0x1.84136619b444ep-2);
    EXPECT_EQ(s42.Next(), 0x1.5c2ea66473c93p-1);
    // The cast turns -1 into 4294967295, the largest 32-bit seed.
    SeededUniform negative(static_cast<std::uint32_t>(-1));
    EXPECT_EQ(negative.Next(), 0x1.578fc8c4ca6d4p-2);
}

TEST(Generator, ClockSeededGeneratorsDiffer) {
    auto a = Generator::Create(SimpleGenerator{});
    auto b = Generator::Create(SimpleGenerator{});
    EXPECT_NE(DrawAll(*a), DrawAll(*b));
}

TEST(Generator, StrongSourceUsesFiftyThreeBitsOfItsBytes) {
    struct Case {
        std::array<std::uint8_t, 8> bytes;
        double expected;
    };
    // The bytes form two big-endian words. The first keeps its low 26 bits as the top of the
    // fraction, the second its low 27 bits as the rest, over 2^53. For example, 0x02 in byte 0 is
    // 2^25 of 2^26, hence 0.5, and 0x04 in byte 4 is 2^26 of 2^53, hence 2^-27.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1.0 - 0x1.0p-53},
        {{0xFC, 0, 0, 0, 0xF8, 0, 0, 0}, 0.0},  // bits above 26 and 27 are dropped
        {{0x02, 0, 0, 0, 0, 0, 0, 0}, 0.5},
        {{0, 0, 0, 0x01, 0, 0, 0, 0}, 0x1.0p-26},
        {{0, 0, 0, 0, 0x04, 0, 0, 0}, 0x1.0p-27},
        {{0, 0, 0, 0, 0, 0, 0, 0x01}, 0x1.0p-53},
    };
    for (const auto& c : cases) EXPECT_EQ(Core::strongUniformOf(c.bytes), c.expected);

    auto strong = Core::strong();
    std::vector<double> draws;
    for (int i = 0; i < 200; ++i) {
        double u = strong();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        draws.push_back(u);
    }
    // Sorting brings equal values together, so adjacent_find detects a repeat anywhere among the
    // 200 draws.
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(std::adjacent_find(draws.begin(), draws.end()), draws.end());
    auto g = Generator::Create(StrongGenerator{});
    double x = g->NextUniform(10, 20);
    EXPECT_TRUE(x >= 10 && x < 20);
}

TEST(Generator, NoiseCountersStepAndWrap) {
    Core::NoiseCounters fresh;
    // The result packs the first counter into the high 16 bits and the second into the low 16.
    // Successive values show steps of 257 (1259 to 1516) and 259 (2263 to 2522).
    EXPECT_EQ(fresh.Next(), (1259 * 65536) | 2263);
    EXPECT_EQ(fresh.Next(), (1516 * 65536) | 2522);
    EXPECT_EQ(fresh.Next(), (1773 * 65536) | 2781);

    // The counters wrap at different limits: 65500 + 257 - 65536 = 221, but 65400 + 259 - 65535 =
    // 124.
    Core::NoiseCounters high{65500, 65400};  // both wrap; the high first counter makes the value negative
    EXPECT_EQ(high.Next(), static_cast<std::int32_t>((221u << 16) | 124u));
    Core::NoiseCounters edge{65279, 65276};  // reach exactly 65536 and 65535
    EXPECT_EQ(edge.Next(), 0);
    Core::NoiseCounters negative{40000, 0};
    // 40257 is above 32767, so it sets the sign bit of the packed value. The shift is done
    // unsigned and only then cast.
    EXPECT_EQ(negative.Next(), static_cast<std::int32_t>((40257u << 16) | 259u));
    EXPECT_LT(static_cast<std::int32_t>((40257u << 16) | 259u), 0);
}

TEST(Generator, ProcessNoiseIsSteppedUnderItsLock) {
    // Recovers the counters from a returned value, which is possible because the value holds both
    // in full after the step. Going through unsigned keeps the right shift from dragging in the
    // sign bit.
    auto stateOf = [](std::int32_t v) {
        auto bits = static_cast<std::uint32_t>(v);
        return Core::NoiseCounters{static_cast<std::int32_t>(bits >> 16), static_cast<std::int32_t>(bits & 0xFFFF)};
    };
    // The process counters may already have moved, so the test takes its starting point from a
    // live value and not from fixed numbers.
    std::int32_t start = Core::noise();
    Core::NoiseCounters expected = stateOf(start);
    EXPECT_EQ(Core::noise(), expected.Next());

    // Parallel callers together see exactly the serial sequence, each value once.
    Core::NoiseCounters serial = stateOf(Core::noise());
    constexpr int threads = 4, perThread = 2000;
    // Each thread appends only to its own inner vector, and the outer one is sized beforehand, so
    // recording needs no lock.
    std::vector<std::vector<std::int32_t>> seen(threads);
    {
        // The jthreads join when this scope closes; the results may be read only after that.
        std::vector<std::jthread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&seen, t] {
                for (int i = 0; i < perThread; ++i) seen[t].push_back(Core::noise());
            });
    }
    std::vector<std::int32_t> all, want;
    for (auto& s : seen) all.insert(all.end(), s.begin(), s.end());
    for (int i = 0; i < threads * perThread; ++i) want.push_back(serial.Next());
    // The interleaving of threads is unpredictable, so both lists are sorted. A lost or doubled
    // step would still make them differ.
    std::sort(all.begin(), all.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(all, want);
}

TEST(Generator, UniformIntRoundsTiesToEvenAndStaysInRange) {
    // Over [0, 3] the draw is u * 4 - 0.5: quarters land exactly on the halves.
    Scripted s{{0.0, 0.25, 0.5, 0.75, 0.999}};
    BasicGenerator g(s.Source());
    std::vector<std::int32_t> got;
    for (int i = 0; i < 5; ++i) got.push_back(g.NextUniformInt(0, 3));
    // The draws become -0.5, 0.5, 1.5, 2.5 and 3.496. Ties to even gives 0, 0, 2, 2, 3, whereas
    // rounding halves away from zero would turn the first into -1, outside the range.
    EXPECT_EQ(got, (std::vector<std::int32_t>{0, 0, 2, 2, 3}));

    auto seeded = Generator::Create(SimpleGeneratorWithSeed{7});
    std::vector<int> hits(8, 0);
    for (int i = 0; i < 600; ++i) {
        auto x = seeded->NextUniformInt(1, 6);
        // ASSERT rather than EXPECT, because x indexes hits on the next line.
        ASSERT_TRUE(x >= 1 && x <= 6) << x;
        ++hits[x];
    }
    // About 100 hits per face are expected with a deviation near 9, so 50 is a wide margin.
    for (int face = 1; face <= 6; ++face) EXPECT_GT(hits[face], 50) << face;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(seeded->NextUniformInt(3, 3), 3);

    // The full range holds 2^32 values, a width that does not fit in 32 bits. The lowest and the
    // highest possible draw must still land exactly on the two ends.
    Scripted ends{{0.0, 1.0 - 0x1.0p-53}};
    BasicGenerator wide(ends.Source());
    EXPECT_EQ(wide.NextUniformInt(INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(wide.NextUniformInt(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST(Generator, UnusualArgumentsGiveWhatTheFormulasYield) {
    auto g = Generator::Create(SimpleGeneratorWithSeed{1});
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g->NextTriangular(2.5, 2.5, 2.5), 2.5);
        EXPECT_EQ(g->NextPoisson(0), 0);
        EXPECT_EQ(g->NextPoisson(-3), 0);
        // NaN compares false with everything, so a check for mean <= 0 alone would not catch it.
        EXPECT_EQ(g->NextPoisson(std::nan("")), 0);
        EXPECT_EQ(g->NextErlang(2, 0), 0.0);
        EXPECT_EQ(g->NextErlang(2, -4), 0.0);
        // Uniforms lie in [0, 1), so probability 1 succeeds in each trial and a negative one in
        // none, whatever is drawn.
        EXPECT_EQ(g->NextBinomial(1.0, 17), 17);
        EXPECT_EQ(g->NextBinomial(-0.1, 17), 0);
        EXPECT_EQ(g->NextBinomial(0.5, 0), 0);
        EXPECT_EQ(g->NextBinomial(0.5, -5), 0);
    }
}

TEST(Generator, NormalSourceCachesTheSecondValueOfEachPair) {
    auto draws = std::make_shared<int>(0);
    BasicGenerator g(CountingSeeded(5, draws));
    g.NextNormal(0, 1);
    int first = *draws;
    EXPECT_GE(first, 2);
    // A rejected pair is redrawn as a whole, so the count stays even however many attempts were
    // needed.
    EXPECT_EQ(first % 2, 0);
    g.NextNormal(0, 1);
    EXPECT_EQ(*draws, first);
    g.NextNormal(0, 1);
    EXPECT_GT(*draws, first);

    // The pair (0.6, 0.8) is accepted at once (s is about 0.4): the first value now, the second next.
    Scripted s{{0.6, 0.8}};
    BasicGenerator fixed(s.Source());
    // Here x1 is 0.2, x2 is 0.6 and r is 0.4, so d is about 2.14 and the results are about 11.28
    // and 13.85. Keep the order of operations in these formulas: EXPECT_EQ tolerates no difference
    // in rounding.
    double x1 = 2.0 * 0.6 - 1.0, x2 = 2.0 * 0.8 - 1.0;
    double r = x1 * x1 + x2 * x2;
    double d = std::sqrt(std::log(r) * -2.0 / r);
    EXPECT_EQ(fixed.NextNormal(10, 3), d * x1 * 3 + 10);
    EXPECT_EQ(fixed.NextNormal(10, 3), d * x2 * 3 + 10);
    EXPECT_EQ(*s.draws, 2);
}

TEST(Generator, PoissonSearchesSmallMeansWithOneDraw) {
    Scripted s{{0.5, 0.1}};
    BasicGenerator g(s.Source());
    // Mean 2: e^-2 = 0.135, then 0.271 for k = 1; u = 0.5 passes both and stops at 2.
    EXPECT_EQ(g.NextPoisson(2), 2);
    // The draw 0.1 is already below e^-2, so the search stops at 0.
    EXPECT_EQ(g.NextPoisson(2), 0);
    EXPECT_EQ(*s.draws, 2);

    // Up to a million, the mean is split into pieces of at most 700 with one draw each: 2100.1
    // needs 4 and 1e6 needs 1429. Independent Poisson values add up to a Poisson value of the
    // summed mean, and e^-700 is still a normal double, while e^-746 would be zero.
    struct Case {
        double mean;
        int draws;
    };
    // Past a million the split search gives way to a rejection method (one pair when 0.5 is drawn).
    for (auto [mean, draws] : {Case{700, 1}, Case{700.5, 2}, Case{1400, 2}, Case{2100.1, 4}, Case{1e6, 1429},
                               Case{1e6 + 1, 2}, Case{2e9, 2}}) {
        Scripted half{{0.5}};
        BasicGenerator split(half.Source());
        split.NextPoisson(mean);
        EXPECT_EQ(*half.draws, draws) << mean;
    }
}

TEST(Generator, PoissonTerminatesForEveryMean) {
    // A draw just below 1 can exceed the whole computed mass of the search (at mean 700 it does).
    for (double mean : {1.0, 100.0, 699.0, 700.0, 5000.0, 1e6}) {
        Scripted top{{1.0 - 0x1.0p-53}};
        BasicGenerator g(top.Source());
        std::int32_t k = g.NextPoisson(mean);
        // The topmost draw must give a count in the upper tail, not merely end the search.
        EXPECT_GT(k, mean) << mean;
    }
    auto g = Generator::Create(SimpleGeneratorWithSeed{3});
    // Counts beyond the 32-bit range saturate at INT32_MAX.
    EXPECT_EQ(g->NextPoisson(1e300), INT32_MAX);
    EXPECT_EQ(g->NextPoisson(std::numeric_limits<double>::infinity()), INT32_MAX);
    EXPECT_EQ(g->NextPoisson(-std::numeric_limits<double>::infinity()), 0);
}

TEST(Generator, SamplerMomentsHold) {
    struct Case {
        const char* name;
        std::function<double(Generator&)> draw;
        double mean, variance;
        int n = 20000;
    };
    // Expected moments follow from the arguments. NextExponential takes a mean, not a rate;
    // NextErlang(2, 3) sums 3 stages of mean 2, giving mean 6 and variance 3 * 4 = 12;
    // NextTriangular(0, 1, 4) takes minimum, mode and maximum, giving mean 5/3 and variance 13/18.
    const Case cases[] = {
        {"uniform", [](Generator& g) { return g.NextUniform(2, 5); }, 3.5, 0.75},
        {"uniform int", [](Generator& g) { return double(g.NextUniformInt(1, 6)); }, 3.5, 35.0 / 12},
        {"triangular", [](Generator& g) { return g.NextTriangular(0, 1, 4); }, 5.0 / 3, 13.0 / 18},
        {"normal", [](Generator& g) { return g.NextNormal(5, 2); }, 5, 4},
        {"exponential", [](Generator& g) { return g.NextExponential(3); }, 3, 9},
        {"erlang", [](Generator& g) { return g.NextErlang(2, 3); }, 6, 12},
        {"poisson", [](Generator& g) { return double(g.NextPoisson(3)); }, 3, 3},
        {"poisson split", [](Generator& g) { return double(g.NextPoisson(1500)); }, 1500, 1500, 4000},
        {"binomial", [](Generator& g) { return double(g.NextBinomial(0.3, 10)); }, 3, 2.1},
    };
    for (const auto& c : cases) {
        const int n = c.n;
        auto g = Generator::Create(SimpleGeneratorWithSeed{2024});
        DoubleSamplingStats stats;
        // Add returns the updated statistics, so the result has to be assigned back.
        for (int i = 0; i < n; ++i) stats = stats.Add(c.draw(*g));
        double standardError = std::sqrt(c.variance / n);
        // Five standard errors: for the normal case that is 5 * sqrt(4 / 20000), about 0.07. The
        // seed is fixed, so the outcome is the same on each run.
        EXPECT_NEAR(stats.Mean(), c.mean, 5 * standardError) << c.name;
        EXPECT_NEAR(stats.Variance(), c.variance, 0.1 * c.variance) << c.name;
    }
}

TEST(Generator, HugeParametersDrawWithTheirMomentsAtConstantCost) {
    struct Case {
        const char* name;
        std::function<double(Generator&)> draw;
        double mean, variance;
    };
    const double most = INT32_MAX;
    // The cases sit beyond the limits of the simple methods, where work proportional to the mean
    // or the trial count would make 20000 draws impractical. Variances follow n * p * (1 - p) for
    // the binomial, so 2e9 trials at 0.9 give 1.8e8, and stages * mean^2 for the Erlang, so 2000 *
    // 0.25 = 500.
    const Case cases[] = {
        {"poisson 2e9", [](Generator& g) { return double(g.NextPoisson(2e9)); }, 2e9, 2e9},
        {"poisson past the search", [](Generator& g) { return double(g.NextPoisson(1.5e6)); }, 1.5e6, 1.5e6},
        {"binomial half", [](Generator& g) { return double(g.NextBinomial(0.5, INT32_MAX)); }, most / 2, most / 4},
        {"binomial above half", [](Generator& g) { return double(g.NextBinomial(0.9, 2'000'000'000)); }, 1.8e9,
         1.8e8},
        {"binomial rare", [](Generator& g) { return double(g.NextBinomial(2e-9, 2'000'000'000)); }, 4, 4},
        {"erlang 2e9", [](Generator& g) { return g.NextErlang(1, 2'000'000'000); }, 2e9, 2e9},
        {"erlang past the product", [](Generator& g) { return g.NextErlang(0.5, 2000); }, 1000, 500},
    };
    const int n = 20000;
    for (const auto& c : cases) {
        auto g = Generator::Create(SimpleGeneratorWithSeed{77});
        DoubleSamplingStats stats;
        for (int i = 0; i < n; ++i) stats = stats.Add(c.draw(*g));
        EXPECT_NEAR(stats.Mean(), c.mean, 5 * std::sqrt(c.variance / n)) << c.name;
        EXPECT_NEAR(stats.Variance(), c.variance, 0.1 * c.variance) << c.name;
    }
    // The product of 600 uniforms may underflow; the Erlang value must stay finite.
    auto g = Generator::Create(SimpleGeneratorWithSeed{5});
    // The logarithm of a uniform averages -1, so a plain product of 800 lies around e^-800, below
    // the smallest double, and its logarithm would be infinite.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(std::isfinite(g->NextErlang(1, 800)));
}

TEST(Generator, ASourceThatNeverYieldsAnAcceptableValueIsAnError) {
    struct Case {
        const char* name;
        double value;
        std::function<void(Generator&)> draw;
    };
    const double top = 1.0 - 0x1.0p-53;
    // A constant source makes each retry identical. For the normal, 0.5 maps to the point (0, 0),
    // where the logarithm of the radius is undefined, and 0.9 maps to (0.8, 0.8), whose squared
    // radius 1.28 lies outside the unit circle.
    const Case cases[] = {
        {"normal at the centre", 0.5, [](Generator& g) { g.NextNormal(0, 1); }},
        {"normal outside the circle", 0.9, [](Generator& g) { g.NextNormal(0, 1); }},
        {"huge poisson", top, [](Generator& g) { g.NextPoisson(2e9); }},
        {"huge binomial", top, [](Generator& g) { g.NextBinomial(0.5, INT32_MAX); }},
        {"huge erlang", 0.5, [](Generator& g) { g.NextErlang(1, 1'000'000); }},
    };
    for (const auto& c : cases) {
        Scripted constant{{c.value}};
        BasicGenerator g(constant.Source());
        try {
            c.draw(g);
            // Reached only when the sampler returns instead of throwing.
            ADD_FAILURE() << c.name << " returned";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "The uniform random source gave no usable value in 1000 tries.") << c.name;
        }
        // The limit counts tries, and a try may take two uniforms, hence 2000.
        EXPECT_LE(*constant.draws, 2000) << c.name;
    }
}

TEST(Generator, CreateUsesACustomGeneratorDirectly) {
    auto made = std::make_shared<BasicGenerator>(Core::simple(9));
    auto g = Generator::Create(CustomGenerator{[made] { return made; }});
    // Compares pointers: Create must hand back the very object the factory made, not a wrapper or
    // a copy.
    EXPECT_EQ(g, made);

    // A missing factory and one that returns null are both reported as invalid_argument.
    EXPECT_THROW(Generator::Create(CustomGenerator{}), std::invalid_argument);
    EXPECT_THROW(Generator::Create(CustomGenerator{[] { return std::shared_ptr<Generator>(); }}),
                 std::invalid_argument);
    // An exception from the factory itself passes through unchanged. invalid_argument does not
    // derive from runtime_error, so this check tells the two apart.
    EXPECT_THROW(Generator::Create(CustomGenerator{[]() -> std::shared_ptr<Generator> {
                     throw std::runtime_error("factory failed");
                 }}),
                 std::runtime_error);
}
