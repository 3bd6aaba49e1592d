#include <gtest/gtest.h>

#include <cmath>

#include <new>

#include "model/connecting/ConnectingSegment.h"
#include "model/connecting/EndViews.h"
#include "model/connecting/FakeEnds.h"

namespace Tarnwell::Geometric::Connecting::Testing {
namespace {

TEST(ConnectableEntry, EndKindsAreToldApartThroughTheirInterfaces) {
    CircleEnd circle({0, 0, 40, 20});
    CrossEnd cross({0, 0, 40, 20});
    PointEnd point({3, 4});
    const IConnectableEntry* ends[] = {&circle, &cross, &point};
    EXPECT_NE(dynamic_cast<const IConnectableCircle*>(ends[0]), nullptr);
    EXPECT_NE(dynamic_cast<const IConnectableRectangle*>(ends[0]), nullptr);
    EXPECT_EQ(dynamic_cast<const IConnectableCircle*>(ends[1]), nullptr);
    EXPECT_NE(dynamic_cast<const IConnectableRectangle*>(ends[1]), nullptr);
    EXPECT_NE(dynamic_cast<const IConnectableCross*>(ends[1]), nullptr);
    EXPECT_EQ(dynamic_cast<const IConnectableRectangle*>(ends[2]), nullptr);
    EXPECT_EQ(ends[0]->Center(), (PointD{20, 10}));
}

// The views of an end are looked up once per class and reused: every kind, asked in turns and
// with its interfaces at other places in the object, still gets its own.
TEST(ConnectableEntry, EndViewsMatchTheShapesOwnInterfaces) {
    struct Padding {
        virtual ~Padding() = default;
        double pad[3] = {};
    };
    struct PaddedCircle : Padding, CircleEnd {
        PaddedCircle() : CircleEnd({0, 0, 10, 10}) {}
    };
    PointEnd point({3, 4});
    RectangleEnd box({0, 0, 40, 20});
    CircleEnd circle({0, 0, 40, 20});
    CrossEnd cross({0, 0, 40, 20});
    PaddedCircle padded, padded2;
    const IConnectableEntry* ends[] = {&point, &box, &circle, &cross, &padded, &padded2};
    for (int round = 0; round < 2; ++round) {
        for (const IConnectableEntry* e : ends) {
            const EndViews views = EndViews::Of(*e);
            EXPECT_EQ(views.Circle, dynamic_cast<const IConnectableCircle*>(e));
            EXPECT_EQ(views.Box, dynamic_cast<const IConnectableRectangle*>(e));
            EXPECT_EQ(views.Cross, dynamic_cast<const IConnectableCross*>(e));
        }
    }
}

// Connectors remember which interfaces the shape at each end has; a different kind of shape
// built where an old one was must be asked afresh.
TEST(ConnectableEntry, AShapeBuiltWhereAnotherWasIsAskedAfresh) {
    alignas(CircleEnd) alignas(RectangleEnd) unsigned char place[sizeof(CircleEnd) + sizeof(RectangleEnd)];
    PointEnd far({300, 150});
    ConnectingSegment s;
    auto* box = new (place) RectangleEnd({0, -10, 40, 40});
    s.Connect(*box, far);
    EXPECT_EQ(s.Start(), (PointD{40, 20}));
    box->~RectangleEnd();
    auto* round = new (place) CircleEnd({0, -10, 40, 40});
    ASSERT_EQ(static_cast<const void*>(static_cast<const IConnectableEntry*>(round)),
              static_cast<const void*>(static_cast<const IConnectableEntry*>(box)))
        << "the test needs the new shape's entry at the old address";
    s.Connect(*round, far);
    EXPECT_NEAR(std::hypot(s.Start().X - 20, s.Start().Y - 10), 20, 1e-9);
    round->~CircleEnd();
}

}  // namespace
}  // namespace Tarnwell::Geometric::Connecting::Testing
