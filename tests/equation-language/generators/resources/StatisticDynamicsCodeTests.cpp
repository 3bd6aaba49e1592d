/*
 * Checks how a statistic kept as a unit of its own is declared, started, updated and read in the
 * generated C#. Each table row gives the expression, its field type, its start value and its
 * library read-out. The loop makes one unit per row and runs the code-generating hooks on it for
 * two integration methods. The field's name is cut out of the printed declaration and reused in
 * the expected start, update and read texts, so all of them are held to the same field. Rows of a
 * scalar type are also read back through evaluators.
 */
#include <gtest/gtest.h>

#include <string>

#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/exprs/resources/CreateStorageExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/exprs/resources/ResourceStatisticExprs.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/generators/DiscreteEventTesting.h"
#include "equation-language/generators/code/CSharpWriter.h"
#include "model/events/NotSupportedException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Evaluators;

class StatisticDynamicsCode : public Testing::DiscreteEventCode {
protected:
    std::string Text(const StatementList& statements) {
        std::string text;
        for (const Code::Stmt* s : statements) text += CompGenerators::GenerateByStatement(*s);
        return text;
    }
    // A new writer is made for each member over the same string, so the text grows by what each
    // writer appends.
    std::string Text(const MemberList& members) {
        std::string text;
        for (const Code::Member* m : members) Code::CSharpWriter(text).Write(*m);
        return text;
    }
};

// One field per unit, its start value in Initialize, the library's read-out in phase 0 only, and
// nothing in Correct for a scalar unit; the integration method changes nothing.
TEST_F(StatisticDynamicsCode, EachFamilyStartsFromItsOwnValueAndReadsTheLibraryInTheLastPhase) {
    CompUnit& q = Unit("q", Exprs::CreateQueueExpr::Make());
    CompUnit& f = Unit("f", Exprs::CreateFacilityExpr::Make());
    CompUnit& capacity = model.Set("capacity", "3");
    CompUnit& s = Unit("s", Exprs::CreateStorageExpr::Make(nullptr, capacity));
    // Resource cells are fields named entity plus the unit's number, and plain values are fields
    // named var plus the number.
    auto field = [](const CompUnit& u, const char* prefix) { return "this." + std::string(prefix) + std::to_string(u.Number()); };
    const std::string Q = field(q, "entity"), F = field(f, "entity"), S = field(s, "entity"), C = field(capacity, "var");
    // The start time is itself a unit of the root space, so its field name has to be looked up by
    // number like the others.
    const std::string start = field(*model.Domain().RootSpace().Units().Item("starttime"), "var");
    const std::string empty = "Simulation.Quendel.TimingStatsModule.EmptyInt32s";
    // Timing statistics whose value does not start at zero begin with one observation made at the
    // start time. For the facility count that is Add<int> of the start time field, 1 and the empty
    // statistics; queue content, which starts at 0, begins with the bare empty statistics.
    auto observed = [&](const std::string& value) {
        return "Simulation.Quendel.TimingStatsModule.Add<int>(" + start + ", " + value + ", " + empty + ")";
    };
    // The update holds the read-out without its closing .Invoke.Invoke(point.Point), which the
    // loop appends for each row.
    struct Row {
        CompExprPtr expr;
        const char* type;
        std::string start;
        std::string update;
    };
    // The start value depends on the statistic and not only on its type: an int starts at 0 for
    // queue content, at 1 for the facility count and at the capacity's field for storage content,
    // and a double starts at 0.0 or NaN.
    const Row rows[] = {
        {Exprs::QueueContentDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(q)), "int", "0",
         "Simulation.Quendel.Blocks.QueueModule.Content(" + Q + ".Value)"},
        {Exprs::QueueContentStatsDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(q)),
         "Simulation.Quendel.TimingStats<int>", "Simulation.Quendel.TimingStatsModule.EmptyInt32s",
         "Simulation.Quendel.Blocks.QueueModule.ContentStats(" + Q + ".Value)"},
        {Exprs::QueueWaitTimeDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(q)),
         "Simulation.Quendel.SamplingStats<double>", "Simulation.Quendel.SamplingStatsModule.EmptyDoubles",
         "Simulation.Quendel.Blocks.QueueModule.WaitTime(" + Q + ".Value)"},
        {Exprs::FacilityInterruptedDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(f)), "bool", "false",
         "Simulation.Quendel.Blocks.FacilityModule.IsInterrupted(" + F + ".Value)"},
        {Exprs::FacilityCountDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(f)), "int", "1",
         "Simulation.Quendel.Blocks.FacilityModule.Count(" + F + ".Value)"},
        {Exprs::FacilityTotalWaitTimeDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(f)), "double", "0.0",
         "Simulation.Quendel.Blocks.FacilityModule.TotalWaitTime(" + F + ".Value)"},
        {Exprs::FacilityCountStatsDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(f)),
         "Simulation.Quendel.TimingStats<int>", observed("1"),
         "Simulation.Quendel.Blocks.FacilityModule.CountStats(" + F + ".Value)"},
        // The storage starts at its capacity, its average holding time undefined.
        {Exprs::StorageContentDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(s)), "int", C,
         "Simulation.Quendel.Blocks.StorageModule.Content(" + S + ".Value)"},
        {Exprs::StorageContentStatsDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(s)),
         "Simulation.Quendel.TimingStats<int>", observed(C),
         "Simulation.Quendel.Blocks.StorageModule.ContentStats(" + S + ".Value)"},
        {Exprs::StorageAverageHoldingTimeDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(s)), "double",
         "double.NaN", "Simulation.Quendel.Blocks.StorageModule.AverageHoldingTime(" + S + ".Value)"},
        {Exprs::StorageQueueLengthDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(s)), "int", "0",
         "Simulation.Quendel.Blocks.StorageModule.QueueCount(" + S + ".Value)"},
        {Exprs::FacilityQueueLengthStatsDynamicsExpr::Make(nullptr, Terms::ReferenceTerm::Make(f)),
         "Simulation.Quendel.TimingStats<int>", "Simulation.Quendel.TimingStatsModule.EmptyInt32s",
         "Simulation.Quendel.Blocks.FacilityModule.QueueCountStats(" + F + ".Value)"},
    };
    int i = 0;
    for (const Row& row : rows) {
        // Units are named s0, s1 and so on, which keeps them apart from the storage called s. The
        // counter moves once per row, so both integration methods run on the same unit.
        const CompExpr& expr = *Unit(("s" + std::to_string(i++)).c_str(), row.expr).Resolvent();
        for (CompMethod m : {CompMethod::Euler, CompMethod::RungeKutta4}) {
            MemberList members;
            StatementList init, phase0, others;
            AddDeclaratorTo(context, expr, members, m);
            AddInitiatorTo(context, expr, init, m);
            // Phases 1 to 3 share a list with the validator, and that list must stay empty. They
            // are requested under Euler as well as under RungeKutta4.
            for (std::int32_t phase : {1, 2, 3}) AddIteratorTo(context, expr, others, m, phase);
            AddIteratorTo(context, expr, phase0, m, 0);
            AddValidatorTo(context, expr, others, m);
            EXPECT_TRUE(others.empty()) << row.update;
            // Unlike the corrector of a resource creation, which adds nothing, this one refuses
            // the call. It runs after the emptiness check, so it cannot affect that result.
            EXPECT_THROW(AddCorrectorTo(context, expr, others, m), Tarnwell::NotSupportedException);
            const std::string declared = Text(members);
            // Asserted because the name is cut out of this text next, which works only if the
            // declaration has the expected form.
            ASSERT_EQ(declared.rfind("private " + std::string(row.type) + " var", 0), 0u) << declared;
            // Takes what lies between the last space and the closing semicolon and line break. For
            // "private int var5;\n" the size is 18 and the last space is at 11, so the cut starts
            // at 12 and takes 18 - 11 - 3 = 4 characters: var5.
            const std::string name = declared.substr(declared.rfind(' ') + 1, declared.size() - declared.rfind(' ') - 3);
            EXPECT_EQ(Text(init), "this." + name + " = " + row.start + ";\n");
            // The update is applied to point.Point, whereas the block terms apply the same kind of
            // read-out to the point argument itself.
            EXPECT_EQ(Text(phase0), "this." + name + " = " + row.update + ".Invoke.Invoke(point.Point);\n");
            // Read by other units: the field itself, both overloads alike.
            const CompEvaluatorPtr read = GetEvaluator(context, expr);
            // Reads the unit in its native kind. For the statistics types the text stays empty,
            // which skips the scalar checks below, as those rows are not read through
            // ScalarEvaluator. The row's type is a char pointer, so a std::string is needed to
            // compare the characters and not the addresses.
            const std::string own = row.type == std::string("int")      ? Print(EvaluatorAs<ScalarEvaluator>(read).EvaluateInteger())
                                    : row.type == std::string("bool")   ? Print(EvaluatorAs<ScalarEvaluator>(read).EvaluateBoolean())
                                    : row.type == std::string("double") ? Print(EvaluatorAs<ScalarEvaluator>(read).EvaluateDouble())
                                                                        : "";
            if (!own.empty()) {
                EXPECT_EQ(own, "this." + name);
            }
            // Asked for in another kind, the field is wrapped in a System.Convert call; the same
            // is checked for a bool read as an integer.
            if (row.type == std::string("int")) {
                EXPECT_EQ(Print(EvaluatorAs<ScalarEvaluator>(read).EvaluateDouble()),
                          "System.Convert.ToDouble(this." + name + ")");
            }
            if (row.type == std::string("bool")) {
                EXPECT_EQ(Print(EvaluatorAs<ScalarEvaluator>(read).EvaluateInteger()),
                          "System.Convert.ToInt32(this." + name + ")");
            }
            // Index arguments change nothing: the unit reads its own element.
            const Code::Expr* i7[] = {arena.Variable("i7")};
            if (!own.empty()) {
                // Both sides ask for a double, so for int and bool rows this compares the
                // converted reads as well.
                EXPECT_EQ(Print(EvaluatorAs<ScalarEvaluator>(GetEvaluator(context, expr, i7)).EvaluateDouble()),
                          Print(EvaluatorAs<ScalarEvaluator>(read).EvaluateDouble()));
            }
        }
    }
}

}  // namespace
