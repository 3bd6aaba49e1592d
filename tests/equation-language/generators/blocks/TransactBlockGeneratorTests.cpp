/*
 * Pins down the exact C# text that the block and stream generators produce. Each table row builds
 * one construct from simple operands in an arena of its own, prints it and compares it with a text
 * assembled from shared prefixes and wrappers. No model or evaluator takes part, so field names
 * such as entity3 appear as given. The file is also included in Bundle1.cpp after
 * BlockExprCodeTests.cpp, where both unnamed namespaces become one, so names declared at this
 * level must not clash with those there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/blocks/StreamGenerators.h"
#include "equation-language/generators/blocks/TransactBlockGenerators.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Generators;
using Code::CodeArena;
using Code::Expr;

// Dereferences its argument, so a generator that returned null would break the test here rather
// than give an empty text.
std::string Print(const Expr* e) { return CompGenerators::GenerateByExpression(*e); }

// The map type is spelled out because constants of one file are initialised in order and Map is
// defined further down; building this text from Map would read it too early.
const std::string T = "Simulation.Quendel.Blocks.Transact<Microsoft.FSharp.Collections.FSharpMap<string, object>>";
// F#'s type for a result that carries no value; as the second type argument of a block it marks
// one that passes no transact on.
const std::string U = "Microsoft.FSharp.Core.Unit";
const std::string Map = "Microsoft.FSharp.Collections.FSharpMap<string, object>";
// The steps refer to these parameters by name, as in transact.TransactId, so the names must match
// those the generators use.
const std::string Lambda = "(transact, time, point) => ";

// The shared form of the blocks that run one step of the transact's process and pass it on.
std::string ProcessStep(const std::string& step) {
    // Both type arguments are the same because the block hands on the transact it received. For
    // advance the step is Hold(1.5), and the text reads Combine(Hold(1.5), Return(transact)):
    // first the delay, then the transact as the result.
    return "Simulation.Quendel.Blocks.BlockModule.ArrCDelegateTimePoint<" + T + ", " + T + ">(" + Lambda +
           "Simulation.Quendel.ProcWorkflow.proc.Combine(" + step +
           ", Simulation.Quendel.ProcWorkflow.proc.Return(transact)))";
}
// Lifts a call into a process without a result so that it can serve as a step. Enqueue, Dequeue,
// Leave, Release and Return_ need this, while Hold, Seize, Enter and others are expected as steps
// without it.
std::string UnitStep(const std::string& call) { return "Simulation.Quendel.Proc<" + U + ">.From(" + call + ")"; }

// One construct with its expected text. The expression is made by a function because its nodes
// belong to an arena that exists only while the row is checked.
struct Row {
    const char* construct;
    std::function<const Expr*(CodeArena&)> build;
    std::string expected;
};

TEST(TransactBlockGenerators, RenderEveryConstructAsItsLibraryCall) {
    // Resources are their reference cells; counts, flags and delays whatever their evaluators gave.
    auto q = [](CodeArena& a) { return a.Field(a.This(), "entity3"); };
    // Every resource has a field name of its own, so a generator that took the wrong operand would
    // show in the text.
    auto f = [](CodeArena& a) { return a.Field(a.This(), "entity4"); };
    auto s = [](CodeArena& a) { return a.Field(a.This(), "entity5"); };
    auto c = [](CodeArena& a) { return a.Field(a.This(), "entity6"); };
    // A chain is a block and is read straight from its field, unlike the resources, whose cells
    // are opened with .Value.
    auto chain = [](CodeArena& a) { return a.Field(a.This(), "var9"); };
    auto n = [](CodeArena& a) { return a.Int(2); };
    const std::string Q = "Simulation.Quendel.Blocks.QueueModule.", F = "Simulation.Quendel.Blocks.FacilityModule.",
                      S = "Simulation.Quendel.Blocks.StorageModule.", TM = "Simulation.Quendel.Blocks.TransactModule.",
                      BM = "Simulation.Quendel.Blocks.BlockModule.";
    // The library's order of arguments often differs from the generator's: queue takes the queue
    // and then the count but prints Enqueue(transact.TransactId, 2, this.entity3.Value), and run
    // takes the generator first but prints it last. Transfer reads its target inside a lambda, so
    // the field is read when that function is called and may be assigned after the block is built.
    // Identity and Terminate name their type argument because C# has no arguments to infer it
    // from.
    const Row rows[] = {
        {"advance", [](CodeArena& a) { return AdvanceBlockGenerator::EvaluateBlock(a, a.Double(1.5)); },
         ProcessStep("Simulation.Quendel.ProcModule.Hold(1.5)")},
        {"assemble", [&](CodeArena& a) { return AssembleBlockGenerator::EvaluateBlock(a, n(a)); },
         ProcessStep(TM + "Assemble(transact.TransactId, 2)")},
        {"gather", [&](CodeArena& a) { return GatherBlockGenerator::EvaluateBlock(a, n(a)); },
         ProcessStep(TM + "Gather(transact.TransactId, 2)")},
        {"priority", [&](CodeArena& a) { return PriorityBlockGenerator::EvaluateBlock(a, n(a)); },
         ProcessStep(TM + "WithPriority(transact.TransactId, 2)")},
        {"queue", [&](CodeArena& a) { return QueueBlockGenerator::EvaluateBlock(a, q(a), n(a)); },
         ProcessStep(UnitStep(Q + "Enqueue(transact.TransactId, 2, this.entity3.Value)"))},
        {"depart", [&](CodeArena& a) { return DepartBlockGenerator::EvaluateBlock(a, q(a), n(a)); },
         ProcessStep(UnitStep(Q + "Dequeue(transact.TransactId, 2, this.entity3.Value)"))},
        {"enter", [&](CodeArena& a) { return EnterBlockGenerator::EvaluateBlock(a, s(a), n(a)); },
         ProcessStep(S + "Enter(transact, 2, this.entity5.Value)")},
        {"leave", [&](CodeArena& a) { return LeaveBlockGenerator::EvaluateBlock(a, s(a), n(a)); },
         ProcessStep(UnitStep(S + "Leave(2, this.entity5.Value)"))},
        {"seize", [&](CodeArena& a) { return SeizeBlockGenerator::EvaluateBlock(a, f(a)); },
         ProcessStep(F + "Seize(transact, this.entity4.Value)")},
        {"release", [&](CodeArena& a) { return ReleaseBlockGenerator::EvaluateBlock(a, f(a)); },
         ProcessStep(UnitStep(F + "Release(transact, this.entity4.Value)"))},
        {"return", [&](CodeArena& a) { return ReturnBlockGenerator::EvaluateBlock(a, f(a)); },
         ProcessStep(UnitStep(F + "Return_(transact, this.entity4.Value)"))},
        {"preempt", [&](CodeArena& a) { return PreemptBlockGenerator::EvaluateBlock(a, f(a), a.Bool(true), a.Bool(false)); },
         ProcessStep("Simulation.Quendel.Blocks.FacilityExtraModule.PreemptMap(transact, true, false, this.entity4.Value)")},
        {"preempt via transfer",
         [&](CodeArena& a) {
             // The flags are false and true here but true and false in the plain preempt, so
             // swapping them would show in both rows. The destination and the attribute name go
             // between the flags and the facility.
             return PreemptBlockGenerator::EvaluateBlock(a, f(a), a.Bool(false), a.Bool(true), chain(a), "left");
         },
         ProcessStep("Simulation.Quendel.Blocks.FacilityExtraModule.PreemptMapViaTransfer(transact, false, true, "
                     "this.var9, \"left\", this.entity4.Value)")},
        {"matchChain", [&](CodeArena& a) { return MatchChainBlockGenerator::EvaluateBlock(a, c(a)); },
         ProcessStep("Simulation.Quendel.Blocks.MatchChainModule.MatchTransact(transact.TransactId, this.entity6.Value)")},
        {"assign", [](CodeArena& a) { return AssignBlockGenerator::EvaluateBlock(a, "weight", a.Double(0.5)); },
         BM + "ArrDelegateTimePoint<" + T + ", " + T + ">(" + Lambda + TM + "MapDelegate<" + Map + ", " + Map +
             ">(map => Microsoft.FSharp.Collections.MapModule.Add<string, object>(\"weight\", 0.5, map), transact))"},
        {"select",
         [&](CodeArena& a) { return SelectBlockGenerator::EvaluateBlock(a, a.Variable("c"), chain(a), a.Variable("z")); },
         BM + "ArrCDelegateTimePoint<" + T + ", " + U + ">(" + Lambda + "c ? " + BM + "Run(transact, this.var9) : " + BM +
             "Run(transact, z))"},
        {"split", [&](CodeArena& a) { return SplitBlockGenerator::EvaluateBlock(a, n(a), chain(a)); },
         BM + "ArrCDelegateTimePoint<" + T + ", " + T + ">(" + Lambda + BM +
             "Run(transact, Simulation.Quendel.Blocks.Blocks.SplitByCount(2, this.var9)))"},
        {"compose", [&](CodeArena& a) { return ComposeBlockGenerator::EvaluateBlock(a, a.Variable("b1"), chain(a)); },
         BM + "Compose(b1, this.var9)"},
        {"identity", [](CodeArena& a) { return IdentityBlockGenerator::EvaluateBlock(a); }, BM + "Identity<" + T + ">()"},
        {"terminate", [](CodeArena& a) { return TerminateBlockGenerator::EvaluateBlock(a); },
         BM + "Terminate<" + T + ">()"},
        {"transfer", [&](CodeArena& a) { return TransferBlockGenerator::EvaluateBlock(a, chain(a)); },
         BM + "Delay(Microsoft.FSharp.Core.FuncConvert.ToFSharpFunc<" + U + ", Simulation.Quendel.Blocks.Block<" + T +
             ", " + U + ">>(unit => Simulation.Quendel.Blocks.Blocks.Transfer<" + T + ", " + U + ">(this.var9)))"},
        {"run", [&](CodeArena& a) { return RunBlockGenerator::EvaluateAction(a, a.Variable("g"), chain(a)); },
         "Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.ProcModule.Run("
         "Simulation.Quendel.Blocks.GeneratorBlockModule.Run(this.var9, g)))"},
        {"byStream", [](CodeArena& a) { return StreamGeneratorBlockGenerator::EvaluateGeneratorBlock(a, a.Variable("s")); },
         "Simulation.Quendel.Blocks.GeneratorBlockModule.ByStream0(s)"},
    };
    for (const Row& row : rows) {
        // The arena is declared before the build and lives until the end of the round, so the
        // nodes still exist while they are printed.
        CodeArena a;
        EXPECT_EQ(Print(row.build(a)), row.expected) << row.construct;
    }
}

// Covers the random streams, whose calls differ in name and parameters, and two operations of the
// stream module.
TEST(StreamGenerators, RenderEveryStreamAsItsLibraryCall) {
    // Whole values print with a decimal point, so 1 becomes 1.0; integer parameters such as the 3
    // of erlang print without one, which tells the two kinds apart in the texts.
    auto d = [](CodeArena& a, double v) { return a.Double(v); };
    const std::string X = "Simulation.Quendel.StreamExtraModule.";
    // The parameters within a row differ, as in 1, 2 and 4 for triangular, so a changed order
    // cannot pass unnoticed. Take receives the stream and then the count but prints Take(100, s),
    // and Empty spells out its element type because it has no argument to infer it from.
    const Row rows[] = {
        {"random", [&](CodeArena& a) { return RandomStreamGenerator::EvaluateStream(a, d(a, 1), d(a, 2)); },
         X + "RandomUniformMap(1.0, 2.0)"},
        {"randomInt", [](CodeArena& a) { return RandomIntStreamGenerator::EvaluateStream(a, a.Int(1), a.Int(6)); },
         X + "RandomUniformIntMap(1, 6)"},
        {"triangular",
         [&](CodeArena& a) { return TriangularStreamGenerator::EvaluateStream(a, d(a, 1), d(a, 2), d(a, 4)); },
         X + "RandomTriangularMap(1.0, 2.0, 4.0)"},
        {"normal", [&](CodeArena& a) { return NormalStreamGenerator::EvaluateStream(a, d(a, 5), d(a, 0.5)); },
         X + "RandomNormalMap(5.0, 0.5)"},
        {"exponential", [&](CodeArena& a) { return ExponentialStreamGenerator::EvaluateStream(a, d(a, 2)); },
         X + "RandomExponentialMap(2.0)"},
        {"erlang", [&](CodeArena& a) { return ErlangStreamGenerator::EvaluateStream(a, d(a, 0.5), a.Int(3)); },
         X + "RandomErlangMap(0.5, 3)"},
        {"poisson", [&](CodeArena& a) { return PoissonStreamGenerator::EvaluateStream(a, d(a, 4)); },
         X + "RandomPoissonMap(4.0)"},
        {"binomial", [&](CodeArena& a) { return BinomialStreamGenerator::EvaluateStream(a, d(a, 0.25), a.Int(10)); },
         X + "RandomBinomialMap(0.25, 10)"},
        {"take", [](CodeArena& a) { return TakeStreamGenerator::EvaluateStream(a, a.Variable("s"), a.Int(100)); },
         "Simulation.Quendel.StreamModule.Take(100, s)"},
        {"empty", [](CodeArena& a) { return EmptyStreamGenerator::EvaluateStream(a); },
         "Simulation.Quendel.StreamModule.Empty<Simulation.Quendel.Arrival<" + Map + ">>()"},
    };
    for (const Row& row : rows) {
        CodeArena a;
        // The construct's name is added to the failure message, since all the rows share this one
        // line.
        EXPECT_EQ(Print(row.build(a)), row.expected) << row.construct;
    }
}

}  // namespace
