/*
 * Pins down how axis models, lists of them and the prototypes that mirror both behave when edited,
 * logged, undone and synchronized. Every setter or list operation is checked from two sides: the
 * state and events it leaves, and the entries it adds to a real ActionLogger. The prototype tests
 * attach a copy to a live axis or list, which it follows until it is edited itself; the edits then
 * stay in the prototype until Synchronize writes them back or ResetUnmodified drops them. Set-up
 * in the prototype fixtures runs with logging suspended, so that counts and undo steps cover just
 * what a test does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "diagram-nodes/charts/AxisModelBase.h"
#include "diagram-nodes/charts/AxisModelListBase.h"
#include "diagram-nodes/charts/AxisProtoModel.h"
#include "diagram-nodes/charts/AxisProtoModelList.h"
#include "platform/InvalidOperationException.h"
#include "model/actions/ActionLogger.h"
#include "model/actions/ActionScopes.h"

namespace Tarnwell::Diagrams::Charts::Plots {
namespace {

using Actions::ActionLogger;
// Taken from the model's own default, so that a test can pass a setter the value the field already
// holds.
const double NaN = AxisModelBase::DefaultMinValue;

class LoggedAxis : public AxisModelBase {
public:
    using AxisModelBase::AxisModelBase;
};

class LoggedAxisBuilder : public AxisModelBuilder {
public:
    // The logger is borrowed: it has to outlive the builder and the axes made by it.
    explicit LoggedAxisBuilder(Actions::IActionLogger* logger) : logger_(logger) {}
    // Each axis gets the builder's logger, so changes to axes made for a list land in the same
    // history as the list's own actions.
    AxisModelPtr CreateAxisModel() override { return std::make_shared<LoggedAxis>(logger_); }

private:
    Actions::IActionLogger* logger_;
};

class LoggedAxisList : public AxisModelListBase {
public:
    // List and builder share one logger. Null is a valid argument and gives a list that works
    // without logging.
    explicit LoggedAxisList(Actions::IActionLogger* logger)
        : AxisModelListBase(logger, std::make_shared<LoggedAxisBuilder>(logger)) {}
};

// Entries run from oldest to newest and include the opening and closing entries of groups. Undone
// actions are still listed, because Undo leaves Count as it was.
std::vector<std::string> Texts(const ActionLogger& log) {
    std::vector<std::string> texts;
    for (int i = 0; i < log.Count(); ++i) texts.push_back(log.At(i)->ToString());
    return texts;
}

// Names the items of a list by their minimum, which the tests set to 0, 1, 2, ...
std::string Order(const AxisModelList& list) {
    std::string order;
    // Minimum 0 gives A and 3 gives D. The minimum has to be set first: converting the NaN default
    // to int is undefined.
    for (const AxisModelPtr& item : list.Items()) order += static_cast<char>('A' + static_cast<int>(item->MinValue()));
    return order;
}

TEST(AxisModelBaseTest, StartsWithTheDefaults) {
    auto axis = std::make_shared<LoggedAxis>();
    EXPECT_TRUE(axis->AutoScale());
    // NaN is unequal to itself, so the defaults can be tested only with isnan, not with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(axis->MinValue()));
    EXPECT_TRUE(std::isnan(axis->MaxValue()));
    EXPECT_TRUE(AxisModelBase::DefaultAutoScale);
    EXPECT_TRUE(std::isnan(AxisModelBase::DefaultMaxValue));
}

TEST(AxisModelBaseTest, OneSetterCallLeavesOneMergedActionThatUndoesWithoutLogging) {
    ActionLogger log;
    auto axis = std::make_shared<LoggedAxis>(&log);
    int changing = 0, changed = 0;
    axis->MaxValueChanging() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changing; });
    axis->MaxValueChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changed; });

    axis->SetMaxValue(10);
    ASSERT_EQ(log.Count(), 1);
    const auto* action = dynamic_cast<const AxisModelBase::MaxValueChange*>(log.At(0).get());
    ASSERT_TRUE(action);
    // A single action carries both the old and the new value, which is what lets it run in both
    // directions.
    EXPECT_TRUE(action->HasOld() && action->HasNew());
    EXPECT_TRUE(std::isnan(action->OldValue()));
    EXPECT_EQ(action->NewValue(), 10);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);

    log.Undo();
    EXPECT_TRUE(std::isnan(axis->MaxValue()));
    EXPECT_EQ(changed, 2);  // undo goes through the setter
    // The count stays 1 after both Undo and Redo: the action is kept for replay, and replaying it
    // adds no second entry.
    EXPECT_EQ(log.Count(), 1);
    log.Redo();
    EXPECT_EQ(axis->MaxValue(), 10);
    EXPECT_EQ(log.Count(), 1);
}

TEST(AxisModelBaseTest, NaNOverNaNIsAChangeAndAnEqualValueIsNone) {
    ActionLogger log;
    auto axis = std::make_shared<LoggedAxis>(&log);
    int changed = 0;
    axis->MinValueChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changed; });
    axis->AutoScaleChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changed; });

    // True is already the default, so the setter stops before it raises or logs anything.
    axis->SetAutoScale(true);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(log.Count(), 0);

    // The minimum is NaN already, but NaN never compares equal to NaN, so the setter sees a
    // change, raises the event and logs an action that does not count as empty.
    axis->SetMinValue(NaN);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_FALSE(log.At(0)->IsEmpty());
}

TEST(AxisModelBaseTest, SuccessiveChangesStaySeparateActions) {
    ActionLogger log;
    auto axis = std::make_shared<LoggedAxis>(&log);
    axis->SetAutoScale(false);
    axis->SetAutoScale(true);
    axis->SetMinValue(1);
    // The first two changes cancel out, true to false to true, yet they are neither merged nor
    // dropped.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"AutoScaleChange", "AutoScaleChange", "MinValueChange"}));
    // The first undo takes back the minimum and the second the return to true, which leaves the
    // false of the first call.
    log.Undo();
    log.Undo();
    EXPECT_FALSE(axis->AutoScale());
    EXPECT_TRUE(std::isnan(axis->MinValue()));
}

TEST(AxisModelBaseTest, ImportCopiesTheSettingsInOneGroup) {
    ActionLogger log;
    // The source has no logger, so preparing it adds nothing to the log under test.
    auto source = std::make_shared<LoggedAxis>();
    source->SetAutoScale(false);
    source->SetMinValue(0);
    source->SetMaxValue(100);
    auto axis = std::make_shared<LoggedAxis>(&log);
    axis->Import(*source);
    EXPECT_FALSE(axis->AutoScale());
    EXPECT_EQ(axis->MinValue(), 0);
    EXPECT_EQ(axis->MaxValue(), 100);
    // Three changes between an opening and a closing entry make five entries, which a single Undo
    // reverts together.
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"Importing", "AutoScaleChange", "MinValueChange",
                                                    "MaxValueChange", "Closing"}));
    log.Undo();  // one step
    EXPECT_TRUE(axis->AutoScale());
    EXPECT_TRUE(std::isnan(axis->MinValue()));
    EXPECT_TRUE(std::isnan(axis->MaxValue()));
    EXPECT_FALSE(log.CanUndo());
}

TEST(AxisModelBaseTest, NothingIsLoggedWhileTheLoggerIsNotInteractive) {
    ActionLogger log;
    auto axis = std::make_shared<LoggedAxis>(&log);
    log.SuspendLogging();
    axis->SetMaxValue(3);
    // Importing a fresh axis puts NaN back over the 3. The NaN checked below therefore shows that
    // setters and Import still take effect while logging is suspended.
    axis->Import(*std::make_shared<LoggedAxis>());
    log.ResumeLogging();
    EXPECT_EQ(log.Count(), 0);
    EXPECT_TRUE(std::isnan(axis->MaxValue()));
}

// Records list events as short strings so that a test can compare a whole sequence at once: "+A0"
// is A added at 0, "-C2" is C removed from 2, and ">C20" is C moved from 2 to 0.
struct ListFixture : testing::Test {
    // Declared before the list, and so destroyed after it, because the list's builder keeps a
    // plain pointer to the log.
    ActionLogger log;
    std::shared_ptr<LoggedAxisList> list = std::make_shared<LoggedAxisList>(&log);
    std::vector<std::string> events;

    void SetUp() override {
        list->ItemAdded() += IndexedAxisModelEventHandler(
            [this](IndexedAxisModelEventArgs& e) { events.push_back("+" + Name(e) + std::to_string(e.Index)); });
        list->ItemRemoved() += IndexedAxisModelEventHandler(
            [this](IndexedAxisModelEventArgs& e) { events.push_back("-" + Name(e) + std::to_string(e.Index)); });
        list->ItemMoved() += IndexedAxisModelMoveHandler([this](IndexedAxisModelMoveArgs& e) {
            // The two indexes are written without a separator, which stays readable only while
            // both have one digit.
            events.push_back(">" + Name(e) + std::to_string(e.OldIndex) + std::to_string(e.NewIndex));
        });
    }
    static std::string Name(const AxisModelEventArgs& e) {
        return std::string(1, static_cast<char>('A' + static_cast<int>(e.Model->MinValue())));
    }
    // Adds items A, B, C without logging.
    void Fill(AxisModelListBase& target, int n = 3) {
        // The axes have no logger, so setting their minimum is not recorded. Whether Add is
        // recorded depends on the target's logger, which is why tests that need an empty history
        // suspend it around this call.
        for (int i = 0; i < n; ++i) {
            auto axis = std::make_shared<LoggedAxis>();
            // Set before Add, since the ItemAdded handler already names the item by its minimum.
            axis->SetMinValue(i);
            target.Add(axis);
        }
    }
};

TEST_F(ListFixture, MovesShiftTheItemsBetweenAndUndoBack) {
    log.SuspendLogging();
    Fill(*list);
    log.ResumeLogging();
    events.clear();
    struct Row {
        int from, to;
        const char* order;
    };
    // The second index is the item's place in the finished list: moving 0 to 2 takes A out of ABC
    // and leaves BCA, not BAC.
    for (const Row& row : {Row{2, 0, "CAB"}, Row{0, 2, "BCA"}, Row{1, 1, "ABC"}}) {
        SCOPED_TRACE(row.order);
        list->Move(row.from, row.to);
        EXPECT_EQ(Order(*list), row.order);
        // Undo performs the opposite move and raises its event too, so each row yields a pair such
        // as ">C20" and ">C02".
        log.Undo();
        EXPECT_EQ(Order(*list), "ABC");
    }
    // Equal indexes still log and raise.
    EXPECT_EQ(events, (std::vector<std::string>{">C20", ">C02", ">A02", ">A20", ">B11", ">B11"}));
    // Index 3 equals the count and is no valid target for a move. The failed call leaves the order
    // untouched.
    EXPECT_THROW(list->Move(0, 3), std::out_of_range);
    EXPECT_EQ(Order(*list), "ABC");
}

TEST_F(ListFixture, ClearRemovesFromTheLastInOneGroup) {
    Fill(*list);
    events.clear();
    const int before = log.Count();
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    // Going from the last item down keeps the remaining indexes valid, and undoing in reverse
    // order puts A, B and C back at 0, 1 and 2.
    EXPECT_EQ(events, (std::vector<std::string>{"-C2", "-B1", "-A0"}));
    std::vector<std::string> texts = Texts(log);
    // Drops the entries that were there before Clear, such as those left by Fill.
    texts.erase(texts.begin(), texts.begin() + before);
    EXPECT_EQ(texts, (std::vector<std::string>{"Clearing", "RemoveAction", "RemoveAction", "RemoveAction", "Closing"}));
    log.Undo();
    EXPECT_EQ(Order(*list), "ABC");
    // The five are the opening entry, three removals and the closing entry.
    EXPECT_EQ(log.Count(), before + 5);  // replaying logs nothing
    log.Redo();
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(ListFixture, InsertAndRemoveAreUndoneAndRedone) {
    Fill(*list);
    auto d = std::make_shared<LoggedAxis>();
    d->SetMinValue(3);
    list->Insert(1, d);
    EXPECT_EQ(Order(*list), "ADBC");
    list->RemoveAt(0);
    EXPECT_EQ(Order(*list), "DBC");
    log.Undo();
    EXPECT_EQ(Order(*list), "ADBC");
    log.Undo();
    EXPECT_EQ(Order(*list), "ABC");
    log.Redo();
    log.Redo();
    EXPECT_EQ(Order(*list), "DBC");
    // Redo puts the very same object back rather than a copy, so pointers held by callers stay
    // valid.
    EXPECT_EQ(list->Item(0), d);
}

TEST_F(ListFixture, ImportAppendsCopiesInOneGroup) {
    Fill(*list, 1);
    auto source = std::make_shared<LoggedAxisList>(nullptr);
    Fill(*source, 3);
    source->Item(2)->SetAutoScale(false);
    const int before = log.Count();
    list->Import(*source);
    // The list's own A stays in front and the copies of A, B and C follow it.
    EXPECT_EQ(Order(*list), "AABC");
    EXPECT_FALSE(list->Item(3)->AutoScale());
    // Import makes new axes, so later edits to the source items do not reach this list.
    EXPECT_NE(list->Item(1), source->Item(0));
    // The count taken before the import is also the index of the first entry the import logged.
    EXPECT_EQ(log.At(before)->ToString(), "Importing");
    EXPECT_EQ(log.At(log.Count() - 1)->ToString(), "Closing");
    log.Undo();
    EXPECT_EQ(Order(*list), "A");
}

TEST(AxisModelListBaseTest, WithNoLoggerEveryOperationWorksAndNothingIsLogged) {
    auto list = std::make_shared<LoggedAxisList>(nullptr);
    for (int i = 0; i < 3; ++i) list->Add(list->Builder().CreateAxisModel());
    list->Item(0)->SetMinValue(5);
    list->Move(0, 2);
    EXPECT_EQ(list->Item(2)->MinValue(), 5);
    EXPECT_EQ(list->IndexOf(list->Item(1).get()), 1);
    EXPECT_EQ(list->IndexOf(nullptr), -1);
    // The list is both source and target here. Only the three items present at the start are
    // copied, so the import ends at six instead of chasing its own additions.
    list->Import(*list);
    EXPECT_EQ(list->Count(), 6);
    list->RemoveAt(5);
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_THROW(list->RemoveAt(0), std::out_of_range);
}


// The handler owns a share of the counter. In the fixtures the counter member is destroyed before
// the prototype, and an event raised that late would still find it alive.
void CountEvents(Events::Multicast<Events::EventArgs>& event, std::shared_ptr<int> counter) {
    event += Events::Handler<Events::EventArgs>([counter](Events::EventArgs&) { ++*counter; });
}

// With no axis to differ from, an edit takes effect but neither sets the modified state nor raises
// its event.
TEST(AxisProtoModelTest, ADetachedPrototypeIsNeverModified) {
    AxisProtoModel proto;
    auto changes = std::make_shared<int>(0);
    CountEvents(proto.ModifiedChanged(), changes);
    proto.SetAutoScale(false);
    proto.SetMaxValue(5);
    EXPECT_FALSE(proto.IsModified());
    EXPECT_EQ(*changes, 0);
    EXPECT_EQ(proto.MaxValue(), 5);
    proto.Synchronize();  // nothing to write into
    proto.ResetUnmodified();
    EXPECT_EQ(proto.MaxValue(), 5);
}

// Starts each test with a prototype attached to an axis holding false, 0 and 10, and with an empty
// log.
struct AxisProtoFixture : testing::Test {
    ActionLogger log;
    std::shared_ptr<LoggedAxis> axis = std::make_shared<LoggedAxis>(&log);
    AxisProtoModel proto;
    std::shared_ptr<int> modifiedChanges = std::make_shared<int>(0);

    void SetUp() override {
        log.SuspendLogging();
        axis->SetAutoScale(false);
        axis->SetMinValue(0);
        axis->SetMaxValue(10);
        log.ResumeLogging();
        // Subscribed before attaching, so an event raised by the attaching itself would show up in
        // the counts.
        CountEvents(proto.ModifiedChanged(), modifiedChanges);
        proto.SetSyncAxisModel(axis);
    }
};

TEST_F(AxisProtoFixture, AttachingCopiesAndAnEditMakesItModifiedUntilReset) {
    EXPECT_FALSE(proto.AutoScale());
    EXPECT_EQ(proto.MinValue(), 0);
    EXPECT_EQ(proto.MaxValue(), 10);
    EXPECT_FALSE(proto.IsModified());

    axis->SetMinValue(-1);  // followed while unmodified
    EXPECT_EQ(proto.MinValue(), -1);
    EXPECT_FALSE(proto.IsModified());

    proto.SetMaxValue(20);
    EXPECT_TRUE(proto.IsModified());
    EXPECT_EQ(*modifiedChanges, 1);
    // The event marks a switch of the modified state, not each edit, so a second edit raises
    // nothing.
    proto.SetMinValue(3);
    EXPECT_EQ(*modifiedChanges, 1);

    proto.ResetUnmodified();
    EXPECT_EQ(proto.MaxValue(), 10);
    // The reset reads the axis as it is now: -1 from the followed change, not the 0 it held when
    // attached.
    EXPECT_EQ(proto.MinValue(), -1);
    EXPECT_FALSE(proto.IsModified());
    EXPECT_EQ(*modifiedChanges, 2);
}

TEST_F(AxisProtoFixture, ChangesOfTheAxisAreRefusedWhileModified) {
    proto.SetAutoScale(true);
    // The refusal surfaces as an exception from the axis's own setter, so whoever edits an axis
    // with a modified prototype attached has to expect it.
    EXPECT_THROW(axis->SetMaxValue(99), InvalidOperationException);
    EXPECT_TRUE(proto.AutoScale());
}

TEST_F(AxisProtoFixture, SynchronizeWritesThroughTheAxisLoggerAndFollowsAgain) {
    proto.SetMaxValue(20);
    proto.SetAutoScale(true);
    const int before = log.Count();
    proto.Synchronize();
    EXPECT_TRUE(axis->AutoScale());
    EXPECT_EQ(axis->MaxValue(), 20);
    EXPECT_FALSE(proto.IsModified());
    // One event for the first edit and one for the return to unmodified; the edit in between
    // raises none.
    EXPECT_EQ(*modifiedChanges, 2);
    // The unchanged minimum is not written.
    EXPECT_EQ(log.Count() - before, 2);
    axis->SetMinValue(7);
    EXPECT_EQ(proto.MinValue(), 7);
    EXPECT_FALSE(proto.IsModified());
}

TEST_F(AxisProtoFixture, DetachingResetsToTheDefaultsWithoutModifying) {
    proto.SetMaxValue(20);
    // Detaching drops the pending 20 along with the values copied from the axis.
    proto.SetSyncAxisModel(nullptr);
    EXPECT_TRUE(proto.AutoScale());
    EXPECT_TRUE(std::isnan(proto.MinValue()));
    EXPECT_TRUE(std::isnan(proto.MaxValue()));
    EXPECT_FALSE(proto.IsModified());
    axis->SetMaxValue(1);  // no longer followed
    EXPECT_TRUE(std::isnan(proto.MaxValue()));
}

struct AxisProtoListFixture : ListFixture {
    std::shared_ptr<AxisProtoModelList> proto = std::make_shared<AxisProtoModelList>();
    std::shared_ptr<int> modifiedChanges = std::make_shared<int>(0);

    void SetUp() override {
        // The base has to run first to subscribe the recording handlers; the events that Fill then
        // causes are cleared below.
        ListFixture::SetUp();
        log.SuspendLogging();
        Fill(*list);
        log.ResumeLogging();
        events.clear();
        CountEvents(proto->ModifiedChanged(), modifiedChanges);
        proto->SetSyncAxisModels(list);
    }
    // The argument is a Count taken earlier from the same log, so it can't exceed the number of
    // entries.
    std::vector<std::string> LoggedSince(int before) const {
        std::vector<std::string> texts = Texts(log);
        texts.erase(texts.begin(), texts.begin() + before);
        return texts;
    }
};

TEST_F(AxisProtoListFixture, AttachingMirrorsTheListAndFollowsItWhileUnmodified) {
    EXPECT_EQ(Order(*proto), "ABC");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(proto->ProtoItem(i).SyncAxisModel(), list->Item(i));
    EXPECT_FALSE(proto->IsModified());

    list->Move(2, 0);
    EXPECT_EQ(Order(*proto), "CAB");
    // The order is CAB by now, so index 1 is A.
    list->RemoveAt(1);
    EXPECT_EQ(Order(*proto), "CB");
    EXPECT_FALSE(proto->IsModified());
    EXPECT_EQ(*modifiedChanges, 0);

    proto->ProtoItem(0).SetMaxValue(4);  // an item's edit modifies the list
    EXPECT_TRUE(proto->IsModified());
    EXPECT_EQ(*modifiedChanges, 1);
    // One edited item is enough to block changes to the whole list, just as an edited prototype
    // blocks its axis.
    EXPECT_THROW(list->RemoveAt(0), InvalidOperationException);
}

TEST_F(AxisProtoListFixture, SynchronizeRemovesAddsAndWritesAsOneUndoStep) {
    // Leaves B and C attached to their axes, while the added D has no axis until Synchronize
    // creates one.
    proto->RemoveAt(0);
    auto added = std::make_shared<AxisProtoModel>();
    added->SetMinValue(3);
    proto->Add(added);
    EXPECT_TRUE(proto->IsModified());
    EXPECT_EQ(Order(*proto), "BCD");

    const AxisModelPtr b = list->Item(1), c = list->Item(2);
    const int before = log.Count();
    // Puts everything Synchronize logs between one opening and one closing entry. Complete has to
    // come before the Undo below, which then takes it all back in one step.
    Actions::ActionBracket step(&log, "Changing the graph...");
    proto->Synchronize();
    step.Complete();
    EXPECT_EQ(Order(*list), "BCD");
    EXPECT_EQ(list->Item(0), b);
    EXPECT_EQ(list->Item(1), c);
    EXPECT_EQ(proto->ProtoItem(2).SyncAxisModel(), list->Item(2));
    EXPECT_FALSE(proto->IsModified());
    // The new axis's maximum is NaN over NaN, which counts as a change.
    EXPECT_EQ(LoggedSince(before), (std::vector<std::string>{"Changing the graph...", "RemoveAction", "MinValueChange",
                                                             "MaxValueChange", "AddAction", "Closing"}));
    log.Undo();
    EXPECT_EQ(Order(*list), "ABC");
    EXPECT_EQ(Order(*proto), "ABC");  // followed the undo
}

TEST_F(AxisProtoListFixture, AReorderedPrototypeReordersTheList) {
    const AxisModelPtr a = list->Item(0), b = list->Item(1), c = list->Item(2);
    // The first move turns ABC into BCA and the second turns that into CBA.
    proto->Move(0, 2);
    proto->Move(0, 1);
    EXPECT_EQ(Order(*proto), "CBA");
    proto->Synchronize();
    EXPECT_EQ(Order(*list), "CBA");
    // The same axis objects are reordered, not replaced, so references to them survive.
    EXPECT_EQ(list->Item(0), c);
    EXPECT_EQ(list->Item(1), b);
    EXPECT_EQ(list->Item(2), a);
    EXPECT_FALSE(proto->IsModified());
}

TEST_F(AxisProtoListFixture, ResetUnmodifiedReadsTheListAgain) {
    proto->RemoveAt(1);
    proto->ProtoItem(0).SetAutoScale(false);
    proto->ResetUnmodified();
    EXPECT_EQ(Order(*proto), "ABC");
    EXPECT_TRUE(proto->ProtoItem(0).AutoScale());
    EXPECT_FALSE(proto->IsModified());
    // Two edits and a reset give two events: one on becoming modified, one on returning.
    EXPECT_EQ(*modifiedChanges, 2);
    EXPECT_EQ(Order(*list), "ABC");
}

TEST_F(AxisProtoListFixture, DetachingEmptiesWithoutModifying) {
    // Held here so that the item can still be examined after the list has let go of it.
    const AxisModelPtr first = proto->Item(0);
    proto->SetSyncAxisModels(nullptr);
    EXPECT_EQ(proto->Count(), 0);
    EXPECT_FALSE(proto->IsModified());
    EXPECT_EQ(*modifiedChanges, 0);
    // A removed item lets go of its axis and holds the defaults again.
    EXPECT_EQ(std::static_pointer_cast<AxisProtoModel>(first)->SyncAxisModel(), nullptr);
    EXPECT_TRUE(std::isnan(first->MinValue()));
    list->RemoveAt(0);  // no longer followed
    EXPECT_EQ(proto->Count(), 0);
    EXPECT_THROW(proto->Add(std::make_shared<LoggedAxis>()), InvalidOperationException);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Charts::Plots
