#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/geometry/MovingBulk.h"
#include "model/spatial/BinaryGeometricCollection.h"
#include "model/spatial/BoundedGeometricCollection.h"
#include "model/spatial/ConnectingGeometricCollection.h"
#include "model/spatial/FakeShapes.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams::Geometric;
using namespace Tarnwell::Diagrams::Geometric::Testing;

namespace {

using Shapes = std::vector<FakeShape*>;
using Binary = BinaryGeometricCollection<FakeShape*>;

TEST(BinaryGeometricCollection, MembershipIsPerCollectionAndLeavesTheElementsTagsAlone) {
    // Elements are declared first: they must outlive their membership.
    FakeShape s({0, 0, 10, 10}), stranger({0, 0, 10, 10});
    Binary c1, c2;
    c1.Add(&s);
    c2.Add(&s);
    EXPECT_TRUE(c1.Contains(&s));
    EXPECT_TRUE(c2.Contains(&s));
    EXPECT_EQ(c1.Intersect(SelectOrder::AscendingByZ, Point{5, 5}).ToVector(), Shapes{&s});
    EXPECT_EQ(c2.Intersect(SelectOrder::AscendingByZ, Point{5, 5}).ToVector(), Shapes{&s});

    EXPECT_FALSE(c1.Remove(&stranger));
    EXPECT_TRUE(stranger.Tags().empty());

    // A duplicate fails with the tag dictionary's error before anything changes.
    std::size_t tags = s.Tags().size();
    EXPECT_THROW(c1.Add(&s), std::invalid_argument);
    EXPECT_EQ(s.Tags().size(), tags);
    EXPECT_EQ(c1.Count(), 1);

    EXPECT_TRUE(c1.Remove(&s));
    EXPECT_FALSE(c1.Remove(&s));
    EXPECT_FALSE(c1.Contains(&s));
    EXPECT_EQ(c1.Count(), 0);
    EXPECT_EQ(c2.Intersect(SelectOrder::DescendingByZ, Point{5, 5}).ToVector(), Shapes{&s});
    EXPECT_TRUE(c2.Remove(&s));
    EXPECT_TRUE(s.Tags().empty());
    EXPECT_EQ(s.HandlerCount(), 0u);
    s.SetBounds({1, 1, 1, 1});  // reaches no collection
    EXPECT_EQ(c2.Intersect(SelectOrder::AscendingByZ, Point{1.5, 1.5}).ToVector(), Shapes{});
}

// Members come and go in ranges and one by one, in an order that has nothing to do with their
// addresses: the collection keeps knowing exactly who is in, and every member stays reachable.
TEST(BinaryGeometricCollection, ManyMembersLeavingAndComingBackStayFoundExactly) {
    constexpr int N = 3000;
    std::vector<std::unique_ptr<FakeShape>> shapes;
    for (int i = 0; i < N; ++i)
        shapes.push_back(std::make_unique<FakeShape>(Rect{static_cast<double>(i % 60) * 20, static_cast<double>(i / 60) * 20, 10, 10}, i % 3));
    Binary c;
    std::vector<bool> in(N, false);
    auto check = [&](const char* when) {
        int count = 0;
        for (int i = 0; i < N; ++i) {
            ASSERT_EQ(c.Contains(shapes[i].get()), in[i]) << when << " " << i;
            count += in[i] ? 1 : 0;
        }
        ASSERT_EQ(c.Count(), count) << when;
        Shapes all = c.Elements().ToVector();
        std::sort(all.begin(), all.end());
        Shapes want;
        for (int i = 0; i < N; ++i)
            if (in[i]) want.push_back(shapes[i].get());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(all, want) << when;
    };
    Shapes first;
    for (int i = 0; i < N; i += 2) first.push_back(shapes[i].get());
    c.AddRange(first);
    for (int i = 0; i < N; i += 2) in[i] = true;
    check("a range in");
    // Every third leaves, in a scattered order, then one by one the odd ones come.
    for (std::size_t k : Locators::BinaryAllocation::ScatteredOrder(N)) {
        if (k % 3 != 0) continue;
        EXPECT_EQ(c.Remove(shapes[k].get()), in[k]);
        in[k] = false;
    }
    check("scattered removals");
    for (int i = 1; i < N; i += 2) {
        if (in[i]) continue;
        c.Add(shapes[i].get());
        in[i] = true;
    }
    check("single adds");
    EXPECT_THROW(c.Add(shapes[1].get()), std::invalid_argument);
    EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Point{25, 5}).ToVector(), Shapes{shapes[1].get()});
    Shapes rest;
    for (int i = 0; i < N; ++i)
        if (in[i]) rest.push_back(shapes[i].get());
    c.RemoveRange(rest);
    std::fill(in.begin(), in.end(), false);
    check("all out");
    for (const auto& s : shapes) EXPECT_TRUE(s->Tags().empty());
    c.Add(shapes[7].get());
    in[7] = true;
    check("again");
}

// A range that names every member empties the index at once; one that names fewer (repeats
// and strangers do not count) takes out just those. Either way the index stays usable.
TEST(BinaryGeometricCollection, ARangeRemovalTakesOutExactlyTheMembersItNames) {
    constexpr int N = 300;
    struct Case {
        const char* name;
        std::function<bool(int)> named;  // the members the range names
        int repeats;                     // the first few named come again
        bool stranger;
    };
    const Case cases[] = {
        {"every member", [](int) { return true; }, 0, false},
        {"every member twice and a stranger", [](int) { return true; }, N, true},
        {"all but one, as long as the collection", [](int i) { return i != N - 1; }, 1, false},
        {"every other and a stranger", [](int i) { return i % 2 == 0; }, 0, true},
        {"a stranger", [](int) { return false; }, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeShape stranger({0, 0, 10, 10});
        std::vector<std::unique_ptr<FakeShape>> shapes;
        for (int i = 0; i < N; ++i)
            shapes.push_back(std::make_unique<FakeShape>(
                Rect{static_cast<double>(i % 20) * 20, static_cast<double>(i / 20) * 20, 10, 10}, i % 2));
        Binary c;
        Shapes all;
        for (const auto& s : shapes) all.push_back(s.get());
        c.AddRange(all);
        Shapes range;
        for (int i = 0; i < N; ++i)
            if (k.named(i)) range.push_back(shapes[i].get());
        range.insert(range.end(), range.begin(), range.begin() + std::min<std::size_t>(k.repeats, range.size()));
        if (k.stranger) range.push_back(&stranger);
        {
            // A member moved inside a batch still waits to be placed when the range goes.
            BoundsBatch batch;
            shapes[3]->SetBounds({1000, 1000, 10, 10});
            c.RemoveRange(range);
        }
        Shapes left;
        for (int i = 0; i < N; ++i) {
            const bool in = !k.named(i);
            ASSERT_EQ(c.Contains(shapes[i].get()), in) << i;
            if (in) {
                left.push_back(shapes[i].get());
            } else {
                EXPECT_TRUE(shapes[i]->Tags().empty()) << i;
                EXPECT_EQ(shapes[i]->HandlerCount(), 0u) << i;
            }
        }
        EXPECT_EQ(c.Count(), static_cast<int>(left.size()));
        Shapes found = c.Intersect(SelectOrder::AscendingByZ, Rect{-1, -1, 2000, 2000}).ToVector();
        std::sort(found.begin(), found.end());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(found, left);
        EXPECT_TRUE(stranger.Tags().empty());
        // What went comes back and is found where it is.
        for (int i = 0; i < N; ++i)
            if (k.named(i)) c.Add(shapes[i].get());
        EXPECT_EQ(c.Count(), N);
        EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Point{1005, 1005}).ToVector(), Shapes{shapes[3].get()});
        EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Point{45, 25}).ToVector(), Shapes{shapes[22].get()});
    }
}

TEST(BinaryGeometricCollection, IntersectFollowsZAndBoundsWhenEnumerated) {
    FakeShape a({0, 0, 10, 10}, 1), b({5, 5, 10, 10}, 2), far({100, 100, 10, 10}, 0);
    Binary c;
    Shapes all{&a, &b, &far};
    c.AddRange(all);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Elements().ToVector(), (Shapes{&far, &a, &b}));
    EXPECT_EQ(c.Intersect(SelectOrder::DescendingByZ, Point{7, 7}).ToVector(), (Shapes{&b, &a}));
    EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Rect{0, 0, 5, 5}).ToVector(), (Shapes{&a, &b}));

    auto hits = c.Intersect(SelectOrder::DescendingByZ, Point{7, 7});
    a.SetZ(5);
    EXPECT_EQ(hits.ToVector(), (Shapes{&a, &b}));
    b.SetBounds({50, 50, 10, 10});
    EXPECT_EQ(hits.ToVector(), (Shapes{&a}));
    a.refusePoints = true;  // the element's own test has the last word
    EXPECT_EQ(hits.ToVector(), (Shapes{}));
    EXPECT_EQ(c.Intersect(SelectOrder::DescendingByZ, Rect{7, 7, 0, 0}).ToVector(), (Shapes{&a}));

    std::vector<FakeShape*> array(4, nullptr);
    c.CopyTo(array, 1);
    EXPECT_EQ(array, (Shapes{nullptr, &far, &b, &a}));
    EXPECT_THROW(c.CopyTo(array, 2), std::out_of_range);

    c.RemoveRange(Shapes{&a, &far});
    EXPECT_EQ(c.Elements().ToVector(), (Shapes{&b}));
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    for (FakeShape* s : all) EXPECT_TRUE(s->Tags().empty());
}

// The depth of a tree's deepest leaf.
int Depth(const Tarnwell::Geometric::Locators::Trees::Tree& tree) {
    using Tarnwell::Geometric::Locators::Trees::Node;
    int deepest = 0;
    std::vector<std::pair<const Node*, int>> stack;
    if (tree.Root() != nullptr) stack.emplace_back(tree.Root(), 1);
    while (!stack.empty()) {
        auto [n, d] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, d);
        if (!n->IsInner()) continue;
        stack.emplace_back(n->Left(), d + 1);
        stack.emplace_back(n->Right(), d + 1);
    }
    return deepest;
}

// A long range added to an empty collection, as a diagram's rows come from a file, grows a tree
// of logarithmic depth rather than one as deep as the row is long; it answers as one built
// shape by shape.
TEST(BinaryGeometricCollection, ALongRangeIntoAnEmptyCollectionGrowsAShallowTree) {
    std::vector<std::unique_ptr<FakeShape>> row;
    Shapes shapes;
    for (int i = 0; i < 2000; ++i) {
        row.push_back(std::make_unique<FakeShape>(Rect{i * 30.0, (i % 40) * 30.0, 20, 20}));
        shapes.push_back(row.back().get());
    }
    Binary ranged, single;
    ranged.AddRange(shapes);
    for (FakeShape* s : shapes) single.Add(s);
    ASSERT_EQ(ranged.Count(), 2000);
    const auto& allocation = ranged.Core().Allocation();
    ASSERT_EQ(allocation.TreeCount(), 1u);
    EXPECT_LT(Depth(allocation.TreeAt(0)), 60);
    EXPECT_GT(Depth(single.Core().Allocation().TreeAt(0)), 200) << "one by one along the row";
    auto sorted = [](Shapes s) {
        std::sort(s.begin(), s.end());
        return s;
    };
    for (Rect q : {Rect{0, 0, 100, 100}, Rect{1000, 300, 500, 40}, Rect{-10, -10, 1e5, 1e5}, Rect{59990, 0, 5, 5}}) {
        SCOPED_TRACE(q.X);
        EXPECT_EQ(sorted(ranged.Intersect(SelectOrder::AscendingByZ, q).ToVector()),
                  sorted(single.Intersect(SelectOrder::AscendingByZ, q).ToVector()));
    }
    EXPECT_EQ(ranged.Intersect(SelectOrder::DescendingByZ, Point{30 * 7 + 5, 30 * 7 + 5}).ToVector(), Shapes{shapes[7]});
    // Into a collection that has members, a range goes in as it comes.
    FakeShape late({-100, -100, 10, 10});
    Shapes more{&late};
    ranged.AddRange(more);
    EXPECT_TRUE(ranged.Contains(&late));
    single.Clear();
    ranged.Clear();
}

// Shapes move (one by one, and all together inside a batch, often enough that the waiting
// moves are rid of their repeats), change depth, leave and come back, in two indices at once:
// every query of either answers the shapes whose bounds meet it, by depth, and each shape keeps
// one handler of each kind per index it is in.
TEST(BinaryGeometricCollection, QueriesAfterMovesAndRemovalsAnswerAsTheShapesAre) {
    std::vector<std::unique_ptr<FakeShape>> owned;
    Shapes shapes;
    for (int i = 0; i < 300; ++i) {
        owned.push_back(std::make_unique<FakeShape>(Rect{(i % 20) * 15.0, (i / 20) * 15.0, 10, 10}, i % 3));
        shapes.push_back(owned.back().get());
    }
    Binary first, second;
    std::vector<bool> in(shapes.size(), true);
    first.AddRange(shapes);
    second.AddRange(shapes);
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (Rect q : {Rect{0.5, 0.5, 40, 40}, Rect{100.5, 20.5, 90, 130}, Rect{-1e4, -1e4, 2e4, 2e4}}) {
            Shapes expected;
            for (std::size_t i = 0; i < shapes.size(); ++i)
                if (in[i] && shapes[i]->Bounds().IntersectsWith(q)) expected.push_back(shapes[i]);
            std::sort(expected.begin(), expected.end());
            for (Binary* c : {&first, &second}) {
                for (SelectOrder order : {SelectOrder::AscendingByZ, SelectOrder::DescendingByZ}) {
                    Shapes got = c->Intersect(order, q).ToVector();
                    const bool down = order == SelectOrder::DescendingByZ;
                    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [down](FakeShape* a, FakeShape* b) {
                        return down ? a->Z() > b->Z() : a->Z() < b->Z();
                    }));
                    std::sort(got.begin(), got.end());
                    EXPECT_EQ(got, expected);
                }
            }
        }
        for (std::size_t i = 0; i < shapes.size(); ++i) EXPECT_EQ(shapes[i]->HandlerCount(), in[i] ? 4u : 0u);
    };
    check("added");
    for (std::size_t i = 0; i < shapes.size(); i += 7) shapes[i]->SetBounds({i * 3.0, 400, 12, 12});
    for (std::size_t i = 0; i < shapes.size(); i += 11) shapes[i]->SetZ(5);
    check("moved one by one");
    {
        BoundsBatch batch;
        for (int round = 0; round < 4; ++round)
            for (std::size_t i = 0; i < shapes.size(); ++i) {
                const Rect b = shapes[i]->Bounds();
                shapes[i]->SetBounds({b.X + 3, b.Y - 2, b.Width, b.Height});
            }
    }
    check("moved together");
    for (std::size_t i = 0; i < shapes.size(); i += 3) {
        first.Remove(shapes[i]);
        second.Remove(shapes[i]);
        in[i] = false;
    }
    check("a third gone");
    for (std::size_t i = 0; i < shapes.size(); i += 6) {
        shapes[i]->SetBounds({-50, i * 1.0, 10, 10});
        first.Add(shapes[i]);
        second.Add(shapes[i]);
        in[i] = true;
    }
    shapes[1]->SetZ(-2);
    check("some back");
    first.Clear();
    second.Clear();
    std::fill(in.begin(), in.end(), false);
    check("cleared");
}

// A handler of a member's move that comes after the index's takes the member out of the index
// and puts it back: the running move still holds the index's handler of the old membership, which
// stays as it was until the move is over, and the member is heard once per move after it.
TEST(BinaryGeometricCollection, AMemberTakenOutAndBackDuringItsOwnMoveIsHeardOnce) {
    FakeShape s({0, 0, 10, 10}), other({50, 50, 10, 10});
    Binary c;
    c.Add(&s);
    c.Add(&other);
    int calls = 0;
    Handler again([&](Events::EventArgs&) {
        if (++calls > 2) return;
        c.Remove(&s);
        // Another leaves and comes back too: the place freed is not the one still held.
        c.Remove(&other);
        c.Add(&other);
        c.Add(&s);
    });
    s.AddBoundsChanged(again);
    s.SetBounds({100, 0, 10, 10});
    s.SetBounds({200, 0, 10, 10});
    EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Point{205, 5}).ToVector(), Shapes{&s});
    s.SetBounds({300, 0, 10, 10});
    EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Point{205, 5}).ToVector(), Shapes{});
    EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Point{305, 5}).ToVector(), Shapes{&s});
    EXPECT_EQ(c.Intersect(SelectOrder::AscendingByZ, Point{55, 55}).ToVector(), Shapes{&other});
    s.RemoveBoundsChanged(again);
    EXPECT_EQ(s.HandlerCount(), 2u);
    c.Clear();
    EXPECT_EQ(s.HandlerCount() + other.HandlerCount(), 0u);
}

TEST(BinaryGeometricCollection, DestroyingItRemovesTheMembersAndEndsItsSequences) {
    FakeShape s({0, 0, 10, 10});
    auto c = std::make_unique<Binary>();
    c->Add(&s);
    auto hits = c->Intersect(SelectOrder::AscendingByZ, Rect{0, 0, 100, 100});
    auto it = hits.begin();
    c.reset();
    EXPECT_TRUE(s.Tags().empty());
    EXPECT_EQ(s.HandlerCount(), 0u);
    EXPECT_TRUE(hits.ToVector().empty());
    ++it;
    EXPECT_TRUE(it == hits.end());
}

// Counts the bounded collection's events.
struct Watch {
    int events = 0;
    Events::Subscription token;
    template <class C>
    explicit Watch(C& c) {
        token = Events::Subscribe<Events::EventArgs, IBounded>(c, &IBounded::AddBoundsChanged,
                                                               &IBounded::RemoveBoundsChanged,
                                                               [this](Events::EventArgs&) { ++events; });
    }
};

TEST(BoundedGeometricCollection, OnlyTerminalElementsMoveTheBounds) {
    FakeShape a({0, 0, 100, 100}), dot({5, 5, 0, 0}), inside({10, 10, 20, 20}), edge({50, 50, 50, 30}),
        mover({20, 20, 10, 10});
    Binary inner;
    inner.Add(&inside);
    BoundedGeometricCollection<FakeShape*> c(inner);  // takes what inner holds
    EXPECT_EQ(c.Bounds(), (Rect{10, 10, 20, 20}));
    EXPECT_TRUE(c.Remove(&inside));
    EXPECT_FALSE(c.IsDefined());
    Watch w(c);

    struct Step {
        const char* what;
        std::function<void()> act;
        int events;
        Rect bounds;
    };
    const Step steps[] = {
        {"an empty element", [&] { c.Add(&dot); }, 0, {0, 0, 0, 0}},
        {"the first element", [&] { c.Add(&a); }, 1, {0, 0, 100, 100}},
        {"one strictly inside", [&] { c.Add(&inside); }, 1, {0, 0, 100, 100}},
        {"one on the right edge", [&] { c.Add(&edge); }, 2, {0, 0, 100, 100}},
        {"removing an inner one", [&] { c.Remove(&inside); }, 2, {0, 0, 100, 100}},
        {"adding a mover inside", [&] { c.Add(&mover); }, 2, {0, 0, 100, 100}},
        {"moving it inside", [&] { mover.SetBounds({30, 30, 10, 10}); }, 2, {0, 0, 100, 100}},
        {"moving it out", [&] { mover.SetBounds({150, 0, 10, 10}); }, 3, {0, 0, 160, 100}},
        {"moving it back", [&] { mover.SetBounds({30, 30, 10, 10}); }, 4, {0, 0, 100, 100}},
        {"removing a terminal one", [&] { c.Remove(&a); }, 5, {30, 30, 70, 50}},
        {"clearing", [&] { c.Clear(); }, 6, {0, 0, 0, 0}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(w.events, s.events) << s.what;
        EXPECT_EQ(c.Bounds(), s.bounds) << s.what;
    }
    EXPECT_FALSE(c.IsDefined());
    EXPECT_EQ(c.Count(), 0);
}

void Drag(std::initializer_list<FakeShape*> shapes, MovingPhase phase) {
    for (FakeShape* s : shapes) s->Mover().SetPhase(phase);
}

TEST(BoundedGeometricCollection, ADragCommitRecomputesOnce) {
    FakeShape left({0, 0, 10, 10}), right({90, 90, 10, 10}), middle({40, 40, 10, 10});
    Binary inner;
    BoundedGeometricCollection<FakeShape*> c(inner);
    c.AddRange(Shapes{&left, &right, &middle});
    EXPECT_EQ(c.Bounds(), (Rect{0, 0, 100, 100}));
    Watch w(c);

    Drag({&left, &right, &middle}, MovingPhase::Init);
    Drag({&left, &right, &middle}, MovingPhase::Prepare);
    Drag({&left, &right, &middle}, MovingPhase::Update);
    left.SetBounds({20, 20, 10, 10});
    right.SetBounds({60, 60, 10, 10});
    middle.SetBounds({45, 45, 10, 10});
    EXPECT_EQ(w.events, 0);
    left.Mover().SetPhase(MovingPhase::Commit);
    right.Mover().SetPhase(MovingPhase::Commit);
    EXPECT_EQ(w.events, 0);
    middle.Mover().SetPhase(MovingPhase::Commit);
    EXPECT_EQ(w.events, 1);
    EXPECT_EQ(c.Bounds(), (Rect{20, 20, 50, 50}));
    Drag({&left, &right, &middle}, MovingPhase::Zero);

    // A cancelled drag never counts.
    Drag({&left}, MovingPhase::Init);
    Drag({&left}, MovingPhase::Rollback);
    left.SetBounds({0, 0, 10, 10});
    EXPECT_EQ(w.events, 2);
}

// Members that make their movers on the first drag: joining makes none, and a drag that makes
// one is held back from its first phase as one of a mover made before; a member that left before
// its mover was made is not heard, one whose mover was made outside is heard once back.
TEST(BoundedGeometricCollection, MoversMadeByTheFirstDragAreHeardFromTheStart) {
    LazyMoverShape left({0, 0, 10, 10}), right({90, 90, 10, 10}), middle({40, 40, 10, 10}), away({40, 0, 10, 10});
    Binary inner;
    BoundedGeometricCollection<FakeShape*> c(inner);
    c.AddRange(Shapes{&left, &right, &middle, &away});
    for (LazyMoverShape* s : {&left, &right, &middle, &away}) EXPECT_EQ(s->ExistingMover(), nullptr);
    EXPECT_TRUE(c.Remove(&away));
    EXPECT_EQ(away.MoverMadeHandlerCount(), 0u);
    Watch w(c);

    Drag({&left, &right, &middle}, MovingPhase::Init);
    for (LazyMoverShape* s : {&left, &right, &middle}) EXPECT_EQ(s->MoverMadeHandlerCount(), 0u);
    Drag({&left, &right, &middle}, MovingPhase::Update);
    left.SetBounds({20, 20, 10, 10});
    right.SetBounds({60, 60, 10, 10});
    middle.SetBounds({45, 45, 10, 10});
    EXPECT_EQ(w.events, 0);
    Drag({&left, &right}, MovingPhase::Commit);
    EXPECT_EQ(w.events, 0);
    Drag({&middle}, MovingPhase::Commit);
    EXPECT_EQ(w.events, 1);
    EXPECT_EQ(c.Bounds(), (Rect{20, 20, 50, 50}));
    Drag({&left, &right, &middle}, MovingPhase::Zero);

    // Dragged while out, then back: its mover, made meanwhile, holds the bounds back too.
    Drag({&away}, MovingPhase::Update);
    Drag({&away}, MovingPhase::Zero);
    c.Add(&away);
    EXPECT_EQ(w.events, 2);
    EXPECT_EQ(c.Bounds(), (Rect{20, 0, 50, 70}));
    Drag({&away, &left}, MovingPhase::Update);
    away.SetBounds({40, 30, 10, 10});
    EXPECT_EQ(w.events, 2);
    Drag({&away, &left}, MovingPhase::Commit);
    EXPECT_EQ(w.events, 3);
    EXPECT_EQ(c.Bounds(), (Rect{20, 20, 50, 50}));
}

TEST(BoundedGeometricCollection, AMemberLeavingMidCommitDoesNotHoldTheBounds) {
    FakeShape left({0, 0, 10, 10}), right({90, 90, 10, 10});
    Binary inner;
    BoundedGeometricCollection<FakeShape*> c(inner);
    c.AddRange(Shapes{&left, &right});
    Watch w(c);
    Drag({&left, &right}, MovingPhase::Update);
    left.SetBounds({50, 50, 10, 10});
    EXPECT_TRUE(c.Remove(&right));  // it never commits here
    EXPECT_EQ(w.events, 0);
    left.Mover().SetPhase(MovingPhase::Commit);
    EXPECT_EQ(w.events, 1);
    EXPECT_EQ(c.Bounds(), (Rect{50, 50, 10, 10}));
    // Later moves are not deferred any more.
    left.Mover().SetPhase(MovingPhase::Zero);
    left.SetBounds({0, 0, 10, 10});
    EXPECT_EQ(w.events, 2);
    EXPECT_EQ(c.Bounds(), (Rect{0, 0, 10, 10}));
}

// A drag's phases set on all its movers at once, inside a batch, leave the bounds as the same
// drag phase by phase does: one recomputation when the batch ends, and nothing held back after.
TEST(BoundedGeometricCollection, ABulkDragInABatchEndsLikeOneCountedMoverByMover) {
    for (bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "in bulk" : "mover by mover");
        FakeShape left({0, 0, 10, 10}), right({90, 90, 10, 10}), middle({40, 40, 10, 10});
        Binary inner;
        BoundedGeometricCollection<FakeShape*> c(inner);
        c.AddRange(Shapes{&left, &right, &middle});
        Watch w(c);
        // One mover entered its drag before: it still counts until it commits.
        Drag({&left}, MovingPhase::Update);
        {
            BoundsBatch batch;
            std::optional<MovingBulk> together;
            if (bulk) together.emplace();
            Drag({&right, &middle}, MovingPhase::Update);
            left.SetBounds({20, 20, 10, 10});
            right.SetBounds({60, 60, 10, 10});
            middle.SetBounds({45, 45, 10, 10});
            Drag({&left, &right, &middle}, MovingPhase::Commit);
            Drag({&left, &right, &middle}, MovingPhase::Zero);
            EXPECT_EQ(w.events, 0);
        }
        EXPECT_EQ(w.events, 1);
        EXPECT_EQ(c.Bounds(), (Rect{20, 20, 50, 50}));
        left.SetBounds({0, 0, 10, 10});
        EXPECT_EQ(w.events, 2);
        EXPECT_EQ(c.Bounds(), (Rect{0, 0, 70, 70}));
    }
}

TEST(BoundedGeometricCollection, RangeRemovalRecomputesWhenALargeShareGoes) {
    FakeShape big({0, 0, 100, 100});
    std::vector<std::unique_ptr<FakeShape>> small;
    Binary inner;
    BoundedGeometricCollection<FakeShape*> c(inner);
    Shapes all{&big};
    for (int i = 0; i < 12; ++i) {
        small.push_back(std::make_unique<FakeShape>(Rect{10.0 + i, 10, 5, 5}));
        all.push_back(small.back().get());
    }
    c.AddRange(all);
    Watch w(c);
    // One inner element of twelve left: no recomputation, nothing in the boundary.
    c.RemoveRange(Shapes{small[0].get()});
    EXPECT_EQ(w.events, 0);
    // Three times four covers the eleven left: recomputed without looking for terminal ones.
    c.RemoveRange(Shapes{small[1].get(), small[2].get(), small[3].get()});
    EXPECT_EQ(w.events, 1);
    EXPECT_EQ(c.Bounds(), (Rect{0, 0, 100, 100}));
    EXPECT_EQ(c.Count(), 9);
}

// An undo step or a graph operation moves and removes terminal shapes one by one: the bounds
// settle once, when the outermost batch closes, and not before.
TEST(BoundedGeometricCollection, ABatchRecomputesOnceAtItsOutermostEnd) {
    FakeShape left({0, 0, 10, 10}), right({90, 90, 10, 10}), top({40, 0, 10, 10}), middle({40, 40, 10, 10});
    Binary inner;
    BoundedGeometricCollection<FakeShape*> c(inner);
    c.AddRange(Shapes{&left, &right, &top, &middle});
    Watch w(c);
    {
        BoundsBatch outer;
        left.SetBounds({20, 20, 10, 10});
        right.SetBounds({60, 60, 10, 10});
        {
            BoundsBatch nested;
            top.SetBounds({40, 30, 10, 10});
        }
        EXPECT_TRUE(c.Remove(&middle));
        EXPECT_EQ(w.events, 0);
        EXPECT_EQ(c.Bounds(), (Rect{0, 0, 100, 100}));  // still the old bounds
    }
    EXPECT_FALSE(BoundsBatch::IsOpen());
    EXPECT_EQ(w.events, 1);
    EXPECT_EQ(c.Bounds(), (Rect{20, 20, 50, 50}));
    // Nothing waits any more: a change outside a batch applies at once.
    left.SetBounds({0, 0, 10, 10});
    EXPECT_EQ(w.events, 2);
    EXPECT_EQ(c.Bounds(), (Rect{0, 0, 70, 70}));
    // A collection destroyed while waiting leaves the batch.
    {
        BoundsBatch batch;
        auto gone = std::make_unique<BoundedGeometricCollection<FakeShape*>>(inner);
        left.SetBounds({5, 5, 10, 10});
        gone.reset();
    }
    EXPECT_EQ(w.events, 3);
    // An unmatched end does nothing.
    BoundsBatch::End();
    EXPECT_FALSE(BoundsBatch::IsOpen());
}

// Members leave and others take their places, all of them go and come back: each member hears
// its own moves only, and a drag of one in a place another left still holds the bounds back.
TEST(BoundedGeometricCollection, MembersInPlacesOthersLeftHearTheirOwnMoves) {
    std::vector<std::unique_ptr<FakeShape>> shapes;
    Shapes first, second;
    for (int i = 0; i < 200; ++i) {
        shapes.push_back(std::make_unique<FakeShape>(Rect{10.0 + i % 20, 10.0 + i / 20, 1, 1}));
        (i < 100 ? first : second).push_back(shapes.back().get());
    }
    Binary inner;
    BoundedGeometricCollection<FakeShape*> c(inner);
    const Rect all{10, 10, 20, 10};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        c.AddRange(first);
        Shapes members;
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (i % 2 == 1) {
                members.push_back(first[i]);
                continue;
            }
            EXPECT_TRUE(c.Remove(first[i]));
            c.Add(second[i]);
            members.push_back(second[i]);
        }
        EXPECT_EQ(c.Count(), 100);
        EXPECT_EQ(c.Bounds(), all);
        first[0]->SetBounds({500, 500, 1, 1});  // gone from here
        EXPECT_EQ(c.Bounds(), all);
        second[0]->SetBounds({-50, 0, 1, 1});
        EXPECT_EQ(c.Bounds(), (Rect{-50, 0, 80, 20}));
        Drag({second[0]}, MovingPhase::Update);
        second[0]->SetBounds({12, 16, 1, 1});
        EXPECT_EQ(c.Bounds(), (Rect{-50, 0, 80, 20}));
        second[0]->Mover().SetPhase(MovingPhase::Commit);
        EXPECT_EQ(c.Bounds(), all);
        Drag({second[0]}, MovingPhase::Zero);
        c.RemoveRange(members);
        EXPECT_EQ(c.Count(), 0);
        EXPECT_FALSE(c.IsDefined());
        first[0]->SetBounds({10, 10, 1, 1});
        second[0]->SetBounds({10, 15, 1, 1});
    }
}

// Elements are declared before the collections: they must outlive their membership.
struct Broker : ::testing::Test {
    std::vector<std::string> log;
    FakeConnectable low{"low", log, {0, 0, 50, 50}, 1};
    FakeConnectable high{"high", log, {20, 20, 50, 50}, 2};
    FakeShape plain{{0, 0, 100, 100}, 5};
    FakeConnector link{"link", log};
    Binary inner;
    ConnectingGeometricCollection<FakeShape*> c{inner};

    Broker() { c.AddRange(Shapes{&low, &high, &plain, &link}); }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(Broker, AsksTheTopMostShapeFirstAndUndoesHalfConnections) {
    link.Request({30, 30, 4, 4});
    EXPECT_EQ(Take(), (std::vector<std::string>{"link.Connect", "high.Connect"}));
    EXPECT_EQ(c.PendingConnectable(), &high);

    // A new request drops the old pair first, the connectable side first. The shape that
    // refuses after the connector accepted has the connector let go before the next one.
    high.accepts = false;
    link.Request({30, 30, 4, 4});
    EXPECT_EQ(Take(), (std::vector<std::string>{"high.Disconnect", "link.Disconnect", "link.Connect", "high.Connect",
                                                "link.Disconnect", "link.Connect", "low.Connect"}));
    EXPECT_EQ(c.PendingConnectable(), &low);
    EXPECT_EQ(c.PendingConnecting(), &link);

    // A connector that refuses everything leaves nothing pending.
    link.accepts = false;
    link.Request({30, 30, 4, 4});
    EXPECT_EQ(Take(), (std::vector<std::string>{"low.Disconnect", "link.Disconnect", "link.Connect", "link.Connect"}));
    EXPECT_EQ(c.PendingConnecting(), nullptr);
}

TEST_F(Broker, NeverAsksAShapeThatIsBeingDragged) {
    high.Mover().SetPhase(MovingPhase::Init);
    link.Request({30, 30, 4, 4});
    EXPECT_EQ(Take(), (std::vector<std::string>{"link.Connect", "low.Connect"}));
}

TEST_F(Broker, VerificationAndCloseDropThePair) {
    link.Request({30, 30, 4, 4});
    Take();
    link.Verify({60, 60, 2, 2});  // still over the shape
    EXPECT_TRUE(Take().empty());
    link.Verify({200, 200, 2, 2});
    EXPECT_EQ(Take(), (std::vector<std::string>{"high.Disconnect", "link.Disconnect"}));
    EXPECT_EQ(c.PendingConnecting(), nullptr);

    link.Request({30, 30, 4, 4});
    Take();
    link.Close();
    EXPECT_EQ(Take(), (std::vector<std::string>{"high.Disconnect", "link.Disconnect"}));
    link.Close();
    EXPECT_TRUE(Take().empty());
}

TEST_F(Broker, ARemovedConnectorIsNotHeardButItsPairStays) {
    link.Request({30, 30, 4, 4});
    Take();
    EXPECT_TRUE(c.Remove(&link));
    EXPECT_EQ(link.ConnectionHandlerCount(), 0u);
    EXPECT_EQ(c.PendingConnecting(), &link);
    link.Request({0, 0, 4, 4});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(c.PendingConnectable(), &high);
}

TEST_F(Broker, APairWhoseShapeIsGoneIsDroppedWithoutCallingIt) {
    auto top = std::make_unique<FakeConnectable>("top", log, Rect{25, 25, 10, 10}, 9);
    c.Add(top.get());
    link.Request({30, 30, 4, 4});
    EXPECT_EQ(Take(), (std::vector<std::string>{"link.Connect", "top.Connect"}));
    EXPECT_TRUE(c.Remove(top.get()));
    top.reset();
    link.Request({30, 30, 4, 4});
    EXPECT_EQ(Take(), (std::vector<std::string>{"link.Connect", "high.Connect"}));
}

}  // namespace
