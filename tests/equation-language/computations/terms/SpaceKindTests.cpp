#include <gtest/gtest.h>

#include "../CompTesting.h"
#include "TermTesting.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/ResultSpaces.h"
#include "equation-language/computations/spaces/SubstituteSpace.h"
#include "equation-language/computations/spaces/UnhiddenSpace.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Spaces;

// Fits only the kinds built from a parent and a name. A SubstituteSpace also takes a second space
// and a flag, so the tests below call MakeSpace for it directly.
template <typename S>
S& Make(CompSystem& system, CompSpace& parent, const char* name) {
    return *system.MakeSpace<S>(parent, name);
}

TEST(SpaceKindTest, CachingAndTimingOfTheKinds) {
    TestSystem t;
    CompSystem& s = *t.system;
    CompSpace& root = t.RootSpace();
    struct Case {
        const char* label;
        CompSpace* space;
        int caching, timing;
    };
    auto& calculable = Make<CalculableSpace>(s, root, "(calc)");
    auto& delayed = Make<DelayedSpace>(s, root, "(delay)");
    // Some values depend on the parent. A dependent space has timing 0 under the root but 1 under
    // a delayed space, and an initial space under a calculable one has caching 0 like its parent.
    // A singular space has timing 3 both under the root and under an initial space.
    const Case cases[] = {
        {"dependent", &Make<DependentSpace>(s, root, "(d)"), 1, 0},
        {"calculable", &calculable, 0, 0},
        {"delayed", &delayed, 1, 1},
        {"discrete", &Make<DiscreteSpace>(s, root, "(discrete)"), 1, 0},
        {"singular", &Make<SingularSpace>(s, root, "(singular)"), 1, 3},
        {"initial under calculable", &Make<InitSpace>(s, calculable, "x"), 0, 2},
        {"dependent under delayed", &Make<DependentSpace>(s, delayed, "(d)"), 1, 1},
        {"singular under initial", &Make<SingularSpace>(s, Make<InitSpace>(s, delayed, "y"), "(s)"), 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.space->Caching(), c.caching);
        EXPECT_EQ(c.space->Timing(), c.timing);
    }
}

TEST(SpaceKindTest, ASubstituteSpaceResolvesAHiddenNameToTheSameUnit) {
    TestSystem t;
    auto& space = *t.system->MakeSpace<SubstituteSpace>(t.RootSpace(), t.RootSpace(), "(index)", false);
    CompUnit* first = space.HiddenUnits().Resolve("i");
    // Resolve makes the unit on the first call and returns the same one afterwards, whereas
    // Allocate insists on an unused name and throws.
    EXPECT_EQ(space.HiddenUnits().Resolve("i"), first);
    try {
        space.HiddenUnits().Allocate("i");
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Unit i cannot be allocated twice!");
    }
    CompUnit& x = t.Unit("x");
    // A unit with number 7 would be encoded as "(substitute-7)".
    EXPECT_EQ(SubstituteSpace::EncodeName(x), "(substitute-" + std::to_string(x.Number()) + ")");
    // An ordinary name that the substitute space does not hold is still found, through the root
    // space it was given.
    EXPECT_EQ(space.Units().Item("x"), &x);
}

TEST(SpaceKindTest, AnUnhiddenSpaceShowsTheHiddenUnitsOfTheSpaceItWraps) {
    TestSystem t;
    CompUnit& x = t.Unit("x");
    auto& wrapped = *t.system->MakeSpace<SubstituteSpace>(t.RootSpace(), t.RootSpace(), "(index)", false);
    CompUnit* i = wrapped.HiddenUnits().Resolve("i");
    auto& proxy = *t.system->MakeSpace<UnhiddenSpace>(wrapped, wrapped, "(proxy)");
    // The unit is hidden in the wrapped space, yet the proxy offers it through the ordinary
    // Units().
    EXPECT_EQ(proxy.Units().Item("i"), i);
    EXPECT_EQ(proxy.Units().Resolve("i"), i);
    // This lookup passes through both the proxy and the wrapped space to reach the root.
    EXPECT_EQ(proxy.Units().Item("x"), &x);
    try {
        proxy.Units().Allocate("i");
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "There is already allocated unit i");
    }
    // It lists no units of its own: its count and enumeration are those of the wrapped space.
    std::vector<CompUnit*> listed = proxy.Units().ToVector();
    EXPECT_EQ(static_cast<std::int32_t>(listed.size()), proxy.Units().Count());
    EXPECT_EQ(listed.front(), i);
    EXPECT_EQ(proxy.ToString(), "(index).(proxy)");
}

// Deriving from IResultSpace is what sets this space apart from the plain ones in the test below.
class VariableSpace final : public AppendantSpace, public IResultSpace {
public:
    using AppendantSpace::AppendantSpace;
    std::string GetResultName() const override { return Name(); }
};

TEST(SpaceKindTest, TheResultSpaceIsTheNearestThatPublishesResults) {
    TestSystem t;
    auto& plain = *t.system->MakeSpace<DependentSpace>(t.RootSpace(), "(d)");
    // Without a publishing space on the way up to the root, the search gives null.
    EXPECT_EQ(ResultSpaces::Find(&plain), nullptr);
    auto& variable = *t.system->MakeSpace<VariableSpace>(t.RootSpace(), "v");
    auto& below = *t.system->MakeSpace<DependentSpace>(variable, "(d)");
    EXPECT_EQ(ResultSpaces::Find(&below), &variable);
    // The search begins with the space itself, not with its parent.
    EXPECT_EQ(ResultSpaces::Find(&variable), &variable);
}

// A unit that carries a tag of its own.
class TaggedUnit final : public SimpleSpace::Unit {
public:
    using SimpleSpace::Unit::Unit;
    // The key is ignored, so the unit answers with one tag whatever key is asked for.
    CompTagPtr GetTag(const void*) const override { return tag; }
    // Stores the tag before announcing it, so a listener that calls GetTag sees the new value.
    // Assigning the field directly changes the tag without any notice.
    void Retag(CompTagPtr t) {
        tag = std::move(t);
        OnTagChanged(tag);
    }
    CompTagPtr tag;
};

class Label final : public CompTag {
public:
    explicit Label(int v) : value(v) {}
    bool Equals(const CompTag& other) const override {
        // The cast gives null for a tag of another class, which then counts as unequal.
        auto* o = dynamic_cast<const Label*>(&other);
        return o && o->value == value;
    }
    int value;
};

TEST(SpaceKindTest, ASubstituteUnitCarriesTheTagItsInputsAgreeOn) {
    TestSystem t;
    auto& root = static_cast<SimpleSpace&>(t.RootSpace());
    auto tagged = [&](const char* name) -> TaggedUnit& {
        TaggedUnit& u = *t.system->MakeUnit<TaggedUnit>(root, name);
        u.Create();
        u.SetCounter(1);
        return u;
    };
    TaggedUnit& a = tagged("a");
    TaggedUnit& b = tagged("b");
    auto& space = *t.system->MakeSpace<SubstituteSpace>(t.RootSpace(), t.RootSpace(), "(index)", false);
    CompUnit& s = *space.HiddenUnits().Resolve("s");
    s.SetCounter(1);
    s.SetRawExpr(Reads({&a, &b}));
    const void* key = &space;
    // The tags are assigned directly, so no change is announced, and s must still answer from the
    // current tags of its inputs each time.
    a.tag = std::make_shared<Label>(1);
    b.tag = std::make_shared<Label>(1);
    ASSERT_NE(s.GetTag(key), nullptr);
    EXPECT_TRUE(s.GetTag(key)->Equals(Label(1)));
    b.tag = std::make_shared<Label>(2);
    // Tags 1 and 2 disagree, so the substitute unit has none.
    EXPECT_EQ(s.GetTag(key), nullptr);
    b.tag = nullptr;
    // An input without a tag does not count as a disagreement: 1 and null together give 1.
    EXPECT_TRUE(s.GetTag(key)->Equals(Label(1)));

    // A watched input's tag change travels on as the substitute unit's own.
    int relayed = 0;
    s.AddTagChanged(CompUnitTagger([&](CompUnitTagArgs& e) {
        EXPECT_EQ(&e.Unit, &s);
        ++relayed;
    }));
    a.Retag(std::make_shared<Label>(3));
    EXPECT_EQ(relayed, 1);
    // Now that s reads only b, it must stop listening to a, so the next Retag leaves the count at
    // 1.
    s.SetRawExpr(Reads({&b}));
    a.Retag(nullptr);
    EXPECT_EQ(relayed, 1);
}

TEST(SpaceKindTest, AnInitialSubstituteUnitWatchesItsInitialUnit) {
    TestSystem t;
    // The flag is true here and false in the other tests; with it set, resolving the hidden unit
    // must also give it an initial unit.
    auto& space = *t.system->MakeSpace<SubstituteSpace>(t.RootSpace(), t.RootSpace(), "(index)", true);
    CompUnit& s = *space.HiddenUnits().Resolve("s");
    ASSERT_NE(s.InitialField(), nullptr);
    EXPECT_EQ(s.InitialField()->ToString(), "(index).s.(init)");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
