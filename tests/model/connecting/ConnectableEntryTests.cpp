#include <gtest/gtest.h>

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

}  // namespace
}  // namespace Tarnwell::Geometric::Connecting::Testing
