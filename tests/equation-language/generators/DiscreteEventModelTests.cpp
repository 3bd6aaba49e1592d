// Whole discrete-event models generated as C#: the block M/M/1 model against its golden file, and
// every construct of the language in a small model of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "GeneratorTesting.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/sd/FlowTerm.h"
#include <stdexcept>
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
    std::ifstream in(Testing::GoldenPath(name), std::ios::binary);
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

// Each built-in function of the language in a small model of its own generates; the compiler's own
// refusals (const, stepwise) never reach the generator.
TEST(DiscreteEventModel, EveryConstructOfTheLanguageGenerates) {
    const char* models[] = {
        "x = time + starttime + stoptime + dt + dtmin + dtmax + pi",
        "x = if true and not false then infinity else nan",
        "x = discrete(time) + init(time)",
        "x = step(1, 2) + pulse(1, 2) + pulse(1, 2, 3) + ramp(1, 2, 3)",
        "t = table((0, 0), (1, 2))\n x = t(time)",
        "x = integ(-0.1 * x, 10)",
        "x = smooth(time, 2) + smooth3(time, 2) + smoothN(time, 2, 4)",
        "x = delay(time, 2) + delay3(time, 2) + delayN(time, 2, 4)",
        "x = forecast(time, 2, 3) + trend(time, 2, 0)",
        "x = abs(-1) + sqrt(2) + int(2.5) + round(2.5) + power(2, 3) + mod(7, 2) + exp(1) + log(2) + log(8, 2)",
        "x = sin(1) + cos(1) + tan(1) + arcsin(0.5) + arccos(0.5) + arctan(1) + arctan(1, 2) + sinh(1) + cosh(1) + "
        "tanh(1)",
        "x = min(1, 2) + max(1, 2) + sinwave(1, 2) + coswave(1, 2)",
        "a = [i | i <- 1 .. 3]\n x = sum(a) + prod(a) + mean(a) + length(a) + low(a) + high(a)",
        "x = random(0, 1) + randomInt(1, 6) + triangular(0, 1, 2) + normal(0, 1) + exponential(1) + erlang(1, 2) + "
        "poisson(2) + binomial(0.5, 3)",
        "x = randomParam(0, 1) + randomIntParam(1, 6) + triangularParam(0, 1, 2) + normalParam(0, 1) + "
        "exponentialParam(1) + erlangParam(1, 2) + poissonParam(2) + binomialParam(0.5, 3)",
        "x = npv(time, 0.1, 0, 1) + npve(time, 0.1, 0, 1) + runIndex + runCount",
        // Every block, resource and stream construct.
        "q = Queue.create()\n f = Facility.create()\n s = Storage.create(3)\n c = MatchChain.create()\n"
        " a = Stream.take(Stream.random(1, 2), 10)\n b = Stream.empty\n"
        " ch = Block.queue(q) >>> Block.depart(q, 1) >>> Block.seize(f) >>> Block.release(f) >>> Block.seize(f)"
        " >>> Block.return(f) >>> Block.enter(s) >>> Block.leave(s, 1) >>> Block.advance(random(1, 2))"
        " >>> Block.priority(2) >>> Block.assign(transact.w <- time) >>> Block.preempt(f)"
        " >>> Block.preempt(f, transfer(Block.terminate) via transact.left) >>> Block.release(f) >>> Block.assemble(2)"
        " >>> Block.gather(2) >>> Block.matchChain(c) >>> Block.identity >>> Block.split(2, Block.terminate)"
        " >>> Block.select(if transact.w > Storage.capacity(s) then Block.terminate else Block.transfer(ch))\n"
        " m = do! Block.run(GeneratorBlock.byStream(a), ch)\n m2 = do! Block.runByStream(b, Block.terminate)",
        "s1 = Stream.randomInt(1, 2)\n s2 = Stream.triangular(1, 2, 3)\n s3 = Stream.normal(1, 2)\n"
        " s4 = Stream.exponential(1)\n s5 = Stream.erlang(1, 2)\n s6 = Stream.poisson(1)\n s7 = Stream.binomial(0.5, 2)",
        "f = Facility.create()\n"
        " x = Facility.isInterrupted(f) + Facility.count(f) + Facility.captureCount(f) + Facility.utilisationCount(f)"
        " + Facility.queueLength(f) + Facility.totalWaitTime(f) + Facility.totalHoldingTime(f)\n"
        " y1 = Facility.countStats(f)\n y2 = Facility.utilisationCountStats(f)\n y3 = Facility.queueLengthStats(f)\n"
        " y4 = Facility.waitTime(f)\n y5 = Facility.holdingTime(f)",
        "s = Storage.create(3)\n"
        " x = Storage.capacity(s) + Storage.content(s) + Storage.useCount(s) + Storage.usedContent(s)"
        " + Storage.contentUtilisation(s) + Storage.queueLength(s) + Storage.totalWaitTime(s)"
        " + Storage.averageHoldingTime(s)\n"
        " y1 = Storage.contentStats(s)\n y2 = Storage.contentUtilisationStats(s)\n y3 = Storage.queueLengthStats(s)\n"
        " y4 = Storage.waitTime(s)",
        "q = Queue.create()\n x = Queue.content(q) + Queue.enqueueCount(q) + Queue.zeroEntryEnqueueCount(q)\n"
        " y1 = Queue.contentStats(q)\n y2 = Queue.waitTime(q)\n y3 = Queue.nonZeroEntryWaitTime(q)",
        // The statistics read inside a block computation.
        "q = Queue.create()\n f = Facility.create()\n s = Storage.create(2)\n"
        " ch = Block.advance(Queue.content(q) + Facility.count(f) + Storage.averageHoldingTime(s)"
        " + Facility.totalWaitTime(f)) >>> Block.terminate\n"
        " m = do! Block.runByStream(Stream.exponential(1), ch)",
    };
    for (const char* equations : models) EXPECT_NO_THROW(Generated(equations)) << equations;
}

// The documented refusal: no code is generated for a conveyor, so asking for its flows fails.
TEST(DiscreteEventModel, AConveyorFlowIsRefused) {
    Syntaxis::EquationModel model(GeneratorSpecs());
    CompUnit& x = model.Set("x", "1");
    Code::CodeArena arena;
    CodeContext context(arena);
    const CompTermPtr flow = Terms::MaxInflowTerm::Make(Terms::ReferenceTerm::Make(x), x);
    EXPECT_THROW(Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(GetEvaluator(context, *flow)).EvaluateDouble(),
                 std::logic_error);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
