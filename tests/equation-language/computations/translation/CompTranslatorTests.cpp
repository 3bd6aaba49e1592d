#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../terms/TermTesting.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/exprs/ComputationExpr.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/variables/RunIndexTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/computations/translation/CompSnapshot.h"
#include "equation-language/computations/translation/CompTranslator.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

// An expression that reads its inputs and adopts its children.
class LinkExpr final : public Exprs::ComputationExpr {
public:
    LinkExpr(std::vector<CompUnit*> inputs, std::vector<CompUnit*> children)
        : inputs_(std::move(inputs)), children_(std::move(children)) {}
    CompExprPtr GetInitial(CompUnit&) const override { return nullptr; }
    CompExprPtr GetResolvent(CompUnit& u) const override {
        for (CompUnit* x : inputs_) u.Inputs().Add(*x);
        for (CompUnit* x : children_) u.Children().Add(*x);
        return Self();
    }
    CompSignal GetSignal() const override { return CompSignal{CompType::Scalar(), CompDimension::Undefined()}; }
    CompTranslation GetTranslation(const CompTranslationMap&) const override {
        return ::Simulation::Quendel::SimulationBuilder::Return(Translations::TranslationOptionModule::FromDouble(1));
    }
    CompTermPtr ToTerm() const override { return nullptr; }
    std::string ToString() const override { return "link"; }

private:
    std::vector<CompUnit*> inputs_;
    std::vector<CompUnit*> children_;
};

void Link(CompUnit& u, std::vector<CompUnit*> inputs, std::vector<CompUnit*> children = {}) {
    u.SetRawExpr(std::make_shared<const LinkExpr>(std::move(inputs), std::move(children)));
}

// A space of index units, as an array's.
class IndexSpace final : public Spaces::AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
    bool IsIndexSpace() const override { return true; }
};

CompUnit& Hidden(CompSubSpace& space, const std::string& name) {
    CompUnit& u = *space.HiddenUnits().Allocate(name);
    u.SetCounter(1);
    return u;
}

TEST(CompTranslatorTest, UnitsComeByBranchLevelThenBranchThenTrace) {
    TermSystem t;
    // A parameter branch made before any constant one of the model.
    TermSystem::Set(t.Unit("p"), NumericDiTerm::Make(RunIndexTerm::Make(), DoubleTerm::Make(1), 0));
    TermSystem::Set(t.Unit("c"), DoubleTerm::Make(2));
    TermSystem::Set(t.Unit("d"), NumericDiTerm::Make(VariableTerm::Make("c"), DoubleTerm::Make(1), 0));
    TermSystem::Set(t.Unit("v"), NumericDiTerm::Make(VariableTerm::Make("time"), VariableTerm::Make("p"), 0));
    t.Unit("unresolved").SetRawExpr(Exprs::TermExpr::Make(nullptr, VariableTerm::Make("missing")));

    std::vector<CompUnit*> units = CompTranslator::GetUnits(t.system->RootDomain());
    std::int32_t level = 0;
    std::set<CompUnit*> seen;
    for (CompUnit* u : units) {
        ASSERT_NE(u->Branch(), nullptr);
        EXPECT_GE(u->Branch()->Level(), level) << u->ToString();
        level = u->Branch()->Level();
        // Within its branch a unit comes after its inputs.
        for (CompUnit* x : u->Inputs()) {
            if (x->Branch() == u->Branch()) {
                EXPECT_TRUE(seen.count(x)) << u->ToString() << " before " << x->ToString();
            }
        }
        EXPECT_TRUE(seen.insert(u).second);
    }
    auto at = [&](const char* name) {
        return std::find(units.begin(), units.end(), &t.Unit(name)) - units.begin();
    };
    EXPECT_LT(at("c"), at("p"));
    EXPECT_LT(at("d"), at("p"));
    EXPECT_LT(at("p"), at("v"));
    EXPECT_EQ(at("unresolved"), static_cast<std::ptrdiff_t>(units.size()));
    // Every resolved unit of the domain is listed once.
    std::size_t resolved = 0;
    for (CompUnit* u : t.system->RootDomain().Units())
        if (u->IsResolved()) ++resolved;
    EXPECT_EQ(units.size(), resolved);
}

TEST(CompTranslatorTest, ADomainWithoutBranchesListsNothing) {
    auto system = CompSystem::Make();
    EXPECT_TRUE(CompTranslator::GetUnits(system->RootDomain()).empty());
    auto snapshot = CompSnapshot::Freeze(system->RootDomain());
    EXPECT_TRUE(snapshot->Units().empty());
}

TEST(CompTranslatorTest, InitialAndParentUnits) {
    TermSystem t;
    CompUnit& c = t.Unit("c");
    TermSystem::Set(c, DoubleTerm::Make(2));
    CompUnit& initial = *c.Initial();
    EXPECT_EQ(CompTranslator::GetInitialUnit(c), &initial);
    EXPECT_EQ(CompTranslator::GetInitialUnit(initial), nullptr);
    EXPECT_EQ(CompTranslator::GetInitialUnit(t.Unit("fresh")), nullptr);
    EXPECT_EQ(CompTranslator::GetParentUnit(initial), &c);
    EXPECT_EQ(CompTranslator::GetParentUnit(c), nullptr);
}

// Influence: the parent, the children, then the outputs whose space's owner is the unit's own or
// below it; nothing in an index space.
TEST(CompTranslatorTest, InfluenceFollowsParentChildrenAndRelatedOutputs) {
    TermSystem t;
    CompSpace& root = t.RootSpace();
    auto& h = *t.system->MakeSpace<Spaces::AppendantSpace>(root, "(h)");
    auto& own = *t.system->MakeSpace<Spaces::AppendantSpace>(root, h, "(own)");
    auto& k = *t.system->MakeSpace<Spaces::AppendantSpace>(h, "(k)");
    auto& below = *t.system->MakeSpace<Spaces::AppendantSpace>(k, k, "(below)");
    auto& index = *t.system->MakeSpace<IndexSpace>(root, "(index)");

    CompUnit& u = Hidden(own, "u");
    CompUnit& child = Hidden(own, "child");
    CompUnit& indexChild = Hidden(index, "i");
    CompUnit& parent = Hidden(h, "parent");
    CompUnit& sameOwner = Hidden(own, "same");
    CompUnit& lower = Hidden(below, "lower");
    CompUnit& unrelated = t.Unit("unrelated");
    CompUnit& indexed = Hidden(index, "indexed");
    for (CompUnit* x : {&child, &indexChild}) Link(*x, {});
    Link(u, {}, {&child, &indexChild});
    Link(parent, {}, {&u});
    for (CompUnit* x : {&sameOwner, &lower, &unrelated, &indexed}) Link(*x, {&u});

    std::vector<CompUnit*> influence = CompTranslator::GetUnitInfluence(u);
    std::set<CompUnit*> found(influence.begin(), influence.end());
    EXPECT_EQ(influence.front(), &parent);
    EXPECT_TRUE(found.count(&child));
    EXPECT_TRUE(found.count(&sameOwner));
    EXPECT_TRUE(found.count(&lower));
    EXPECT_FALSE(found.count(&unrelated));
    EXPECT_FALSE(found.count(&indexed));
    EXPECT_FALSE(found.count(&indexChild));

    // A parent in an index space is left out, the rest stays.
    CompUnit& v = Hidden(own, "v");
    Link(v, {});
    CompUnit& indexParent = Hidden(index, "p");
    Link(indexParent, {}, {&v});
    CompUnit& reader = Hidden(own, "reader");
    Link(reader, {&v});
    EXPECT_EQ(CompTranslator::GetUnitInfluence(v), std::vector<CompUnit*>{&reader});
}

// The snapshot is what a Translate saw: later edits do not reach it.
TEST(CompTranslatorTest, TheSnapshotKeepsWhatItSaw) {
    TermSystem t;
    CompUnit& c = t.Unit("c");
    TermSystem::Set(c, DoubleTerm::Make(2));
    CompUnit& d = t.Unit("d");
    TermSystem::Set(d, NumericDiTerm::Make(VariableTerm::Make("c"), DoubleTerm::Make(1), 0));
    auto snapshot = CompSnapshot::Freeze(t.system->RootDomain());
    const FrozenUnit* frozen = snapshot->Find(d);
    ASSERT_NE(frozen, nullptr);
    const CompExprPtr before = d.Resolvent();
    EXPECT_EQ(frozen->Resolvent(), before);
    EXPECT_EQ(frozen->ToString(), "d");
    EXPECT_EQ(frozen->FullName(), "d");
    EXPECT_EQ(frozen->Initial(), snapshot->Find(*d.InitialField()));
    const std::size_t listed = snapshot->Units().size();

    TermSystem::Set(d, DoubleTerm::Make(7));
    TermSystem::Set(t.Unit("e"), DoubleTerm::Make(8));
    EXPECT_EQ(frozen->Resolvent(), before);
    EXPECT_EQ(snapshot->Units().size(), listed);
    EXPECT_EQ(snapshot->Find(t.Unit("e")), nullptr);
    // The influence of c reaches d as it was.
    const FrozenUnit* fc = snapshot->Find(c);
    EXPECT_NE(std::find(fc->Influence().begin(), fc->Influence().end(), frozen), fc->Influence().end());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
