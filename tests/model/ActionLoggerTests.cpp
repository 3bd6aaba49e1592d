/*
 * Checks an undo and redo log by what it does to the actions logged in it. Test actions write to a
 * journal when undone or redone, and a fixture records the log's change events, so tests can
 * compare the exact order of both. Bracket actions join the entries between them into one step,
 * and the tests close brackets, cancel them and leave them by exception. They also follow the save
 * mark, which is lost once its state can no longer be reached, and the limit on the number of
 * entries. The last tests cover announced operations, the recorder placed before a log, and logs
 * without a common root.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/actions/Action.h"
#include "model/actions/ActionLogger.h"
#include "model/actions/ActionOperator.h"
#include "model/actions/ActionRecorder.h"
#include "model/actions/ActionScopes.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell::Actions;
using Tarnwell::InvalidOperationException;
using ::testing::ElementsAre;

namespace {

// An action that writes into a shared journal when undone and redone.
class Step : public Action {
public:
    // The journal is held by reference and must outlive every undo and redo of the step.
    Step(std::vector<std::string>& journal, std::string name, bool append = false)
        : journal_(journal), name_(std::move(name)), append_(append) {}
    void Undo() override {
        // The base call comes first, so if it throws, the journal gets no entry.
        Action::Undo();
        journal_.push_back("undo " + name_);
    }
    void Redo() override {
        Action::Redo();
        journal_.push_back("redo " + name_);
    }
    bool IsAppend() const override { return append_; }
    std::string ToString() const override { return name_; }

private:
    std::vector<std::string>& journal_;
    std::string name_;
    bool append_;
};

struct Log : ::testing::Test {
    ActionOperator log;
    std::vector<std::string> journal;
    std::vector<std::string> events;

    void SetUp() override {
        // The handlers read the log when they are called, so each entry shows the state that a
        // listener would see at that moment, not just that something changed.
        log.AddCanUndoChanged(Tarnwell::Events::Handler<Tarnwell::Events::EventArgs>(
            [this](auto&) { events.push_back(std::string("undo ") + (log.CanUndo() ? "on" : "off")); }));
        log.AddCanRedoChanged(Tarnwell::Events::Handler<Tarnwell::Events::EventArgs>(
            [this](auto&) { events.push_back(std::string("redo ") + (log.CanRedo() ? "on" : "off")); }));
        log.AddModifiedChanged(Tarnwell::Events::Handler<Tarnwell::Events::EventArgs>(
            [this](auto&) { events.push_back(std::string("modified ") + (log.Modified() ? "on" : "off")); }));
    }
    std::shared_ptr<Step> Make(const std::string& name, bool append = false) {
        return std::make_shared<Step>(journal, name, append);
    }
    void Do(const std::string& name) { log.Log(Make(name)); }
    // Lists undone entries too, as long as they can still be redone.
    std::vector<std::string> Texts() {
        std::vector<std::string> v;
        for (int i = 0; i < log.Count(); ++i) v.push_back(log.At(i)->ToString());
        return v;
    }
};

TEST_F(Log, EventsOfLogUndoRedoAndClear) {
    EXPECT_FALSE(log.CanUndo() || log.CanRedo() || log.Modified());
    Do("a");
    EXPECT_THAT(events, ElementsAre("undo on", "modified on"));
    events.clear();
    log.Undo();
    // The side that gains a step is announced before the side that loses one, and the modified
    // state comes last.
    EXPECT_THAT(events, ElementsAre("redo on", "undo off", "modified off"));
    events.clear();
    log.Redo();
    EXPECT_THAT(events, ElementsAre("undo on", "redo off", "modified on"));
    log.Undo();
    events.clear();
    log.Clear();
    // The undo before this had already turned off undo and the modified state, so redo is the one
    // thing left to change.
    EXPECT_THAT(events, ElementsAre("redo off"));
    EXPECT_FALSE(log.Modified());
    EXPECT_THAT(journal, ElementsAre("undo a", "redo a", "undo a"));
}

TEST_F(Log, SaveMark) {
    Do("a");
    log.MarkSaved();
    EXPECT_FALSE(log.Modified());
    log.Undo();
    EXPECT_TRUE(log.Modified());
    log.Redo();
    EXPECT_FALSE(log.Modified());
    // Save, undo, log something new: the saved state can never be reached again.
    log.Undo();
    // Logging drops the redoable a, and the save mark that stood after it goes with it. Undoing b
    // then leads to the empty log, which is not the saved state.
    Do("b");
    EXPECT_TRUE(log.Modified());
    log.Undo();
    EXPECT_TRUE(log.Modified());
    log.Clear();
    EXPECT_FALSE(log.Modified());
}

TEST_F(Log, NewActionDropsRedoHistory) {
    Do("a");
    Do("b");
    log.Undo();
    log.Undo();
    Do("c");
    EXPECT_FALSE(log.CanRedo());
    EXPECT_THAT(Texts(), ElementsAre("c"));
}

TEST_F(Log, EmptyBracketKeepsRedoHistory) {
    Do("a");
    Do("b");
    log.MarkSaved();
    log.Undo();
    log.Undo();
    log.StartOperation("nothing");
    log.CompleteOperation("nothing");
    EXPECT_THAT(Texts(), ElementsAre("a", "b"));
    // An index of -1 means that no entry is done at present. Both entries are still there to redo,
    // because the bracket was closed empty and left nothing behind.
    EXPECT_EQ(log.Index(), -1);
    log.Redo();
    log.Redo();
    EXPECT_THAT(journal, ElementsAre("undo b", "undo a", "redo a", "redo b"));
    EXPECT_TRUE(log.Modified());  // only the save mark among the redoable steps is gone
}

TEST_F(Log, BracketsAreOneStep) {
    log.Log(std::make_shared<OpenAction>("op"));
    Do("a");
    Do("b");
    EXPECT_FALSE(log.CanUndo());  // inside a bracket
    log.Log(std::make_shared<CloseAction>());
    log.Undo();
    EXPECT_THAT(journal, ElementsAre("undo b", "undo a"));
    EXPECT_FALSE(log.CanUndo());
    log.Redo();
    EXPECT_THAT(journal, ElementsAre("undo b", "undo a", "redo a", "redo b"));
}

TEST_F(Log, BreakCancelsTheBracket) {
    Do("x");
    log.Log(std::make_shared<OpenAction>("op"));
    Do("a");
    Do("b");
    // A break undoes the entries of the bracket in reverse order and then removes them together
    // with the opening entry, so x is again the last step.
    log.Log(std::make_shared<BreakAction>());
    EXPECT_THAT(journal, ElementsAre("undo b", "undo a"));
    EXPECT_THAT(Texts(), ElementsAre("x"));
    EXPECT_TRUE(log.CanUndo());
    log.Log(std::make_shared<OpenAction>("empty"));
    log.Log(std::make_shared<CloseAction>());
    EXPECT_THAT(Texts(), ElementsAre("x"));
}

// A bracket over redoable steps: its actions take their places one by one, and only its ends
// change what can be undone and redone, whether it is cancelled (the steps come back) or closed.
TEST_F(Log, BracketOverRedoableStepsChangesTheStateAtItsEndsOnly) {
    struct Case {
        bool cancel;
        std::vector<std::string> texts;
        std::vector<std::string> events;
        bool canUndo, canRedo;
    };
    // Both cases start with a done and b and c undone. Cancelling undoes z, y and x and brings b
    // and c back, so redo is on again. Closing keeps the bracket as entries of its own and drops b
    // and c for good, so redo stays off.
    const Case cases[] = {
        {true, {"a", "b", "c"}, {"redo off", "undo off", "redo on", "undo on"}, true, true},
        {false, {"a", "op", "x", "y", "z", "Closing"}, {"redo off", "undo off", "undo on"}, true, false},
    };
    for (const Case& c : cases) {
        log.Clear();
        Do("a");
        Do("b");
        Do("c");
        log.Undo();
        log.Undo();
        events.clear();
        journal.clear();
        log.Log(std::make_shared<OpenAction>("op"));
        for (const char* name : {"x", "y", "z"}) Do(name);
        EXPECT_THAT(events, ElementsAre("redo off", "undo off")) << c.cancel;
        if (c.cancel) log.Log(std::make_shared<BreakAction>());
        else log.Log(std::make_shared<CloseAction>());
        EXPECT_EQ(Texts(), c.texts) << c.cancel;
        EXPECT_EQ(events, c.events) << c.cancel;
        EXPECT_EQ(log.CanUndo(), c.canUndo) << c.cancel;
        EXPECT_EQ(log.CanRedo(), c.canRedo) << c.cancel;
        const std::vector<std::string> undone = c.cancel ? std::vector<std::string>{"undo z", "undo y", "undo x"}
                                                          : std::vector<std::string>{};
        EXPECT_EQ(journal, undone) << c.cancel;
    }
}

TEST_F(Log, AppendAndPrependJoinSteps) {
    Do("a");
    // The append flag ties this bracket to a before it, and the prepend flag on its closing ties
    // it to c after it. Together a, b and c make one step.
    log.Log(std::make_shared<OpenAction>("appended", true));
    Do("b");
    log.Log(std::make_shared<CloseAction>(true));
    Do("c");
    Do("d");
    log.Log(std::make_shared<EmptyPostAction>());
    log.Undo();  // d with its empty post-action
    EXPECT_THAT(journal, ElementsAre("undo d"));
    log.Undo();  // c, the prepended bracket before it, and the step it is appended to
    EXPECT_THAT(journal, ElementsAre("undo d", "undo c", "undo b", "undo a"));
    EXPECT_FALSE(log.CanUndo());
    // Redo takes the joined step as a whole but stops before d, which is a step of its own.
    log.Redo();
    EXPECT_THAT(journal, ElementsAre("undo d", "undo c", "undo b", "undo a", "redo a", "redo b", "redo c"));
}

TEST_F(Log, LimitDropsWholeOldestSteps) {
    Do("first");
    log.MarkSaved();
    for (int i = 1; i < ActionLogger::DefaultLimit; ++i) Do("s");
    EXPECT_EQ(log.Count(), ActionLogger::DefaultLimit);
    // The log was exactly full with "first" and the s entries, so this one pushes "first" out.
    Do("t");
    EXPECT_EQ(log.Count(), ActionLogger::DefaultLimit);
    EXPECT_EQ(log.At(0)->ToString(), "s");
    // The saved state lay in the dropped step: it can never be reached again.
    while (log.CanUndo()) log.Undo();
    EXPECT_TRUE(log.Modified());

    // A single step larger than the limit is kept whole.
    ActionOperator big;
    big.Log(std::make_shared<OpenAction>("big"));
    for (int i = 0; i < ActionLogger::DefaultLimit + 5; ++i) big.Log(Make("s"));
    big.Log(std::make_shared<CloseAction>());
    // The DefaultLimit + 5 entries plus the opening and the closing one. The limit gives way here
    // because cutting would leave half a bracket.
    EXPECT_EQ(big.Count(), ActionLogger::DefaultLimit + 7);
    // With a newer step present the large one can go, and it goes whole, which leaves one entry.
    big.Log(Make("next"));
    EXPECT_EQ(big.Count(), 1);
}

TEST_F(Log, SaveMarkOnTheEmptyLogIsLostWhenAnythingIsDropped) {
    log.MarkSaved();
    // Logs one entry more than the limit, so the oldest is dropped. Undoing all that remain leads
    // to the state after the dropped entry, not to the empty log that was marked as saved.
    for (int i = 0; i <= ActionLogger::DefaultLimit; ++i) Do("s");
    for (int i = 0; i < ActionLogger::DefaultLimit; ++i) log.Undo();
    EXPECT_TRUE(log.Modified());
}

TEST_F(Log, CutErasesTheHistory) {
    Do("a");
    log.MarkSaved();
    // Outside a bracket a cut acts at once. It takes the save mark along, so the log counts as
    // modified although it is empty.
    log.Log(std::make_shared<CutAction>());
    EXPECT_EQ(log.Count(), 0);
    EXPECT_TRUE(log.Modified());
    EXPECT_FALSE(log.CanUndo());

    Do("b");
    log.Log(std::make_shared<OpenAction>("op"));
    log.Log(std::make_shared<CutAction>());
    // Inside a bracket the cut is kept as an entry, next to b and the opening one, and acts when
    // the bracket is closed.
    EXPECT_EQ(log.Count(), 3);
    log.Log(std::make_shared<CloseAction>());
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(Log, CancellingABracketWithACutKeepsTheCut) {
    Do("a");
    {
        // The bracket closes itself properly only after Complete; leaving the scope without it
        // cancels what was logged inside.
        ActionBracket bracket(&log, "op");
        Do("b");
        log.Log(std::make_shared<CutAction>());
        // no Complete: the scope is left as by an exception
    }
    EXPECT_THAT(journal, ElementsAre("undo b"));
    EXPECT_EQ(log.Count(), 0);  // the cut still erased the history
    EXPECT_EQ(log.Depth(), 0);
}

TEST_F(Log, ExceptionInsideABracketCancelsItAndRethrows) {
    Do("a");
    auto work = [&] {
        ActionBracket bracket(&log, "op");
        Do("b");
        throw std::runtime_error("boom");
    };
    EXPECT_THROW(work(), std::runtime_error);
    EXPECT_EQ(log.Depth(), 0);
    EXPECT_THAT(journal, ElementsAre("undo b"));
    EXPECT_THAT(Texts(), ElementsAre("a"));
    EXPECT_TRUE(log.CanUndo());

    auto operation = [&] {
        // Operation follows the same rule as ActionBracket: an exception that leaves its scope
        // undoes c and removes the entries.
        ActionOperator::Operation op(log, "edit");
        Do("c");
        throw std::runtime_error("boom");
    };
    EXPECT_THROW(operation(), std::runtime_error);
    EXPECT_EQ(log.Depth(), 0);
    EXPECT_THAT(Texts(), ElementsAre("a"));
}

TEST_F(Log, FailingUndoLeavesTheLogUsable) {
    struct Failing : Action {
        void Undo() override {
            Action::Undo();
            throw std::runtime_error("cannot");
        }
    };
    Do("a");
    log.Log(std::make_shared<Failing>());
    // Marked as saved so that the later check on Modified can show that the mark goes with the
    // history.
    log.MarkSaved();
    // The model no longer matches the history: the history is dropped, the log stays usable.
    EXPECT_THROW(log.Undo(), std::runtime_error);
    EXPECT_TRUE(log.IsRecording());
    EXPECT_EQ(log.Depth(), 0);
    EXPECT_FALSE(log.CanUndo());
    EXPECT_FALSE(log.CanRedo());
    EXPECT_TRUE(log.Modified());
    EXPECT_THROW(log.Undo(), InvalidOperationException);
    Do("b");
    log.Undo();
    EXPECT_THAT(journal, ElementsAre("undo b"));
}

TEST_F(Log, SuspendedLogDisposes) {
    auto a = Make("a");
    {
        LoggingSuspension s(log);
        EXPECT_FALSE(log.IsRecording());
        // A suspended log takes the action but does not keep it: it is disposed and can no longer
        // be undone.
        log.Log(a);
    }
    EXPECT_TRUE(log.IsRecording());
    EXPECT_FALSE(a->CanUndo());
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(Log, UndoAndRedoSuspension) {
    Do("a");
    events.clear();
    // Suspensions are counted. Two need two resumes, and the event comes at the first suspension
    // and the last resume, not in between.
    log.SuspendUndo();
    log.SuspendUndo();
    EXPECT_FALSE(log.CanUndo());
    log.ResumeUndo();
    EXPECT_FALSE(log.CanUndo());
    log.ResumeUndo();
    EXPECT_TRUE(log.CanUndo());
    EXPECT_THAT(events, ElementsAre("undo off", "undo on"));
}

class CountingOperator : public ActionOperator {
public:
    std::vector<std::string> calls;

protected:
    void OnOperationStarted(const std::string& op) override { calls.push_back("started " + op); }
    void OnOperationCompleted(const std::string& op) override { calls.push_back("completed " + op); }
};

TEST(ActionOperator, OperationsAnnounceThemselvesOnUndoAndRedo) {
    CountingOperator log;
    std::vector<std::string> journal;
    log.StartOperation("empty");
    log.CompleteOperation("empty");
    EXPECT_EQ(log.Count(), 0);
    log.StartOperation("edit");
    log.Log(std::make_shared<Step>(journal, "a"));
    // The operation now holds five entries: the opening, a start entry, a, an end entry and the
    // closing. The empty one before it left none.
    log.CompleteOperation("edit");
    EXPECT_EQ(log.At(1)->ToString(), "Start for edit");
    EXPECT_EQ(log.At(3)->ToString(), "End for edit");
    EXPECT_EQ(log.At(0)->ToString(), "Starting an operation");
    log.calls.clear();
    log.Undo();
    log.Redo();
    // Undo runs the entries backwards, yet it also announces the start first and the completion
    // last, so listeners see the same frame in both directions.
    EXPECT_THAT(log.calls, ElementsAre("started edit", "completed edit", "started edit", "completed edit"));
    log.calls.clear();
    {
        LoggingSuspension s(log);
        // Announcements do not depend on recording: they are still made here, while the log keeps
        // its five entries.
        log.StartOperation("quiet");
        log.CompleteOperation("quiet");
    }
    EXPECT_THAT(log.calls, ElementsAre("started quiet", "completed quiet"));
    EXPECT_EQ(log.Count(), 5);
}

TEST(ActionTexts, StandardActions) {
    EXPECT_EQ(OpenAction("Open", true).ToString(), "Open (append)");
    EXPECT_EQ(OpenAction("Open").ToString(), "Open");
    EXPECT_EQ(CloseAction(true).ToString(), "Closing (prepend)");
    EXPECT_EQ(CloseAction().ToString(), "Closing");
    EXPECT_EQ(BreakAction().ToString(), "Breaking");
    EXPECT_EQ(CutAction().ToString(), "Cutting");
    EXPECT_EQ(EmptyPostAction().ToString(), "Empty Post-Action");
    CutAction cut;
    EXPECT_THROW(cut.Undo(), InvalidOperationException);
    OpenAction open("x");
    // Disposing twice is allowed, but a disposed action refuses to be undone.
    open.Dispose();
    open.Dispose();
    EXPECT_THROW(open.Undo(), InvalidOperationException);
}

TEST(ActionRecorder, OnePairPerOutermostBracketOrSingleAction) {
    ActionLogger log;
    ActionRecorder recorder(&log);
    std::vector<std::string> calls;
    // The events carry the action that began or ended the record, so a bracket starts with its
    // opening action and completes with its closing one, while a single action serves as both.
    recorder.AddRecordStarted(ActionEventHandler([&](ActionEventArgs& e) { calls.push_back("started " + e.Action->ToString()); }));
    recorder.AddRecordCompleted(ActionEventHandler([&](ActionEventArgs& e) { calls.push_back("completed " + e.Action->ToString()); }));
    std::vector<std::string> journal;
    recorder.Log(std::make_shared<Step>(journal, "single"));
    recorder.Log(std::make_shared<OpenAction>("outer"));
    recorder.Log(std::make_shared<OpenAction>("inner"));
    recorder.Log(std::make_shared<Step>(journal, "a"));
    recorder.Log(std::make_shared<CloseAction>());
    recorder.Log(std::make_shared<CloseAction>());
    // A post-action belongs to the record before it and therefore raises no events.
    recorder.Log(std::make_shared<EmptyPostAction>());
    EXPECT_THAT(calls, ElementsAre("started single", "completed single", "started outer", "completed Closing"));
    // The recorder passes on every action, including those that raised no event.
    EXPECT_EQ(log.Count(), 7);
    EXPECT_EQ(recorder.RootLogger(), &log);
}

TEST(ActionSynch, CutsLogsThatDoNotShareARoot) {
    ActionLogger a, b;
    std::vector<std::string> journal;
    a.Log(std::make_shared<Step>(journal, "a"));
    b.Log(std::make_shared<Step>(journal, "b"));
    ActionRecorder ra(&a);
    // The recorder writes into a, so both have the same root and a keeps its history.
    ActionSynch::Synchronize(&a, &ra);
    EXPECT_EQ(a.Count(), 1);
    // A null partner has no root in common with a, so a is cut; b is not named in the call and
    // keeps its entry.
    ActionSynch::Synchronize(&a, nullptr);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Count(), 1);
    ActionSynch::Synchronize(&a, &b);
    EXPECT_EQ(b.Count(), 0);
}

}  // namespace
