/*
 * Tests a variable that keeps its history as entries of a time with the first and last value
 * written there. Points are made directly for chosen times, so the variable can be written and
 * read without running events in between. The tabulation test does need the event queue and runs
 * it to the stop time before reading the samples.
 */
#include <gtest/gtest.h>

#include "ProcTestSupport.h"
#include "Simulation.Quendel/Var.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Testing;

namespace {
Point PointAt(const SimRun& r, double t) { return MakeEventPoint(r, t, 0); }
}  // namespace

TEST(Var, ReadGivesTheLastValueOfATimeAndMemoTheFirst) {
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        auto v = Var<int>::Create(7).Invoke(r);
        for (double t : {0.0, 3.5, 10.0}) {
            EXPECT_EQ(VarModule::Read(v).Invoke(PointAt(r, t)), 7);
            EXPECT_EQ(VarModule::Memo(v).Invoke(PointAt(r, t)), 7);
        }

        auto w = Var<int>::New(0, r);
        std::vector<int> changed;
        int changedEmpty = 0;
        VarModule::Changed(w).SubscribeAt(PointAt(r, 0), [&](const int& a, const Point&) { changed.push_back(a); });
        VarModule::Changed_(w).SubscribeAt(PointAt(r, 0), [&](const Unit&, const Point&) { ++changedEmpty; });
        VarModule::Write(w, 1).Invoke(PointAt(r, 2));
        // A second write at time 2 keeps the entry's first value, 1, and replaces its last value
        // with 3.
        w->WriteAt(3, PointAt(r, 2));
        EXPECT_EQ(w->ReadAt(PointAt(r, 2)), 3);
        EXPECT_EQ(w->Memo().Invoke(PointAt(r, 2)), 1);
        try {
            w->WriteAt(9, PointAt(r, 1));
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot update the past data.");
        }
        // Both writes at time 2 are reported, even though they share an entry. The refused write
        // at time 1 raises no event.
        EXPECT_EQ(changed, (std::vector<int>{1, 3}));
        EXPECT_EQ(changedEmpty, 2);

        // A memo read at a new time records it: a later write there changes only its last value.
        EXPECT_EQ(w->Memo().Invoke(PointAt(r, 4)), 3);
        w->WriteAt(5, PointAt(r, 4));
        EXPECT_EQ(w->Memo().Invoke(PointAt(r, 4)), 3);
        EXPECT_EQ(w->ReadAt(PointAt(r, 4)), 5);
        // Between two entries: Read the end of the earlier one, Memo its beginning.
        EXPECT_EQ(w->ReadAt(PointAt(r, 3)), 3);
        EXPECT_EQ(w->Memo().Invoke(PointAt(r, 3)), 1);

        // Freeze returns three vectors that match by index. There is no entry for time 3, so the
        // reads there recorded nothing, and none for the refused write at 1.
        auto [times, first, last] = VarModule::Freeze(w).Invoke(PointAt(r, 4));
        EXPECT_EQ(times, (std::vector<double>{0, 2, 4}));
        EXPECT_EQ(first, (std::vector<int>{0, 1, 3}));
        EXPECT_EQ(last, (std::vector<int>{0, 3, 5}));
    });
}

TEST(Var, ReadingBeforeTheFirstEntryIsRefused) {
    // The run starts at 5, where the first entry is made, so nothing is known at 4 and both kinds
    // of read throw.
    InRun(MakeSpecs(5, 10, 1), [&](const SimRun& r) {
        auto v = Var<double>::New(1.5, r);
        v->WriteAt(2.5, PointAt(r, 6));
        EXPECT_THROW(v->ReadAt(PointAt(r, 4)), std::out_of_range);
        EXPECT_THROW(v->MemoReadAt(PointAt(r, 4)), std::out_of_range);
    });
}

// The sample at 1 is 5, set at 0.5, because the event that writes 10 comes after it. At 2 the
// order is 99, the sample, 77, then 20, so 99 is sampled at 2 and 20 is what the sample at 3
// finds.
TEST(VarTabulate, SamplesAtEachGridPointBeforeTheOrdinaryEventsOfThatTime) {
    std::vector<double> memo;
    InRun(MakeSpecs(0, 3, 1), [&](const SimRun& r) {
        auto x = std::make_shared<double>(0);
        At(r, 0.5, 0, [x](const Point&) { *x = 5; });
        for (double t : {1.0, 2.0, 3.0}) At(r, t, 0, [x, t](const Point&) { *x = 10 * t; });
        // Just above and just below the tabulation's priority.
        At(r, 2, 20003, [x](const Point&) { *x = 99; });
        At(r, 2, 20001, [x](const Point&) { *x = 77; });
        auto m = Eventive<double>([x](const Point&) { return *x; });
        // Tabulation must be set up at the start point before the run goes on, so that its
        // sampling is in place for the events to come. The samples are read back afterwards.
        auto tabulated = VarModule::Tabulate(m).Invoke(RunModule::integStartPoint(r));
        RunToStop(r);
        for (const Point& p : RunModule::integPoints(r)) memo.push_back(tabulated.Invoke(p));
    });
    EXPECT_EQ(memo, (std::vector<double>{0, 5, 99, 20}));
}
