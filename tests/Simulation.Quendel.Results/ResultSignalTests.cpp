/*
 * Tests how result signals merge and purify, and what result values keep when they are mapped,
 * renamed or applied. The merge test builds its two operands on separate sources, compares the
 * merged case with a table, then fires both sources to see which ones still reach a subscriber.
 * The purify test collects the times at which a purified signal fires over a whole run. Sources
 * and points belong to a run, so the work happens inside the InRun callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Simulation.Quendel.Results/ResultSignal.h"
#include "Simulation.Quendel.Results/ResultValue.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/TestRun.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Results;
using ::Simulation::Quendel::Testing::InRun;
using ::Simulation::Quendel::Testing::MakeSpecs;
using ::Simulation::Quendel::Testing::SimRun;
using C = ResultSignalCase;

namespace {

// Two announcing signals x and y inside a run, and what firing them reaches through a merge.
struct Announcers {
    std::shared_ptr<SignalSource<Unit>> x = SignalSource<Unit>::New(Run::Current());
    std::shared_ptr<SignalSource<Unit>> y = SignalSource<Unit>::New(Run::Current());

    // Puts the left operand on x and the right one on y, so that the two sides of a merge can be
    // told apart by firing one source at a time. Empty and Unknown make no use of the published
    // signal.
    ResultSignal Make(C c, bool first) const {
        auto s = (first ? x : y)->Publish();
        switch (c) {
            case C::EmptyResultSignal: return ResultSignal::Empty();
            case C::UnknownResultSignal: return ResultSignal::Unknown();
            case C::ResultSignal: return ResultSignal::Of(s);
            case C::ResultSignalMix: break;
        }
        return ResultSignal::Mix(s);
    }

    // "x", "y" or "xy": which sources reach a subscriber of the merged payload.
    std::string Reached(const ResultSignal& r, const Point& p) const {
        if (!r.Payload()) return "";
        std::string seen;
        std::string* out = &seen;
        // The handler receives a bare Unit, so this flag tells it which source is firing. That
        // relies on delivery within TriggerAt: a later call would find the flag already changed.
        bool firing_x = true;
        Disposable d = r.Payload().SubscribeAt(p, [&](const Unit&, const Point&) { *out += firing_x ? "x" : "y"; });
        x->TriggerAt(Unit{}, p);
        firing_x = false;
        y->TriggerAt(Unit{}, p);
        // The sources are fired again for later rows, so the handler, which refers to locals of
        // this call, has to be detached before returning.
        d.Dispose();
        return seen;
    }
};

}  // namespace

TEST(ResultSignalModule, MergeFollowsTheTableOfCases) {
    struct Row {
        C a, b, result;
        const char* reached;
    };
    // All sixteen ordered pairs: Empty leaves the other side as it is, two of a kind stay that
    // kind, and Unknown with a signal, or Mix with anything, gives Mix. Unknown with a signal on y
    // thus gives a Mix reached by y alone.
    const Row rows[] = {
        {C::EmptyResultSignal, C::EmptyResultSignal, C::EmptyResultSignal, ""},
        {C::EmptyResultSignal, C::UnknownResultSignal, C::UnknownResultSignal, ""},
        {C::EmptyResultSignal, C::ResultSignal, C::ResultSignal, "y"},
        {C::EmptyResultSignal, C::ResultSignalMix, C::ResultSignalMix, "y"},
        {C::UnknownResultSignal, C::EmptyResultSignal, C::UnknownResultSignal, ""},
        {C::UnknownResultSignal, C::UnknownResultSignal, C::UnknownResultSignal, ""},
        {C::UnknownResultSignal, C::ResultSignal, C::ResultSignalMix, "y"},
        {C::UnknownResultSignal, C::ResultSignalMix, C::ResultSignalMix, "y"},
        {C::ResultSignal, C::EmptyResultSignal, C::ResultSignal, "x"},
        {C::ResultSignal, C::UnknownResultSignal, C::ResultSignalMix, "x"},
        {C::ResultSignal, C::ResultSignal, C::ResultSignal, "xy"},
        {C::ResultSignal, C::ResultSignalMix, C::ResultSignalMix, "xy"},
        {C::ResultSignalMix, C::EmptyResultSignal, C::ResultSignalMix, "x"},
        {C::ResultSignalMix, C::UnknownResultSignal, C::ResultSignalMix, "x"},
        {C::ResultSignalMix, C::ResultSignal, C::ResultSignalMix, "xy"},
        {C::ResultSignalMix, C::ResultSignalMix, C::ResultSignalMix, "xy"},
    };
    InRun(MakeSpecs(0, 1, 1), [&](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        Announcers s;
        for (const Row& row : rows) {
            ResultSignal merged = ResultSignalModule::Merge(s.Make(row.a, true), s.Make(row.b, false));
            EXPECT_EQ(merged.Case(), row.result) << int(row.a) << " " << int(row.b);
            EXPECT_EQ(s.Reached(merged, p), row.reached) << int(row.a) << " " << int(row.b);
        }
        ResultSignal folded = ResultSignal::Empty();
        for (int i = 0; i < 3; ++i) folded = ResultSignalModule::Merge(folded, ResultSignal::Empty());
        EXPECT_EQ(folded.Case(), C::EmptyResultSignal);
    });
}

TEST(ResultSignalModule, PurifySamplesAtEveryGridTimeAndAtAnnouncements) {
    auto firingTimes = [](bool announced) {
        std::vector<double> times;
        InRun(MakeSpecs(0, 2, 0.5), [&](const SimRun& r) {
            Point start = RunModule::integStartPoint(r);
            PredefinedSignalSet predefined = PredefinedSignalSetModule::Create().Invoke(start);
            auto source = SignalSource<Unit>::New(&r);
            ResultSignal rs = announced ? ResultSignal::Of(source->Publish()) : ResultSignal::Empty();
            // Subscribes before the queue runs, so the firing at time 0 is caught too. The
            // returned handle is dropped, and the handler goes on receiving.
            ResultSignalModule::Purify(predefined, rs).SubscribeAt(start, [&](const Unit&, const Point& q) { times.push_back(q.Time); });
            // The source fires in both variants, but with an Empty rs nothing listens to it, so
            // 0.7 appears only in the announced list.
            EventiveModule::EnqueueAt(start, 0.7, 0, [source](const Point& q) { source->TriggerAt(Unit{}, q); });
            EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        });
        return times;
    };
    EXPECT_EQ(firingTimes(false), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    EXPECT_EQ(firingTimes(true), (std::vector<double>{0, 0.5, 0.7, 1, 1.5, 2}));
}

TEST(ResultValue, MapAndRenameKeepWhatTheyShould) {
    InRun(MakeSpecs(0, 1, 1), [](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto v = ResultValueExtensions::ToResultValue(Dynamics<int>([](const Point&) { return 21; }), "x", ResultIdCase::TimeId);
        EXPECT_EQ(v.Signal().Case(), C::UnknownResultSignal);
        auto doubled = ResultValueModule::Map([](int x) { return 2.0 * x; }, v);
        EXPECT_EQ(doubled.Name(), "x");
        EXPECT_EQ(doubled.Signal().Case(), C::UnknownResultSignal);
        auto renamed = doubled.Rename("y");
        EXPECT_EQ(renamed.Name(), "y");
        EXPECT_EQ(renamed.Data().Invoke(p), 42.0);
        // Function and value are evaluated at the same point: iteration 1 with step 1 has time 1,
        // so the result is 21 + 1 = 22.
        auto applied = ResultValueModule::Ap(
            Eventive<std::function<double(const int&)>>([](const Point& q) { return std::function<double(const int&)>([t = q.Time](const int& x) { return x + t; }); }),
            v);
        EXPECT_EQ(applied.Data().Invoke(PointModule::gridPoint(p, 1, 0)), 22.0);
    });
}
