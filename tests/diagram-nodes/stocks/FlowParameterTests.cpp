/*
 * Checks how the list of flows at a stock hands out priorities and specialities, and how a flow
 * changes lists when it is inverted. A small flow and a channel stand in for the real nodes, so no
 * graph is needed. The channel holds inflows under kind 1 and outflows under kind 2, and answers
 * the list's questions about which kind is prioritized or specialized. It also records action
 * texts and restructuring flags for the tests to compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram-nodes/model/stocks/FlowParameters.h"
#include "model/names/Name.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Testing {
namespace {

namespace SV = Diagrams::SFM::Variables;

// A flow reduced to its name, with no target or parent. It opens up the base class's rename and
// inversion steps to the tests.
class TestFlow final : public SV::FlowParameter {
public:
    explicit TestFlow(const std::string& name) : name_(Names::NamePath::FromName(Names::Name::FromText(name))) {}
    Names::NamePathPtr ParameterName() const override { return name_; }
    Names::INamed* ParameterTarget() const override { return nullptr; }
    void* ParentParameter() const override { return nullptr; }
    // The new name is in place before the notification, so a listener that asks for ParameterName
    // gets the new one, and the old one comes with the call.
    void Rename(const std::string& name) {
        auto old = name_;
        name_ = Names::NamePath::FromName(Names::Name::FromText(name));
        OnParameterRenamed(old, name_);
    }
    void SetInverted(bool v) { CopyInverted(v); }

private:
    Names::NamePathPtr name_;
};

// A channel whose inflows are prioritized and outflows specialized, as a queue's.
class TestChannel final : public SV::FlowParameterChannel {
public:
    // While true, added flows are given values. Set to false, the channel behaves as during file
    // reading.
    bool interactive = true;
    std::vector<std::string> groups;
    std::vector<int> restructured;
    TestChannel() {
        ParameterRestructured() += Events::Handler<SV::FlowParameterFlagArgs>(
            [this](SV::FlowParameterFlagArgs& a) { restructured.push_back(a.Flags); });
    }

    bool IsInteractive() const override { return interactive; }
    // Only notes the text and whether the step was to be appended to the one before. No real
    // action is opened.
    void StartAction(const std::string& text, bool append) override {
        groups.push_back(text + (append ? " (appended)" : ""));
    }
    void CompleteAction() override {}
    bool IsParameterPrioritized(int kind) const override { return kind == 1; }
    bool IsParameterSpecialized(int kind) const override { return kind == 2; }
    std::int32_t NextSpeciality(int kind) const override {
        // The answer depends on the outflows already in the list, so it changes with each one
        // added. Other kinds get 0.
        return kind == 2 ? SV::NextOutflowSpeciality(Item(2)) : 0;
    }
};

// Writes each item as name:priority/speciality, in list order, so "C:1/0" is flow C with priority
// 1 and no speciality.
std::vector<std::string> Entries(const SV::FlowParameterList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(Names::NamePath::ToString(list.At(i).ParameterName()) + ":" +
                      std::to_string(list.At(i).ParameterPriority()) + "/" +
                      std::to_string(list.At(i).ParameterSpeciality()));
    return out;
}

TEST(FlowParameterTest, PrioritiesAreHandedOutInOrderAndCloseTheGapOfARemovedItem) {
    TestChannel channel;
    auto a = std::make_shared<TestFlow>("C");
    auto b = std::make_shared<TestFlow>("B");
    auto c = std::make_shared<TestFlow>("A");
    // The names run backwards on purpose: C, B, A get 1, 2, 3, which shows that priority follows
    // the order of adding and not the alphabet.
    for (auto& f : {a, b, c}) channel.Add(1, f);
    EXPECT_EQ(Entries(channel.Item(1)), (std::vector<std::string>{"C:1/0", "B:2/0", "A:3/0"}));
    EXPECT_TRUE(a->IsParameterPrioritized());
    EXPECT_EQ(channel.groups.front(), "Setting up the flow properties (appended)");
    // With C gone, B moves from 2 to 1 and A from 3 to 2.
    channel.Remove(1, *a);
    EXPECT_EQ(Entries(channel.Item(1)), (std::vector<std::string>{"B:1/0", "A:2/0"}));
    // A high priority of its own is kept.
    auto d = std::make_shared<TestFlow>("D");
    d->SetParameterPriority(9);
    channel.Add(1, d);
    EXPECT_EQ(d->ParameterPriority(), 9);
}

TEST(FlowParameterTest, NewOutflowsGetOutflowLeakageOverflowThenNone) {
    TestChannel channel;
    std::vector<std::int32_t> got;
    for (const char* n : {"a", "b", "c", "d"}) {
        auto f = std::make_shared<TestFlow>(n);
        channel.Add(2, f);
        got.push_back(f->ParameterSpeciality());
    }
    // The first outflow gets 1 (outflow), the next 3 (leakage), then 2 (overflow). The fourth
    // finds all three taken and gets 0.
    EXPECT_EQ(got, (std::vector<std::int32_t>{1, 3, 2, 0}));
    // Not interactive (a file being read): only the flags are taken.
    channel.interactive = false;
    auto e = std::make_shared<TestFlow>("e");
    e->SetParameterPriority(7);
    channel.Add(1, e);
    EXPECT_EQ(e->ParameterPriority(), 7);
    EXPECT_TRUE(e->IsParameterPrioritized());
    EXPECT_EQ(e->ParameterSpeciality(), 0);
}

TEST(FlowParameterTest, InvertingMovesTheEndToTheOtherListWithOneNotification) {
    TestChannel channel;
    auto f = std::make_shared<TestFlow>("F");
    channel.Add(1, f);
    // Adding may have raised notifications of its own, so only those from the inversion are
    // counted below.
    channel.restructured.clear();
    f->SetInverted(true);
    EXPECT_EQ(channel.Item(1).Count(), 0);
    ASSERT_EQ(channel.Item(2).Count(), 1);
    EXPECT_TRUE(f->IsParameterSpecialized());
    EXPECT_FALSE(f->IsParameterPrioritized());
    EXPECT_EQ(f->ParameterSpeciality(), 1);
    EXPECT_EQ(std::count(channel.restructured.begin(), channel.restructured.end(), 35), 1);
    // A first name restructures too (bit 16).
    channel.restructured.clear();
    f->Rename("G");
    EXPECT_EQ(Names::NamePath::ToString(channel.Item(2).At(0).ParameterName()), "G");
    // The flow already had a name, so changing F to G shows up in the list without a
    // restructuring.
    EXPECT_TRUE(channel.restructured.empty());
    // Only kinds 1 and 2 have a list.
    EXPECT_THROW(channel.Item(3), std::invalid_argument);
}

}  // namespace
}  // namespace Tarnwell::Testing
