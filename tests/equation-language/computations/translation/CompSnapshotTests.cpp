#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "equation-language/compiler/EquationModel.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/translation/CompSnapshot.h"
#include "equation-language/computations/translation/CompTranslator.h"
#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations {
namespace {

using Syntaxis::EquationModel;

::Simulation::Quendel::Specs ShortRun() {
    ::Simulation::Quendel::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = 2;
    specs.DT = 1;
    specs.Method = ::Simulation::Quendel::Method::Euler;
    return specs;
}

// What the record holds is what the unit had when it was frozen.
void ExpectRecordOf(const CompSnapshot& snapshot, const CompUnit& u) {
    const FrozenUnit* r = snapshot.Find(u);
    ASSERT_NE(r, nullptr) << u.ToString();
    EXPECT_EQ(&r->Unit(), &u);
    EXPECT_EQ(&r->Snapshot(), &snapshot);
    EXPECT_EQ(r->Number(), u.Number());
    EXPECT_EQ(r->ToString(), u.ToString());
    EXPECT_EQ(r->FullName(), u.GetFullName());
    EXPECT_EQ(r->EncodedName(), u.GetEncodedName());
    EXPECT_EQ(r->Resolvent(), u.Resolvent());
    EXPECT_EQ(r->IsInitialUnit(), u.IsInitialUnit());
    CompUnit* initial = CompTranslator::GetInitialUnit(u);
    EXPECT_EQ(r->Initial(), initial ? snapshot.Find(*initial) : nullptr);
    EXPECT_EQ(r->Parent(), u.Parent() ? snapshot.Find(*u.Parent()) : nullptr);
    const CompUnit* owner = u.IsInitialUnit() ? u.InitialOwner() : nullptr;
    EXPECT_EQ(r->InitialOwner(), owner ? snapshot.Find(*owner) : nullptr);
    std::vector<const FrozenUnit*> influence;
    for (CompUnit* x : CompTranslator::GetUnitInfluence(u)) influence.push_back(snapshot.Find(*x));
    EXPECT_EQ(std::vector<const FrozenUnit*>(r->Influence().begin(), r->Influence().end()), influence);
}

// A model large enough for several record blocks, text pieces and index growths, with a name too
// long for a piece: every listed unit, and every unit one links to, is found with what it had.
TEST(CompSnapshotTest, EveryRecordedUnitKeepsItsTextsAndLinks) {
    EquationModel model(ShortRun());
    const std::string longName(50000, 'y');
    std::string text = "x0 = time\n" + longName + " = x0 * 2\nstock = integ(x1, x0)\n";
    for (int i = 1; i < 3000; ++i)
        text += "x" + std::to_string(i) + " = x" + std::to_string(i - 1) + " + " + (i % 500 ? "1" : longName) + "\n";
    model.Load(text);
    CompDomain& domain = model.System().RootDomain();
    auto snapshot = CompSnapshot::Freeze(domain);

    const std::vector<CompUnit*> listing = CompTranslator::GetUnits(domain);
    ASSERT_GT(listing.size(), 3000u);
    ASSERT_EQ(snapshot->Units().size(), listing.size());
    std::set<const FrozenUnit*> records;
    for (std::size_t i = 0; i < listing.size(); ++i) {
        EXPECT_EQ(snapshot->Units()[i], snapshot->Find(*listing[i]));
        ExpectRecordOf(*snapshot, *listing[i]);
        records.insert(snapshot->Units()[i]);
        for (const FrozenUnit* x : snapshot->Units()[i]->Influence()) {
            ExpectRecordOf(*snapshot, x->Unit());
            records.insert(x);
        }
    }
    EXPECT_EQ(records.size(), listing.size());
    // The stock's initial unit links to it, and the record says so.
    const auto withOwner = std::count_if(listing.begin(), listing.end(), [&](const CompUnit* u) {
        return snapshot->Find(*u)->InitialOwner() != nullptr;
    });
    EXPECT_GT(withOwner, 0);
    EXPECT_GE(snapshot->RecordCount(), records.size());

    // A unit made after the freezing is not found; what was frozen stays as it was.
    const std::string before = snapshot->Find(*listing.back())->ToString();
    CompUnit& later = model.Set("later", "x2999 + 1");
    EXPECT_EQ(snapshot->Find(later), nullptr);
    EXPECT_EQ(snapshot->Find(*listing.back())->ToString(), before);
}

TEST(CompSnapshotTest, AnEmptyDomainFindsNothing) {
    EquationModel model(ShortRun());
    CompUnit& x = model.Set("x", "1");
    auto system = CompSystem::Make();
    auto snapshot = CompSnapshot::Freeze(system->RootDomain());
    EXPECT_EQ(snapshot->RecordCount(), 0u);
    EXPECT_EQ(snapshot->Find(x), nullptr);
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
