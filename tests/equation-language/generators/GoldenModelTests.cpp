// Whole generated models against hand-checked text. Each runs in a process of its own, so that
// unit and model numbers start as in a fresh program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "GeneratorTesting.h"
#include "equation-language/generators/CompGenerators.h"

namespace Tarnwell::Lang::Computations {
namespace {

// Generates the model of equations and compares its text with the golden file; ends the process
// with 0 when they agree. TARNWELL_WRITE_GOLDEN=1 writes the file instead (to be checked by hand).
[[noreturn]] void GenerateAndCompare(const std::string& equations, const std::string& file) {
    Syntaxis::EquationModel model(Testing::GeneratorSpecs());
    model.Load(equations);
    Code::CodeArena arena;
    CodeContext context(arena);
    const std::string text = CompGenerators::GenerateByUnit(*CompGenerator::Generate(context, model.Domain()));
    const std::string path = Testing::GoldenPath(file);
    if (const char* write = std::getenv("TARNWELL_WRITE_GOLDEN"); write && std::string(write) == "1") {
        std::ofstream(path, std::ios::binary) << text;
        std::exit(0);
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream golden;
    golden << in.rdbuf();
    if (in && golden.str() == text) std::exit(0);
    std::cerr << "Generated text differs from " << path << ":\n" << text;
    std::exit(1);
}

class GoldenModel : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GoldenModel, ScalarModelWithBooleanIntegerTableConditionMaximumAndMean) {
    const std::string equations =
        "b = time > 5\n"
        "n = 3\n"
        "t = table((0, 0), (10, 2))\n"
        "y = if b then t(time) else max(n, 2.5)\n"
        "m = mean(n, y, 1)\n";
    EXPECT_EXIT(GenerateAndCompare(equations, "ScalarModel.cs"), ::testing::ExitedWithCode(0), "");
}

TEST_F(GoldenModel, DecayModel) {
    EXPECT_EXIT(GenerateAndCompare("k = 0.2\nx = integ(-k * x, 50)\n", "DecayModel.cs"),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
