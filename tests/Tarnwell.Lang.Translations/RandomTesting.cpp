// The distributions' members are made here once: each is a lambda per form and distribution.
#include "RandomTesting.h"

#include <cstdint>

namespace Tarnwell::Lang::Translations::RandomTesting {

// at() throws std::out_of_range when too few arguments are passed. f is called by name and not
// through its address, so the wrapper also works for an overloaded member.
#define TARNWELL_TEST_MEMBER_1(f) [](const std::vector<Translation>& a) { return f(a.at(0)); }
#define TARNWELL_TEST_MEMBER_2(f) [](const std::vector<Translation>& a) { return f(a.at(0), a.at(1)); }
#define TARNWELL_TEST_MEMBER_3(f) [](const std::vector<Translation>& a) { return f(a.at(0), a.at(1), a.at(2)); }
// N is pasted into a macro name, so it must be a literal 1, 2 or 3, and it must equal the length
// of arguments. With Base as Poisson the name is "Poisson" and the members are M::Poisson,
// M::PoissonParam, M::PoissonBlockExpression and M::PoissonStream.
#define TARNWELL_TEST_DISTRIBUTION(Base, N, arguments, intResult)                                                    \
    Distribution {                                                                                                  \
        #Base, arguments, intResult, TARNWELL_TEST_MEMBER_##N(M::Base), TARNWELL_TEST_MEMBER_##N(M::Base##Param),     \
            TARNWELL_TEST_MEMBER_##N(M::Base##BlockExpression), TARNWELL_TEST_MEMBER_##N(M::Base##Stream)            \
    }

// The list is built on the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<Distribution>& Distributions() {
    static const std::vector<Distribution> all{
        TARNWELL_TEST_DISTRIBUTION(Random, 2, "dd", false),     TARNWELL_TEST_DISTRIBUTION(RandomInt, 2, "ii", true),
        TARNWELL_TEST_DISTRIBUTION(Triangular, 3, "ddd", false), TARNWELL_TEST_DISTRIBUTION(Normal, 2, "dd", false),
        TARNWELL_TEST_DISTRIBUTION(Exponential, 1, "d", false), TARNWELL_TEST_DISTRIBUTION(Erlang, 2, "di", false),
        TARNWELL_TEST_DISTRIBUTION(Poisson, 1, "d", true),      TARNWELL_TEST_DISTRIBUTION(Binomial, 2, "di", true),
    };
    return all;
}

std::vector<double> ArgumentValues(const std::string& name) {
    if (name == "Triangular") return {1, 2, 4};
    if (name == "Exponential" || name == "Poisson") return {3};
    if (name == "Binomial") return {0.5, 6};
    // Serves Random, RandomInt, Normal and Erlang. Positions of kind 'i' hold whole numbers in
    // each list, so the cast in ArgumentAt loses nothing.
    return {1, 4};
}

// A draw moves g on, so calls must follow the order in which the run draws. Integer results come
// back as double, ready to compare with NumberAt.
double DirectDraw(Q::Generator& g, const std::string& name, const std::vector<double>& a) {
    if (name == "Random") return g.NextUniform(a[0], a[1]);
    if (name == "RandomInt") return g.NextUniformInt(static_cast<int>(a[0]), static_cast<int>(a[1]));
    if (name == "Triangular") return g.NextTriangular(a[0], a[1], a[2]);
    if (name == "Normal") return g.NextNormal(a[0], a[1]);
    if (name == "Exponential") return g.NextExponential(a[0]);
    if (name == "Erlang") return g.NextErlang(a[0], static_cast<int>(a[1]));
    if (name == "Poisson") return g.NextPoisson(a[0]);
    return g.NextBinomial(a[0], static_cast<int>(a[1]));
}

Translation ArgumentAt(CompCase level, char k, double v) {
    if (k == 'd') return DoubleAt(level, v);
    Translation d = DoubleAt(level, v);
    // Mapping the double computation keeps its level and changes just the kind: 6.0 becomes 6 at
    // the same level.
    return IntTranslation{TranslationCompModule::map([](double x) { return static_cast<std::int32_t>(x); },
                                                     std::get<DoubleTranslation>(d).Value)};
}

std::vector<Translation> Arguments(const Distribution& d, CompCase level) {
    std::vector<double> values = ArgumentValues(d.name);
    std::vector<Translation> xs;
    for (std::size_t i = 0; i < values.size(); ++i) xs.push_back(ArgumentAt(level, d.arguments[i], values[i]));
    return xs;
}

Q::Specs SeededSpecs(Q::Method method) { return MakeSpecs(0, 10, 1, method); }

// A new generator starts the sequence again, so a test that needs the second draw must keep this
// one and draw from it twice.
std::shared_ptr<Q::Generator> Reference() { return Q::Generator::Create(SeededSpecs().GeneratorType); }

}  // namespace Tarnwell::Lang::Translations::RandomTesting
