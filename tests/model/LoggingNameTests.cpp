/*
 * Checks that renames of a LoggingNameItem and changes to a LoggingNameList are recorded in an
 * ActionLogger and can be undone and redone. The tests make a change, look at the logged entry,
 * then go back and forth and compare the state after each step. Where a change is mere
 * preparation, a LoggingSuspension keeps it out of the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestTree.h"
#include "model/actions/ActionLogger.h"
#include "model/actions/ActionScopes.h"
#include "model/names/LoggingNameItem.h"
#include "model/names/LoggingNameList.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Testing;
using namespace Tarnwell::Actions;
using ::testing::ElementsAre;

namespace {

class Item : public LoggingNameItem {
public:
    Item(IActionLogger* log, const std::string& name) : LoggingNameItem(log, Name::FromText(name)) {}
    INameSpace* NameSpace() const override { return nullptr; }
    void AddNameSpaceChanged(const EventHandler&) override {}
    void RemoveNameSpaceChanged(const EventHandler&) override {}
};

std::vector<std::string> Texts(const NameList& list) {
    std::vector<std::string> v;
    for (INamed* n : list.Items()) v.push_back(n->GetName().Text());
    return v;
}

TEST(LoggingNameItem, RenamesUndoAndRedo) {
    ActionLogger log;
    Item item(&log, "A");
    // Setting an equal name must leave no entry, or an undo step would do nothing visible.
    item.SetName(Name::FromText("A"));
    EXPECT_EQ(log.Count(), 0);
    item.SetName(Name::FromText("B"));
    EXPECT_EQ(log.Count(), 1);  // the two halves merged
    log.Undo();
    EXPECT_EQ(item.GetName().Text(), "A");
    // Undo keeps the entry in the log, since Redo needs it.
    EXPECT_EQ(log.Count(), 1);
    log.Redo();
    EXPECT_EQ(item.GetName().Text(), "B");
}

TEST(LoggingNameItem, OnlyTheSecondHalfLoggedRestoresNothingOnUndo) {
    ActionLogger log;
    Item item(&log, "A");
    {
        LoggingSuspension s(log);
        item.SetName(Name::FromText("B"));
    }
    // The old name is nullopt, so Undo has nothing to put back and the item stays B; Redo sets B
    // again.
    log.Log(std::make_shared<LoggingNameItem::NameChangeAction>(&item, &log, std::nullopt, Name::FromText("B")));
    ASSERT_EQ(log.Count(), 1);
    log.Undo();
    EXPECT_EQ(item.GetName().Text(), "B");
    log.Redo();
    EXPECT_EQ(item.GetName().Text(), "B");
}

TEST(LoggingNameList, AddRemoveMoveUndoAndRedo) {
    ActionLogger log;
    LoggingNameList list(&log);
    TestItem a("A"), b("B"), c("C"), d("D");
    {
        // The preparation goes unlogged, so the insertion below becomes entry 0.
        LoggingSuspension s(log);
        list.Add(&a);
        list.Add(&b);
        list.Add(&c);
    }
    list.Insert(0, &d);
    EXPECT_EQ(log.At(0)->ToString(), "Add new name D at index 0");
    log.Undo();
    EXPECT_THAT(Texts(list), ElementsAre("A", "B", "C"));
    log.Redo();
    EXPECT_THAT(Texts(list), ElementsAre("D", "A", "B", "C"));

    // B leaves index 2 of D,A,B,C and goes to the front, while D and A shift up by one.
    list.Move(2, 0);
    EXPECT_EQ(log.At(1)->ToString(), "Move name B from index 2 to 0");
    EXPECT_THAT(Texts(list), ElementsAre("B", "D", "A", "C"));
    log.Undo();
    EXPECT_THAT(Texts(list), ElementsAre("D", "A", "B", "C"));
    log.Redo();

    list.RemoveAt(3);
    EXPECT_EQ(log.At(2)->ToString(), "Remove name C at index 3");
    log.Undo();
    EXPECT_THAT(Texts(list), ElementsAre("B", "D", "A", "C"));
    log.Redo();
    EXPECT_THAT(Texts(list), ElementsAre("B", "D", "A"));
    EXPECT_EQ(log.Count(), 3);
    // The items are declared after the list and die before it, so they are taken out first.
    list.Clear();
}

}  // namespace
