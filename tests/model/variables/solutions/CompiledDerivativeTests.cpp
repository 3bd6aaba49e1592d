// Derivatives typed as equation text and compiled to formulas against the closures the translator
// builds without them: every value of every unit at every grid point and phase must be the same
// double under each method, and a derivative that fails must fail with the same error.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Simulation.Quendel/Formula.h"
#include "TextModel.h"

namespace Tarnwell::Solutions {
namespace {

namespace Q = ::Simulation::Quendel;
using Testing::MakeSpecs;
using Testing::TextModel;

struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> read;
    // The stocks whose derivatives compile, and those that keep closures.
    std::vector<std::string> compiled;
    std::vector<std::string> closures;
};

// Auxiliaries each made of the one before, too many for one program: a derivative that reads the
// last reads its kept value, one that reads early ones takes their programs in. The b_i read
// b_(i-1) twice each.
std::string AuxiliaryChain() {
    std::string text = "a0 = 0.5 * s\n b0 = 0.25 * s\n";
    for (int i = 1; i <= 40; ++i) {
        const std::string n = std::to_string(i), m = std::to_string(i - 1);
        text += " a" + n + " = a" + m + " * 0.9 + 0.01 * s\n";
        text += " b" + n + " = b" + m + " * 0.5 + b" + m + " * 0.25 + time\n";
    }
    return text + " s = integ(1 - a40 - 0.001 * b40, 1)\n u = integ(a3 - u + b2, 0)\n";
}
const std::string auxiliaryChain = AuxiliaryChain();

const Case Cases[] = {
    {"chain",
     "s0 = integ(-0.1 * s0, 100)\n s1 = integ(0.1 * (s0 - s1), 0)\n s2 = integ(0.1 * (s1 - s2), 0)\n"
     " s3 = integ(s2, 0)\n",
     {"s0", "s1", "s2", "s3"},
     {"s0", "s1", "s2", "s3"},
     {}},
    {"constants and time",
     "k = 0.25\n m = 3\n x = integ(k * (m - x) + sin(time), 1)\n y = integ(exp(-time) * x / (1 + time) - mod(y, 2), "
     "0)\n",
     {"x", "y"},
     {"x", "y"},
     {}},
    {"functions",
     "x = integ(sqrt(abs(x) + 1) - tanh(x) + arctan(x, 2) - 1.01 ^ x / 10, 0.5)\n"
     " y = integ(log(1 + x * x) + cos(y) * sinh(0.1 * x) - arctan(y) - cosh(0.01 * y) * arcsin(0.5) * log(2 + y, 3), "
     "0)\n"
     " z = integ(-exp(-z) + tan(0.1 * time) - arccos(0.5 / (1 + z * z)) + round(2.5), 1)\n",
     {"x", "y", "z"},
     {"x", "y", "z"},
     {}},
    {"values of the run",
     "a = randomParam(1, 2)\n b = a * 2\n x = integ(a * (1 - x) + b * time, 0)\n y = integ(x - a * y, 1)\n",
     {"x", "y"},
     {"x", "y"},
     {}},
    {"minima and maxima",
     "x = integ(min(1, time) - max(x, 0.5) * 0.1, 0)\n y = integ(min(x, y, 2) - max(0.1 * time, y), 1)\n"
     " z = integ(sum(x, -z, 1) * prod(0.5, time), 0)\n",
     {"x", "y", "z"},
     {"x", "y", "z"},
     {}},
    {"auxiliaries between stocks",
     "f0 = 0.1 * s0\n f1 = 0.2 * s1\n net = f0 - f1\n s0 = integ(-f0, 100)\n s1 = integ(net, 0)\n"
     " s2 = integ(f1 - 0.05 * s2 + net / 10, 0)\n g = f0 + f1 + s2\n s3 = integ(f1, 0)\n",
     {"f0", "f1", "net", "s0", "s1", "s2", "g", "s3"},
     {"s0", "s1", "s2", "s3"},
     {}},
    {"division by zero",
     "x = integ(1 / (time - 1) - x / 0, 0)\n y = integ(0 / (y - y), 1)\n",
     {"x", "y"},
     {"x", "y"},
     {}},
    {"a lookup and a delay",
     "t = table((0, 0), (1, 2), (3, 1), (4, 5))\n u = t(time)\n z = integ(u - z, 1)\n d = delay(z, 1)\n"
     " w = integ(d - w, 0)\n v = integ(z - v + 0.5 * w, 0)\n a = randomParam(1, 2)\n r = integ(a * z - r, 0)\n",
     {"u", "z", "d", "w", "v", "r"},
     {"v", "r"},
     {"z"}},
    {"a long chain of auxiliaries", auxiliaryChain.c_str(), {"s", "u", "a40", "b40"}, {"s", "u"}, {}},
    // Draws per step read by derivatives in another order than the derivatives' shapes group
    // them: the generator gives each the number it gives when each derivative is evaluated alone.
    {"draws",
     "n = random(0, 1)\n m = normal(1, 2)\n e = exponential(3)\n x = integ(m - x, 0)\n"
     " y = integ(e * 0.1 + n - y, 1)\n w = integ(n - w, 0)\n z = integ(n * m - e * z + x, 0)\n",
     {"x", "y", "w", "z"},
     {"x", "y", "w", "z"},
     {}},
    {"arrays",
     "k = [0.1 * i | i <- 1 .. 3]\n x = [integ(-k[i] * x[i], 100) | i <- 1 .. 3]\n total = sum(x)\n x1 = x[1]\n"
     " y = integ(x1 - y, 0)\n",
     {"total", "x1", "y"},
     {},
     {"y"}},
};

const Q::Method Methods[] = {Q::Method::Euler, Q::Method::RungeKutta2, Q::Method::RungeKutta4};

// Compiles formulas or not while it lives.
struct Formulas {
    explicit Formulas(bool on) { Q::Detail::EnableFormulas(on); }
    ~Formulas() { Q::Detail::EnableFormulas(true); }
};

Q::Dynamics<double> ItemOf(const Lang::Translations::TranslationOption& option) {
    namespace T = Lang::Translations;
    const T::Translation& x = T::TranslationOptionModule::Get(option);
    return T::TranslationValueModule::toItem(
        T::TranslationCompModule::toDynamics(std::get<T::DoubleTranslation>(x).Value));
}

// Whether the derivative a stock's run steps by is a compiled formula's.
bool DerivativeCompiled(const Q::Dynamics<double>& stock, const Q::Run& run) {
    const auto* integral = dynamic_cast<const Q::Detail::SweptIntegral*>(stock.GetNode().get());
    if (!integral) return false;
    const Q::Detail::Computation<Q::Point, double>* f = &integral->Derivative();
    while (const Q::Detail::Computation<Q::Point, double>* g = f->GetNode()->Forwarded(run)) f = g;
    return Q::Detail::ProgramOf(f->GetNode().get()) != nullptr;
}

struct Outcome {
    std::vector<std::vector<double>> values;  // per unit read, every grid point and phase
    std::vector<bool> compiled;               // per stock of the case's lists, compiled first
};

Outcome RunCase(const Case& c, Q::Method method, bool keepStages) {
    Q::Specs specs = MakeSpecs(4, 0.25, method);
    specs.GeneratorType = Q::SimpleGeneratorWithSeed{11};
    TextModel model(specs);
    model.Load(c.text);
    std::vector<Lang::Computations::CompUnit*> units, stocks;
    for (const auto& n : c.read) units.push_back(&model.Unit(n));
    for (const auto* list : {&c.compiled, &c.closures})
        for (const auto& n : *list) stocks.push_back(&model.Unit(n));
    for (const auto* list : {&units, &stocks})
        for (const auto* u : *list)
            if (!u->IsResolved()) {
                ADD_FAILURE() << c.name << ": a unit is not resolved";
                return {};
            }
    return Lang::Computations::Testing::RunDomain(model.Domain(), specs, [&](const Q::Run& r, const auto& at) {
        Q::SD::KeepStageValues(r, keepStages);
        Outcome o;
        o.values.resize(units.size());
        const std::int32_t iterations = Q::SpecsModule::iterationCount(r.Specs);
        const std::int32_t phases = Q::SpecsModule::phaseCount(r.Specs);
        for (std::int32_t n = 0; n < iterations; ++n)
            for (std::int32_t k = 0; k < phases; ++k) {
                const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, n, k), 0, n, k};
                for (std::size_t u = 0; u < units.size(); ++u) o.values[u].push_back(ItemOf(at(*units[u])).Invoke(p));
            }
        for (Lang::Computations::CompUnit* s : stocks) o.compiled.push_back(DerivativeCompiled(ItemOf(at(*s)), r));
        return o;
    });
}

TEST(CompiledDerivatives, EveryValueIsTheClosuresValue) {
    for (const Case& c : Cases)
        for (Q::Method method : Methods)
            for (bool keepStages : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", method " + std::to_string(static_cast<int>(method)) +
                             (keepStages ? ", every stage kept" : ", latest stages kept"));
                const Outcome closures = [&] {
                    Formulas off(false);
                    return RunCase(c, method, keepStages);
                }();
                const Outcome compiled = RunCase(c, method, keepStages);
                for (bool b : closures.compiled) EXPECT_FALSE(b);
                for (std::size_t s = 0; s < compiled.compiled.size(); ++s) {
                    const bool expected = s < c.compiled.size();
                    EXPECT_EQ(compiled.compiled[s], expected)
                        << (expected ? c.compiled[s] : c.closures[s - c.compiled.size()]);
                }
                for (std::size_t u = 0; u < c.read.size(); ++u) {
                    SCOPED_TRACE(c.read[u]);
                    ASSERT_EQ(compiled.values[u].size(), closures.values[u].size());
                    for (std::size_t i = 0; i < compiled.values[u].size(); ++i)
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(compiled.values[u][i]),
                                  std::bit_cast<std::uint64_t>(closures.values[u][i]))
                            << "point " << i << ": " << compiled.values[u][i] << " against " << closures.values[u][i];
                }
            }
}

// A compiled derivative that reads a smoothing whose input fails when it is stepped, and one that
// reads its own integral in a loop through an auxiliary, fail with the closures' error.
TEST(CompiledDerivatives, AFailingReadFailsWithTheClosuresError) {
    const Case cases[] = {
        {"a smoothing that fails",
         "n = mod(int(time), int(time) - 2)\n m = smooth(n, 1)\n x = integ(m - 0.5 * x, 0)\n",
         {"x"},
         {},
         {}},
        {"a closure that fails",
         "f = 0.5 * x\n x = integ(f - x, 1)\n q = mod(3, int(time) - 2)\n y = integ(x - y + q, 0)\n",
         {"x", "y"},
         {},
         {}},
    };
    for (const Case& c : cases)
        for (Q::Method method : Methods) {
            SCOPED_TRACE(std::string(c.name) + ", method " + std::to_string(static_cast<int>(method)));
            auto message = [&](bool on) {
                Formulas formulas(on);
                try {
                    RunCase(c, method, false);
                } catch (const std::exception& e) {
                    return std::string(e.what());
                }
                return std::string("no error");
            };
            const std::string closures = message(false);
            EXPECT_NE(closures, "no error");
            EXPECT_EQ(message(true), closures);
        }
}

}  // namespace
}  // namespace Tarnwell::Solutions
