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
    for (int i = 0; i < depth; ++i) text += "time / (";
    text += "time";
    text.append(depth, ')');
    Testing::GeneratorModel g;
    g.model.Set("deep", text);
    const Code::CompilationUnit* unit =
        CompGenerator::MakeUnit(g.arena, Generators::ModelGenerator::Generate(g.context, g.model.Domain(), "Deep"));
    const std::string printed = CompGenerators::GenerateByUnit(*unit);
    std::size_t quotients = 0;
    for (std::size_t at = printed.find(" / "); at != std::string::npos; at = printed.find(" / ", at + 1)) ++quotients;
    // Once per process class in Initialize and in Iterate.
    EXPECT_GE(quotients, 3u * depth);
}

}  // namespace
