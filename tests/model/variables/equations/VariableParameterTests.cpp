/*
 * Checks that a VariableParameter reads its name, target and state from the tags of a computation
 * unit and announces their changes while it is active. TaggedUnit serves the tags from plain
 * fields and puts each write between a changing and a changed notice. An active parameter turns
 * those notices into its own events, which Log stores as text for comparison. Fixture holds the
 * system in which the units are made, and the last test lets a VariableParameterList switch its
 * parameters on and off.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/SimpleSpace.h"
#include "model/TestTree.h"
#include "model/names/NamePath.h"
#include "model/variables/equations/VariableParameterList.h"
#include "model/variables/units/VariableTag.h"

namespace Tarnwell::Names::Variables {
namespace {

using Lang::Computations::CompSystem;
using Lang::Computations::CompTagPtr;
using Lang::Computations::Spaces::SimpleSpace;

// A unit that answers the three parameter tags with values the test sets.
class TaggedUnit final : public SimpleSpace::Unit {
public:
    TaggedUnit(SimpleSpace& space, std::string name, NamePathPtr path)
        : SimpleSpace::Unit(space, std::move(name)), path_(std::move(path)) {}

    // The value object is built anew from the current field on each call. A null path means no
    // name tag at all, while a null target still gives a tag that holds null.
    CompTagPtr GetTag(const void* key) const override {
        if (key == VariableTag::ParameterName->Key())
            return path_ ? std::make_shared<const ParameterNameValue>(path_) : nullptr;
        if (key == VariableTag::ParameterTarget->Key()) return std::make_shared<const ParameterTargetValue>(target_);
        if (key == VariableTag::ParameterState->Key()) return std::make_shared<const ParameterStateValue>(state_);
        return nullptr;
    }
    void SetPath(NamePathPtr p) { Change(VariableTag::ParameterName, [&] { path_ = std::move(p); }); }
    void SetTarget(INamed* t) { Change(VariableTag::ParameterTarget, [&] { target_ = t; }); }
    void SetState(ParameterState s) { Change(VariableTag::ParameterState, [&] { state_ = s; }); }

private:
    template <class F>
    void Change(const VariableTag::Ptr& tag, F&& f) {
        // The first notice goes out while the field still has its old value, the second once the
        // new one is in place. Swapping the steps would show listeners the wrong value.
        OnTagChanging(tag);
        f();
        OnTagChanged(tag);
    }
    NamePathPtr path_;
    INamed* target_ = nullptr;
    ParameterState state_ = ParameterState::Normal;
};

NamePathPtr P(const std::string& text) { return NamePath::FromString(text); }

struct Fixture {
    std::shared_ptr<CompSystem> system = CompSystem::Make();
    // Must stay below system, since members are initialised in order of declaration and this
    // reference is taken from the system.
    SimpleSpace& root = static_cast<SimpleSpace&>(system->RootDomain().RootSpace());
    TaggedUnit& Unit(const std::string& name, NamePathPtr path) {
        auto* u = system->MakeUnit<TaggedUnit>(root, name, std::move(path));
        u->Create();
        // The counter keeps the unit created: a later test sets it back to 0 and then finds the
        // unit no longer created.
        u->SetCounter(1);
        return *u;
    }
};

// Records what a parameter announces.
struct Log {
    // The handlers capture this and are not taken off here, so a Log must stay where it was built
    // and the parameter must announce nothing after the Log is gone.
    explicit Log(VariableParameter& p) {
        p.AddParameterRenamed(Parameters::ParameterRenameHandler([this](Parameters::ParameterRenameArgs& e) {
            lines.push_back("renamed " + NamePath::ToString(e.OldName) + ">" + NamePath::ToString(e.NewName));
        }));
        p.AddParameterReTargeted(Parameters::ParameterReTargetHandler([this](Parameters::ParameterReTargetArgs& e) {
            lines.push_back(std::string("retargeted ") + (e.NewTarget ? "item" : "none"));
        }));
        p.AddParameterRestated(Events::Handler<ParameterReStateArgs>([this](ParameterReStateArgs& e) {
            lines.push_back("restated " + std::to_string(e.OldState) + ">" + std::to_string(e.NewState));
        }));
        p.AddParameterImplicitChanged(
            Parameters::ParameterEventHandler([this](Parameters::ParameterEventArgs&) { lines.push_back("implicit"); }));
    }
    std::vector<std::string> lines;
};

TEST(VariableParameterTest, FollowsTheTagsOfItsUnitWhileActive) {
    Fixture f;
    TaggedUnit& u = f.Unit("a", P("a"));
    auto p = std::make_shared<VariableParameter>(u);
    Log log(*p);
    EXPECT_EQ(NamePath::ToString(p->ParameterName()), "a");
    EXPECT_EQ(p->ParameterTarget(), nullptr);
    EXPECT_EQ(p->ParameterState(), 0);
    EXPECT_FALSE(p->IsParameterImplicit());

    u.SetPath(P("b"));  // not listening yet
    EXPECT_TRUE(log.lines.empty());
    p->Activate();
    u.SetPath(P("c"));
    u.SetPath(P("c"));  // an equal path is no rename
    u.SetState(ParameterState::Renaming);
    Names::Testing::TestItem item("c");
    u.SetTarget(&item);
    p->MarkImplicit();
    p->MarkImplicit();
    // The rename reads a>c although the unit already held b when listening began, so Activate
    // announces no change by itself and the old name is the one last seen by the parameter. The
    // second MarkImplicit adds no line.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"renamed a>c", "restated 0>1", "retargeted item", "implicit"}));
    EXPECT_EQ(NamePath::ToString(p->ParameterName()), "c");

    p->Deactivate();
    u.SetPath(P("d"));
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST(VariableParameterTest, TheRemovalOfItsUnitEndsTheListening) {
    Fixture f;
    TaggedUnit& u = f.Unit("a", P("a"));
    auto p = std::make_shared<VariableParameter>(u);
    p->Activate();
    // A counter of 0 removes the unit, and the parameter must turn inactive on its own, without a
    // call to Deactivate.
    u.SetCounter(0);
    ASSERT_FALSE(u.IsCreated());
    EXPECT_FALSE(p->IsActive());
}

TEST(VariableParameterTest, AnActiveParameterMayOutliveItsSystem) {
    std::shared_ptr<VariableParameter> p;
    {
        Fixture f;
        p = std::make_shared<VariableParameter>(f.Unit("a", P("a")));
        p->Activate();
    }
    // Losing the whole system differs from the removal of one unit: the parameter still counts as
    // active, and Deactivate must work with the fixture already gone.
    EXPECT_TRUE(p->IsActive());
    p->Deactivate();
    EXPECT_FALSE(p->IsActive());
}

TEST(VariableParameterListTest, ParametersListenExactlyWhileInAnActiveList) {
    Fixture f;
    TaggedUnit& a = f.Unit("a", P("a"));
    TaggedUnit& hidden = f.Unit("h", nullptr);
    VariableParameterList list;
    auto pa = std::make_shared<VariableParameter>(a);
    auto ph = std::make_shared<VariableParameter>(hidden);
    list.Add(pa);
    list.Add(ph);
    // A unit without a path tag gives a parameter with no name, which sorts first.
    EXPECT_EQ(ph->ParameterName(), nullptr);
    EXPECT_EQ(list.Item(0), ph);
    EXPECT_FALSE(pa->IsActive());

    list.Activate();
    EXPECT_TRUE(pa->IsActive());
    EXPECT_TRUE(ph->IsActive());
    auto pb = std::make_shared<VariableParameter>(f.Unit("b", P("b")));
    // Adding to an active list activates the parameter at once, and removing it ends the
    // listening, though the list itself stays active.
    list.Add(pb);
    EXPECT_TRUE(pb->IsActive());
    list.Remove(pb.get());
    EXPECT_FALSE(pb->IsActive());

    // A followed rename moves the parameter to its new place.
    a.SetPath(P("z"));
    // The nameless parameter keeps index 0, so z stands at 1.
    EXPECT_EQ(list.Item(1), pa);
    list.Deactivate();
    EXPECT_FALSE(pa->IsActive());
}

}  // namespace
}  // namespace Tarnwell::Names::Variables
