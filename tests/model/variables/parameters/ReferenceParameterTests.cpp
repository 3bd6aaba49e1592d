/*
 * Checks how a reference parameter resolves its name path from an entry and follows renames while
 * it is activated, and how a list passes its own entry and activation on to what it holds. The
 * recorders turn events and action groups into lines of text, so the tests compare whole sequences
 * and not just end states. Names are resolved in the small tree of TestModel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TestTree.h"
#include "model/variables/parameters/ReferenceParameterList.h"
#include "model/variables/parameters/TestParameter.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Parameters::Testing {
namespace {

using Lines = std::vector<std::string>;

// A null item becomes "none". The name is read when the event arrives, so an item renamed earlier
// appears under its new name.
std::string Text(const INamed* item) { return item ? item->GetName().ToString() : "none"; }

using Model = TestModel;

// Records a reference parameter's own events.
struct ParameterTrace {
    Lines lines;
    // The handlers capture this, so a trace must stay where it was built while it is subscribed.
    // As subs is declared after lines, it is destroyed first.
    std::vector<Events::Subscription> subs;
    explicit ParameterTrace(IReferenceParameter& p) {
        // The cast makes the object's type match the IParameter member pointers that carry the
        // rename event; the retarget event below comes from IReferenceParameter.
        subs.push_back(Events::Subscribe(static_cast<IParameter&>(p), &IParameter::AddParameterRenamed,
                                         &IParameter::RemoveParameterRenamed,
                                         std::function<void(ParameterRenameArgs&)>([this](auto& e) {
                                             lines.push_back("renamed " + NamePath::ToString(e.OldName) + ">" +
                                                             NamePath::ToString(e.NewName));
                                         })));
        subs.push_back(Events::Subscribe(p, &IReferenceParameter::AddParameterReTargeted,
                                         &IReferenceParameter::RemoveParameterReTargeted,
                                         std::function<void(ParameterReTargetArgs&)>([this](auto& e) {
                                             lines.push_back("retargeted " + Text(e.OldTarget) + ">" +
                                                             Text(e.NewTarget));
                                         })));
    }
};

TEST(ReferenceParameterTest, AnActivatedParameterFollowsItsItem) {
    Model m;
    auto p = std::make_shared<ReferenceParameter>();
    // Tracing starts before the first name is set, which is why the first line expected below has
    // an empty old name.
    ParameterTrace trace(*p);
    p->SetParameterName(Path("x"));
    p->SetParameterEntry(m.s);
    EXPECT_EQ(p->ParameterTarget(), nullptr);  // not activated: nothing resolved
    p->SetActivated();
    EXPECT_EQ(p->ParameterTarget(), m.x);
    // The item is renamed, not the parameter; the parameter must take the new name from its
    // target.
    m.x->Rename("w");
    EXPECT_EQ(NamePath::ToString(p->ParameterName()), "w");
    // Two names are read from one level above the entry: from s up to m, then down through s to z.
    p->SetParameterName(Path("s.z"));
    EXPECT_EQ(p->ParameterTarget(), m.z);
    // A new name on an activated parameter gives three events in a fixed order: the old target is
    // let go, the new one is found, and the rename is reported last. Hence w>none and none>z, not
    // a single w>z.
    EXPECT_EQ(trace.lines, (Lines{"renamed >x", "retargeted none>x", "renamed x>w", "retargeted w>none",
                                  "retargeted none>z", "renamed w>s.z"}));

    // Deactivated, the parameter keeps its name and target and hears nothing.
    p->UnsetActivated();
    trace.lines.clear();
    m.s->Rename("u");
    m.z->Rename("v");
    EXPECT_EQ(NamePath::ToString(p->ParameterName()), "s.z");
    // The target is still the same object although it is now called v; the parameter's own name
    // stays at s.z.
    EXPECT_EQ(p->ParameterTarget(), m.z);
    EXPECT_TRUE(trace.lines.empty());

    // A new entry drops the old reference: the target goes, with notice.
    p->SetParameterEntry(m.t);
    EXPECT_EQ(p->ParameterTarget(), nullptr);
    // The line says v and not z because the trace reads the item's current name.
    EXPECT_EQ(trace.lines, (Lines{"retargeted v>none"}));
}

TEST(ReferenceParameterListTest, ParametersShareTheListEntryAndActivation) {
    Model m;
    auto list = std::make_shared<ReferenceParameterList>(std::make_shared<ReferenceParameterBuilder>());
    list->SetParameterEntry(m.s);
    // Entry and activation are set while the list is empty, so the parameters added below must
    // receive both on entering.
    list->SetActivated();
    Lines retargeted;
    list->AddParameterReTargeted(ParameterReTargetHandler([&](ParameterReTargetArgs& e) {
        retargeted.push_back(Text(e.OldTarget) + ">" + Text(e.NewTarget));
    }));
    EXPECT_EQ(list->Add(Path("x")), 0);
    // The insert at 0 pushes x to index 1, which is why the checks below look for x there and for
    // z at 0.
    list->Insert(0, Path("z"));
    EXPECT_EQ(list->Item(1)->ParameterTarget(), m.x);
    EXPECT_EQ(list->Item(0)->ParameterTarget(), m.z);

    // A parameter of another entry, or of another kind, is refused and not kept.
    auto stranger = std::make_shared<ReferenceParameter>();
    stranger->SetParameterName(Path("y"));
    stranger->SetParameterEntry(m.t);
    // Refused because its entry is t while the list's entry is s.
    EXPECT_THROW(list->Add(stranger), InvalidOperationException);
    // MakeParameter builds a plain TestParameter, which is not a reference parameter.
    EXPECT_THROW(list->Insert(0, MakeParameter("y")), InvalidOperationException);
    EXPECT_EQ(list->Count(), 2);
    // Changing a held parameter's entry away from the list's is refused too.
    auto& held = dynamic_cast<ReferenceParameter&>(*list->Item(0));
    EXPECT_THROW(held.SetParameterEntry(m.t), InvalidOperationException);
    // The exception does not undo the change, so the entry is set back by hand. This pair of calls
    // accounts for the first two recorded lines, z>none and none>z.
    held.SetParameterEntry(m.s);

    // The list's entry moves every parameter.
    list->SetParameterEntry(m.t);
    // Space t has no z, so that target is lost, while x is found again as the other item of that
    // name.
    EXPECT_EQ(list->Item(0)->ParameterTarget(), nullptr);
    EXPECT_EQ(list->Item(1)->ParameterTarget(), m.tx);
    // A parameter is activated on entering, before the list watches it.
    EXPECT_EQ(retargeted, (Lines{"z>none", "none>z", "z>none", "x>x"}));

    // Leaving the list deactivates: the removed parameter no longer follows renames.
    auto removed = std::dynamic_pointer_cast<ReferenceParameter>(list->Item(0));
    // The shared pointer taken above keeps the parameter alive after the list has let go of it, so
    // its state can still be checked.
    list->RemoveAt(0);
    EXPECT_FALSE(removed->IsActivated());
    m.tx->Rename("q");
    EXPECT_EQ(NamePath::ToString(removed->ParameterName()), "z");
    // The parameter left in the list still follows, so removing its neighbour has not disturbed
    // its own reference.
    EXPECT_EQ(NamePath::ToString(list->Item(0)->ParameterName()), "q");
    list->UnsetActivated();
    // Taking the activation from the list reaches the parameters it still holds, as giving it did.
    EXPECT_FALSE(dynamic_cast<ReferenceParameter&>(*list->Item(0)).IsActivated());
}

// Records the groups a list opens.
class GroupedList : public ReferenceParameterList {
public:
    GroupedList() : ReferenceParameterList(std::make_shared<ReferenceParameterBuilder>()) {}
    Lines groups;

protected:
    // The base version is not called, so the text is recorded and no real action group is opened.
    void StartAction(const std::string& text) override { groups.push_back(text); }
    void CompleteAction() override { groups.push_back("complete"); }
};

TEST(ReferenceParameterListTest, ReduceAndImportAreGroupsAndEmptyInputOpensNone) {
    Model m;
    auto list = std::make_shared<GroupedList>();
    // With nothing to do, no group may be opened, as it would leave an empty action behind.
    list->Reduce();
    list->Import({});
    EXPECT_TRUE(list->groups.empty());

    // The source is a separate list with its own groups, so filling it adds nothing to the lines
    // compared at the end.
    auto source = std::make_shared<GroupedList>();
    source->SetParameterEntry(m.s);
    source->Add(Path("z"));
    list->SetParameterEntry(m.s);
    list->Import(source->Items());
    // The import writes the path out in full as m.s.z. Reduce then shortens it to z, which is
    // enough from the entry s.
    EXPECT_EQ(list->ToString(), "m.s.z");
    list->Reduce();
    EXPECT_EQ(list->ToString(), "z");
    EXPECT_EQ(list->groups, (Lines{"Importing the reference parameter list", "complete",
                                   "Reducing the reference parameter list", "complete"}));
}

}  // namespace
}  // namespace Tarnwell::Names::Parameters::Testing
