#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "model/variables/UnitModel.h"
#include "model/variables/units/UnitVariable.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell;
using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Variables;
using namespace Tarnwell::Names::Variables::UnitTesting;
using ::testing::ElementsAre;

namespace {

TEST(WholeModel, MirrorsTheNameTree) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestSpace* nested = m.tree.Space("N", d);
    TestItem* c = m.Item("c", nested);
    TestItem* b = m.Item("b", d);

    ASSERT_NE(m.system->RootSpace(), nullptr);
    EXPECT_EQ(m.system->Spaces().Count(), 3);  // the project, D and N
    EXPECT_EQ(m.Var(a).Space(), &m.Space(d));
    EXPECT_EQ(m.Var(b).Space(), &m.Space(d));
    EXPECT_EQ(m.Var(c).Space(), &m.Space(nested));
    EXPECT_EQ(m.system->Variables().Item(nested), nullptr);
    EXPECT_EQ(m.Var(c).ToString(), "D.N.c");
    // Each active variable owns a unit that its counter keeps alive.
    EXPECT_EQ(m.Unit(a).Counter(), 1);
    EXPECT_EQ(m.Unit(a).Name(), "(var)");
    EXPECT_EQ(m.Unit(a).GetEncodedName(), "D.a");

    a->Rename("z");
    EXPECT_EQ(m.Var(a).ToString(), "D.z");
    EXPECT_EQ(m.Unit(a).GetEncodedName(), "D.z");
    Tarnwell::Lang::Computations::CompUnit& unitB = m.Unit(b);
    d->Set()->Remove(b);
    EXPECT_EQ(m.system->Variables().Item(b), nullptr);
    EXPECT_EQ(unitB.Counter(), 0);  // its deactivation took its count back
    m.project.Names().Remove(d);
    d->SetParent(nullptr);
    EXPECT_EQ(m.system->Spaces().Count(), 1);
    EXPECT_EQ(m.system->Variables().Count(), 0);
}

TEST(WholeModel, IncludingOrExcludingAPrincipalIsInvalid) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    Variable& v = m.Var(a);
    VariableSpace& s = m.Space(d);
    const std::vector<std::function<void()>> steps = {
        [&] { v.OnIncluding(); },           [&] { v.OnExcluded(); },
        [&] { s.OnIncluding(); },           [&] { s.OnExcluding(); },
        [&] { s.OnVariableIncluding(v); },  [&] { s.OnVariableRangeExcluded({}); },
        [&] { m.system->OnSpaceIncluding(s); }, [&] { m.system->OnSpaceRangeExcluding({}); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_THROW(steps[i](), InvalidOperationException) << i;
}

TEST(WholeModel, TheSystemIsResolvedWhenEveryUnitIs) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    int changes = 0;
    auto sub = m.system->Subscribe(ElementEvent::ResolvedChanged, [&](ElementEventArgs&) { ++changes; });
    EXPECT_FALSE(m.system->IsResolved());  // units without expressions
    m.Let(a, "1");
    m.Let(b, "a + 1");
    EXPECT_TRUE(m.system->IsResolved());
    EXPECT_TRUE(m.Space(d).IsResolved());
    EXPECT_TRUE(m.Var(b).IsResolved());
    EXPECT_TRUE(m.Var(b).IsDefined());
    EXPECT_TRUE(m.Var(b).IsPeriodDefined(DependentVariable::GetPeriodIndex(VariablePeriod::Ordinary)));
    EXPECT_GT(changes, 0);
    m.Clear(a);
    EXPECT_FALSE(m.Var(a).IsDefined());
    EXPECT_FALSE(m.Var(b).IsResolved());
    EXPECT_FALSE(m.Space(d).IsResolved());
    EXPECT_FALSE(m.system->IsResolved());
}

// Runs share the computation system and may keep it after the model has gone: its units then
// reach nothing of the model any more.
TEST(WholeModel, TheComputationSystemMayOutliveTheModel) {
    std::shared_ptr<Tarnwell::Lang::Computations::CompSystem> kept;
    Tarnwell::Lang::Computations::CompUnit* reader = nullptr;
    {
        Model m;
        TestSpace* d = m.Diagram("D");
        TestItem* a = m.Item("a", d);
        TestItem* b = m.Item("b", d);
        m.Let(a, "1");
        m.Let(b, "a + missing");
        Submodel& s = m.Sub("S");
        s.Partition().Select(d, nullptr);
        kept = m.system->CompSystemPtr();
        reader = &m.Unit(b);
    }
    reader->SetRawExpr(nullptr);
    reader->SetCounter(0);
    kept->ForceGC();
    EXPECT_FALSE(reader->IsCreated());
}

// The system detaches, when it goes first, exactly the holders that are still alive and held,
// each once, however many came and went before; a holder that goes after it does nothing.
TEST(WholeModel, TheSystemDetachesTheHoldersStillAlive) {
    struct Holder final : UnitHolder {
        explicit Holder(std::vector<int>& detached, int id) : detached_(detached), id_(id) {}
        void HoldBy(UnitHolders& h) { Hold(&h); }
        void DetachUnits() override { detached_.push_back(id_); }
        std::vector<int>& detached_;
        int id_;
    };
    std::vector<int> detached;
    std::vector<std::unique_ptr<Holder>> holders;
    auto all = std::make_unique<UnitHolders>();
    for (int i = 0; i < 40; ++i) {
        holders.push_back(std::make_unique<Holder>(detached, i));
        holders.back()->HoldBy(*all);
        holders.back()->HoldBy(*all);  // held once however often asked
    }
    // Gone from the front, the middle and the end, in an order that moves the others about.
    for (int i : {0, 39, 17, 1, 38, 20, 21, 5}) holders[static_cast<std::size_t>(i)].reset();
    all.reset();
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
        if (holders[static_cast<std::size_t>(i)]) expected.push_back(i);
    std::sort(detached.begin(), detached.end());
    EXPECT_EQ(detached, expected);
    detached.clear();
    holders.clear();
    EXPECT_TRUE(detached.empty());
}

}  // namespace
