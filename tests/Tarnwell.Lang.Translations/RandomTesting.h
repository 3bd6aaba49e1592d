#pragma once
// The eight random distributions in their four forms, and the draws their runs should make.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "Simulation.Quendel/Generator.h"

namespace Tarnwell::Lang::Translations::RandomTesting {

using namespace TestingPrelude;

using Member = std::function<Translation(const std::vector<Translation>&)>;

// The four members of one distribution, with the kinds of its arguments ('d' double, 'i' integer)
// and of its result.
struct Distribution {
    std::string name;
    std::string arguments;
    bool intResult;
    Member plain, param, blockExpression, stream;
};

const std::vector<Distribution>& Distributions();

// Sensible constant arguments of each distribution, as integers (every argument accepts them).
std::vector<double> ArgumentValues(const std::string& name);

// The same draw made directly from a generator.
double DirectDraw(Q::Generator& g, const std::string& name, const std::vector<double>& a);

// The argument of kind k ('d' or 'i') with value v at the level.
Translation ArgumentAt(CompCase level, char k, double v);

std::vector<Translation> Arguments(const Distribution& d, CompCase level);

// The specs of the runs here, as InBlockRun's: seeded with 1.
Q::Specs SeededSpecs(Q::Method method = Q::Method::Euler);

// A fresh generator that draws what a run of SeededSpecs draws.
std::shared_ptr<Q::Generator> Reference();

}  // namespace Tarnwell::Lang::Translations::RandomTesting
