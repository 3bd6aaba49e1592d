/*
 * Checks which code block and run expressions request from their operands. Expressions are built
 * by hand on units of the fixture, turned into evaluators and printed, and the text is compared
 * with that of a direct generator call on operands of the expected kind. Both sides go through the
 * generators, so a difference points to a wrong operand, conversion or order more than to the
 * wording of a library call. A second test checks that an operand of an unsuitable kind is refused
 * as soon as the evaluator is made.
 */
#include <gtest/gtest.h>

#include "equation-language/generators/DiscreteEventTesting.h"

#include <functional>
#include <string>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/exprs/blocks/BlockExprs.h"
#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/exprs/streams/StreamExprs.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/blocks/ChainTerms.h"
#include "equation-language/computations/terms/blocks/TimeBlockTerm.h"
#include "equation-language/computations/terms/blocks/TransactAttributeTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/generators/blocks/StreamGenerators.h"
#include "equation-language/generators/blocks/TransactBlockGenerators.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/contract/CompCode.h"
#include <stdexcept>

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Generators;
namespace ScalarConvert = Evaluators::ScalarConvert;
namespace K = BlockKinds;

// Resources, a chain and a stream on units of their own; numbers from the block's time and the
// transact's attributes, whose evaluators answer every scalar kind.
class BlockExprCode : public Testing::DiscreteEventCode {
protected:
    // The code of the expression's block, or of its action for a run.
    std::string Code(const CompExprPtr& expr) {
        // The evaluator must outlive the casts below, which look at the same object.
        CompEvaluatorPtr e = GetEvaluator(context, *expr);
        // A run yields an action and the other constructs a block, so the action is tried first
        // with a cast that gives null on a mismatch.
        if (const auto* action = dynamic_cast<const Evaluators::ActionEvaluator*>(e.get()))
            return Print(action->EvaluateAction());
        // Whatever is not an action has to be a block evaluator; otherwise this cast throws and
        // the test fails.
        return Print(Evaluators::EvaluatorAs<Evaluators::BlockEvaluator>(e).EvaluateBlock());
    }
};

// Operands are chosen so that their kind shows: time is a double and needs a conversion for other
// kinds, while an attribute has a separate form for each kind.
TEST_F(BlockExprCode, EachConstructAsksItsOperandsForTheKindItsCallTakes) {
    CompUnit& q = Unit("q", Exprs::CreateQueueExpr::Make());
    CompUnit& f = Unit("f", Exprs::CreateFacilityExpr::Make());
    CompUnit& c = Unit("c", Exprs::CreateMatchChainExpr::Make());
    CompUnit& s = Unit("s", Exprs::EmptyStreamExpr::Make());
    // The stated return type gives every reference the common term pointer that the operand lists
    // hold.
    auto ref = [](CompUnit& u) -> CompTermPtr { return Terms::ReferenceTerm::Make(u); };
    const CompTermPtr time = Terms::TimeBlockTerm::Make();
    // The attribute is read directly as a double or a boolean, so no ScalarConvert call is
    // expected around it.
    const CompTermPtr weight = Terms::TransactAttributeTerm::Make(nullptr, "weight");
    // The expected side calls the terminate generator itself, so a reference to this unit must put
    // the block's code inline, whereas queues, facilities and chains are reached through their
    // cells.
    const CompTermPtr terminate = ref(Unit("end", Exprs::TerminateBlockExpr::Make(nullptr)));
    const CompTermPtr identity = ref(Unit("id", Exprs::IdentityBlockExpr::Make(nullptr)));
    // The name before :: is looked up among namespaces and types only, so Code means the namespace
    // here although the fixture has a method Code.
    Code::CodeArena& a = arena;
    // These helpers build a new expression on each call, so a row such as select, which needs two
    // terminate blocks, does not put one node in two places.
    auto t = [&] { return a.Argument("time"); };
    auto w = [&] { return Evaluators::TransactAttributeGenerator::EvaluateDouble(a, "weight"); };
    auto wb = [&] { return Evaluators::TransactAttributeGenerator::EvaluateBoolean(a, "weight"); };
    auto ti = [&] { return ScalarConvert::ToInteger(a, t()); };
    auto end = [&] { return TerminateBlockGenerator::EvaluateBlock(a); };
    struct Row {
        const char* construct;
        CompExprPtr expr;
        std::function<const Code::Expr*()> expected;
    };
    // Counts and priorities are asked for as integers, so time appears there converted; advance
    // and assign take doubles. A null fourth operand of preempt selects the form without a
    // destination, and a block there, with an attribute name, selects the transfer form.
    const Row rows[] = {
        {"advance", Exprs::AdvanceBlockExpr::Make(nullptr, {weight}),
         [&] { return AdvanceBlockGenerator::EvaluateBlock(a, w()); }},
        {"assemble", Exprs::AssembleBlockExpr::Make(nullptr, {time}),
         [&] { return AssembleBlockGenerator::EvaluateBlock(a, ti()); }},
        {"assign", Exprs::AssignBlockExpr::Make(nullptr, {time}, "size"),
         [&] { return AssignBlockGenerator::EvaluateBlock(a, "size", t()); }},
        {"gather", Exprs::GatherBlockExpr::Make(nullptr, {time}), [&] { return GatherBlockGenerator::EvaluateBlock(a, ti()); }},
        {"priority", Exprs::PriorityBlockExpr::Make(nullptr, {time}),
         [&] { return PriorityBlockGenerator::EvaluateBlock(a, ti()); }},
        {"queue", Exprs::QueueBlockExpr::Make(nullptr, {ref(q), time}),
         [&] { return QueueBlockGenerator::EvaluateBlock(a, Cell(q), ti()); }},
        {"depart", Exprs::DepartBlockExpr::Make(nullptr, {ref(q), time}),
         [&] { return DepartBlockGenerator::EvaluateBlock(a, Cell(q), ti()); }},
        {"seize", Exprs::SeizeBlockExpr::Make(nullptr, {ref(f)}), [&] { return SeizeBlockGenerator::EvaluateBlock(a, Cell(f)); }},
        {"release", Exprs::ReleaseBlockExpr::Make(nullptr, {ref(f)}),
         [&] { return ReleaseBlockGenerator::EvaluateBlock(a, Cell(f)); }},
        {"return", Exprs::ReturnBlockExpr::Make(nullptr, {ref(f)}),
         [&] { return ReturnBlockGenerator::EvaluateBlock(a, Cell(f)); }},
        {"preempt", Exprs::PreemptBlockExpr::Make(nullptr, {ref(f), weight, time, nullptr}),
         [&] { return PreemptBlockGenerator::EvaluateBlock(a, Cell(f), wb(), ScalarConvert::ToBoolean(a, t())); }},
        {"preempt via transfer", Exprs::PreemptBlockExpr::Make(nullptr, {ref(f), weight, weight, terminate}, "left"),
         [&] { return PreemptBlockGenerator::EvaluateBlock(a, Cell(f), wb(), wb(), end(), "left"); }},
        {"matchChain", Exprs::MatchChainBlockExpr::Make(nullptr, {ref(c)}),
         [&] { return MatchChainBlockGenerator::EvaluateBlock(a, Cell(c)); }},
        {"select", Exprs::SelectBlockExpr::Make(nullptr, {weight, terminate, terminate}),
         [&] { return SelectBlockGenerator::EvaluateBlock(a, wb(), end(), end()); }},
        {"compose", Exprs::ComposeBlockExpr::Make(nullptr, {identity, terminate}),
         [&] { return ComposeBlockGenerator::EvaluateBlock(a, IdentityBlockGenerator::EvaluateBlock(a), end()); }},
        {"run",
         Exprs::RunBlockExpr::Make(nullptr, {Terms::StreamGeneratorBlockTerm::Make(nullptr, ref(s)), terminate}),
         [&] {
             // The stream unit is expected inline too: the empty stream goes into the generator
             // block, which comes before the block that receives its transacts.
             return RunBlockGenerator::EvaluateAction(
                 a, StreamGeneratorBlockGenerator::EvaluateGeneratorBlock(a, EmptyStreamGenerator::EvaluateStream(a)),
                 end());
         }},
    };
    // The expected code is built only now, while the local units and helpers that its lambdas
    // capture by reference still exist.
    for (const Row& row : rows) EXPECT_EQ(Code(row.expr), Print(row.expected())) << row.construct;
}

// Operand kinds are settled while the evaluator is made, so a mismatch never gets as far as
// generating code.
TEST_F(BlockExprCode, AnOperandOfAnotherKindFailsWhenTheEvaluatorIsMade) {
    CompUnit& q = Unit("q", Exprs::CreateQueueExpr::Make());
    // A valid second operand for the compose case, which leaves the number in first place as the
    // only cause of its failure.
    const CompTermPtr terminate = Terms::ReferenceTerm::Make(Unit("end", Exprs::TerminateBlockExpr::Make(nullptr)));
    // A queue where a facility belongs, a number where a chain belongs: the invalid cast of an evaluator.
    const CompExprPtr wrong[] = {
        Exprs::SeizeBlockExpr::Make(nullptr, {Terms::ReferenceTerm::Make(q)}),
        Exprs::ComposeBlockExpr::Make(nullptr, {Terms::TimeBlockTerm::Make(), terminate}),
    };
    // Nothing is evaluated inside the macro, so the exception can only come from making the
    // evaluator.
    for (const CompExprPtr& e : wrong) EXPECT_THROW(GetEvaluator(context, *e), std::logic_error);
}

}  // namespace
