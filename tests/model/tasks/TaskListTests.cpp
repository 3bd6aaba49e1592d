// The task list, its storage and the channel that batches its notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tasks/TaskCheck.h"
#include "model/tasks/TaskServer.h"

namespace Tarnwell::Tasks {
namespace {

using Log = std::vector<std::string>;

// Joins the task texts with commas, so a whole batch or list can be compared as one string such as
// "a,b,c". Every pointer, and the text behind it, must be non-null, because both are dereferenced
// unchecked.
std::string Names(const std::vector<ITask*>& tasks) {
    std::string s;
    for (ITask* t : tasks) {
        if (!s.empty()) s += ',';
        s += t->Text()->ToString();
    }
    return s;
}

// Records what a channel delivers.
struct ChannelLog {
    Log log;
    // The handlers capture this and are never detached here, so the log must stay at the same
    // address for as long as the channel can raise events. The tests declare it after the list
    // whose channel it watches.
    explicit ChannelLog(TaskChannel& c) {
        auto one = [this](const char* what) {
            // The text is read at delivery, not when the change happened. A task renamed to p1 and
            // then p2 during a suspension is therefore logged as p2.
            return Events::Handler<TaskEventArgs>([this, what](TaskEventArgs& e) { log.push_back(std::string(what) + e.Task->Text()->ToString()); });
        };
        auto many = [this](const char* what) {
            return Events::Handler<TaskRangeEventArgs>([this, what](TaskRangeEventArgs& e) { log.push_back(std::string(what) + Names(e.Tasks)); });
        };
        c.TaskAdded += one("added ");
        c.TaskRemoved += one("removed ");
        c.TaskTextChanged += one("text ");
        c.TaskPriorityChanged += one("priority ");
        // The asterisk marks batch events, which keeps "added a" (delivered singly) distinct from
        // "added* a" (delivered on resume).
        c.TasksAdded += many("added* ");
        c.TasksRemoved += many("removed* ");
        c.TasksUpdated += many("updated* ");
        c.Resumed += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { log.push_back("resumed"); });
    }
};

// Tasks made here are of category Error, have no source and default to High priority. Tests rely
// on that default: setting High again must count as no change.
std::shared_ptr<ITask> Add(TaskList& list, const std::string& text, TaskPriority p = TaskPriority::High) {
    return list.Add(TaskCategory::Error, p, nullptr, MakeTaskText(text));
}

TEST(TaskList, KeepsTheOrderOfAdditionAndCopiesIt) {
    TaskList list;
    // The priorities are deliberately out of order, so a list that sorted by priority in either
    // direction would not yield a,b,c.
    Add(list, "a", TaskPriority::Lowest);
    Add(list, "b", TaskPriority::Highest);
    Add(list, "c", TaskPriority::Normal);
    std::vector<ITask*> seen(list.begin(), list.end());
    EXPECT_EQ(Names(seen), "a,b,c");
    // Three tasks copied from index 1 fill slots 1 to 3 of 4 and leave slot 0 null. Starting at
    // index 2 would need slots 2 to 4, one past the end, so that call must throw.
    std::vector<ITask*> copy(4, nullptr);
    list.CopyTo(copy, 1);
    EXPECT_EQ(copy[0], nullptr);
    EXPECT_EQ(Names({copy[1], copy[2], copy[3]}), "a,b,c");
    EXPECT_THROW(list.CopyTo(copy, 2), std::out_of_range);
}

TEST(TaskList, ShowsTextThenSource) {
    auto source = MakeTaskText("S");
    Task withSource(TaskCategory::Error, TaskPriority::High, source, MakeTaskText("T"));
    Task withoutSource(TaskCategory::Error, TaskPriority::High, nullptr, MakeTaskText("T"));
    Task empty(TaskCategory::Error, TaskPriority::High, nullptr, nullptr);
    EXPECT_EQ(withSource.ToString(), "T (S)");
    EXPECT_EQ(withoutSource.ToString(), "T ()");
    EXPECT_EQ(empty.ToString(), " ()");
}

TEST(TaskList, ChangesNotifyTheTaskThenTheListOnlyWhenTheValueDiffers) {
    TaskList list;
    Log log;
    list.TaskTextChanged += Events::Handler<TaskEventArgs>([&](TaskEventArgs&) { log.push_back("list text"); });
    list.TaskPriorityChanged += Events::Handler<TaskEventArgs>([&](TaskEventArgs&) { log.push_back("list priority"); });
    auto task = Add(list, "x");
    auto& t = dynamic_cast<Task&>(*task);
    t.TextChanged += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { log.push_back("task text"); });
    // Setting the text compares object identity, so the test keeps the very pointer the task
    // already holds. Passing it back must raise nothing.
    const TaskObjectPtr same = t.Text();
    t.SetText(same);
    t.SetPriority(TaskPriority::High);
    EXPECT_TRUE(log.empty());
    t.SetText(MakeTaskText("x"));  // an equal text, but another object
    t.SetPriority(TaskPriority::Low);
    EXPECT_EQ(log, (Log{"task text", "list text", "list priority"}));
    // The shared pointer in task keeps the object alive after the removal, so the reference t
    // stays valid for the next change.
    list.Remove(task.get());
    t.SetText(MakeTaskText("y"));
    EXPECT_EQ(log.size(), 4u);  // only the task's own event after its removal
}

TEST(TaskList, OrdersByCategoryPriorityThenSourceAndText) {
    // A null string becomes a null source or text object rather than an empty one, which lets the
    // table cover absent values.
    auto t = [](TaskCategory c, TaskPriority p, const char* source, const char* text) {
        return std::make_unique<Task>(c, p, source ? MakeTaskText(source) : nullptr, text ? MakeTaskText(text) : nullptr);
    };
    using C = TaskCategory;
    using P = TaskPriority;
    struct Case {
        std::unique_ptr<Task> a, b;
        int expected;
    };
    // In the first row category alone must decide, since priority, source and text would all order
    // the pair the other way. In the third row source b outranks source a although the texts a and
    // z point the opposite way.
    Case cases[] = {
        {t(C::Error, P::Lowest, "z", "z"), t(C::Warning, P::Highest, "a", "a"), -1},
        {t(C::Warning, P::High, "a", "a"), t(C::Warning, P::Normal, "a", "a"), -1},
        {t(C::Error, P::High, "b", "a"), t(C::Error, P::High, "a", "z"), 1},
        {t(C::Error, P::High, "a", "a"), t(C::Error, P::High, "a", "b"), -1},
        {t(C::Error, P::High, "a", "a"), t(C::Error, P::High, "a", "a"), 0},
        // An absent source or text sorts first instead of failing.
        {t(C::Error, P::High, nullptr, "z"), t(C::Error, P::High, "a", "a"), -1},
        {t(C::Error, P::High, "a", "a"), t(C::Error, P::High, "a", nullptr), 1},
        {t(C::Error, P::High, nullptr, nullptr), t(C::Error, P::High, nullptr, nullptr), 0},
    };
    // Each pair is compared both ways, so the order must be antisymmetric, and the results must be
    // exactly -1, 0 or 1, not merely the right sign.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->CompareTo(c.b.get()), c.expected) << c.a->ToString() << " / " << c.b->ToString();
        EXPECT_EQ(c.b->CompareTo(c.a.get()), -c.expected);
    }
    EXPECT_EQ(cases[0].a->CompareTo(nullptr), 1);
}

TEST(TaskList, RemovingATaskItDoesNotHoldChangesNothing) {
    // Three kinds of stranger are tried on the first list: a task owned by another list, a task in
    // no list, and null.
    TaskList mine, other;
    auto foreign = Add(other, "f");
    Task loose(TaskCategory::Error, TaskPriority::High, nullptr, MakeTaskText("l"));
    int removed = 0, otherChanged = 0;
    mine.TaskRemoved += Events::Handler<TaskEventArgs>([&](TaskEventArgs&) { ++removed; });
    other.TaskTextChanged += Events::Handler<TaskEventArgs>([&](TaskEventArgs&) { ++otherChanged; });
    mine.Remove(foreign.get());
    mine.Remove(&loose);
    mine.Remove(nullptr);
    EXPECT_EQ(removed, 0);
    foreign->SetText(MakeTaskText("g"));  // still reports to its own list
    EXPECT_EQ(otherChanged, 1);
    EXPECT_EQ(other.Count(), 1);
}

TEST(TaskList, ASlotListLinksATaskOnceAndEmptiesCleanly) {
    TaskServer server;  // rank 2: slot 1 is free for these lists
    // The task must belong to the list the slot lists are built on. The cast gives access to the
    // type that slot lists link.
    auto task = std::dynamic_pointer_cast<TaskList::SubTask>(Add(server.List(), "a"));
    TaskList::SubTaskList slot(server.List(), 1), other(server.List(), 1);
    EXPECT_TRUE(slot.Add(*task));
    EXPECT_FALSE(slot.Add(*task));
    EXPECT_TRUE(slot.Contains(task.get()));
    EXPECT_FALSE(slot.Contains(nullptr));
    EXPECT_EQ(slot.First(), task.get());
    EXPECT_EQ(slot.Last(), task.get());
    // Adding the task again to the list that holds it just returns false, but a second list on the
    // same slot throws while the first still holds it.
    EXPECT_THROW(other.Add(*task), TaskConsistencyException);  // one list per slot
    EXPECT_TRUE(slot.Remove(*task));
    EXPECT_FALSE(slot.Remove(*task));
    // The removed task was both first and last, so both ends have to be cleared.
    EXPECT_EQ(slot.First(), nullptr);
    EXPECT_EQ(slot.Last(), nullptr);
    EXPECT_EQ(slot.Count(), 0);
}

TEST(TaskList, AChangeUnderAWalkFailsItsNextStep) {
    TaskList list;
    Add(list, "a");
    Add(list, "b");
    auto it = list.begin();
    // The iterator stands on a, whose successor b is untouched, yet the step must still throw: any
    // addition invalidates a walk, not only one near its position.
    Add(list, "c");
    EXPECT_THROW(++it, TaskConsistencyException);
}

TEST(ChanneledTaskList, ForwardsAtOnceWhileNotSuspended) {
    TaskServer server;
    auto& list = server.List();
    ChannelLog channel(list.Channel());
    auto a = Add(list, "a");
    a->SetText(MakeTaskText("a2"));
    list.Remove(a.get());
    EXPECT_EQ(channel.log, (Log{"added a", "text a2", "removed a2"}));
    EXPECT_EQ(list.Rank(), 2);
}

// Each case runs a script while the channel is suspended and expects the batches on resume.
TEST(ChanneledTaskList, BatchesWhatHappenedWhileSuspended) {
    struct Case {
        const char* name;
        // The script receives the list and the four tasks p, q, r and s that were in it before the
        // suspension.
        std::function<void(TaskList&, std::vector<std::shared_ptr<ITask>>&)> script;
        Log expected;
    };
    auto text = [](ITask& t, const char* s) { t.SetText(MakeTaskText(s)); };
    const Case cases[] = {
        {"added and removed is never reported",
         [](TaskList& l, auto&) { auto t = Add(l, "n"); l.Remove(t.get()); }, {"resumed"}},
        {"changed several times is one update",
         [&](TaskList&, auto& old) { text(*old[0], "p1"); old[0]->SetPriority(TaskPriority::Low); text(*old[0], "p2"); },
         {"resumed", "updated* p2"}},
        {"changed then removed is only removed",
         [&](TaskList& l, auto& old) { text(*old[0], "p1"); l.Remove(old[0].get()); }, {"resumed", "removed* p1"}},
        {"added then changed is only added",
         [&](TaskList& l, auto&) { auto t = Add(l, "n"); text(*t, "n2"); }, {"resumed", "added* n2"}},
        {"batches come removed, updated, added, each in its order",
         [&](TaskList& l, auto& old) {
             // The steps are interleaved on purpose. Updates are expected as q1,p1, the order of
             // the changes, although p stands before q in the list.
             Add(l, "n1");
             text(*old[1], "q1");
             l.Remove(old[2].get());
             Add(l, "n2");
             text(*old[0], "p1");
             l.Remove(old[3].get());
         },
         {"resumed", "removed* r,s", "updated* q1,p1", "added* n1,n2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskServer server;
        auto& list = server.List();
        // These are added before the log is attached and before the suspension, so they appear in
        // no expected batch. The vector also keeps removed tasks alive for the script.
        std::vector<std::shared_ptr<ITask>> old{Add(list, "p"), Add(list, "q"), Add(list, "r"), Add(list, "s")};
        ChannelLog channel(list.Channel());
        list.Channel().Suspend();
        c.script(list, old);
        EXPECT_TRUE(channel.log.empty());
        list.Channel().Resume();
        // The resumed event has to come before the batches, even when there is no batch to
        // deliver.
        EXPECT_EQ(channel.log, c.expected);
    }
}

TEST(ChanneledTaskList, NestedSuspensionsDeliverAtTheOutermostResume) {
    TaskServer server;
    auto& list = server.List();
    ChannelLog channel(list.Channel());
    list.Channel().Suspend();
    list.Channel().Suspend();
    Add(list, "a");
    // Two suspensions are open, so this first resume leaves one and must stay silent. The second
    // closes the last and delivers.
    list.Channel().Resume();
    EXPECT_TRUE(channel.log.empty());
    list.Channel().Resume();
    EXPECT_EQ(channel.log, (Log{"resumed", "added* a"}));
    // A removed task nobody else holds lives until its batch is delivered.
    list.Channel().Suspend();
    list.Remove(*list.begin());
    list.Channel().Resume();
    // The log still holds the entries of the first round, so only its last one is checked.
    EXPECT_EQ(channel.log.back(), "removed* a");
}

}  // namespace
}  // namespace Tarnwell::Tasks
