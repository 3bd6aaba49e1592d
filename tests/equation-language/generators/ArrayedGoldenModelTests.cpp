#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "GeneratorTesting.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/ModelGenerator.h"

// Whole generated models against their golden files, which were checked by hand: arrays created and
// filled by loop nests, elements read less their range's start, the dimension checks in Correct, a
// sum over the array's own loops, and a third-order delay's stages, stage time, coefficients and
// rates under each method. Unit numbers are given by first appearance ("var3").
namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;

std::string Golden(const std::string& name) {
    std::ifstream in(Testing::GoldenPath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Generated(const std::string& equations) {
    GeneratorModel g;
    g.model.Load(equations);
    const Code::TypeDecl* model = Generators::ModelGenerator::Generate(g.context, g.model.Domain(), "Model1");
    return Renumbered(CompGenerators::GenerateByUnit(*CompGenerator::MakeUnit(g.arena, model)));
}

TEST(ArrayedGoldenModel, TheArrayedStockModelAndTheDelayChain) {
    struct Case {
        const char* file;
        const char* equations;
    };
    // "outflow" is a reserved word of the language, so the flow is called "drain".
    for (const Case& c : {Case{"ArrayedStock.cs",
                               "k = [0.1 * i | i <- 1 .. 3]\n"
                               "drain = [k[i] * x[i] | i <- 1 .. 3]\n"
                               "x = [integ(-drain[i], 100) | i <- 1 .. 3]\n"
                               "total = sum(x)\n"},
                          Case{"DelayChain.cs",
                               "s1 = integ(-s1, 1)\n"
                               "s2 = integ(s1 - s2, 0)\n"
                               "s3 = integ(s2 - s3, 0)\n"
                               "d = delay3(s1, 3)\n"}}) {
        const std::string golden = Golden(c.file);
        ASSERT_FALSE(golden.empty()) << c.file;
        EXPECT_EQ(Generated(c.equations), golden) << c.file;
    }
}

}  // namespace
