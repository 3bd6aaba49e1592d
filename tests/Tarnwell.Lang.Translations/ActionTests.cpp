/*
 * Checks how simulation actions are put into arrays, indexed, combined and run. Test actions
 * append their name to a log or raise a counter, so a test can see which ones ran, how often and
 * in what order. An action value is either a definition, which does nothing by itself, or a
 * do-action made from one, and functions that expect one case refuse the other with a message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell.Lang.Translations/ActionTranslationModule.h"
#include "TranslationTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace A = ActionTranslationModule;
using Actions = std::vector<ActionTranslation>;

// An action that notes its name when it acts.
ActionElement Noting(std::vector<std::string>& log, std::string name) {
    // The log is captured by reference and must outlive the action, while the name is copied into
    // it.
    return ActionElement([&log, name](const SimRun&) {
        log.push_back(name);
        return Q::Unit{};
    });
}

ActionTranslation Definition(ActionElement action) { return ActionSimulationTranslation{TranslationItem(std::move(action))}; }
ActionTranslation DoAction(ActionElement action) { return ActionDoSimulationTranslation{TranslationItem(std::move(action))}; }

}  // namespace

TEST(Actions, ArraysKeepTheCaseOfTheirItems) {
    std::vector<std::string> log;
    // The first argument is the lower bound, so this one-element array starts at index 3.
    ActionTranslation one = A::arr(3, Actions{DoAction(Noting(log, "a"))});
    ASSERT_TRUE(std::holds_alternative<ActionDoSimulationTranslation>(one));
    EXPECT_EQ(A::lowByDim(one, 0).ConstValue().Item(), 3);
    EXPECT_EQ(A::card(one), 1);
    // The array takes its case from its items, so a definition next to a do-action is refused, and
    // so is an empty list.
    EXPECT_EQ(TranslationError([&] { A::arr(0, Actions{Definition(Noting(log, "a")), DoAction(Noting(log, "b"))}); }),
              "Cannot combine values of different types.");
    EXPECT_EQ(TranslationError([&] { A::arr(0, Actions{}); }), "The array has zero length.");

    // The rows differ in length: card counts the leaves, 2 + 1 = 3. The lower bound is 1 in both
    // dimensions, so the high index of dimension 0 is 1 + 2 - 1 = 2.
    ActionTranslation rows = A::arr(1, Actions{A::arr(1, Actions{Definition(Noting(log, "a")), Definition(Noting(log, "b"))}),
                                                A::arr(1, Actions{Definition(Noting(log, "c"))})});
    EXPECT_EQ(A::card(rows), 3);
    EXPECT_EQ(A::card(Definition(Noting(log, "x"))), 1);
    EXPECT_EQ(A::lengthByDim(rows, 1).ConstValue().Item(), 2);
    EXPECT_EQ(A::highByDim(rows, 0).ConstValue().Item(), 2);
    // Without a dimension argument, length takes only one-dimensional arrays.
    EXPECT_EQ(TranslationError([&] { A::length(rows); }), "Multi-dimensional array.");
    EXPECT_EQ(TranslationError([&] { A::low(Definition(Noting(log, "x"))); }), "Expected to see an array.");
    // Indices count from the lower bounds, so {1, 2} is the second item of the first row, "b".
    ActionTranslation b = A::nths(rows, std::vector<std::int32_t>{1, 2});
    ASSERT_TRUE(std::holds_alternative<ActionSimulationTranslation>(b));
    // Building, measuring and indexing above must not act; the log holds just the one name from
    // this call.
    InRun(MakeSpecs(0, 1, 1), [&](const SimRun& r) { A::toAction(b).Item().Invoke(r); });
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    // Valid row indices are 1 and 2. A bad index raises std::out_of_range here, not a translation
    // error.
    EXPECT_THROW(A::nth(rows, 3), std::out_of_range);
}

TEST(Actions, TheDoActionOfAnArrayRunsEveryElementRowMajor) {
    std::vector<std::string> log;
    Actions rows;
    for (int i = 1; i <= 2; ++i) {
        Actions row;
        for (int j = 1; j <= 3; ++j) row.push_back(Definition(Noting(log, std::to_string(i) + "," + std::to_string(j))));
        rows.push_back(A::arr(1, row));
    }
    ActionTranslation definition = A::arr(1, rows);
    EXPECT_FALSE(A::tryGetDoAction(definition).has_value());  // a definition does nothing by itself
    auto action = A::tryGetDoAction(A::doAction(definition));
    ASSERT_TRUE(action.has_value());
    // Getting the do-action only composes it; the elements act when it is invoked inside a run.
    EXPECT_TRUE(log.empty());
    InRun(MakeSpecs(0, 1, 1), [&](const SimRun& r) { action->Invoke(r); });
    EXPECT_EQ(log, (std::vector<std::string>{"1,1", "1,2", "1,3", "2,1", "2,2", "2,3"}));

    // A scalar do-action is its own action.
    ActionElement single = Noting(log, "single");
    // Comparing nodes shows that a scalar is handed back as it is, with no wrapper around it.
    EXPECT_EQ(A::tryGetDoAction(DoAction(single))->GetNode(), single.GetNode());
}

TEST(Actions, AMemoisedDefinitionActsOncePerRunWhateverSharesIt) {
    for (bool memoised : {true, false}) {
        int acts = 0;
        std::vector<int> perRun;
        for (std::int32_t index : {0, 1}) {
            // Executes run 0 or run 1 of a series of two, so the memo is tested across runs as
            // well as within one.
            Q::SimulationModule::RunBySeriesIndex(2, index, MakeSpecs(0, 1, 1), Sim<Q::Unit>([&](const SimRun& r) {
                // The model is translated in every run: the memo cells belong to this run.
                ActionTranslation definition = A::arr(0, Actions{Definition(ActionElement([&acts](const SimRun&) {
                                                                     ++acts;
                                                                     return Q::Unit{};
                                                                 }))});
                if (memoised) definition = A::memoAction(definition);
                // Each unit makes its own do-action from the shared definition. With the memo the
                // second invocation does not act again, without it both act.
                for (int unit = 0; unit < 2; ++unit) A::tryGetDoAction(A::doAction(definition))->Invoke(r);
                perRun.push_back(acts);
                // Resetting makes perRun count each run alone. A memo that outlived its run would
                // give {1, 0} instead of {1, 1}.
                acts = 0;
                return Q::Unit{};
            }));
        }
        EXPECT_EQ(perRun, memoised ? (std::vector<int>{1, 1}) : (std::vector<int>{2, 2}));
    }
}

TEST(Actions, DefinitionsAndDoActionsAreNotInterchangeable) {
    std::vector<std::string> log;
    ActionTranslation definition = Definition(Noting(log, "a"));
    ActionTranslation doAction = A::doAction(definition);
    EXPECT_EQ(&A::toDoAction(doAction).Item(), &A::toAction(definition).Item());  // the same payload
    EXPECT_EQ(TranslationError([&] { A::toAction(doAction); }), "Expected the action definition.");
    EXPECT_EQ(TranslationError([&] { A::toDoAction(definition); }), "Expected the do-action application.");
    EXPECT_EQ(TranslationError([&] { A::memoAction(doAction); }), "Expected the action definition.");
    EXPECT_EQ(TranslationError([&] { A::doAction(doAction); }),
              "This is already a do-action expression, while expected the action definition.");
    // The inner memoAction fails first, so its message is reported and not the one from doAction.
    EXPECT_EQ(TranslationError([&] { A::doAction(A::memoAction(doAction)); }), "Expected the action definition.");
    EXPECT_EQ(TranslationError([&] { A::sift(definition, doAction); }), "Cannot combine values of different types.");
    // The result refers to an argument instead of a copy. Both arguments are the same object, so
    // this does not tell which one is returned.
    EXPECT_EQ(&A::sift(doAction, doAction), &doAction);
}
