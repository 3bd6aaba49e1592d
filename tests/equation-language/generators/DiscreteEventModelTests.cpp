// Whole discrete-event models generated as C#: the block M/M/1 model against its golden file, and
// every construct of the language in a small model of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "GeneratorTesting.h"
#include "equation-language/generators/ModelGenerator.h"

namespace Tarnwell::Lang::Computations {
namespace {

using Testing::GeneratorSpecs;

// The model's whole source under a fixed class name, its unit numbers renumbered by appearance.
std::string Generated(const std::string& equations) {
    Syntaxis::EquationModel model(GeneratorSpecs());
    model.Load(equations);
    Code::CodeArena arena;
    CodeContext context(arena);
    const Code::TypeDecl* type = Generators::ModelGenerator::Generate(context, model.Domain(), "Model1");
    const std::string text = CompGenerators::GenerateByUnit(*CompGenerator::MakeUnit(arena, type));
    // A cell's local is named by its unit too: renumbered with the cell's field.
    static const std::regex local(R"(entityRef(\d+))"), back(R"(entity(\d+)Ref)");
    return std::regex_replace(Testing::Renumbered(std::regex_replace(text, local, "entity$1Ref")), back, "entityRef$1");
}

std::string Golden(const char* name) {
    std::ifstream in(std::string(TARNWELL_GENERATOR_GOLDEN_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("no golden file ") + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The queue and facility cells with their creation actions in Initialize, the run's action, the
// chain as one library expression with its block lambdas, and the statistics updated in phase 0.
TEST(DiscreteEventModel, TheBlockQueueModelMatchesItsGoldenFile) {
    const std::string text = Generated(R"(
        q = Queue.create()
        f = Facility.create()
        arrivals = Stream.exponential(2)
        chain = Block.queue(q) >>> Block.seize(f) >>> Block.depart(q) >>> Block.advance(exponential(1)) >>> Block.release(f) >>> Block.terminate
        model = do! Block.runByStream(arrivals, chain)
        content = Queue.contentStats(q)
        utilisation = Facility.utilisationCountStats(f)
        wait = Queue.waitTime(q)
    )");
    EXPECT_EQ(text, Golden("BlockMm1.cs"));
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
