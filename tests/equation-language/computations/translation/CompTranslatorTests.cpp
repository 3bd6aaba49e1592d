/*
 * Checks the step from a graph of units to something that can be run: the order in which units are
 * listed, their initial, parent and influence links, the frozen snapshot, and the results of a
 * translated model. Simple link expressions build graphs with chosen inputs and children, so the
 * tests need no equation text. Translate and Freeze capture the domain as it is at the call, and
 * several tests then edit the model to show that the captured state does not move. The last test
 * does so while runs are going on in other threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "../terms/TermTesting.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Simulation.Quendel/TestRun.h"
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
    // Keeps plain pointers without owning the units, so every unit listed must outlive the
    // expression.
    LinkExpr(std::vector<CompUnit*> inputs, std::vector<CompUnit*> children)
        : inputs_(std::move(inputs)), children_(std::move(children)) {}
    CompExprPtr GetInitial(CompUnit&) const override { return nullptr; }
    // Resolving is what creates the graph edges: the inputs and children are registered on the
    // unit being resolved. The expression then serves as its own resolved form.
    CompExprPtr GetResolvent(CompUnit& u) const override {
        for (CompUnit* x : inputs_) u.Inputs().Add(*x);
        for (CompUnit* x : children_) u.Children().Add(*x);
        return Self();
    }
    CompSignal GetSignal() const override { return CompSignal{CompType::Scalar(), CompDimension::Undefined()}; }
    // One plus the sum of the inputs, read through the run's map.
    CompTranslation GetTranslation(const CompTranslationMap& env) const override {
        namespace O = Translations::TranslationOptionModule;
        // The entries of the inputs are looked up once, when the unit is translated. The returned
        // function captures only those entries, so a run does not go back to the units, which may
        // have changed by then.
        std::vector<CompTranslation> entries;
        for (CompUnit* x : inputs_) entries.push_back(UnitEntry(env, *x));
        return CompTranslation([entries = std::move(entries)](const ::Simulation::Quendel::Run& r) {
            // Starting at 1 makes the values easy to trace: a unit without inputs gives 1, a unit
            // reading it gives 1 + 1 = 2, and one reading that gives 3. An input listed twice is
            // added twice.
            Translations::TranslationOption sum = O::FromDouble(1);
            for (const CompTranslation& e : entries) sum = O::Add(sum, e.Invoke(r));
            return sum;
        });
    }
    CompTermPtr ToTerm() const override { return nullptr; }
    std::string ToString() const override { return "link"; }
    void Accept(CompExprVisitor&) const override {}

private:
    std::vector<CompUnit*> inputs_;
    std::vector<CompUnit*> children_;
};

// Sets a new link expression in place of any the unit had, so calling it again rewires the unit.
void Link(CompUnit& u, std::vector<CompUnit*> inputs, std::vector<CompUnit*> children = {}) {
    u.SetRawExpr(std::make_shared<const LinkExpr>(std::move(inputs), std::move(children)));
}

// A space of index units, as an array's.
class IndexSpace final : public Spaces::AppendantSpace {
public:
    using AppendantSpace::AppendantSpace;
    bool IsIndexSpace() const override { return true; }
};

// The counter of 1 keeps the unit alive even when nothing reads it. The name must be new in its
// space, because the unit is allocated and not looked up.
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
    // Reads a name that does not exist, so the unit stays unresolved and must be missing from the
    // listing.
    t.Unit("unresolved").SetRawExpr(Exprs::TermExpr::Make(nullptr, VariableTerm::Make("missing")));

    std::vector<CompUnit*> units = CompTranslator::GetUnits(t.system->RootDomain());
    std::int32_t level = 0;
    std::set<CompUnit*> seen;
    for (CompUnit* u : units) {
        ASSERT_NE(u->Branch(), nullptr);
        // Levels may repeat but never fall, since each unit is compared with the one listed before
        // it.
        EXPECT_GE(u->Branch()->Level(), level) << u->ToString();
        level = u->Branch()->Level();
        // Within its branch a unit comes after its inputs.
        for (CompUnit* x : u->Inputs()) {
            // Only inputs in the same branch are looked up in seen; for inputs from other branches
            // the order of levels is what counts.
            if (x->Branch() == u->Branch()) {
                EXPECT_TRUE(seen.count(x)) << u->ToString() << " before " << x->ToString();
            }
        }
        // The insert fails on a unit listed twice. It comes after the check of the inputs, so a
        // unit is not counted as its own predecessor.
        EXPECT_TRUE(seen.insert(u).second);
    }
    // Gives the position in the listing, or units.size() if the unit is not there. Unit() makes a
    // missing name, so pass only names that were set up above.
    auto at = [&](const char* name) {
        return std::find(units.begin(), units.end(), &t.Unit(name)) - units.begin();
    };
    // p was made first, yet c and d come before it: the order follows the branch level and not the
    // order of creation.
    EXPECT_LT(at("c"), at("p"));
    EXPECT_LT(at("d"), at("p"));
    EXPECT_LT(at("p"), at("v"));
    EXPECT_EQ(at("unresolved"), static_cast<std::ptrdiff_t>(units.size()));
    // Every resolved unit of the domain is listed once.
    std::size_t resolved = 0;
    for (CompUnit* u : t.system->RootDomain().Units())
        if (u->IsResolved()) ++resolved;
    // Together with the check for duplicates above, equal counts mean that no resolved unit was
    // left out.
    EXPECT_EQ(units.size(), resolved);
}

TEST(CompTranslatorTest, ADomainWithoutBranchesListsNothing) {
    // A bare system without the call to Initialize has no built-in units, so its domain has no
    // branches.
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
    // The chain ends after one step: an initial unit has no initial unit of its own, and neither
    // has a unit without an expression, as the next line shows.
    EXPECT_EQ(CompTranslator::GetInitialUnit(initial), nullptr);
    EXPECT_EQ(CompTranslator::GetInitialUnit(t.Unit("fresh")), nullptr);
    EXPECT_EQ(CompTranslator::GetParentUnit(initial), &c);
    EXPECT_EQ(CompTranslator::GetParentUnit(c), nullptr);
}

// Influence: the parent, the children, then the outputs whose space's owner is the unit's own or
// below it; nothing in an index space.
TEST(CompTranslatorTest, InfluenceFollowsParentChildrenAndRelatedOutputs) {
    // The spaces put the readers of u in different relations to it: "same" shares u's space,
    // "lower" sits in a space made below k, which was made from h, "unrelated" is in the root and
    // "indexed" is in an index space. All four read u, but only the first two belong to its
    // influence.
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
    // Only the place of the parent is pinned down here. The remaining units are checked for
    // membership, not for their order.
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
    // v has an index-space parent, which is dropped, and no children, so the one reader in its own
    // space is all that remains.
    EXPECT_EQ(CompTranslator::GetUnitInfluence(v), std::vector<CompUnit*>{&reader});

    // The appending form keeps what the list held.
    std::vector<CompUnit*> both{&unrelated};
    CompTranslator::GetUnitInfluence(v, both);
    CompTranslator::GetUnitInfluence(u, both);
    // The held unit comes first, then the single reader of v, then the influence of u in the order
    // returned earlier. Nothing is cleared or sorted between the calls.
    std::vector<CompUnit*> expected{&unrelated, &reader};
    expected.insert(expected.end(), influence.begin(), influence.end());
    EXPECT_EQ(both, expected);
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
    // Holding this pointer keeps the old expression alive after d is edited, so the later
    // comparison cannot match a new expression that reuses the same address.
    const CompExprPtr before = d.Resolvent();
    EXPECT_EQ(frozen->Resolvent(), before);
    EXPECT_EQ(frozen->ToString(), "d");
    EXPECT_EQ(frozen->FullName(), "d");
    for (CompUnit* u : {&c, &d}) {
        CompUnit* initial = CompTranslator::GetInitialUnit(*u);
        // Find is not called for a missing initial unit; in that case the record must hold null as
        // well.
        EXPECT_EQ(snapshot->Find(*u)->Initial(), initial ? snapshot->Find(*initial) : nullptr) << u->ToString();
    }
    const std::size_t listed = snapshot->Units().size();

    // One edit replaces the expression of a recorded unit and the other adds a new unit. The first
    // must not alter the record, and the second must not appear in the snapshot.
    TermSystem::Set(d, DoubleTerm::Make(7));
    TermSystem::Set(t.Unit("e"), DoubleTerm::Make(8));
    EXPECT_EQ(frozen->Resolvent(), before);
    EXPECT_EQ(snapshot->Units().size(), listed);
    EXPECT_EQ(snapshot->Find(t.Unit("e")), nullptr);
    // The influence of c reaches d as it was.
    const FrozenUnit* fc = snapshot->Find(c);
    // The influence links point to records of the same snapshot, so the record of d found earlier
    // turns up by address, although d itself no longer reads c.
    EXPECT_NE(std::find(fc->Influence().begin(), fc->Influence().end(), frozen), fc->Influence().end());
}


namespace R = ::Simulation::Quendel::Results;
namespace Q = ::Simulation::Quendel;

// Keeps the order of the sources, so comparing two lists checks the order of the results as well
// as their names.
std::vector<std::string> Names(const R::ResultSetPtr& set) {
    std::vector<std::string> names;
    for (const auto& source : set->Sources()) names.push_back(R::ResultSourceModule::Name(source));
    return names;
}

// Runs one member of a series of count runs over a short grid from 0 to 1. This helper takes the
// index before the count, while RunBySeriesIndex takes them the other way round.
R::ResultSetPtr RunOnce(const Q::Simulation<R::ResultSetPtr>& model, std::int32_t index = 0, std::int32_t count = 1) {
    return Q::SimulationModule::RunBySeriesIndex(count, index, Q::Testing::MakeSpecs(0, 1, 1), model);
}

// A name of a letter and a number, built without a string temporary.
std::string Named(char letter, int k) {
    std::string name(1, letter);
    name += std::to_string(k);
    return name;
}

// Units of a plain system (no built-ins), each reading some earlier ones.
struct LinkSystem {
    std::shared_ptr<CompSystem> system = CompSystem::Make();
    // Makes the unit if it is missing, and on an existing name replaces the inputs. The input
    // pointers must refer to units that stay alive as long as they are read.
    CompUnit& Unit(const std::string& name, std::vector<CompUnit*> inputs = {}) const {
        CompUnit& u = *system->RootDomain().RootSpace().Units().Resolve(name);
        u.SetCounter(1);
        Link(u, std::move(inputs));
        return u;
    }
    CompDomain& Domain() const { return system->RootDomain(); }
};

TEST(CompTranslatorTest, RunsYieldOneResultPerUnitByEncodedName) {
    // A domain without units still translates and runs, and gives an empty result set instead of
    // an error.
    EXPECT_TRUE(RunOnce(CompTranslator::Translate(CompSystem::Make()->RootDomain()))->Sources().empty());

    LinkSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b", {&a});
    CompUnit& hidden = Hidden(*t.system->MakeSpace<Spaces::AppendantSpace>(t.Domain().RootSpace(), "(h)"), "x");
    Link(hidden, {&b});
    auto model = CompTranslator::Translate(t.Domain());
    R::ResultSetPtr set = RunOnce(model);
    // In unit order, whatever the branch order.
    EXPECT_EQ(Names(set), (std::vector<std::string>{a.GetEncodedName(), b.GetEncodedName(), hidden.GetEncodedName()}));
    // Each identified by a custom id that the unit's full name describes.
    std::vector<std::string> described;
    for (const auto& source : set->Sources()) {
        ASSERT_NE(source.Item(), nullptr);
        auto value = source.Item()->TryGetDoubleValue();
        // The value is optional and so is its id, so both are tested before the id is used.
        ASSERT_TRUE(value && value->Id());
        EXPECT_EQ(value->Id()->Case(), R::ResultIdCase::CustomResultId);
        described.push_back(value->Id()->ResultDescription().value_or("<none>"));
    }
    EXPECT_EQ(described, (std::vector<std::string>{a.GetFullName(), b.GetFullName(), hidden.GetFullName()}));
}

// Eight runs on worker threads while the editing thread keeps changing the model and collecting
// its units: every run yields the results of the model as it was translated.
TEST(CompTranslatorTest, RunsOnWorkerThreadsReadTheSnapshotWhileTheModelChanges) {
    LinkSystem t;
    std::vector<CompUnit*> chain{&t.Unit("c0")};
    // Each unit reads the one before it and the first one. For k = 1 these are the same unit, so
    // c1 reads c0 twice.
    for (int k = 1; k < 40; ++k) chain.push_back(&t.Unit(Named('c', k), {chain.back(), chain.front()}));
    // Translated once, before any edit, and then shared by all the runs; whatever the loop below
    // changes must not show in them.
    auto model = CompTranslator::Translate(t.Domain());
    const std::vector<std::string> expected = Names(RunOnce(model));
    // This fatal check stands before any thread is started. Leaving the test with a joinable
    // std::thread would terminate the program, so no fatal assertion may be placed between here
    // and the joins.
    ASSERT_EQ(expected.size(), chain.size());

    constexpr int Runs = 8;
    std::atomic<int> finished{0};
    // Sized in advance so that each thread writes only to its own element. The vector does not
    // grow during the runs, and the names need no lock.
    std::vector<std::vector<std::string>> names(Runs);
    std::vector<std::thread> runs;
    for (int i = 0; i < Runs; ++i)
        runs.emplace_back([&, i] {
            names[i] = Names(RunOnce(model, i, Runs));
            // Counted after the names are stored, so the editing loop goes on until the last run
            // has its result.
            ++finished;
        });
    // Edit until every run is done: new units, new inputs, and units dropped and collected.
    for (int edit = 0; finished < Runs || edit < 50; ++edit) {
        CompUnit& u = t.Unit(Named('e', edit), {chain[edit % chain.size()]});
        // Steps through the chain by 7, which shares no factor with its length of 40, so 40 edits
        // rewire every unit of it. At edit 3, for example, e3 reads c3 and c21 is changed to read
        // e3.
        Link(*chain[(edit * 7) % chain.size()], {&u});
        u.SetCounter(0);
        CompUnit& gone = t.Unit(Named('g', edit));
        // No unit reads this one, so dropping its counter to 0 leaves nothing to hold it and it
        // can be collected while the runs go on.
        gone.SetCounter(0);
    }
    // All threads must be joined before their names are read and before the system they were
    // translated from goes away.
    for (auto& r : runs) r.join();
    for (int i = 0; i < Runs; ++i) EXPECT_EQ(names[i], expected) << "run " << i;
    // The model of this moment is another one.
    EXPECT_NE(Names(RunOnce(CompTranslator::Translate(t.Domain()))), expected);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
