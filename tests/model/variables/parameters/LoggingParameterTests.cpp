/*
 * Checks that edits of reference parameters and of their lists become actions in an ActionLogger
 * that can be undone and redone. Logged gives one log to a builder, and the parameters and lists
 * made with that builder write to it. Its helpers clear the log after the setup, so a test counts
 * just its own edits. The tests then compare action counts or texts, and after undo and redo the
 * names, order and resolved targets.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/TestTree.h"
#include "model/actions/ActionLogger.h"
#include "model/variables/parameters/LoggingReferenceParameterList.h"
#include "model/variables/parameters/TestParameter.h"

namespace Tarnwell::Names::Parameters::Testing {
namespace {

using Lines = std::vector<std::string>;

Lines LogOf(const Actions::ActionLogger& log) {
    Lines lines;
    for (int i = 0; i < log.Count(); ++i) lines.push_back(log.At(i)->ToString());
    return lines;
}

struct Logged : TestModel {
    Actions::ActionLogger log;
    // Takes the address of log, so log has to be declared first; it is then also destroyed after
    // the builder.
    std::shared_ptr<LoggingReferenceParameterBuilder> builder = std::make_shared<LoggingReferenceParameterBuilder>(&log);

    std::shared_ptr<ReferenceParameter> Parameter(const char* name) {
        auto p = builder->CreateParameter();
        p->SetParameterName(Path(name));
        p->SetParameterEntry(s);
        p->SetActivated();
        // Without this the naming and activation above could be undone by the test, and the counts
        // would not start at 0.
        log.Clear();
        return p;
    }
    std::shared_ptr<LoggingReferenceParameterList> List(std::vector<const char*> names) {
        auto list = std::make_shared<LoggingReferenceParameterList>(builder);
        list->SetParameterEntry(s);
        list->SetActivated();
        for (auto n : names) list->Add(Path(n));
        log.Clear();
        return list;
    }
};

TEST(LoggingReferenceParameterTest, ARenameIsOneActionThatUndoAndRedoReplay) {
    Logged m;
    auto p = m.Parameter("a");
    p->SetParameterName(Path("a"));  // equal: nothing
    EXPECT_EQ(m.log.Count(), 0);
    p->SetParameterName(Path("x"));
    EXPECT_EQ(m.log.Count(), 1);
    // The entry s has an item x but none called a, so the target appears with the new name and
    // goes back to null on undo.
    EXPECT_EQ(p->ParameterTarget(), m.x);
    m.log.Undo();
    EXPECT_EQ(NamePath::ToString(p->ParameterName()), "a");
    EXPECT_EQ(p->ParameterTarget(), nullptr);
    m.log.Redo();
    EXPECT_EQ(NamePath::ToString(p->ParameterName()), "x");
    EXPECT_EQ(p->ParameterTarget(), m.x);
    EXPECT_EQ(m.log.Count(), 1);  // neither undo nor redo logged anything

    // Two halves with equal names make an empty action, which the log drops.
    using Assign = LoggingReferenceParameter::ParameterAssignAction;
    auto lp = std::static_pointer_cast<LoggingReferenceParameter>(p);
    // Each of the two calls fills one pair of flag and path and leaves the other false and null.
    // Joined they lead from q to q, so the count stays at the 1 of the earlier rename.
    m.log.Log(std::make_shared<Assign>(lp, &m.log, true, Path("q"), false, nullptr));
    m.log.Log(std::make_shared<Assign>(lp, &m.log, false, nullptr, true, Path("q")));
    EXPECT_EQ(m.log.Count(), 1);
}

TEST(LoggingReferenceParameterTest, ARenameThatSuppliesTheNameLeavesNothing) {
    Logged m;
    auto p = m.Parameter("w");
    EXPECT_EQ(p->ParameterTarget(), nullptr);
    m.z->Rename("w");  // reactivation before, inactivation after: they cancel out
    EXPECT_EQ(p->ParameterTarget(), m.z);
    EXPECT_EQ(m.log.Count(), 0);
}

TEST(LoggingReferenceParameterTest, ReactivationTexts) {
    Logged m;
    auto p = std::static_pointer_cast<LoggingReferenceParameter>(m.Parameter("x"));
    LoggingReferenceParameter::ParameterReactivateAction re(p);
    LoggingReferenceParameter::ParameterInactivateAction in(p);
    EXPECT_EQ(re.ToString(), "Reactivating the reference to x...");
    EXPECT_EQ(in.ToString(), "Inactivating the reference to x...");
    ASSERT_TRUE(re.CanInclude(in));
    // Include changes re itself: a reactivation that takes in the matching inactivation has no
    // effect left, and its text becomes Nothing.
    re.Include(in);
    EXPECT_TRUE(re.IsEmpty());
    EXPECT_EQ(re.ToString(), "Nothing");
}

TEST(LoggingReferenceParameterListTest, ClearIsOneGroupThatOneUndoRestores) {
    Logged m;
    auto list = m.List({"x", "y", "z"});
    list->Clear();
    // Entries go from the last to the first, so an undo in reverse order can put x back at 0, y at
    // 1 and z at 2. The opening and closing actions make the five lines one step for Undo.
    EXPECT_EQ(LogOf(m.log), (Lines{"Clearing the list", "Removing the parameter z", "Removing the parameter y",
                                   "Removing the parameter x", "Closing"}));
    m.log.Undo();
    EXPECT_EQ(list->ToString(), "x, y, z");
    EXPECT_EQ(list->Item(2)->ParameterTarget(), m.z);
    m.log.Redo();
    EXPECT_EQ(list->Count(), 0);
}

TEST(LoggingReferenceParameterListTest, AFailedClearIsCancelledAndLaterEditsStandAlone) {
    Logged m;
    auto list = m.List({"x", "y", "z"});
    int removals = 0;
    auto sub = Events::Subscribe(static_cast<IParameterCollection&>(*list), &IParameterCollection::AddParameterRemoved,
                                 &IParameterCollection::RemoveParameterRemoved,
                                 std::function<void(IndexedParameterEventArgs&)>([&](auto&) {
                                     // The first removal passes and the second throws, so Clear
                                     // fails with the list partly emptied.
                                     if (++removals == 2) throw std::runtime_error("handler failed");
                                 }));
    EXPECT_THROW(list->Clear(), std::runtime_error);
    sub.Reset();
    EXPECT_EQ(list->ToString(), "x, y, z");  // the cancelled group is undone
    // The log was cleared after the setup and the cancelled group leaves no step behind. The Undo
    // below therefore takes back the adding of w and nothing else.
    EXPECT_FALSE(m.log.CanUndo());
    list->Add(Path("w"));
    m.log.Undo();
    EXPECT_EQ(list->ToString(), "x, y, z");
}

TEST(LoggingReferenceParameterListTest, MovesAndEntryChangesUndo) {
    Logged m;
    auto list = m.List({"x", "z"});
    list->Move(0, 1);
    list->SetParameterEntry(m.t);
    // After the move the order is z, x. The new entry t makes the same name x resolve to another
    // item, tx.
    EXPECT_EQ(list->Item(1)->ParameterTarget(), m.tx);
    m.log.Undo();
    EXPECT_EQ(list->ParameterEntry(), m.s);
    // The first undo takes back the entry but not the move, so x is still at index 1 and resolves
    // under s again.
    EXPECT_EQ(list->Item(1)->ParameterTarget(), m.x);
    m.log.Undo();
    EXPECT_EQ(list->ToString(), "x, z");
    m.log.Redo();
    m.log.Redo();
    EXPECT_EQ(list->ToString(), "z, x");
    EXPECT_EQ(list->Item(1)->ParameterTarget(), m.tx);
    // Replaying adds no actions: the move and the entry change are still the two in the log.
    EXPECT_EQ(m.log.Count(), 2);
}

}  // namespace
}  // namespace Tarnwell::Names::Parameters::Testing
