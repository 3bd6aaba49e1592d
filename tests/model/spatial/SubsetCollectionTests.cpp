/*
 * Checks a subset collection layered over an indexed collection of fake shapes. Shapes go into the
 * whole first and the subset is then built on it, so a hit test finds candidates through the whole
 * and yields those that are also members. One test follows queries while shapes move and members
 * leave; the other thins a large subset, then destroys it while its enumerations are still held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/spatial/BinaryGeometricCollection.h"
#include "model/spatial/FakeShapes.h"
#include "model/spatial/SubsetGeometricCollection.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams::Geometric;
using namespace Tarnwell::Diagrams::Geometric::Testing;

namespace {

using Shapes = std::vector<FakeShape*>;

// A part of an indexed collection, as a diagram keeps its selection: hit tests follow the whole's
// index, Z and bounds included, and keep the members; the members stay in the order they came.
TEST(SubsetGeometricCollection, HitTestsGoThroughTheWholeAndKeepTheMembers) {
    FakeShape a({0, 0, 10, 10}, 1), b({5, 5, 10, 10}, 2), c({6, 6, 2, 2}, 3), far({100, 100, 10, 10}, 0);
    BinaryGeometricCollection<FakeShape*> whole;
    whole.AddRange(Shapes{&a, &b, &c, &far});
    SubsetGeometricCollection<FakeShape*> part(whole);
    // Taken once the whole has indexed the shapes, so any later growth could come only from the
    // subset.
    const std::size_t tags = a.Tags().size();
    part.AddRange(Shapes{&far, &c, &a});
    EXPECT_EQ(a.Tags().size(), tags) << "a member leaves nothing on its element";
    EXPECT_EQ(a.HandlerCount(), b.HandlerCount()) << "nor listens to it";
    EXPECT_EQ(part.Count(), 3);
    EXPECT_TRUE(part.Contains(&a));
    EXPECT_FALSE(part.Contains(&b));
    EXPECT_EQ(part.Elements().ToVector(), (Shapes{&far, &c, &a}));
    // The point (7, 7) lies in a, b and c, but b is no member; c has Z 3 and a has Z 1, so c comes
    // first.
    EXPECT_EQ(part.Intersect(SelectOrder::DescendingByZ, Point{7, 7}).ToVector(), (Shapes{&c, &a}));
    EXPECT_EQ(part.Intersect(SelectOrder::AscendingByZ, Rect{0, 0, 200, 200}).ToVector(), (Shapes{&far, &a, &c}));

    // A query follows the whole as it is when enumerated.
    auto hits = part.Intersect(SelectOrder::DescendingByZ, Point{7, 7});
    a.SetZ(9);
    // The query object made before the change now puts a, at Z 9, ahead of c at 3.
    EXPECT_EQ(hits.ToVector(), (Shapes{&a, &c}));
    c.SetBounds({50, 50, 2, 2});
    EXPECT_EQ(hits.ToVector(), (Shapes{&a}));
    part.Remove(&a);
    // The whole still has a and b under the point, but neither is a member now.
    EXPECT_EQ(hits.ToVector(), Shapes{});

    EXPECT_THROW(part.Add(&c), std::invalid_argument);
    EXPECT_EQ(part.Count(), 2);
    EXPECT_FALSE(part.Remove(&b));
    std::vector<FakeShape*> array(3, nullptr);
    part.CopyTo(array, 1);
    // The two members fill slots 1 and 2; starting at 2 would leave room for only one, hence the
    // throw below.
    EXPECT_EQ(array, (Shapes{nullptr, &far, &c}));
    EXPECT_THROW(part.CopyTo(array, 2), std::out_of_range);
    part.Clear();
    EXPECT_EQ(part.Count(), 0);
    EXPECT_EQ(part.Elements().ToVector(), Shapes{});
}

// Many removals close the holes they leave without changing the order of the rest; an enumeration
// that outlives the collection ends.
TEST(SubsetGeometricCollection, RemovalsKeepTheOrderAndEnumerationsOutliveNothing) {
    std::vector<std::unique_ptr<FakeShape>> shapes;
    Shapes all;
    for (int i = 0; i < 500; ++i) {
        shapes.push_back(std::make_unique<FakeShape>(Rect{i * 20.0, 0, 10, 10}));
        all.push_back(shapes.back().get());
    }
    BinaryGeometricCollection<FakeShape*> whole;
    whole.AddRange(all);
    auto part = std::make_unique<SubsetGeometricCollection<FakeShape*>>(whole);
    part->AddRange(all);
    Shapes kept;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Keeps indices 3, 10, 17 up to 493, which is 71 of the 500.
        if (i % 7 == 3) kept.push_back(all[i]);
        else part->Remove(all[i]);
    }
    EXPECT_EQ(part->Count(), static_cast<std::int32_t>(kept.size()));
    EXPECT_EQ(part->Elements().ToVector(), kept);
    for (FakeShape* s : kept) EXPECT_TRUE(part->Contains(s));
    // Removed above, so adding it is no duplicate; it goes to the end, not back to its old place.
    part->Add(all[0]);
    kept.push_back(all[0]);
    EXPECT_EQ(part->Elements().ToVector(), kept);
    EXPECT_EQ(part->Intersect(SelectOrder::AscendingByZ, Point{all[3]->Bounds().X + 1, 1}).ToVector(), Shapes{all[3]});

    auto elements = part->Elements();
    auto hits = part->Intersect(SelectOrder::AscendingByZ, Rect{0, 0, 10000, 10});
    auto it = elements.begin();
    part.reset();
    EXPECT_EQ(elements.ToVector(), Shapes{});
    EXPECT_EQ(hits.ToVector(), Shapes{});
    // This iterator was begun before the reset, so stepping it must reach the end without the
    // collection.
    ++it;
    EXPECT_TRUE(it == std::default_sentinel);
}

}  // namespace
