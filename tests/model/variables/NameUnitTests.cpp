/*
 * Checks how a name read by an equation becomes a unit of the diagram it is read in, and how that
 * unit follows the item behind the name. A test typically builds a Model, adds items, gives them
 * equations with Let and finds the unit with NameUnitOf, then checks it against the variables'
 * reader counts and their connected and resolved flags. Renames, removals and cleared equations
 * follow, with Collect called after Clear before a unit is expected to be gone. Tests that listen
 * to tag events add their tagger before the change and remove it afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equation-language/computations/graph/CompModel.h"
#include "model/variables/UnitModel.h"
#include "model/variables/facets/PhantomVariable.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell;
using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Variables;
using namespace Tarnwell::Names::Variables::UnitTesting;
namespace Comp = Tarnwell::Lang::Computations;
using ::testing::ElementsAre;

namespace {

NamePathPtr Path(const std::string& text) { return NamePath::FromString(text); }

// Returns null when no unit is registered under the name, so callers assert the result before
// reading through it.
ComputableDiagramSpace::Unit* NameUnitOf(const Model& m, TestSpace* d, const std::string& name) {
    return m.Units(d).Find(*Path(name), false);
}

// Period index of an ordinary unit.
constexpr int Now = 1;

TEST(NameUnits, OneDiagramSharesANameUnitTwoDiagramsHaveOneEach) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestSpace* e = m.Diagram("E");
    TestItem* da = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    TestItem* c = m.Item("c", d);
    TestItem* ea = m.Item("a", e);
    TestItem* x = m.Item("x", e);
    // The same name stands for two items with different equations, so a unit shared across the
    // diagrams would give x the wrong one.
    m.Let(da, "1");
    m.Let(ea, "2");
    m.Let(b, "a + 1");
    m.Let(c, "a * 2");
    m.Let(x, "a");

    auto* inD = NameUnitOf(m, d, "a");
    auto* inE = NameUnitOf(m, e, "a");
    ASSERT_NE(inD, nullptr);
    ASSERT_NE(inE, nullptr);
    EXPECT_NE(inD, inE);
    EXPECT_EQ(m.Units(d).RegisteredCount(), 1);
    EXPECT_EQ(inD->GetVariable(), &m.Var(da));
    EXPECT_EQ(inE->GetVariable(), &m.Var(ea));
    // b and c each read a, which makes two outputs on one unit.
    EXPECT_EQ(inD->OutputCount(), 2);
    // The tags tell what the unit stands for.
    EXPECT_TRUE(NamePath::Equals(GetParameterName(*inD), Path("a")));
    EXPECT_EQ(GetParameterTarget(*inD), da);
    EXPECT_EQ(GetParameterState(*inD), ParameterState::Normal);
    EXPECT_EQ(GetParameterName(m.Unit(b)), nullptr);
    // Readers are counted per cell of the period grid, and the named variable is referenced.
    EXPECT_EQ(m.Var(b).InputRefCount(Now, Now, m.Var(da)), 1);
    EXPECT_EQ(m.Var(x).InputRefCount(Now, Now, m.Var(ea)), 1);
    EXPECT_TRUE(m.Var(da).IsReferenced());
    EXPECT_TRUE(m.Var(b).IsResolved());
}

TEST(NameUnits, AMissingNameDisconnectsUntilItsItemComes) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* b = m.Item("b", d);
    m.Let(b, "a + 1");

    auto* unit = NameUnitOf(m, d, "a");
    // A name without an item still gets its unit, and this same object takes the variable once a
    // is added.
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->IsCreated());
    EXPECT_EQ(unit->GetVariable(), nullptr);
    EXPECT_EQ(unit->ParameterTarget(), nullptr);
    EXPECT_EQ(unit->RawExprField(), nullptr);
    EXPECT_FALSE(m.Var(b).IsConnected());
    // The missing name is counted as a phantom in place of an input. When a comes, the phantom
    // count goes from 1 to 0 and the input count becomes 1.
    EXPECT_EQ(m.Var(b).PhantomRefCount(Now, Now, Path("a")), 1);
    EXPECT_FALSE(m.Var(b).IsResolved());

    TestItem* a = m.Item("a", d);
    m.Let(a, "3");
    EXPECT_EQ(unit->GetVariable(), &m.Var(a));
    EXPECT_EQ(unit->ParameterTarget(), a);
    EXPECT_NE(unit->RawExprField(), nullptr);
    EXPECT_TRUE(m.Var(b).IsConnected());
    EXPECT_EQ(m.Var(b).PhantomRefCount(Now, Now, Path("a")), 0);
    EXPECT_EQ(m.Var(b).InputRefCount(Now, Now, m.Var(a)), 1);
    EXPECT_TRUE(m.Var(a).IsReferenced());
    EXPECT_TRUE(m.Var(b).IsResolved());

    // The item goes again: the name is missing once more.
    d->Set()->Remove(a);
    a->SetParent(nullptr);
    EXPECT_EQ(unit->GetVariable(), nullptr);
    EXPECT_FALSE(m.Var(b).IsConnected());
    EXPECT_FALSE(m.Var(b).IsResolved());
}

TEST(NameUnits, BuiltInNamesMakeNoNameUnit) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* b = m.Item("b", d);
    m.Let(b, "time * 2 + dt");
    EXPECT_EQ(m.Units(d).RegisteredCount(), 0);
    EXPECT_TRUE(m.Var(b).IsResolved());
    EXPECT_TRUE(m.Var(b).IsConnected());
}

TEST(NameUnits, TheLastUseGoneTheUnitIsCollected) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    TestItem* c = m.Item("c", d);
    m.Let(a, "1");
    m.Let(b, "a");
    m.Let(c, "a + missing");
    // c still reads a, so the first collection must leave the unit in place. Clearing c below
    // removes the last reader of a and the only reader of missing.
    m.Clear(b);
    m.Collect();
    EXPECT_NE(NameUnitOf(m, d, "a"), nullptr);
    m.Clear(c);
    m.Collect();
    EXPECT_EQ(NameUnitOf(m, d, "a"), nullptr);
    EXPECT_EQ(NameUnitOf(m, d, "missing"), nullptr);
    EXPECT_EQ(m.Units(d).RegisteredCount(), 0);
    EXPECT_FALSE(m.Var(a).IsReferenced());
    EXPECT_FALSE(m.Space(d).IsReferenced());
    // The name missing had no item to connect to; with the equation gone, c no longer depends on
    // it.
    EXPECT_TRUE(m.Var(c).IsConnected());
}

TEST(NameUnits, AllocatingAPathTwiceIsRefused) {
    Model m;
    TestSpace* d = m.Diagram("D");
    Comp::CompUnitMap& map = m.Units(d).Units();
    Comp::CompUnit* u = map.Allocate("a.b");
    EXPECT_TRUE(u->IsCreated());
    // Caught by hand instead of with EXPECT_THROW so that the message can be checked too. FAIL
    // ends the test if the second call returns.
    try {
        map.Allocate("a.b");
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Unit a.b is already allocated");
    }
    EXPECT_EQ(map.Item("a.b"), u);
    EXPECT_TRUE(map.Contains("a.b"));
    EXPECT_TRUE(map.Contains("time"));
    EXPECT_FALSE(map.Contains("c"));
}

TEST(NameUnits, TheVariableSpaceMapCountsItsUnitWhileCreated) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    ComputableVariableSpace& vs = *m.Var(a).CompSpace();
    // The variable's map counts the units of its diagram and one of its own: n units there give n
    // + 1 here.
    EXPECT_EQ(vs.Units().Count(), m.Units(d).Units().Count() + 1);
    EXPECT_EQ(vs.Units().Resolve("time"), m.Units(d).Units().Item("time"));
    EXPECT_EQ(vs.GetResultName(), "D.a");
}

TEST(NameUnits, ARenameRewritesTheUnitAndRaisesTheTagEvents) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    m.Let(a, "1");
    m.Let(b, "a * a");
    auto* unit = NameUnitOf(m, d, "a");
    ASSERT_NE(unit, nullptr);
    std::vector<std::string> tags;
    Comp::CompUnitTagger tagger([&](Comp::CompUnitTagArgs& e) {
        // Listens for three tags, but the rename may raise only the name tag, because the item and
        // its state stay the same. The name read inside the handler is already the new one.
        for (auto* t : {&VariableTag::ParameterName, &VariableTag::ParameterTarget, &VariableTag::ParameterState})
            if ((*t)->Is(e.Tag)) tags.push_back((*t)->ToString() + " " + NamePath::ToString(GetParameterName(e.Unit)));
    });
    unit->AddTagChanged(tagger);

    a->Rename("d");
    EXPECT_THAT(tags, ElementsAre("ParameterName d"));
    EXPECT_EQ(unit->Name(), "d");
    EXPECT_EQ(NameUnitOf(m, d, "a"), nullptr);
    EXPECT_EQ(NameUnitOf(m, d, "d"), unit);
    EXPECT_EQ(unit->GetVariable(), &m.Var(a));
    EXPECT_TRUE(m.Var(b).IsResolved());
    // The tagger is a local that is destroyed before the model, so it is taken off the unit first.
    unit->RemoveTagChanged(tagger);
}

TEST(NameUnits, ANameTakenOverIsPassedOverWhileTheRenameRuns) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    m.Let(a, "1");
    // c has no item, so its unit waits and b stays disconnected until a takes that name.
    m.Let(b, "a + c");
    auto* waiting = NameUnitOf(m, d, "c");
    auto* renamed = NameUnitOf(m, d, "a");
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(renamed, nullptr);
    std::vector<std::string> seen;
    Comp::CompUnitTagger onState([&](Comp::CompUnitTagArgs& e) {
        if (!VariableTag::ParameterState->Is(e.Tag)) return;
        // While the name changes hands, resolution passes over the unit that waits for it.
        bool passed = m.Units(d).Find(*Path("c"), true) != waiting;
        seen.push_back("state " + std::to_string(static_cast<int>(GetParameterState(e.Unit))) +
                       (passed ? " passed over" : " found"));
    });
    waiting->AddTagChanged(onState);
    a->Rename("c");
    waiting->RemoveTagChanged(onState);
    // Two state changes reach the waiting unit. During the first, Find with true does not return
    // it; by the second it does.
    EXPECT_THAT(seen, ElementsAre("state 1 passed over", "state 0 found"));
    // Both units now stand for the renamed variable, and the name is one in the registry.
    EXPECT_EQ(waiting->GetVariable(), &m.Var(a));
    EXPECT_EQ(renamed->GetVariable(), &m.Var(a));
    EXPECT_EQ(m.Units(d).RegisteredCount(), 2);
    EXPECT_TRUE(m.Var(b).IsConnected());
    EXPECT_TRUE(m.Var(b).IsResolved());
}

// Renaming a diagram or a name space that an equation names (neither has a variable)
// re-registers its unit and raises the tag events; nothing fails and the reader's phantom stays
// balanced.
TEST(NameUnits, RenamingANameSpaceThatAnEquationNamesIsHarmless) {
    for (bool topLevel : {true, false}) {
        SCOPED_TRACE(topLevel ? "a diagram named by a project item" : "a name space named inside a diagram");
        Model m;
        TestSpace* d = m.Diagram("D");
        // In the first pass a project item reads D itself; in the second, an item of D reads N, a
        // space inside D.
        TestSpace* named = topLevel ? d : m.tree.Space("N", d);
        TestItem* b = topLevel ? m.RootItem("b") : m.Item("b", d);
        TestSpace* home = topLevel ? nullptr : d;
        m.Let(b, topLevel ? "D" : "N");
        // The unit is registered where its reader lives: in the project's space for the root item,
        // in D for the other.
        ComputableDiagramSpace& units = home ? m.Units(home) : m.Space(&m.project).CompSpace();
        auto* unit = units.Find(*Path(topLevel ? "D" : "N"), false);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetVariable(), nullptr);
        EXPECT_EQ(unit->ParameterTarget(), nullptr);
        EXPECT_EQ(unit->RawExprField(), nullptr);
        EXPECT_FALSE(m.Var(b).IsConnected());

        int renamed = 0;
        Comp::CompUnitTagger tagger([&](Comp::CompUnitTagArgs& e) {
            if (VariableTag::ParameterName->Is(e.Tag)) ++renamed;
        });
        unit->AddTagChanged(tagger);
        EXPECT_NO_THROW(named->Rename("M"));
        unit->RemoveTagChanged(tagger);
        EXPECT_EQ(renamed, 1);
        EXPECT_EQ(units.Find(*Path("M"), false), unit);

        m.Clear(b);
        m.Collect();
        // This holds only if the phantom taken under the old name is given back after the rename.
        EXPECT_TRUE(m.Var(b).IsConnected());
        EXPECT_EQ(units.RegisteredCount(), 0);
    }
}

TEST(NameUnits, AnItemRemovedWhileReadKeepsItsReadersConsistent) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    m.Let(a, "1");
    m.Let(b, "a + 1");
    m.project.Names().Remove(d);
    d->SetParent(nullptr);
    m.Collect();
    EXPECT_EQ(m.system->Variables().Count(), 0);
    // Put back: the model is rebuilt and resolves from fresh equations.
    d->SetParent(&m.project);
    // The parent is set first and the set is joined second, so the diagram already has its parent
    // when it is added.
    m.project.Names().Add(d);
    m.Let(a, "1");
    m.Let(b, "a + 1");
    EXPECT_TRUE(m.Var(b).IsResolved());
    // One, not two: nothing of the reader from before the removal may be counted again.
    EXPECT_EQ(m.Var(b).InputRefCount(Now, Now, m.Var(a)), 1);
}

}  // namespace
