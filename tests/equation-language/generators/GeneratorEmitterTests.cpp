/*
 * Checks the C# emitted for units fed by a random generator or by an entity property: their
 * fields, creation, length checks, updates in each step and reads. Units supplies one arrayed and
 * one scalar unit with the arena and context to emit into. The fake adapters supply plain markers
 * such as next and now, so the expected text shows where an emitter places what its adapter
 * returns. Unit numbers are read from the units and spliced into the expected strings, so the
 * tests don't depend on fixed numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratorTesting.h"
#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/spaces/CompSubSpace.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/TermTesting.h"
#include "equation-language/generators/random/GeneratorGenerators.h"
#include "model/events/NotSupportedException.h"

namespace {

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;
using namespace Tarnwell::Lang::Computations::Generators;

// A unit of a space with a 2 x 3 index, and one of the root space.
struct Units {
    TermSystem system;
    // The sizes 2 and 3 appear in the expected loops as the inclusive bounds i0 <= 1 and i1 <= 2.
    Indices::RangeIndex index{std::vector<std::int32_t>{2, 3}, nullptr};
    CompUnit* arrayed;
    CompUnit* scalar;
    Code::CodeArena arena;
    // This has to stay below arena, because members are initialised in the order of their
    // declaration and the context is built from the arena.
    CodeContext context{arena};

    Units() {
        auto* space = system.system->MakeSpace<IndexedSpace>(system.RootSpace(), "(array)", &index);
        arrayed = static_cast<CompSubSpace&>(*space).HiddenUnits().Allocate("(value)");
        arrayed->SetCounter(1);
        // The constant makes this a double unit, which is why its value field is expected as
        // double[][].
        TermSystem::Set(*arrayed, Terms::DoubleTerm::Make(1.0));
        scalar = &system.Unit("s");
        TermSystem::Set(*scalar, Terms::DoubleTerm::Make(1.0));
    }
    std::string N(const CompUnit& u) const { return std::to_string(u.Number()); }
};

// Draws "next" from a generator of the class "G".
template <class Base>
struct FakeAdapter final : Base {
    // Base is a template parameter because GeneratorGenerator and GeneratorBlockGenerator each
    // have an Adapter type of their own with these three calls, and one fake can then serve both.
    // The arena is held by reference and must outlive the adapter.
    explicit FakeAdapter(Code::CodeArena& arena) : a(arena) {}
    const Code::TypeRef* TypeGenerator() const override { return a.Type("G"); }
    const Code::Expr* CreateGenerator() const override { return a.New(a.Type("G"), {a.Argument("ctx")}); }
    const Code::Expr* NextGenerator() const override { return a.Variable("next"); }
    Code::CodeArena& a;
};

// The markers first and now differ so that a test can tell the initial value from the current one.
// The type is an integer although the units are double, which shows that the declared field takes
// its type from the adapter.
struct FakeProperty final : EntityPropertyDynamicsGenerator::Adapter {
    explicit FakeProperty(Code::CodeArena& arena) : a(arena) {}
    const Code::TypeRef* GetTypeReference() const override { return a.Type("System.Int32"); }
    const Code::Expr* GetInitialExpresson() const override { return a.Variable("first"); }
    const Code::Expr* EvaluateExpression() const override { return a.Variable("now"); }
    Code::CodeArena& a;
};

// Gives the expected text of one array allocation. type is the element type, so the array has one
// more pair of brackets: "double[]" with the count "((1 - 0) + 1)" allocates a double[][] of two
// rows.
std::string Create(const std::string& field, const std::string& type, const std::string& count) {
    return field + " = ((" + type + "[])(System.Array.CreateInstance(typeof(" + type + "), " + count + ")));\n";
}

const std::string Throw = "throw new Tarnwell.Lang.Simulations.Exceptions.ModifiedArrayDimensionException();";

// The declarator puts the generator field before the value field, while the initiator and the
// validator handle the value first. The expected strings fix both orders.
TEST(GeneratorGenerator, AnArrayedUnitListsItsValueBeforeItsGeneratorWhenItCreatesAndChecksThem) {
    Units u;
    const FakeAdapter<GeneratorGenerator::Adapter> adapter(u.arena);
    const std::string n = u.N(*u.arrayed);
    MemberList members;
    GeneratorGenerator::AddDeclaratorTo(u.context, members, CompMethod::Euler, *u.arrayed, adapter);
    EXPECT_EQ(Print(members), "private G[][] gen" + n + ";\nprivate double[][] var" + n + ";\n");

    StatementList init;
    GeneratorGenerator::AddInitiatorTo(u.context, init, CompMethod::Euler, *u.arrayed, adapter);
    // Each index is printed less its lower bound, here 0, and each length as upper less lower plus
    // one, so 3 elements become ((2 - 0) + 1).
    const std::string at = "[(i0 - 0)]", at2 = "[(i0 - 0)][(i1 - 0)]";
    // The order of the statements matters: the outer arrays must exist before the loop stores rows
    // in them, and each generator is created before the first draw that may use it.
    EXPECT_EQ(Print(init), Create("this.var" + n, "double[]", "((1 - 0) + 1)") +
                               Create("this.gen" + n, "G[]", "((1 - 0) + 1)") +
                               "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n\t" +
                               Create("this.var" + n + at, "double", "((2 - 0) + 1)") + "\t" +
                               Create("this.gen" + n + at, "G", "((2 - 0) + 1)") +
                               "\tfor (int i1 = 0; (i1 <= 2); i1 = (i1 + 1)) {\n"
                               "\t\tthis.gen" + n + at2 + " = new G(ctx);\n"
                               "\t\tthis.var" + n + at2 + " = next;\n"
                               "\t}\n}\n");

    // The outer lengths are checked before the loop indexes a row, so an array of the wrong outer
    // length throws the dimension exception first.
    StatementList checks;
    GeneratorGenerator::InnerValidator(u.context, checks, CompMethod::Euler, *u.arrayed);
    EXPECT_EQ(Print(checks), "if ((this.var" + n + ".Length != ((1 - 0) + 1))) {\n\t" + Throw + "\n}\n" +
                                 "if ((this.gen" + n + ".Length != ((1 - 0) + 1))) {\n\t" + Throw + "\n}\n" +
                                 "for (int i0 = 0; (i0 <= 1); i0 = (1 + 1)) {\n"
                                 "\tif ((this.var" + n + at + ".Length != ((2 - 0) + 1))) {\n\t\t" + Throw + "\n\t}\n"
                                 "\tif ((this.gen" + n + at + ".Length != ((2 - 0) + 1))) {\n\t\t" + Throw + "\n\t}\n"
                                 "}\n");

    // Phase 1 adds nothing, so a new value is drawn once per step, in phase 0. The list isn't
    // cleared between the two calls, so the second comparison also relies on the first having left
    // it empty.
    StatementList step;
    GeneratorGenerator::AddIteratorTo(u.context, step, CompMethod::RungeKutta2, 1, *u.arrayed, adapter);
    EXPECT_TRUE(step.empty());
    GeneratorGenerator::AddIteratorTo(u.context, step, CompMethod::RungeKutta2, 0, *u.arrayed, adapter);
    EXPECT_EQ(Print(step), "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n"
                           "\tfor (int i1 = 0; (i1 <= 2); i1 = (i1 + 1)) {\n"
                           "\t\tthis.var" + n + at2 + " = next;\n"
                           "\t}\n}\n");
}

// Reads with indices and reads without are separate overloads, and each refuses the wrong sort of
// unit: the arrayed unit without indices throws, and so does the scalar one with them.
TEST(GeneratorGenerator, FieldReadsCheckWhetherTheUnitIsArrayed) {
    Units u;
    const Code::Expr* x[] = {u.arena.Variable("a"), u.arena.Variable("b")};
    EXPECT_EQ(Print(GeneratorGenerator::EvaluateDouble(u.context, x, *u.arrayed)),
              "this.var" + u.N(*u.arrayed) + "[(a - 0)][(b - 0)]");
    EXPECT_EQ(Print(GeneratorGenerator::EvaluateRandomizer(u.context, *u.scalar)), "this.gen" + u.N(*u.scalar));
    EXPECT_THROW(GeneratorGenerator::EvaluateDouble(u.context, *u.arrayed), Tarnwell::InvalidOperationException);
    EXPECT_THROW(GeneratorGenerator::EvaluateRandomizer(u.context, x, *u.scalar), Tarnwell::InvalidOperationException);
    StatementList none;
    // Correcting is refused outright rather than adding nothing, even for a scalar unit; the list
    // is there only to fill the parameter.
    EXPECT_THROW(GeneratorGenerator::AddCorrectorTo(u.context, none, CompMethod::Euler, *u.scalar),
                 Tarnwell::NotSupportedException);
}

// A read of such a unit places the adapter's draw directly in the reading expression, so there is
// no stored value to update in a step. The scalar unit therefore emits nothing even in phase 0,
// and the arrayed one only its empty loops.
TEST(GeneratorBlockGenerator, AnArrayedUnitVisitsItsElementsInPhaseZeroWithoutDoingAnything) {
    Units u;
    const FakeAdapter<GeneratorBlockGenerator::Adapter> adapter(u.arena);
    StatementList step;
    GeneratorBlockGenerator::AddIteratorTo(u.context, step, CompMethod::RungeKutta4, 0, *u.scalar, adapter);
    for (std::int32_t phase : {1, 2, 3})
        GeneratorBlockGenerator::AddIteratorTo(u.context, step, CompMethod::RungeKutta4, phase, *u.arrayed, adapter);
    // The list has gathered four calls by now, phase 0 of the scalar unit and phases 1 to 3 of the
    // arrayed one, so this one check covers them all.
    EXPECT_TRUE(step.empty());
    GeneratorBlockGenerator::AddIteratorTo(u.context, step, CompMethod::RungeKutta4, 0, *u.arrayed, adapter);
    EXPECT_EQ(Print(step), "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n"
                           "\tfor (int i1 = 0; (i1 <= 2); i1 = (i1 + 1)) {\n"
                           "\t}\n}\n");

    const std::string n = u.N(*u.scalar);
    StatementList init;
    GeneratorBlockGenerator::AddInitiatorTo(u.context, init, CompMethod::Euler, *u.scalar, adapter);
    // Only the generator is created; unlike with GeneratorGenerator, no first value is drawn.
    EXPECT_EQ(Print(init), "this.gen" + n + " = new G(ctx);\n");
    // The draw is converted by the unit's type: a double unit read as an integer.
    EXPECT_EQ(Print(GeneratorBlockGenerator::EvaluateInteger(u.context, *u.scalar, adapter)),
              "System.Convert.ToInt32(next)");
    EXPECT_EQ(Print(GeneratorBlockGenerator::EvaluateDouble(u.context, *u.scalar, adapter)), "next");
}

// The same checks run on both units, with the loops around the assignment as the only difference
// in the expected step.
TEST(EntityPropertyDynamicsGenerator, FollowsThePropertyFromItsInitialValueInPhaseZeroOnly) {
    Units u;
    const FakeProperty adapter(u.arena);
    for (CompUnit* unit : {u.scalar, u.arrayed}) {
        const std::string n = u.N(*unit);
        const std::string field = unit == u.scalar ? "this.var" + n : "this.var" + n + "[(i0 - 0)][(i1 - 0)]";
        // For the arrayed unit, open ends with the two tabs that stand before the assignment, and
        // close begins with the tab of the inner closing brace. Both are empty for the scalar
        // unit.
        const std::string open = unit == u.scalar ? "" : "for (int i0 = 0; (i0 <= 1); i0 = (i0 + 1)) {\n"
                                                          "\tfor (int i1 = 0; (i1 <= 2); i1 = (i1 + 1)) {\n\t\t";
        const std::string close = unit == u.scalar ? "" : "\t}\n}\n";
        StatementList step;
        for (std::int32_t phase : {1, 2, 3})
            EntityPropertyDynamicsGenerator::AddIteratorTo(u.context, step, CompMethod::RungeKutta4, phase, *unit, adapter);
        EXPECT_TRUE(step.empty());
        EntityPropertyDynamicsGenerator::AddIteratorTo(u.context, step, CompMethod::RungeKutta4, 0, *unit, adapter);
        EXPECT_EQ(Print(step), open + field + " = now;\n" + close);
        StatementList init;
        EntityPropertyDynamicsGenerator::AddInitiatorTo(u.context, init, CompMethod::Euler, *unit, adapter);
        // The text is searched and not compared whole, so this fixes the assignment of the initial
        // value but not what the initiator emits around it.
        EXPECT_NE(Print(init).find(field + " = first;\n"), std::string::npos) << Print(init);
    }
    MemberList members;
    EntityPropertyDynamicsGenerator::AddDeclaratorTo(u.context, members, CompMethod::Euler, *u.arrayed, adapter);
    EXPECT_EQ(Print(members), "private int[][] var" + u.N(*u.arrayed) + ";\n");
}

}  // namespace
