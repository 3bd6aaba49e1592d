#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
}  // namespace Tarnwell::Diagrams::Geometric
