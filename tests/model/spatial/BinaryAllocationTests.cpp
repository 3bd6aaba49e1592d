#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "HeapCounter.h"
#include "model/spatial/BinaryAllocation.h"
#include "model/spatial/FakeItem.h"
#include "model/utils/Doubles.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell;
using namespace Tarnwell::Geometric::Locators;
using namespace Tarnwell::Geometric::Locators::Trees;
using Tarnwell::Geometric::Locators::Testing::FakeItem;
using Tarnwell::Geometric::Locators::Testing::RoundItem;
using Utils::PointD;
using Utils::RectangleD;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

template <class Seq>
std::vector<ILocatable*> All(const Seq& seq) {
    std::vector<ILocatable*> out;
    for (ILocatable* i : seq) out.push_back(i);
    return out;
}

// The structure every tree keeps: two children under every inner node, parent links that
// match, threads to the in-order successor, and each child's box kept exactly by its parent.
Box BoxBelow(const Node& n) {
    return n.IsInner() ? n.ChildBounds(false).Union(n.ChildBounds(true)) : Box::Of(n.Item()->Bounds());
}

void CheckTree(const Tree& tree) {
    const Node& head = tree.Head();
    ASSERT_EQ(head.Right(), &head);
    ASSERT_FALSE(head.IsRightThread());
    if (tree.Root() != nullptr) {
        ASSERT_EQ(head.ChildBounds(false), BoxBelow(*tree.Root()));
    }
    std::vector<const Node*> inorder;
    std::vector<const Node*> stack;
    const Node* n = tree.Root();
    while (n != nullptr || !stack.empty()) {
        while (n != nullptr) {
            stack.push_back(n);
            n = n->IsLeftAbsent() ? nullptr : n->Left();
        }
        n = stack.back();
        stack.pop_back();
        inorder.push_back(n);
        if (n->IsInner()) {
            ASSERT_FALSE(n->IsLeftAbsent());
            ASSERT_FALSE(n->IsRightThread());
            ASSERT_EQ(n->Left()->Parent(), n);
            ASSERT_EQ(n->Right()->Parent(), n);
            ASSERT_EQ(n->ChildBounds(false), BoxBelow(*n->Left()));
            ASSERT_EQ(n->ChildBounds(true), BoxBelow(*n->Right()));
        } else {
            ASSERT_EQ(n->Kind(), NodeKind::Informative);
            ASSERT_TRUE(n->IsLeftAbsent());
            ASSERT_TRUE(n->IsRightThread());
        }
        n = n->IsRightThread() ? nullptr : n->Right();
    }
    for (std::size_t i = 0; i < inorder.size(); ++i) {
        if (inorder[i]->IsRightThread()) {
            ASSERT_EQ(inorder[i]->Right(), i + 1 < inorder.size() ? inorder[i + 1] : &head);
        }
    }
}

TEST(BinaryAllocation, FirstItemsMakeTheTreeShapes) {
    // Items are declared first: they must outlive their allocations.
    FakeItem first({0, 0, 10, 10}), second({20, 0, 10, 10}), near1({0, 0, 10, 10}), near2({1, 2, 11, 9});
    BinaryAllocation a;
    a.Add(first);
    Tree& tree = a.GetTree(0);
    ASSERT_EQ(a.TreeCount(), 1u);
    Node* root = tree.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Item(), &first);
    EXPECT_EQ(root->Parent(), &tree.Head());
    EXPECT_EQ(root->ToString(), "(Depth:0, Bounds:{(0; 10) x (0; 10)})");
    EXPECT_EQ(tree.Head().ToString(), "Head");

    // Left and right spreads tie at 20: left edges, at 10; the old item left, the new right.
    a.Add(second);
    root = tree.Root();
    EXPECT_EQ(root->ToString(), "(Left:10)");
    EXPECT_EQ(root->Left()->Item(), &first);
    EXPECT_EQ(root->Right()->Item(), &second);
    EXPECT_EQ(root->Left()->Right(), root);  // thread to the successor
    EXPECT_EQ(root->Right()->Right(), &tree.Head());
    CheckTree(tree);

    // An item whose indicator is true goes left of the old one.
    BinaryAllocation b;
    b.Add(second);
    b.Add(first);
    EXPECT_EQ(b.GetTree(0).Root()->Left()->Item(), &first);
    EXPECT_EQ(b.GetTree(0).Root()->Right()->Item(), &second);

    // Edges that all differ by at most 2: a connector, the newer item right.
    BinaryAllocation c;
    c.Add(near1);
    c.Add(near2);
    Node* connector = c.GetTree(0).Root();
    EXPECT_EQ(connector->ToString(), "Connector");
    EXPECT_EQ(connector->Left()->Item(), &near1);
    EXPECT_EQ(connector->Right()->Item(), &near2);
    b.Remove(first);
    b.Remove(second);
    c.Remove(near1);
    c.Remove(near2);
    a.Remove(first);
    a.Remove(second);
}

TEST(BinaryAllocation, SeparationChoosesEdgesWithTieRules) {
    struct Case {
        RectangleD r1, r2;
        SeparatorType type;
        std::int32_t position;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 0, 10, 10}, SeparatorType::Left, 10},     // left ties right
        {{0, 0, 10, 10}, {5, 0, 30, 10}, SeparatorType::Right, 22},     // right larger; 22.5 truncated
        {{0, 0, 10, 10}, {20, 20, 10, 10}, SeparatorType::Left, 10},    // top only ties: not taken
        {{0, 0, 10, 10}, {3, 50, 10, 10}, SeparatorType::Top, 25},      // top larger, bottom ties it
        {{0, 0, 10, 10}, {0, 0, 10, 30}, SeparatorType::Bottom, 20},    // only bottoms differ
        {{0, 0, 10, 10}, {-15, 0, 10, 10}, SeparatorType::Left, -7},    // -7.5 truncated toward zero
        {{0, 0, 10, 10}, {2, 0, 10, 10}, SeparatorType::None, 1},       // a spread of exactly 2
        {{NaN, 0, 10, 10}, {0, 40, 10, 10}, SeparatorType::None, INT32_MIN},  // NaN spread stays
        {{0, 0, 10, 10}, {1e300, 0, 10, 10}, SeparatorType::Left, INT32_MIN},  // mean beyond int32
    };
    for (const Case& c : cases) {
        Separation s = SeparatorPlane::Separate(c.r1, c.r2);
        EXPECT_EQ(s.Type, c.type) << c.r2.ToString();
        EXPECT_EQ(s.Position, c.position) << c.r2.ToString();
    }

    // A huge item still lands on a side of its checked separator.
    FakeItem small({0, 0, 10, 10}), huge({1e300, 0, 10, 10});
    BinaryAllocation a;
    a.Add(small);
    a.Add(huge);
    EXPECT_EQ(a.GetTree(0).Root()->ToString(), "(Left:-2147483648)");
    EXPECT_EQ(All(a.Intersect(PointD{1e300 + 1, 5}, false)), std::vector<ILocatable*>{&huge});
    EXPECT_EQ(All(a.Intersect(PointD{5, 5}, false)), std::vector<ILocatable*>{&small});

    // Beside a thin item the right edges differ most; the old item would go left of a separator
    // of right edges that every query passes over: a connector joins them instead.
    FakeItem thin({0, 0, 0, 0}), far({1e10, 0, 10, 10});
    BinaryAllocation b;
    b.Add(thin);
    b.Add(far);
    EXPECT_EQ(b.GetTree(0).Root()->ToString(), "Connector");
    EXPECT_EQ(All(b.Intersect(PointD{0, 0}, false)), std::vector<ILocatable*>{&thin});
    EXPECT_EQ(All(b.Intersect(RectangleD{-5, -5, 10, 10}, false)), std::vector<ILocatable*>{&thin});
    EXPECT_EQ(All(b.Intersect(PointD{1e10 + 5, 5}, false)), std::vector<ILocatable*>{&far});
    b.Remove(thin);
    b.Remove(far);
    a.Remove(small);
    a.Remove(huge);
}

TEST(BinaryAllocation, QueriesGoByDepthInEitherOrder) {
    FakeItem deep({0, 0, 10, 10}, 3), shallow({5, 5, 10, 10}, 1), beside({10, 0, 10, 10}, 1);
    BinaryAllocation a;
    a.Add(deep);
    a.Add(shallow);
    a.Add(beside);
    EXPECT_EQ(All(a.Items()), (std::vector<ILocatable*>{&shallow, &beside, &deep}));
    // Touching edges meet: beside's left edge is deep's right edge.
    RectangleD q{0, 0, 10, 10};
    EXPECT_EQ(All(a.Intersect(q, false)), (std::vector<ILocatable*>{&shallow, &beside, &deep}));
    EXPECT_EQ(All(a.Intersect(q, true)), (std::vector<ILocatable*>{&deep, &shallow, &beside}));
    EXPECT_EQ(All(a.Intersect(PointD{10, 10}, true)), (std::vector<ILocatable*>{&deep, &shallow, &beside}));
    EXPECT_TRUE(All(a.Intersect(PointD{20.5, 5}, false)).empty());

    // A depth change moves the item to its new tree; the old tree stays, empty.
    deep.SetDepth(0);
    EXPECT_EQ(a.TreeCount(), 3u);
    EXPECT_TRUE(a.GetTree(3).IsEmpty());
    EXPECT_EQ(All(a.Intersect(q, false)), (std::vector<ILocatable*>{&deep, &shallow, &beside}));
    // Every enumeration walks afresh.
    auto query = a.Intersect(q, false);
    EXPECT_EQ(All(query).front(), &deep);
    deep.SetDepth(7);
    deep.SetBounds({100, 100, 1, 1});
    EXPECT_EQ(All(query), (std::vector<ILocatable*>{&shallow, &beside}));
    for (FakeItem* i : {&deep, &shallow, &beside}) a.Remove(*i);
}

TEST(BinaryAllocation, AnIrregularItemHasTheLastWord) {
    RoundItem disc({0, 0, 10, 10});
    BinaryAllocation a;
    a.Add(disc);
    EXPECT_TRUE(All(a.Intersect(PointD{1, 1}, false)).empty());
    EXPECT_EQ(All(a.Intersect(PointD{5, 5}, false)).size(), 1u);
    EXPECT_EQ(All(a.Intersect(RectangleD{0, 0, 1, 1}, false)).size(), 1u);
    a.Remove(disc);
}

TEST(BinaryAllocation, AddAndRemoveKeepTheirOrderAndLeaveNothingBehind) {
    FakeItem item({0, 0, 10, 10}), stranger({0, 0, 1, 1});
    BinaryAllocation a;
    a.Add(item);
    EXPECT_EQ(item.log, (std::vector<std::string>{"+depth", "+bounds"}));
    EXPECT_EQ(item.Context().size(), 1u);
    EXPECT_EQ(a.Count(), 1);

    // A second Add and a Remove of a stranger fail before changing anything.
    EXPECT_THROW(a.Add(item), std::invalid_argument);
    EXPECT_THROW(a.Remove(stranger), std::invalid_argument);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(item.log.size(), 2u);
    EXPECT_TRUE(stranger.log.empty());

    a.Remove(item);
    EXPECT_EQ(item.log, (std::vector<std::string>{"+depth", "+bounds", "-bounds", "-depth"}));
    EXPECT_TRUE(item.Context().empty());
    EXPECT_FALSE(item.HasHandlers());
    EXPECT_EQ(a.Count(), 0);
    EXPECT_TRUE(a.GetTree(0).IsEmpty());
    EXPECT_THROW(a.Remove(item), std::invalid_argument);
}

TEST(BinaryAllocation, MovesReuseTheirNodes) {
    std::vector<std::unique_ptr<FakeItem>> items;
    BinaryAllocation a;
    for (int i = 0; i < 50; ++i) {
        items.push_back(std::make_unique<FakeItem>(RectangleD{i * 30.0, (i % 7) * 30.0, 20, 20}));
        a.Add(*items.back());
    }
    std::size_t live = a.Pool().LiveCount();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0, 2000);
    for (int step = 0; step < 2000; ++step) {
        FakeItem& it = *items[rng() % items.size()];
        it.SetBounds({at(rng), at(rng), 20, 20});
        if (step % 100 == 0) it.SetDepth(static_cast<std::int32_t>(rng() % 3));
    }
    EXPECT_LE(a.Pool().LiveCount(), live + 3);  // the heads of the new depths
    for (std::size_t t = 0; t < a.TreeCount(); ++t) CheckTree(a.TreeAt(t));
    for (auto& it : items) a.Remove(*it);
    EXPECT_EQ(a.Pool().LiveCount(), a.TreeCount());
}

TEST(BinaryAllocation, CopyToStopsAtTheEndOfTheArray) {
    FakeItem i1({0, 0, 1, 1}), i2({5, 0, 1, 1}), i3({10, 0, 1, 1});
    BinaryAllocation a;
    for (FakeItem* i : {&i1, &i2, &i3}) a.Add(*i);
    std::vector<ILocatable*> array(3, nullptr);
    EXPECT_THROW(a.CopyTo(array, 1), std::out_of_range);
    EXPECT_EQ(array, (std::vector<ILocatable*>{nullptr, &i1, &i2}));
    EXPECT_THROW(a.CopyTo(array, -1), std::out_of_range);
    a.CopyTo(array, 0);
    EXPECT_EQ(array, (std::vector<ILocatable*>{&i1, &i2, &i3}));
    for (FakeItem* i : {&i1, &i2, &i3}) a.Remove(*i);
}

TEST(BinaryAllocation, NodeLinkingRefusesBrokenShapes) {
    NodePool pool;
    Tree tree(pool);
    FakeItem x({0, 0, 1, 1}), y({5, 0, 1, 1});
    Node& head = tree.Head();
    Node& leaf = pool.MakeLeaf(x);
    EXPECT_THROW(Node::Add(head, leaf, true), InvalidOperationException);  // the head's right is no thread
    Node::Add(head, leaf, false);
    EXPECT_THROW(Node::Add(head, pool.MakeLeaf(y), false), InvalidOperationException);  // occupied
    EXPECT_THROW(Node::Add(leaf, leaf, true), InvalidOperationException);                // still linked
    EXPECT_THROW(Node::Release(leaf, false), InvalidOperationException);                 // no child
    tree.Add(y);
    EXPECT_THROW(Node::Release(head, false), InvalidOperationException);  // two subtrees
}

// The meeting test of a leaf, written out again.
bool Meets(ILocatable& item, const RectangleD& q) {
    namespace D = Utils::Doubles;
    RectangleD b = item.Bounds();
    bool hit = D::Max(q.X, b.X) <= D::Min(q.X + q.Width, b.X + b.Width) &&
               D::Max(q.Y, b.Y) <= D::Min(q.Y + q.Height, b.Y + b.Height);
    auto* irregular = dynamic_cast<ILocatableIrregularly*>(&item);
    return hit && (irregular == nullptr || irregular->Intersects(q));
}
bool Meets(ILocatable& item, const PointD& p) {
    RectangleD b = item.Bounds();
    bool hit = b.X <= p.X && p.X <= b.X + b.Width && b.Y <= p.Y && p.Y <= b.Y + b.Height;
    auto* irregular = dynamic_cast<ILocatableIrregularly*>(&item);
    return hit && (irregular == nullptr || irregular->Intersects(p));
}

// What a query must yield: the unpruned in-order walk filtered by the meeting test.
template <class Q>
std::vector<ILocatable*> Expected(const BinaryAllocation& a, const Q& q, bool descending) {
    std::vector<ILocatable*> out;
    for (ILocatable* i : a.Items())
        if (Meets(*i, q)) out.push_back(i);
    if (descending)
        std::stable_sort(out.begin(), out.end(), [](ILocatable* x, ILocatable* y) { return x->Depth() > y->Depth(); });
    return out;
}

// Random rectangles and points over [from, to), alternating the order asked for, each yielding
// what the unpruned walk does.
void ExpectQueriesAsTheWalk(const BinaryAllocation& a, std::uint32_t seed, double from, double to, double largest,
                            int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> at(from, to), size(0, largest);
    for (int q = 0; q < count; ++q) {
        RectangleD rect{at(rng), at(rng), size(rng), size(rng)};
        PointD point{at(rng), at(rng)};
        ASSERT_EQ(All(a.Intersect(rect, q % 2 == 1)), Expected(a, rect, q % 2 == 1));
        ASSERT_EQ(All(a.Intersect(point, q % 2 == 0)), Expected(a, point, q % 2 == 0));
    }
}

TEST(BinaryAllocation, PruningNeverChangesWhatAQueryYieldsOrItsOrder) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> at(-50, 1050), size(0, 120), unit(0, 1);
    auto randomBounds = [&]() -> RectangleD {
        double r = unit(rng);
        if (r < 0.02) return {NaN, at(rng), 10, 10};
        if (r < 0.04) return {at(rng), at(rng), -10, 10};
        if (r < 0.06) return {at(rng), at(rng), 0, 0};
        if (r < 0.07) return {-1e300, 0, 2e300, 1e300};
        // Many equal sizes on whole coordinates, as diagrams have.
        if (r < 0.5) return {std::round(at(rng)), std::round(at(rng)), 40, 40};
        return {at(rng), at(rng), size(rng), size(rng)};
    };
    std::vector<std::unique_ptr<FakeItem>> items;
    BinaryAllocation a;
    std::vector<bool> in;
    for (int i = 0; i < 1500; ++i) {
        if (i % 5 == 0)
            items.push_back(std::make_unique<RoundItem>(randomBounds(), static_cast<std::int32_t>(rng() % 4)));
        else
            items.push_back(std::make_unique<FakeItem>(randomBounds(), static_cast<std::int32_t>(rng() % 4)));
        a.Add(*items.back());
        in.push_back(true);
    }
    for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < 300; ++k) {
            std::size_t i = rng() % items.size();
            FakeItem& it = *items[i];
            double r = unit(rng);
            if (!in[i]) {
                a.Add(it);
                in[i] = true;
            } else if (r < 0.6) {
                it.SetBounds(randomBounds());
            } else if (r < 0.8) {
                it.SetDepth(static_cast<std::int32_t>(rng() % 5) - 1);
            } else {
                a.Remove(it);
                in[i] = false;
            }
        }
        for (std::size_t t = 0; t < a.TreeCount(); ++t) CheckTree(a.TreeAt(t));
        EXPECT_EQ(static_cast<std::size_t>(a.Count()), a.ToVector().size());
        // Half of the queries sit on or next to an item's edges, where separators divide.
        std::vector<ILocatable*> present = a.ToVector();
        auto nearEdge = [&](bool vertical) {
            RectangleD b = present[rng() % present.size()]->Bounds();
            double edge = vertical ? (rng() % 2 ? b.X : b.X + b.Width) : (rng() % 2 ? b.Y : b.Y + b.Height);
            const double offsets[] = {-1, -0.5, 0, 0.5, 1};
            return std::trunc(edge) + offsets[rng() % 5];
        };
        for (int q = 0; q < 200; ++q) {
            bool descending = q % 2 == 1;
            bool edges = q % 4 >= 2 && !present.empty();
            RectangleD rect{edges ? nearEdge(true) : at(rng), edges ? nearEdge(false) : at(rng), size(rng) * 2,
                            size(rng) * 2};
            if (edges && q % 8 >= 6) rect = {nearEdge(true) - rect.Width, nearEdge(false) - rect.Height, rect.Width, rect.Height};
            PointD point{edges ? nearEdge(true) : at(rng), edges ? nearEdge(false) : at(rng)};
            ASSERT_EQ(All(a.Intersect(rect, descending)), Expected(a, rect, descending));
            ASSERT_EQ(All(a.Intersect(point, descending)), Expected(a, point, descending));
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (in[i]) a.Remove(*items[i]);
}

// A tree in pre-order: each node's text, and the boxes an inner node keeps.
std::vector<std::string> Shape(const Tree& tree) {
    std::vector<std::string> out;
    std::vector<const Node*> stack;
    if (tree.Root() != nullptr) stack.push_back(tree.Root());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        out.push_back(n->ToString());
        if (!n->IsInner()) continue;
        for (bool right : {false, true}) {
            const Box& b = n->ChildBounds(right);
            out.push_back(std::to_string(b.Left) + " " + std::to_string(b.Top) + " " + std::to_string(b.Right) + " " +
                          std::to_string(b.Bottom));
        }
        stack.push_back(n->Right());
        stack.push_back(n->Left());
    }
    return out;
}

// 2,000 items at four depths: a few with NaN bounds, up to a share of rows of a grid, the rest
// scattered at random.
std::vector<std::unique_ptr<FakeItem>> MixedItems(std::mt19937& rng, double rows) {
    std::uniform_real_distribution<double> at(0, 1000), size(0, 120), unit(0, 1);
    std::vector<std::unique_ptr<FakeItem>> items;
    for (int i = 0; i < 2000; ++i) {
        double r = unit(rng);
        RectangleD b = r < 0.03   ? RectangleD{NaN, 0, 10, 10}
                       : r < rows ? RectangleD{std::floor(i / 40) * 50.0, (i % 40) * 50.0, 40, 40}
                                  : RectangleD{at(rng), at(rng), size(rng), size(rng)};
        items.push_back(std::make_unique<FakeItem>(b, static_cast<std::int32_t>(rng() % 4)));
    }
    return items;
}

TEST(BinaryAllocation, BulkAddingBuildsTheSameTreesAsAddingOneByOne) {
    std::mt19937 rng(31);
    std::vector<std::unique_ptr<FakeItem>> items = MixedItems(rng, 0.3);
    std::uniform_real_distribution<double> at(0, 1000), size(0, 120), unit(0, 1);
    // The same items in both, a few already there; a depth first seen during the bulk too.
    BinaryAllocation one, bulk;
    for (int i = 0; i < 300; ++i) {
        if (items[i]->Depth() == 3) continue;
        one.Add(*items[i]);
        bulk.Add(*items[i]);
    }
    {
        BinaryAllocation::Bulk adding(bulk, 1700);
        for (int i = 300; i < 2000; ++i) bulk.Add(*items[i]);
    }
    for (int i = 300; i < 2000; ++i) one.Add(*items[i]);
    ASSERT_EQ(bulk.TreeCount(), one.TreeCount());
    for (std::size_t t = 0; t < bulk.TreeCount(); ++t) {
        CheckTree(bulk.TreeAt(t));
        ASSERT_EQ(Shape(bulk.TreeAt(t)), Shape(one.TreeAt(t)));
    }
    for (int q = 0; q < 300; ++q) {
        RectangleD rect{at(rng), at(rng), size(rng), size(rng)};
        PointD point{at(rng), at(rng)};
        ASSERT_EQ(All(bulk.Intersect(rect, q % 2 == 1)), All(one.Intersect(rect, q % 2 == 1)));
        ASSERT_EQ(All(bulk.Intersect(point, q % 2 == 1)), All(one.Intersect(point, q % 2 == 1)));
    }

    // A bulk that ends in an error still leaves every box right.
    FakeItem extra(RectangleD{5000, 5000, 10, 10});
    {
        BinaryAllocation::Bulk adding(bulk, 3000);
        bulk.Add(extra);
        EXPECT_THROW(bulk.Add(*items[1000]), std::invalid_argument);
    }
    for (std::size_t t = 0; t < bulk.TreeCount(); ++t) CheckTree(bulk.TreeAt(t));
    EXPECT_EQ(All(bulk.Intersect(PointD{5005, 5005}, false)), std::vector<ILocatable*>{&extra});
    bulk.Remove(extra);
    for (auto* a : {&one, &bulk})
        for (auto& i : items)
            if (a->Contains(*i)) a->Remove(*i);
}

TEST(BinaryAllocation, SeparatorsNeverHideAnItemJustBesideThem) {
    // Each case makes a root separator of one type (shown), then puts items within a unit of
    // it on both sides; queries sweep across it in tenths.
    struct Case {
        const char* root;
        std::vector<RectangleD> items;
    };
    const std::vector<Case> cases = {
        {"(Left:10)", {{0, 0, 10, 10}, {20.4, 0, 10, 10}, {10.5, 30, 5, 5}, {9.8, 40, 5, 5}}},
        {"(Right:20)", {{0, 0, 10, 10}, {0, 0, 30, 10}, {5, 50, 15.5, 5}, {0, 60, 19.8, 5}}},
        {"(Top:10)", {{0, 0, 10, 10}, {0, 20.4, 10, 10}, {30, 10.5, 5, 5}, {40, 9.8, 5, 5}}},
        {"(Bottom:20)", {{0, 0, 10, 10}, {0, 0, 10, 30}, {50, 5, 5, 15.5}, {60, 0, 5, 19.8}}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<FakeItem>> items;
        BinaryAllocation a;
        for (const RectangleD& r : c.items) {
            items.push_back(std::make_unique<FakeItem>(r));
            a.Add(*items.back());
        }
        ASSERT_EQ(a.GetTree(0).Root()->ToString(), c.root);
        for (double u = 5; u <= 25; u += 0.1) {
            for (double v : {2.0, 7.0, 32.0, 42.0, 52.0, 62.0}) {
                for (PointD p : {PointD{u, v}, PointD{v, u}}) {
                    ASSERT_EQ(All(a.Intersect(p, false)), Expected(a, p, false)) << c.root << " " << p.ToString();
                    RectangleD r{p.X - 0.05, p.Y - 0.05, 0.1, 0.1};
                    ASSERT_EQ(All(a.Intersect(r, true)), Expected(a, r, true)) << c.root << " " << r.ToString();
                }
            }
        }
        for (auto& i : items) a.Remove(*i);
    }
}

TEST(BinaryAllocation, ARowMakesADeepChainThatStillWorks) {
    constexpr int N = 3000;
    std::vector<std::unique_ptr<FakeItem>> items;
    auto a = std::make_unique<BinaryAllocation>();
    for (int i = 0; i < N; ++i) {
        items.push_back(std::make_unique<FakeItem>(RectangleD{i * 15.0, 0, 10, 10}));
        a->Add(*items.back());
    }
    EXPECT_EQ(All(a->Intersect(PointD{(N - 1) * 15.0 + 5, 5}, false)),
              std::vector<ILocatable*>{items.back().get()});
    EXPECT_EQ(All(a->Intersect(RectangleD{0, 0, N * 15.0, 10}, true)).size(), static_cast<std::size_t>(N));
    a.reset();  // takes every item out
    EXPECT_TRUE(items.front()->Context().empty());
    EXPECT_FALSE(items.back()->HasHandlers());
}

TEST(BinaryAllocation, EnumeratingWhileItemsMoveStaysSafe) {
    std::vector<std::unique_ptr<FakeItem>> items;
    auto a = std::make_unique<BinaryAllocation>();
    for (int i = 0; i < 300; ++i) {
        items.push_back(std::make_unique<FakeItem>(RectangleD{(i % 20) * 25.0, (i / 20) * 25.0, 20, 20}, i % 3));
        a->Add(*items.back());
    }
    std::mt19937 rng(5);
    int steps = 0;
    for (ILocatable* l : a->Intersect(RectangleD{0, 0, 1000, 1000}, true)) {
        auto* item = static_cast<FakeItem*>(l);
        switch (rng() % 4) {
            case 0: item->SetBounds({double(rng() % 500), double(rng() % 500), 20, 20}); break;
            case 1: item->SetDepth(static_cast<std::int32_t>(rng() % 4)); break;
            case 2: a->Remove(*item); a->Add(*item); break;
            default: a->Remove(*item); break;
        }
        ASSERT_LT(++steps, 100000);
    }
    // A cursor that outlives its allocation ends.
    auto query = a->Items();
    auto it = query.begin();
    ASSERT_FALSE(it == std::default_sentinel);
    a.reset();
    ++it;
    EXPECT_TRUE(it == std::default_sentinel);
}

}  // namespace

namespace {

std::size_t MaxDepth(const Tree& tree) {
    std::size_t deepest = 0;
    for (InformativeProjector walk(tree, {}); walk.MoveNext();) {
        std::size_t d = 0;
        for (const Node* n = walk.Current(); n->Kind() != NodeKind::Head; n = n->Parent()) ++d;
        deepest = std::max(deepest, d);
    }
    return deepest;
}

}  // namespace

// Inside a bounds batch a move is only noted; the item is placed anew before anything reads
// the allocation or changes it, and at the batch's end. When most of a tree moved at once the
// tree grows again from all its items in a scattered order, which undoes the depth that adding
// a grid row by row leaves.
TEST(BinaryAllocation, MovesInABatchArePlacedBeforeTheNextReadAndAMassMoveMakesTheTreeShallow) {
    struct Case {
        const char* name;
        int moved;  // the first items of the grid, in the order they were added
        bool shallow;
    };
    for (Case c : {Case{"all", 2400, true}, Case{"most", 1300, true}, Case{"a few", 40, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<FakeItem>> items;
        BinaryAllocation a;
        for (int i = 0; i < 2400; ++i) {
            items.push_back(std::make_unique<FakeItem>(RectangleD{(i % 60) * 30.0, (i / 60) * 20.0, 20, 10}));
            a.Add(*items.back());
        }
        std::size_t before = MaxDepth(a.GetTree(0));
        ASSERT_GE(before, 60u);
        {
            Diagrams::Geometric::BoundsBatch batch;
            for (int i = 0; i < c.moved; ++i) {
                RectangleD b = items[i]->Bounds();
                items[i]->SetBounds({b.X + 7, b.Y + 5, b.Width, b.Height});
            }
            // Read in the middle of the batch: the moves are there.
            EXPECT_EQ(All(a.Intersect(PointD{20, 12}, false)), std::vector<ILocatable*>{items[0].get()});
            EXPECT_TRUE(All(a.Intersect(PointD{2, 2}, false)).empty());
            // Moves after the read, then one moved item leaves and goes away.
            for (int i = 0; i < c.moved; i += 2) {
                RectangleD b = items[i]->Bounds();
                items[i]->SetBounds({b.X - 2, b.Y, b.Width, b.Height});
            }
            a.Remove(*items[2]);
            items[2].reset();
            RectangleD b = items[1]->Bounds();
            items[1]->SetBounds({b.X, b.Y + 1000, b.Width, b.Height});
            items[1]->SetBounds({b.X, b.Y + 2000, b.Width, b.Height});
        }
        std::vector<ILocatable*> all = a.ToVector();
        ASSERT_EQ(all.size(), 2399u);
        CheckTree(a.GetTree(0));
        EXPECT_EQ(a.Pool().LiveCount(), 2 * all.size()) << "the leaves, the inner nodes between them and the head";
        EXPECT_EQ(All(a.Intersect(PointD{40, 2008}, false)), std::vector<ILocatable*>{items[1].get()});
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> at(-50, 1850), size(0, 200);
        for (int q = 0; q < 200; ++q) {
            RectangleD rect{at(rng), at(rng), size(rng), size(rng)};
            PointD point{at(rng), at(rng)};
            ASSERT_EQ(All(a.Intersect(rect, q % 2 == 1)), Expected(a, rect, q % 2 == 1));
            ASSERT_EQ(All(a.Intersect(point, q % 2 == 1)), Expected(a, point, q % 2 == 1));
        }
        if (c.shallow) {
            EXPECT_LE(MaxDepth(a.GetTree(0)), 40u) << "was " << before;
        }
        for (auto& it : items)
            if (it) a.Remove(*it);
    }
}

// Moves in batches wait for the next read or change, however many batches pass: an index that
// no one reads between mass moves places its items once, and reads still see every move.
TEST(BinaryAllocation, MovesInBatchesWaitForTheNextReadAndArePlacedOnce) {
    std::vector<std::unique_ptr<FakeItem>> items;
    BinaryAllocation a;
    for (int i = 0; i < 900; ++i) {
        items.push_back(std::make_unique<FakeItem>(RectangleD{(i % 30) * 30.0, (i / 30) * 20.0, 20, 10}));
        a.Add(*items.back());
    }
    ASSERT_EQ(a.ToVector().size(), 900u);
    auto reads = [&] {
        int n = 0;
        for (const auto& it : items) n += std::exchange(it->reads, 0);
        return n;
    };
    reads();
    for (int round = 0; round < 3; ++round) {
        Diagrams::Geometric::BoundsBatch batch;
        for (auto& it : items) {
            RectangleD b = it->Bounds();
            it->SetBounds({b.X + 7, b.Y + 5, b.Width, b.Height});
        }
    }
    EXPECT_EQ(reads(), 3 * 900) << "only the test's own reads: nothing was placed yet";
    EXPECT_EQ(All(a.Intersect(PointD{22, 16}, false)), std::vector<ILocatable*>{items[0].get()});
    EXPECT_GT(reads(), 0);
    CheckTree(a.GetTree(0));
    // Outside a batch a move is placed at once.
    items[5]->SetBounds({2000, 2000, 10, 10});
    EXPECT_GT(reads(), 0);
    EXPECT_EQ(All(a.Intersect(PointD{2005, 2005}, false)), std::vector<ILocatable*>{items[5].get()});
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(-50, 1000), size(0, 150);
    for (int q = 0; q < 100; ++q) {
        RectangleD rect{at(rng), at(rng), size(rng), size(rng)};
        ASSERT_EQ(All(a.Intersect(rect, false)), Expected(a, rect, false));
    }
    for (auto& it : items) a.Remove(*it);
}

// An index no one reads keeps what moved within a few notes per item, however many mass moves
// pass; moves outside a batch while others wait, and removals then, still come out right.
TEST(BinaryAllocation, MassMovesWithoutReadsKeepBoundedNotesAndArePlacedRight) {
    std::vector<std::unique_ptr<FakeItem>> items;
    BinaryAllocation a;
    constexpr int count = 900;
    for (int i = 0; i < count; ++i) {
        items.push_back(std::make_unique<FakeItem>(RectangleD{(i % 30) * 30.0, (i / 30) * 20.0, 20, 10}));
        a.Add(*items.back());
    }
    ASSERT_EQ(a.ToVector().size(), static_cast<std::size_t>(count));
    auto moveAll = [&](double dx) {
        Diagrams::Geometric::BoundsBatch batch;
        for (auto& it : items) {
            RectangleD b = it->Bounds();
            it->SetBounds({b.X + dx, b.Y, b.Width, b.Height});
        }
    };
    moveAll(1);
    const std::int64_t peak = ::Tarnwell::Testing::HeapCounter::PeakOf([&] {
        for (int round = 0; round < 200; ++round) moveAll(round % 2 == 0 ? 20 : -20);
    });
    // Unbounded, the notes would be 200 * 900 pointers.
    EXPECT_LT(peak, static_cast<std::int64_t>(8 * count * sizeof(void*)));
    // Outside a batch, while the others wait: one moves again, one leaves.
    items[7]->SetBounds({5000, 5000, 10, 10});
    a.Remove(*items[8]);
    items[8].reset();
    items[9]->SetBounds({6000, 6000, 10, 10});
    EXPECT_EQ(All(a.Intersect(PointD{5005, 5005}, false)), std::vector<ILocatable*>{items[7].get()});
    EXPECT_EQ(All(a.Intersect(PointD{6005, 6005}, false)), std::vector<ILocatable*>{items[9].get()});
    EXPECT_EQ(a.ToVector().size(), static_cast<std::size_t>(count - 1));
    CheckTree(a.GetTree(0));
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> at(-50, 1000), size(0, 150);
    for (int q = 0; q < 100; ++q) {
        RectangleD rect{at(rng), at(rng), size(rng), size(rng)};
        ASSERT_EQ(All(a.Intersect(rect, q % 2 == 1)), Expected(a, rect, q % 2 == 1));
    }
    for (auto& it : items)
        if (it) a.Remove(*it);
}

// An index no one reads looks up no item's entry once every item waits to be placed, however
// many mass moves follow; whatever ends the wait (a read, an item added, one removed, a depth
// changed) places every move first, and the next mass moves are noted afresh.
TEST(BinaryAllocation, AnIndexWhoseEveryItemWaitsLooksUpNoEntryForLaterMoves) {
    // Counts the look-ups of the entries the allocation keeps in the item.
    struct LookedUp : FakeItem {
        using FakeItem::FakeItem;
        Tarnwell::Geometric::Locators::Context& Context() override {
            ++lookups;
            return FakeItem::Context();
        }
        int lookups = 0;
    };
    constexpr int count = 600;
    std::vector<std::unique_ptr<LookedUp>> items;
    BinaryAllocation a;
    for (int i = 0; i < count; ++i) {
        items.push_back(std::make_unique<LookedUp>(RectangleD{(i % 30) * 30.0, (i / 30) * 20.0, 20, 10}, i % 3));
        a.Add(*items.back());
    }
    auto lookups = [&] {
        int n = 0;
        for (const auto& it : items)
            if (it) n += std::exchange(it->lookups, 0);
        return n;
    };
    // Every item moves by dx; a few of them twice, as a link between two moved nodes does.
    auto moveAll = [&](double dx) {
        Diagrams::Geometric::BoundsBatch batch;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i]) continue;
            RectangleD b = items[i]->Bounds();
            items[i]->SetBounds({b.X + dx, b.Y, b.Width, b.Height});
            if (i % 50 == 0) items[i]->SetBounds({b.X + dx, b.Y, b.Width, b.Height});
        }
    };
    auto checkAll = [&](std::uint32_t seed) {
        for (std::size_t t = 0; t < a.TreeCount(); ++t) CheckTree(a.TreeAt(t));
        ExpectQueriesAsTheWalk(a, seed, -200, 1200, 150, 100);
    };
    struct Ending {
        const char* name;
        std::function<void()> end;
    };
    auto extra = std::make_unique<LookedUp>(RectangleD{-100, -100, 20, 10});
    const Ending endings[] = {
        {"a read",
         [&] {
             EXPECT_FALSE(All(a.Intersect(RectangleD{-1000, -1000, 3000, 3000}, false)).empty());
         }},
        {"an item removed",
         [&] {
             a.Remove(*items[3]);
             items[3].reset();
         }},
        {"a depth changed", [&] { items[4]->SetDepth(7); }},
        // Last: the added item never moves, so later mass moves would no longer move every item.
        {"an item added", [&] { a.Add(*extra); }},
    };
    double offset = 0;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Two mass moves note every item, and ridding the notes of their repeats then finds them all.
        for (int round = 0; round < 3; ++round) {
            moveAll(round % 2 == 0 ? 20 : -10);
            offset += round % 2 == 0 ? 20 : -10;
        }
        lookups();
        for (int round = 0; round < 40; ++round) {
            moveAll(round % 2 == 0 ? 20 : -20);
            offset += round % 2 == 0 ? 20 : -20;
        }
        EXPECT_EQ(lookups(), 0) << "every item waited already";
        ending.end();
        checkAll(static_cast<std::uint32_t>(offset));
        // Every item sits where it was last moved to.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i]) continue;
            const RectangleD b = items[i]->Bounds();
            ASSERT_EQ(b.X, (static_cast<int>(i) % 30) * 30.0 + offset);
            const std::vector<ILocatable*> found = All(a.Intersect(PointD{b.X + 1, b.Y + 1}, false));
            ASSERT_NE(std::find(found.begin(), found.end(), items[i].get()), found.end());
        }
    }
    a.Remove(*extra);
    for (auto& it : items)
        if (it) a.Remove(*it);
    EXPECT_EQ(a.Pool().LiveCount(), a.TreeCount()) << "the heads";
}

// One batch that moves all of one depth, a few of a second and a small third depth whole: the
// first tree is built again, the others take their items one by one, and every query still
// yields what the unpruned walk yields, in its order.
TEST(BinaryAllocation, AMassMoveOfOneDepthLeavesTheOthersPlacedOneByOne) {
    std::vector<std::unique_ptr<FakeItem>> items;
    BinaryAllocation a;
    auto add = [&](int count, std::int32_t depth) {
        for (int i = 0; i < count; ++i) {
            items.push_back(std::make_unique<FakeItem>(RectangleD{(i % 30) * 30.0, (i / 30) * 20.0, 20, 10}, depth));
            a.Add(*items.back());
        }
    };
    add(600, 0);
    add(600, 1);
    add(40, 2);
    {
        Diagrams::Geometric::BoundsBatch batch;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::int32_t depth = items[i]->Depth();
            if (depth == 1 && i % 60 != 0) continue;
            RectangleD b = items[i]->Bounds();
            items[i]->SetBounds({b.X + 7.5, b.Y + (depth == 2 ? 500 : 5), b.Width, b.Height});
        }
    }
    a.Settle();
    for (std::size_t t = 0; t < a.TreeCount(); ++t) CheckTree(a.TreeAt(t));
    EXPECT_EQ(a.ToVector().size(), items.size());
    EXPECT_LE(MaxDepth(a.GetTree(0)), 40u);
    ExpectQueriesAsTheWalk(a, 13, -50, 1000, 150, 200);
    // Every item was placed and its mark cleared: a move outside a batch goes in at once.
    for (auto& it : items) {
        RectangleD b = it->Bounds();
        it->SetBounds({b.X + 2000, b.Y, b.Width, b.Height});
        ASSERT_FALSE(All(a.Intersect(PointD{b.X + 2001, b.Y + 1}, false)).empty());
    }
    for (auto& it : items) a.Remove(*it);
    EXPECT_EQ(a.Pool().LiveCount(), 3u) << "the heads";
}

// A mass move builds the tree again at once. Whatever the layout (columns sharing their edges,
// items all alike, NaN or inverted bounds, coordinates past the range of a separator's whole
// position), the built tree keeps its structure, every separator divides its sides, it stays
// shallow, and queries find the same items as an index grown item by item at the same bounds;
// both find what a full scan finds (a thin item beside one far past the 32-bit range once went
// to the side of a separator that queries passed over).
TEST(BinaryAllocation, AMassMoveBuildsATreeThatFindsWhatOneGrownItemByItemFinds) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Case {
        const char* name;
        std::function<RectangleD(int)> bounds;
    };
    const Case cases[] = {
        {"a grid of shared columns", [](int i) { return RectangleD{(i % 40) * 30.0, (i / 40) * 20.0, 25, 10}; }},
        {"all alike", [](int) { return RectangleD{5, 5, 10, 10}; }},
        {"fractional and touching", [](int i) { return RectangleD{i * 0.25, (i % 7) * 0.5, 0.25, 0.5}; }},
        {"odd bounds",
         [&](int) -> RectangleD {
             double r = unit(rng), x = unit(rng) * 1000, y = unit(rng) * 1000;
             if (r < 0.1) return {NaN, y, 10, 10};
             if (r < 0.2) return {x, NaN, 10, NaN};
             if (r < 0.3) return {x, y, -10, 10};
             if (r < 0.4) return {x * 1e8, y, 10, 10};
             if (r < 0.5) return {-x * 1e8, -y * 1e9, 5e9, 10};
             if (r < 0.6) return {x, y, 0, 0};
             if (r < 0.65) return {-std::numeric_limits<double>::infinity(), y, 10, 10};
             return {x, y, unit(rng) * 80, unit(rng) * 80};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int count = 1600;
        std::vector<std::unique_ptr<FakeItem>> items, grown;
        BinaryAllocation moved, oneByOne;
        for (int i = 0; i < count; ++i) {
            items.push_back(std::make_unique<FakeItem>(RectangleD{i * 3.0, 0, 2, 2}));
            moved.Add(*items.back());
        }
        {
            Diagrams::Geometric::BoundsBatch batch;
            for (int i = 0; i < count; ++i) items[i]->SetBounds(c.bounds(i));
        }
        for (int i = 0; i < count; ++i) {
            grown.push_back(std::make_unique<FakeItem>(items[i]->Bounds()));
            oneByOne.Add(*grown.back());
        }
        ASSERT_EQ(moved.ToVector().size(), static_cast<std::size_t>(count));
        const Tree& tree = moved.GetTree(0);
        CheckTree(tree);
        EXPECT_LE(MaxDepth(tree), 40u);
        // Every leaf lies on its separators' sides.
        for (InformativeProjector walk(tree, {}); walk.MoveNext();) {
            const Node* child = walk.Current();
            RectangleD b = child->Item()->Bounds();
            for (const Node* n = child->Parent(); n->Kind() != NodeKind::Head; child = n, n = n->Parent()) {
                if (n->Kind() == NodeKind::Separator) {
                    ASSERT_EQ(n->GetIndicator(b), n->Left() == child) << n->ToString();
                }
            }
        }
        // The same items, by their index in each collection.
        auto indices = [&](const std::vector<ILocatable*>& found, const std::vector<std::unique_ptr<FakeItem>>& of) {
            std::vector<std::size_t> out;
            for (ILocatable* f : found) {
                for (std::size_t i = 0; i < of.size(); ++i) {
                    if (of[i].get() == f) out.push_back(i);
                }
            }
            std::sort(out.begin(), out.end());
            return out;
        };
        std::uniform_real_distribution<double> at(-100, 1300), size(0, 300);
        for (int q = 0; q < 150; ++q) {
            RectangleD rect{at(rng), at(rng), size(rng), size(rng)};
            PointD point{at(rng) / 4, at(rng) / 4};
            ASSERT_EQ(All(moved.Intersect(rect, q % 2 == 1)), Expected(moved, rect, q % 2 == 1));
            ASSERT_EQ(All(moved.Intersect(point, false)), Expected(moved, point, false));
            ASSERT_EQ(All(oneByOne.Intersect(rect, false)), Expected(oneByOne, rect, false));
            ASSERT_EQ(All(oneByOne.Intersect(point, true)), Expected(oneByOne, point, true));
            ASSERT_EQ(indices(All(moved.Intersect(rect, false)), items),
                      indices(All(oneByOne.Intersect(rect, false)), grown));
            ASSERT_EQ(indices(All(moved.Intersect(point, true)), items),
                      indices(All(oneByOne.Intersect(point, true)), grown));
        }
        // The built tree takes later moves and removals one by one.
        items[3]->SetBounds({5000, 5000, 10, 10});
        EXPECT_EQ(All(moved.Intersect(PointD{5005, 5005}, false)), std::vector<ILocatable*>{items[3].get()});
        for (int i = 0; i < count; i += 2) moved.Remove(*items[i]);
        CheckTree(moved.GetTree(0));
        for (int i = 1; i < count; i += 2) moved.Remove(*items[i]);
        EXPECT_EQ(moved.Pool().LiveCount(), 1u) << "only the head is left";
        for (auto& g : grown) oneByOne.Remove(*g);
    }
}

// A bulk into an empty allocation builds each tree once from its items: the trees answer every
// query with the items that adding one by one gives, also for an item whose depth or bounds
// changed while it waited, and go on as any other tree after.
TEST(BinaryAllocation, BulkIntoAnEmptyAllocationBuildsTreesThatAnswerAsAddingOneByOne) {
    std::mt19937 rng(7);
    std::vector<std::unique_ptr<FakeItem>> items = MixedItems(rng, 0.5);
    std::uniform_real_distribution<double> at(0, 1000), size(0, 120), unit(0, 1);
    BinaryAllocation one, bulk;
    {
        BinaryAllocation::Bulk adding(bulk, items.size());
        for (auto& i : items) bulk.Add(*i);
        items[10]->SetDepth(7);
        items[20]->SetBounds({2000, 2000, 5, 5});
    }
    for (auto& i : items) one.Add(*i);
    auto sorted = [](std::vector<ILocatable*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    ASSERT_EQ(bulk.TreeCount(), one.TreeCount());
    for (std::size_t t = 0; t < bulk.TreeCount(); ++t) {
        CheckTree(bulk.TreeAt(t));
        EXPECT_LT(MaxDepth(bulk.TreeAt(t)), 40u);
    }
    auto same = [&] {
        for (int q = 0; q < 300; ++q) {
            RectangleD rect{at(rng), at(rng), size(rng), size(rng)};
            PointD point{at(rng), at(rng)};
            ASSERT_EQ(sorted(All(bulk.Intersect(rect, q % 2 == 1))), sorted(All(one.Intersect(rect, q % 2 == 1))));
            ASSERT_EQ(sorted(All(bulk.Intersect(point, q % 2 == 1))), sorted(All(one.Intersect(point, q % 2 == 1))));
        }
        ASSERT_EQ(sorted(All(bulk.Items())), sorted(All(one.Items())));
    };
    same();
    EXPECT_EQ(All(bulk.Intersect(PointD{2002, 2002}, false)), std::vector<ILocatable*>{items[20].get()});
    // Moved, taken out and added again after the build, as in any tree.
    for (int i = 0; i < 2000; i += 3) items[i]->SetBounds({at(rng), at(rng), 10, 10});
    for (int i = 1; i < 2000; i += 7) {
        bulk.Remove(*items[i]);
        one.Remove(*items[i]);
    }
    for (std::size_t t = 0; t < bulk.TreeCount(); ++t) CheckTree(bulk.TreeAt(t));
    same();
    for (auto* a : {&one, &bulk})
        for (auto& i : items)
            if (a->Contains(*i)) a->Remove(*i);
    EXPECT_EQ(bulk.Count(), 0);
}
