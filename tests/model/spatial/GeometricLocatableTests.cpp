#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/spatial/BinaryAllocation.h"
#include "model/spatial/BinaryGeometricLocatable.h"
#include "model/spatial/FakeShapes.h"

namespace Tarnwell::Diagrams::Geometric {
namespace {

using Testing::FakeShape;
using Testing::Handler;

// The locatable hands its handlers on to the element while active: the element's changes reach
// them in the order they came, and removing one takes its last occurrence, as a multicast does.
TEST(GeometricLocatable, HandsItsHandlersOnInOrderWhileActive) {
    FakeShape shape({0, 0, 10, 10});
    BinaryGeometricLocatable locatable(shape, shape);
    std::string calls;
    auto mark = [&calls](char c) { return Handler([&calls, c](Events::EventArgs&) { calls += c; }); };
    Handler a = mark('a'), b = mark('b'), c = mark('c');
    for (const Handler& h : {a, b, a}) locatable.AddDepthChanged(h);
    for (const Handler& h : {c, a}) locatable.AddBoundsChanged(h);
    shape.SetZ(1);
    shape.SetBounds({1, 1, 10, 10});
    EXPECT_EQ(calls, "") << "inactive, it hands nothing on";

    locatable.Activate();
    shape.SetZ(2);
    shape.SetBounds({2, 2, 10, 10});
    EXPECT_EQ(calls, "abaca");

    calls.clear();
    locatable.RemoveDepthChanged(a);
    locatable.RemoveBoundsChanged(c);
    locatable.RemoveDepthChanged(c);
    shape.SetZ(3);
    shape.SetBounds({3, 3, 10, 10});
    EXPECT_EQ(calls, "aba") << "the last a of the depth handlers went, and the first bounds handler";

    calls.clear();
    locatable.RemoveDepthChanged(a);
    Handler d = mark('d');
    locatable.AddDepthChanged(d);
    locatable.Deactivate();
    EXPECT_EQ(shape.HandlerCount(), 0u);
    locatable.Activate();
    shape.SetZ(4);
    EXPECT_EQ(calls, "bd") << "what is left comes back in its order";

    locatable.Deactivate();
    for (const Handler& h : {b, d}) locatable.RemoveDepthChanged(h);
    locatable.RemoveBoundsChanged(a);
    locatable.Activate();
    EXPECT_EQ(shape.HandlerCount(), 0u);
}

// An element that went before its adapter keeps no handlers to take back.
TEST(GeometricLocatable, OutlivedElementIsLeftAlone) {
    auto shape = std::make_unique<FakeShape>(Rect{0, 0, 10, 10});
    auto locatable = std::make_unique<BinaryGeometricLocatable>(*shape, *shape);
    locatable->AddDepthChanged(Handler([](Events::EventArgs&) {}));
    locatable->AddBoundsChanged(Handler([](Events::EventArgs&) {}));
    locatable->Activate();
    EXPECT_EQ(shape->HandlerCount(), 2u);
    shape.reset();
    locatable.reset();
}

// The first index to hold an adapter listens from the adapter's own slot, others from the
// element's tags; an index that takes the adapter while a move still holds the slot's handlers
// (it left another index and joins this one inside its own move) keeps it in the tags too, and
// the slot is used again once the move is over. Every index hears every move either way.
TEST(GeometricLocatable, ASlotHeldByARunningMoveIsNotTakenAgain) {
    using Locators::BinaryAllocation;
    FakeShape shape({0, 0, 10, 10});
    BinaryGeometricLocatable locatable(shape, shape);
    locatable.Activate();
    BinaryAllocation a, b;
    auto found = [&locatable](const BinaryAllocation& in, Utils::PointD p) {
        std::vector<Locators::ILocatable*> got;
        for (Locators::ILocatable* item : in.Intersect(p, false)) got.push_back(item);
        return got == std::vector<Locators::ILocatable*>{&locatable};
    };
    a.Add(locatable);
    b.Add(locatable);
    EXPECT_EQ(shape.Tags().size(), 1u) << "the second index is in the tags";
    shape.SetBounds({20, 0, 10, 10});
    EXPECT_TRUE(found(a, {25, 5}));
    EXPECT_TRUE(found(b, {25, 5}));
    b.Remove(locatable);
    EXPECT_TRUE(shape.Tags().empty());

    bool moving = false;
    Handler swap([&](Events::EventArgs&) {
        if (!moving) return;
        moving = false;
        a.Remove(locatable);
        b.Add(locatable);
    });
    shape.AddBoundsChanged(swap);
    moving = true;
    shape.SetBounds({40, 0, 10, 10});
    EXPECT_FALSE(a.Contains(locatable));
    EXPECT_TRUE(found(b, {45, 5}));
    EXPECT_EQ(shape.Tags().size(), 1u) << "the slot was still held";
    shape.SetBounds({60, 0, 10, 10});
    EXPECT_TRUE(found(b, {65, 5}));

    b.Remove(locatable);
    b.Add(locatable);
    EXPECT_TRUE(shape.Tags().empty()) << "the slot is free again";
    a.Add(locatable);
    shape.SetBounds({80, 0, 10, 10});
    EXPECT_TRUE(found(a, {85, 5}));
    EXPECT_TRUE(found(b, {85, 5}));
    shape.SetZ(3);
    EXPECT_EQ(a.GetTree(3).IsEmpty(), false);
    EXPECT_EQ(b.GetTree(3).IsEmpty(), false);
    a.Remove(locatable);
    b.Remove(locatable);
    shape.RemoveBoundsChanged(swap);
    EXPECT_EQ(shape.HandlerCount(), 0u);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Geometric
