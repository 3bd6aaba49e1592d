/*
 * Checks when MovingTarget raises its phase and location events, and that MovingTargetChannel
 * holds such events without raising them. RecordingTarget logs its hooks, and the subscribed
 * handlers write to the same log, so one list shows the order of both. ChannelTarget connects the
 * lists of the channel to the IMovingTarget interface, and the test raises them by hand.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/geometry/MovingTarget.h"
#include "model/geometry/MovingTargetChannel.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams::Geometric;

namespace {

// Records the order of handlers and hooks, and what each saw.
class RecordingTarget : public MovingTarget {
public:
    std::vector<std::string> log;

protected:
    // The hooks read the property instead of the arguments, so the log also proves that the new
    // value is stored before anyone is told.
    void OnPhaseChanged(Events::EventArgs&) override { log.push_back("hook " + ToString(Phase())); }
    void OnLocationChanged(Events::EventArgs&) override { log.push_back("hook " + Location().ToString()); }
};

TEST(MovingTarget, RaisesOnlyRealChangesHandlersFirst) {
    RecordingTarget t;
    EXPECT_EQ(t.Phase(), MovingPhase::Zero);
    EXPECT_EQ(t.Location(), (Point{0, 0}));
    // The interface is named explicitly because the member pointers belong to IMovingTarget while
    // t has a derived type. The token must be kept, as destroying it would end the subscription.
    auto phase = Events::Subscribe<Events::EventArgs, IMovingTarget>(
        t, &IMovingTarget::AddPhaseChanged, &IMovingTarget::RemovePhaseChanged,
        [&t](Events::EventArgs&) { t.log.push_back("event " + ToString(t.Phase())); });
    auto location = Events::Subscribe<Events::EventArgs, IMovingTarget>(
        t, &IMovingTarget::AddLocationChanged, &IMovingTarget::RemoveLocationChanged,
        [&t](Events::EventArgs&) { t.log.push_back("event " + t.Location().ToString()); });

    t.SetPhase(MovingPhase::Init);
    // Setting the current value again must leave no trace in the log, neither an event nor a hook.
    t.SetPhase(MovingPhase::Init);
    t.SetLocation({1, 2});
    t.SetLocation({1, 2});
    t.SetLocation({-0.0, 2});  // 0 and -0 are equal: not a change... after a real one
    EXPECT_EQ(t.log, (std::vector<std::string>{"event Init", "hook Init", "event { X = 1.000000; Y = 2.000000 }",
                                               "hook { X = 1.000000; Y = 2.000000 }",
                                               "event { X = -0.000000; Y = 2.000000 }",
                                               "hook { X = -0.000000; Y = 2.000000 }"}));
    t.log.clear();
    // The stored x is -0.0, which equals 0.0, so this is no change and the stored value keeps its
    // sign.
    t.SetLocation({0.0, 2});
    EXPECT_TRUE(t.log.empty());

    // A NaN location never equals the stored one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    t.SetLocation({nan, 0});
    t.SetLocation({nan, 0});
    // Both calls count as changes, and each logs one event and one hook, which makes four entries.
    EXPECT_EQ(t.log.size(), 4u);

    // The target accepts any phase in any order; removed handlers hear nothing more.
    phase.Reset();
    t.log.clear();
    // The hooks belong to the target itself and still run when no handler for the phase is left.
    t.SetPhase(MovingPhase::Rollback);
    t.SetPhase(MovingPhase::Zero);
    EXPECT_EQ(t.log, (std::vector<std::string>{"hook Rollback", "hook Zero"}));
}

// A target that only borrows the events of the channel, as the polygon manipulator does.
class ChannelTarget : public MovingTargetChannel, public IMovingTarget {
public:
    MovingPhase Phase() const override { return MovingPhase::Zero; }
    void SetPhase(MovingPhase) override {}
    // PhaseChanged gives access to the list inside the channel, so adding here changes the one
    // that the test later raises.
    void AddPhaseChanged(const Events::Handler<Events::EventArgs>& h) override { PhaseChanged() += h; }
    void RemovePhaseChanged(const Events::Handler<Events::EventArgs>& h) override { PhaseChanged() -= h; }
    Point Location() const override { return {}; }
    void SetLocation(const Point&) override {}
    void AddLocationChanged(const Events::Handler<Events::EventArgs>& h) override { LocationChanged() += h; }
    void RemoveLocationChanged(const Events::Handler<Events::EventArgs>& h) override { LocationChanged() -= h; }
    // Forwards to the lifetime of the channel, which holds the handler lists. The qualified name
    // is needed: a plain call would find this override and recurse without end.
    const Events::Lifetime& Lifetime() const override { return MovingTargetChannel::Lifetime(); }
};

TEST(MovingTargetChannel, HoldsTheEventsWithoutRaisingThem) {
    ChannelTarget t;
    int calls = 0;
    // Kept in a variable because removal needs this same handler, not an equal one made anew.
    Events::Handler<Events::EventArgs> h([&calls](Events::EventArgs&) { ++calls; });
    t.AddPhaseChanged(h);
    EXPECT_EQ(t.PhaseChanged().Count(), 1u);
    t.SetPhase(MovingPhase::Commit);
    EXPECT_EQ(calls, 0);
    // Raising the list directly shows that the handler was in place all along and that the setter
    // above simply did not raise anything.
    t.PhaseChanged().Invoke(Events::EventArgs::Empty());
    EXPECT_EQ(calls, 1);
    t.RemovePhaseChanged(h);
    EXPECT_TRUE(t.PhaseChanged().IsEmpty());
    EXPECT_TRUE(t.LocationChanged().IsEmpty());
}

}  // namespace
