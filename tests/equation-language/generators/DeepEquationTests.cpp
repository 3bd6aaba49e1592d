#include <gtest/gtest.h>

#include <string>

#include "GeneratorTesting.h"
#include "equation-language/generators/ModelGenerator.h"

namespace {

using namespace Tarnwell::Lang::Computations;

// An equation as deep as the language allows goes through generation and printing without
// exhausting the stack (the sanitizer build runs it too).
TEST(DeepEquation, GeneratesAndPrints) {
    constexpr int depth = 999;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "abs(";
    text += "time";
    text.append(depth, ')');
    Testing::GeneratorModel g;
    g.model.Set("deep", text);
    const Code::CompilationUnit* unit =
        CompGenerator::MakeUnit(g.arena, Generators::ModelGenerator::Generate(g.context, g.model.Domain(), "Deep"));
    const std::string printed = CompGenerators::GenerateByUnit(*unit);
    std::size_t calls = 0;
    for (std::size_t at = printed.find("Abs("); at != std::string::npos; at = printed.find("Abs(", at + 1)) ++calls;
    // Once per process class in Initialize and in Iterate.
    EXPECT_GE(calls, 3u * depth);
}

}  // namespace
