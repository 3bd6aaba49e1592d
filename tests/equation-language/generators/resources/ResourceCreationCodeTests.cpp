/*
 * Pins the C# that creates queues, facilities, storages and match chains when a run is
 * initialised. The first test calls InnerInitiator directly and compares the whole text for each
 * kind; the other two go through the hooks of a creation expression, once for a single facility
 * and once for an array of queues. The expected pattern is a local reference cell, its store in
 * the unit's field or array element, and an action that fills the cell with the created entity.
 * The hook tests also ask an evaluator for the cell, so that the code that reads it and the code
 * that stores it agree on the place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulation.Quendel/Specs.h"
#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/generators/CompGenerators.h"
#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/translation/CompTranslator.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/code/CSharpWriter.h"
#include "equation-language/generators/contract/CompCode.h"
#include "equation-language/generators/resources/ResourceCreationCode.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Generators;
using Code::CodeArena;
using Kind = ResourceCreationCode::Kind;

// Adds no separator, because the text of each statement already ends its own line, as the expected
// text below shows.
std::string Print(const std::vector<const Code::Stmt*>& statements) {
    std::string text;
    for (const Code::Stmt* s : statements) text += CompGenerators::GenerateByStatement(*s);
    return text;
}

TEST(ResourceCreationCode, MakesTheCellAndAddsTheCreationAction) {
    Tarnwell::Lang::Syntaxis::EquationModel model(::Simulation::Quendel::Specs{});
    // The expected names are built from the number that the model gives this unit, so the test
    // does not depend on how many units a new model already holds.
    CompUnit& unit = model.Set("x", "1");
    const std::string n = std::to_string(unit.Number());
    const std::string map = "Microsoft.FSharp.Collections.FSharpMap<string, object>";
    // The resource is the C# type held in the cell, and the creation is the computation that
    // yields it. Both are spliced into one expected text shared by the rows.
    struct Row {
        Kind kind;
        std::string resource;
        std::string creation;
    };
    // The queue, facility and storage creations are wrapped in RunInStartTime, while the match
    // chain's is passed on as it is. The facility type is generic, so its map argument has to
    // appear both in the cell's type and in the Create call.
    const Row rows[] = {
        {Kind::Queue, "Simulation.Quendel.Blocks.Queue",
         "Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.QueueModule.Create())"},
        {Kind::Facility, "Simulation.Quendel.Blocks.Facility<" + map + ">",
         "Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.FacilityModule.Create<" + map +
             ">())"},
        {Kind::Storage, "Simulation.Quendel.Blocks.Storage",
         "Simulation.Quendel.EventiveModule.RunInStartTime(Simulation.Quendel.Blocks.StorageModule.Create(this.var2))"},
        {Kind::MatchChain, "Simulation.Quendel.Blocks.MatchChain", "Simulation.Quendel.Blocks.MatchChainModule.Create()"},
    };
    for (const Row& row : rows) {
        CodeArena a;
        std::vector<const Code::Stmt*> statements;
        // Of these kinds only the storage is given a capacity, and the others pass null. The field
        // var2 is just a name to find again in the expected text; no unit has to stand behind it.
        const Code::Expr* capacity = row.kind == Kind::Storage ? a.Field(a.This(), "var2") : nullptr;
        ResourceCreationCode::InnerInitiator(a, statements, unit, row.kind, ResourceCreationCode::GetResultField(a, unit),
                                             capacity);
        const std::string cell = "Microsoft.FSharp.Core.FSharpRef<" + row.resource + ">";
        // The order of the three statements matters. The local cell must exist before the field
        // can take it and before the delegate can capture it. Field and local then refer to the
        // same cell object, so when the delegate sets Value through the local, the entity is
        // visible through the field too. The delegate returns null because that is how F#
        // represents its Unit value.
        EXPECT_EQ(Print(statements),
                  cell + " entityRef" + n + " = new " + cell + "(null);\n" +   //
                      "this.entity" + n + " = entityRef" + n + ";\n" +          //
                      "run.AddAction(Simulation.Quendel.SimulationModule.MapDelegate<" + row.resource +
                      ", Microsoft.FSharp.Core.Unit>(entity => {\nentityRef" + n +
                      ".Value = entity;\nreturn null;\n }, " + row.creation + "));\n");
    }
}

// Through the unit's hooks: one field, its start in Initialize and nothing in any other phase.
TEST(ResourceCreationCode, AFacilityUnitHasItsCellFieldAndStartsWithOneFreePlace) {
    Tarnwell::Lang::Syntaxis::EquationModel model(::Simulation::Quendel::Specs{});
    CompUnit& f = model.Set("f", "0");
    // Replaces the placeholder "0", so that the Resolvent taken below is the facility creation.
    f.SetRawExpr(Exprs::CreateFacilityExpr::Make());
    const std::string n = std::to_string(f.Number());
    CodeArena a;
    CodeContext context(a);
    MemberList members;
    StatementList initiator, others;
    const CompExpr& expr = *f.Resolvent();
    // The three hooks write to one shared list, so a single check for emptiness covers them under
    // both integration methods.
    for (CompMethod m : {CompMethod::Euler, CompMethod::RungeKutta4}) {
        AddIteratorTo(context, expr, others, m, 0);
        AddCorrectorTo(context, expr, others, m);
        AddValidatorTo(context, expr, others, m);
    }
    EXPECT_TRUE(others.empty());
    AddDeclaratorTo(context, expr, members, CompMethod::Euler);
    // Asserted and not just expected, because the next lines index the first member.
    ASSERT_EQ(members.size(), 1u);
    std::string field;
    Code::CSharpWriter(field).Write(*members[0]);
    EXPECT_EQ(field, "private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Facility<"
                     "Microsoft.FSharp.Collections.FSharpMap<string, object>>> entity" + n + ";\n");
    AddInitiatorTo(context, expr, initiator, CompMethod::Euler);
    // The cell, its store in the field and the creation action, as spelled out in the first test.
    EXPECT_EQ(initiator.size(), 3u);
    const CompEvaluatorPtr evaluator = GetEvaluator(context, expr);
    const auto& facility = Evaluators::EvaluatorAs<Evaluators::FacilityEvaluator>(evaluator);
    EXPECT_EQ(CompGenerators::GenerateByExpression(*facility.EvaluateFacilityRef()), "this.entity" + n);
    // The creation was made without a count, and the evaluator answers with the literal 1.
    EXPECT_EQ(CompGenerators::GenerateByExpression(*facility.EvaluateFacilityInitialCount()), "1");
}

// One cell per element, each with its own creation action, inside the index's loops; the array's
// length is checked in Correct and an element is read through the index.
TEST(ResourceCreationCode, AnArrayedQueueHasOneCellAndOneCreationActionPerElement) {
    Tarnwell::Lang::Syntaxis::EquationModel model(::Simulation::Quendel::Specs{});
    // The range gives the creation an index, which is why its field becomes an array and its start
    // needs a loop.
    model.Load("qs = [Queue.create() | i <- 1 .. 3]");
    const CompExpr* creation = nullptr;
    // The creation has no known unit name to look up here, so it is found by the type of each
    // unit's resolved expression.
    for (CompUnit* u : CompTranslator::GetUnits(model.Domain()))
        if (dynamic_cast<const Exprs::CreateQueueExpr*>(u->Resolvent().get())) creation = u->Resolvent().get();
    ASSERT_NE(creation, nullptr);
    // Asks the expression for its own unit, since that unit's number names the field.
    const CompUnit& unit = *static_cast<const Exprs::CreateQueueExpr&>(*creation).Unit();
    const std::string field = "this.entity" + std::to_string(unit.Number());
    CodeArena a;
    CodeContext context(a);
    MemberList members;
    StatementList initiator, validator;
    AddDeclaratorTo(context, *creation, members, CompMethod::Euler);
    AddInitiatorTo(context, *creation, initiator, CompMethod::Euler);
    AddValidatorTo(context, *creation, validator, CompMethod::Euler);
    std::string declaration;
    Code::CSharpWriter(declaration).Write(*members.at(0));
    EXPECT_EQ(declaration, "private Microsoft.FSharp.Core.FSharpRef<Simulation.Quendel.Blocks.Queue>[] entity" +
                               std::to_string(unit.Number()) + ";\n");
    // The array, then one loop whose body makes the cell, stores it at the element and adds the action.
    ASSERT_EQ(initiator.size(), 2u);
    // Asserted before the static_cast below, which does not check the type itself.
    ASSERT_EQ(initiator[1]->Kind, Code::StmtKind::For);
    const auto& loop = static_cast<const Code::ForStmt&>(*initiator[1]);
    ASSERT_EQ(loop.Body.size(), 3u);
    // The cell goes to the element at the loop variable, where the evaluator reads it too.
    const auto& store = static_cast<const Code::AssignStmt&>(*loop.Body[1]);
    const std::string element = CompGenerators::GenerateByExpression(*store.Target);
    // Calling rfind with position 0 tests for a prefix. The subscript subtracts from the loop
    // variable, which suits a range starting at 1 over a C# array starting at 0; the rest of the
    // subscript is left open here.
    EXPECT_EQ(element.rfind(field + "[(i0 - ", 0), 0u) << element;
    // The local has the same name as for a single resource. As it is declared inside the loop
    // body, C# makes a new variable on each pass, so each delegate captures the cell of its own
    // element.
    EXPECT_EQ(CompGenerators::GenerateByExpression(*store.Value), "entityRef" + std::to_string(unit.Number()));
    EXPECT_FALSE(validator.empty());
    // A separate variable node with the loop variable's name is enough, because only printed texts
    // are compared.
    const Code::Expr* at[] = {a.Variable("i0")};
    const CompEvaluatorPtr evaluator = GetEvaluator(context, *creation, at);
    const auto& queue = Evaluators::EvaluatorAs<Evaluators::QueueEvaluator>(evaluator);
    // Reading must give the same subscript as the store, or a block would work on the cell of
    // another element.
    EXPECT_EQ(CompGenerators::GenerateByExpression(*queue.EvaluateQueueRef()), element);
}

}  // namespace
