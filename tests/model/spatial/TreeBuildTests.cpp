#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/spatial/BinaryAllocation.h"
#include "model/spatial/BoundsBatch.h"
#include "model/spatial/FakeItem.h"
#include "model/spatial/Tree.h"

using namespace Tarnwell;
using namespace Tarnwell::Geometric::Locators;
using namespace Tarnwell::Geometric::Locators::Trees;
using Testing::FakeItem;
using Utils::RectangleD;

namespace {

// One node of a tree in pre-order: what it is, its separator, the item of a leaf (by index in
// the order the leaves were given) and the boxes an inner node keeps.
struct Shaped {
    NodeKind kind;
    SeparatorType type;
    std::int32_t position;
    int item;
    Box left;
    Box right;
    friend bool operator==(const Shaped&, const Shaped&) = default;
};

std::string Describe(const Shaped& s) {
    auto box = [](const Box& b) {
        return std::to_string(b.Left) + " " + std::to_string(b.Top) + " " + std::to_string(b.Right) + " " +
               std::to_string(b.Bottom);
    };
    return std::to_string(static_cast<int>(s.kind)) + " " + ToString(s.type) + ":" + std::to_string(s.position) +
           " item " + std::to_string(s.item) + " [" + box(s.left) + "] [" + box(s.right) + "]";
}

// The top-down build as it was first written: at every inner node, up to four edge orders
// (the longer side's first), each an nth_element at the middle and two partitions around the
// middle key, and the first order whose split leaves a quarter on either side and fits a whole
// position between the sides. The tree of the build under test must be this one, node for node:
// the in-order of its leaves is the order every query yields items of one depth in, and later
// insertions follow its separators.
class ReferenceBuild {
public:
    explicit ReferenceBuild(const std::vector<RectangleD>& bounds) {
        for (std::size_t i = 0; i < bounds.size(); ++i)
            placed_.push_back({static_cast<int>(i), bounds[i], Box::Of(bounds[i]), 0});
        if (!placed_.empty()) Range(placed_.data(), placed_.data() + placed_.size());
    }
    const std::vector<Shaped>& Shape() const { return shape_; }

private:
    struct Placed {
        int item;
        RectangleD bounds;
        Box extent;
        double key;
    };

    static double EdgeKey(const RectangleD& r, SeparatorType type) {
        double v = std::numeric_limits<double>::quiet_NaN();
        switch (type) {
            case SeparatorType::Left: v = r.X; break;
            case SeparatorType::Right: v = r.X + r.Width; break;
            case SeparatorType::Top: v = r.Y; break;
            case SeparatorType::Bottom: v = r.Y + r.Height; break;
            case SeparatorType::None: break;
        }
        return std::isnan(v) ? std::numeric_limits<double>::infinity() : v;
    }

    static std::optional<std::int32_t> PositionBetween(double leftMax, double rightMin) {
        double p = std::ceil(leftMax);
        if (!(p >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
              p <= static_cast<double>(std::numeric_limits<std::int32_t>::max()) && p < rightMin))
            return std::nullopt;
        return static_cast<std::int32_t>(p);
    }

    // Appends the subtree of [first, last) and returns its box.
    Box Range(Placed* first, Placed* last) {
        const std::ptrdiff_t n = last - first;
        if (n == 1) {
            shape_.push_back({NodeKind::Informative, SeparatorType::None, 0, first->item, {}, {}});
            return first->extent;
        }
        Box all = Box::Empty();
        for (Placed* p = first; p != last; ++p) all = all.Union(p->extent);
        using S = SeparatorType;
        const bool wide = !(all.Right - all.Left < all.Bottom - all.Top);
        const S order[4] = {wide ? S::Left : S::Top, wide ? S::Right : S::Bottom, wide ? S::Top : S::Left,
                            wide ? S::Bottom : S::Right};
        const std::ptrdiff_t least = std::max<std::ptrdiff_t>(1, n / 4);
        const std::ptrdiff_t m = n / 2;
        auto byKey = [](const Placed& a, const Placed& b) { return a.key < b.key; };
        std::ptrdiff_t split = m;
        std::optional<S> type;
        std::int32_t position = 0;
        for (S t : order) {
            for (Placed* p = first; p != last; ++p) p->key = EdgeKey(p->bounds, t);
            std::nth_element(first, first + m, last, byKey);
            const double v = first[m].key;
            Placed* a = std::partition(first, first + m, [v](const Placed& p) { return p.key < v; });
            Placed* b = std::partition(first + m, last, [v](const Placed& p) { return p.key <= v; });
            std::ptrdiff_t bestSide = 0;
            auto consider = [&](Placed* at, bool belowV) {
                std::ptrdiff_t k = at - first;
                std::ptrdiff_t side = std::min(k, n - k);
                if (side < least || side <= bestSide) return;
                double leftMax = v, rightMin = v;
                if (belowV) {
                    leftMax = -std::numeric_limits<double>::infinity();
                    for (Placed* p = first; p != at; ++p) leftMax = std::max(leftMax, p->key);
                } else {
                    rightMin = std::numeric_limits<double>::infinity();
                    for (Placed* p = at; p != last; ++p) rightMin = std::min(rightMin, p->key);
                }
                if (std::optional<std::int32_t> between = PositionBetween(leftMax, rightMin)) {
                    bestSide = side;
                    split = k;
                    type = t;
                    position = *between;
                }
            };
            consider(a, true);
            consider(b, false);
            if (type) break;
        }
        if (!type) split = m;
        const std::size_t self = shape_.size();
        shape_.push_back({type ? NodeKind::Separator : NodeKind::Connector, type.value_or(S::None), type ? position : 0,
                          -1, {}, {}});
        Box left = Range(first, first + split);
        Box right = Range(first + split, last);
        shape_[self].left = left;
        shape_[self].right = right;
        return left.Union(right);
    }

    std::vector<Placed> placed_;
    std::vector<Shaped> shape_;
};

std::vector<Shaped> ShapeOf(const Tree& tree, const std::unordered_map<const ILocatable*, int>& index) {
    std::vector<Shaped> out;
    std::vector<const Node*> stack;
    if (tree.Root() != nullptr) stack.push_back(tree.Root());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->IsInner()) {
            out.push_back({n->Kind(), SeparatorType::None, 0, index.at(n->Item()), {}, {}});
            continue;
        }
        const bool separator = n->Kind() == NodeKind::Separator;
        out.push_back({n->Kind(), separator ? n->Type() : SeparatorType::None, separator ? n->Position() : 0, -1,
                       n->ChildBounds(false), n->ChildBounds(true)});
        stack.push_back(n->Right());
        stack.push_back(n->Left());
    }
    return out;
}

// Whether every child links back to its parent and the walk over the right threads meets the
// leaves in the order of the children.
bool Linked(const Tree& tree) {
    std::vector<const Node*> leaves;
    std::vector<const Node*> stack;
    if (tree.Root() != nullptr) {
        if (tree.Root()->Parent() != &tree.Head()) return false;
        stack.push_back(tree.Root());
    }
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!n->IsInner()) {
            leaves.push_back(n);
            continue;
        }
        if (n->IsLeftAbsent() || n->IsRightThread() || n->Left()->Parent() != n || n->Right()->Parent() != n) return false;
        stack.push_back(n->Right());
        stack.push_back(n->Left());
    }
    std::vector<const Node*> walked;
    for (InformativeProjector walk(tree, {}); walk.MoveNext();) walked.push_back(walk.Current());
    return walked == leaves;
}

TEST(TreeBuild, BuildsTheSameTreeAsTheFirstBuildNodeForNodeWhateverTheLayout) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Case {
        const char* name;
        int count;
        std::function<RectangleD(int)> bounds;
    };
    const Case cases[] = {
        {"one box", 1, [](int) { return RectangleD{3, 4, 5, 6}; }},
        {"two boxes", 2, [](int i) { return RectangleD{i * 10.0, 0, 5, 5}; }},
        {"a grid", 3000, [](int i) { return RectangleD{(i % 60) * 30.0, (i / 60) * 20.0, 20, 10}; }},
        {"a grid of labels and boxes", 2400,
         [](int i) {
             int k = i / 2;
             return i % 2 == 0 ? RectangleD{(k % 40) * 150.0, (k / 40) * 110.0, 40, 40}
                               : RectangleD{(k % 40) * 150.0 - 10.5, (k / 40) * 110.0 + 42, 61, 15.25};
         }},
        {"many equal boxes", 1500, [](int) { return RectangleD{5, 5, 10, 10}; }},
        {"equal boxes among others", 1500,
         [&](int i) { return i % 3 == 0 ? RectangleD{unit(rng) * 900, unit(rng) * 900, 30, 30} : RectangleD{5, 5, 10, 10}; }},
        {"all at one point", 1000, [](int) { return RectangleD{7, 7, 0, 0}; }},
        {"within one unit", 1000, [&](int) { return RectangleD{unit(rng), unit(rng), unit(rng), unit(rng)}; }},
        {"thin lines", 2000,
         [&](int i) {
             return i % 2 == 0 ? RectangleD{unit(rng) * 1000, unit(rng) * 1000, 0, unit(rng) * 400}
                               : RectangleD{unit(rng) * 1000, unit(rng) * 1000, unit(rng) * 400, 0};
         }},
        {"huge and tiny boxes", 2000,
         [&](int i) {
             if (i % 10 == 0) return RectangleD{-1e12 * unit(rng), -1e12 * unit(rng), 3e12, 3e12};
             if (i % 10 == 1) return RectangleD{1e300, -1e300, 1e300, 1e300};
             return RectangleD{unit(rng) * 1e4, unit(rng) * 1e4, unit(rng) * 1e-6, unit(rng) * 1e-6};
         }},
        {"odd bounds", 1600,
         [&](int) -> RectangleD {
             double r = unit(rng), x = unit(rng) * 1000, y = unit(rng) * 1000;
             if (r < 0.1) return {NaN, y, 10, 10};
             if (r < 0.2) return {x, NaN, 10, NaN};
             if (r < 0.3) return {x, y, -10, 10};
             if (r < 0.4) return {x * 1e8, y, 10, 10};
             if (r < 0.5) return {-x * 1e8, -y * 1e9, 5e9, 10};
             if (r < 0.55) return {-0.0, 0.0, 0.0, -0.0};
             if (r < 0.6) return {-Inf, y, 10, 10};
             if (r < 0.65) return {x, y, Inf, 10};
             return {std::round(x), std::round(y), 40, 40};
         }},
        {"every bound NaN", 300, [](int) { return RectangleD{NaN, NaN, NaN, NaN}; }},
        {"scattered at random", 5000,
         [&](int) { return RectangleD{unit(rng) * 5000, unit(rng) * 3000, unit(rng) * 120, unit(rng) * 60}; }},
    };
    for (const Case& c : cases) {
        // Row by row, and the same boxes shuffled: the order the leaves come in shapes the tree.
        for (bool shuffled : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shuffled ? ", shuffled" : ""));
            std::vector<RectangleD> bounds;
            for (int i = 0; i < c.count; ++i) bounds.push_back(c.bounds(i));
            if (shuffled) std::shuffle(bounds.begin(), bounds.end(), rng);
            std::vector<std::unique_ptr<FakeItem>> items;
            std::unordered_map<const ILocatable*, int> index;
            NodePool pool;
            Tree tree(pool);
            std::vector<Node*> leaves;
            for (const RectangleD& b : bounds) {
                items.push_back(std::make_unique<FakeItem>(b));
                index.emplace(items.back().get(), static_cast<int>(items.size()) - 1);
                leaves.push_back(&pool.MakeLeaf(*items.back()));
            }
            tree.Build(leaves);
            const std::vector<Shaped> built = ShapeOf(tree, index);
            const ReferenceBuild reference(bounds);
            const std::vector<Shaped>& expected = reference.Shape();
            ASSERT_EQ(built.size(), expected.size());
            for (std::size_t i = 0; i < built.size(); ++i) {
                ASSERT_EQ(built[i], expected[i]) << "node " << i << ": " << Describe(built[i]) << " instead of "
                                                 << Describe(expected[i]);
            }
            EXPECT_EQ(pool.LiveCount(), 2 * items.size()) << "the leaves, the inner nodes and the head";
            EXPECT_TRUE(Linked(tree));

            // The same items elsewhere, recording into a share and then made from it: the same
            // tree. Items whose bounds differ pass its record over.
            struct Twin {
                std::vector<std::unique_ptr<FakeItem>> items;
                std::unordered_map<const ILocatable*, int> index;
                NodePool pool;
                Tree tree{pool};
            };
            BuildShare share;
            auto twin = [&](const std::vector<RectangleD>& of, BuildShare* with, bool records) {
                auto t = std::make_unique<Twin>();
                std::vector<Node*> made;
                for (const RectangleD& b : of) {
                    t->items.push_back(std::make_unique<FakeItem>(b));
                    t->index.emplace(t->items.back().get(), static_cast<int>(t->items.size()) - 1);
                    made.push_back(&t->pool.MakeLeaf(*t->items.back()));
                }
                t->tree.Build(made, with, records);
                return t;
            };
            const auto recorded = twin(bounds, &share, true);
            EXPECT_EQ(share.IsEmpty(), bounds.size() < 64);
            const auto replayed = twin(bounds, &share, false);
            for (const Twin* t : {recorded.get(), replayed.get()}) {
                ASSERT_TRUE(ShapeOf(t->tree, t->index) == expected);
                EXPECT_TRUE(Linked(t->tree));
                EXPECT_EQ(t->pool.LiveCount(), 2 * items.size());
            }
            std::vector<RectangleD> other = bounds;
            other.front().X += 0.5;
            const auto passed = twin(other, &share, false);
            const auto alone = twin(other, nullptr, false);
            ASSERT_TRUE(ShapeOf(passed->tree, passed->index) == ShapeOf(alone->tree, alone->index));
            EXPECT_TRUE(Linked(passed->tree));
        }
    }
}

// A tree built again from its own leaves is the tree Build(TakeLeaves()) makes, whether nothing
// changed it since its last build (its leaves and inner nodes are used again) or it took
// insertions and removals in between; the pool holds as many nodes either way.
TEST(TreeBuild, BuildingAgainGivesTheTreeOfBuildingFromItsLeaves) {
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Twin {
        std::vector<std::unique_ptr<FakeItem>> items;
        std::unordered_map<const ILocatable*, int> index;
        NodePool pool;
        Tree tree{pool};
        std::vector<Node*> leaves;
    };
    Twin again, taken;
    constexpr int count = 1200;
    for (Twin* t : {&again, &taken}) {
        std::vector<Node*> leaves;
        for (int i = 0; i < count; ++i) {
            // A grid where every seventh item sits on another: connectors among separators.
            const int k = i % 7 == 0 ? i - 1 : i;
            t->items.push_back(std::make_unique<FakeItem>(RectangleD{(k % 30) * 50.0, (k / 30) * 40.0, 30, 20}));
            t->index.emplace(t->items.back().get(), i);
            t->leaves.push_back(&t->pool.MakeLeaf(*t->items.back()));
        }
        t->tree.Build(t->leaves);
    }
    auto moveAll = [&](const std::function<RectangleD(const RectangleD&)>& to) {
        for (int i = 0; i < count; ++i) {
            const RectangleD b = to(again.items[i]->Bounds());
            again.items[i]->SetBounds(b);
            taken.items[i]->SetBounds(b);
        }
    };
    auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        again.tree.Rebuild();
        taken.tree.Build(taken.tree.TakeLeaves());
        ASSERT_EQ(ShapeOf(again.tree, again.index), ShapeOf(taken.tree, taken.index));
        EXPECT_TRUE(Linked(again.tree));
        EXPECT_EQ(again.pool.LiveCount(), taken.pool.LiveCount());
    };
    moveAll([](const RectangleD& b) { return RectangleD{b.X + 7.5, b.Y - 3.25, b.Width, b.Height}; });
    same("all moved by one offset");
    moveAll([](const RectangleD& b) { return RectangleD{b.X - 7.5, b.Y + 3.25, b.Width, b.Height}; });
    same("moved back");
    same("nothing moved");
    moveAll([&](const RectangleD& b) { return unit(rng) < 0.5 ? b : RectangleD{unit(rng) * 900, unit(rng) * 900, 5, 5}; });
    same("half moved anywhere");
    // Changed one by one before the next build.
    for (Twin* t : {&again, &taken}) {
        for (int i = 0; i < count; i += 97) {
            Node& leaf = *t->leaves[i];
            t->tree.Remove(leaf);
            t->pool.FreeLeaf(leaf);
        }
        for (int i = 0; i < count; i += 97) t->leaves[i] = &t->tree.Add(*t->items[i]);
    }
    same("after removals and insertions");
    moveAll([](const RectangleD& b) { return RectangleD{b.X * 2, b.Y, b.Width, b.Height}; });
    same("stretched");
}

// A move of every item by one offset, again and again, as a drag and its undo and redo make
// them: each rebuild is the tree Build(TakeLeaves()) makes, whether the offset is whole and the
// keys add it exactly or not, and where the rounding of a box to floats changes which way its
// range is split first.
TEST(TreeBuild, BuildingAgainAfterEverythingMovedGivesTheTreeOfBuildingFromItsLeaves) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    struct Step {
        double dx, dy;
    };
    struct Case {
        const char* name;
        int count;
        std::function<RectangleD(int)> bounds;
        std::vector<Step> steps;
    };
    const std::vector<Step> dragged = {{20, 0}, {-20, 0}, {20, 0}, {-20, 0}, {3, -7}, {0, 0}, {-3, 7}};
    std::vector<Step> ones(24, Step{1, 0});
    const Case cases[] = {
        {"a grid with items on others", 1200,
         [](int i) {
             const int k = i % 7 == 0 ? i - 1 : i;
             return RectangleD{(k % 30) * 50.0, (k / 30) * 40.0, 30, 20};
         },
         dragged},
        {"nodes and labels sized in 64ths", 2000,
         [](int i) {
             const int k = i / 2;
             const double x = (k % 40) * 150.0, y = (k / 40) * 110.0, w = 40 + (k % 13) / 64.0 * 37;
             return i % 2 == 0 ? RectangleD{x, y, 25, 25} : RectangleD{x + 12.5 - w / 2, y + 27, w, 15.25};
         },
         dragged},
        // Floats are twice as coarse past 2^20: moved past it, the boxes round wider than they
        // are high, and were not before.
        {"a square crossing a power of two", 400,
         [](int i) { return RectangleD{1048560 + (i % 20) * 0.75 + 1 / 16.0, 5000 + (i / 20) * 0.75, 0.5, 0.5 + 1 / 32.0}; },
         ones},
        {"fractions that do not add up exactly", 900,
         [](int i) { return RectangleD{(i % 30) * 10.1, (i / 30) * 7.3, 5.05, 3.3}; }, dragged},
        {"past the reach of exact whole positions", 600,
         [](int i) { return RectangleD{1073741800.0 + (i % 20), (i / 20) * 30.0, 0.5, 10}; }, dragged},
        {"some bounds NaN", 800,
         [&](int i) { return i % 50 == 3 ? RectangleD{NaN, i * 1.0, 4, 4} : RectangleD{(i % 40) * 25.0, (i / 40) * 25.0, 10, 10}; },
         dragged},
        {"all at one point", 300, [](int) { return RectangleD{7, 7, 0, 0}; }, dragged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct Twin {
            std::vector<std::unique_ptr<FakeItem>> items;
            std::unordered_map<const ILocatable*, int> index;
            NodePool pool;
            Tree tree{pool};
        };
        Twin again, taken;
        for (Twin* t : {&again, &taken}) {
            std::vector<Node*> leaves;
            for (int i = 0; i < c.count; ++i) {
                t->items.push_back(std::make_unique<FakeItem>(c.bounds(i)));
                t->index.emplace(t->items.back().get(), i);
                leaves.push_back(&t->pool.MakeLeaf(*t->items.back()));
            }
            // Scattered, as a diagram's index adds them.
            std::shuffle(leaves.begin(), leaves.end(), std::mt19937(47));
            t->tree.Build(leaves);
        }
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE("step " + std::to_string(k));
            for (int i = 0; i < c.count; ++i) {
                const RectangleD b = again.items[i]->Bounds();
                const RectangleD to{b.X + c.steps[k].dx, b.Y + c.steps[k].dy, b.Width, b.Height};
                again.items[i]->SetBounds(to);
                taken.items[i]->SetBounds(to);
            }
            again.tree.Rebuild();
            taken.tree.Build(taken.tree.TakeLeaves());
            ASSERT_EQ(ShapeOf(again.tree, again.index), ShapeOf(taken.tree, taken.index));
            ASSERT_TRUE(Linked(again.tree));
            EXPECT_EQ(again.pool.LiveCount(), taken.pool.LiveCount());
        }
        // One item astray: the others' offset no longer tells where it is.
        for (Twin* t : {&again, &taken}) {
            const RectangleD b = t->items[c.count / 2]->Bounds();
            t->items[c.count / 2]->SetBounds({b.X + 20, b.Y + 1, b.Width, b.Height});
        }
        again.tree.Rebuild();
        taken.tree.Build(taken.tree.TakeLeaves());
        ASSERT_EQ(ShapeOf(again.tree, again.index), ShapeOf(taken.tree, taken.index));
    }
}

// The index places a mass move of a batch by building each tree that moved again, from its
// leaves in order (Tree::Rebuild), with the bounds it noted as the items moved: a tree the same
// node for node as a build of those leaves with the items' bounds then, whether the move was by
// a whole offset or not, moved items twice with a read in between or without one (the later
// note holds the bounds), in batches no read came between, or left a tree alone.
TEST(TreeBuild, AnIndexPlacingAMassMoveBuildsTheTreeOfItsLeavesInOrder) {
    struct Round {
        const char* name;
        std::function<RectangleD(int, const RectangleD&)> to;
        // Moved again after a read inside the batch.
        std::function<RectangleD(int, const RectangleD&)> again;
        // Moved again right away, without a read (those it changes).
        std::function<RectangleD(int, const RectangleD&)> unread;
        // Batches in a row that each move as above, without a read between them.
        int batches;
    };
    auto by = [](double dx, double dy, bool lower) {
        return [=](int i, const RectangleD& b) {
            return lower && i >= 1500 ? b : RectangleD{b.X + dx, b.Y + dy, b.Width, b.Height};
        };
    };
    const Round rounds[] = {
        {"every item by a whole offset", by(20, 0, false), nullptr, nullptr, 1},
        {"back", by(-20, 0, false), nullptr, nullptr, 1},
        {"again", by(20, 0, false), nullptr, nullptr, 1},
        {"by a fraction", by(0.5, -0.25, false), nullptr, nullptr, 1},
        {"the lower depth alone", by(-20, 3, true), nullptr, nullptr, 1},
        {"twice, read in between", by(100, 0, false), by(-80, 0, false), nullptr, 1},
        {"most of the lower depth",
         [](int i, const RectangleD& b) {
             return i % 3 == 0 ? b : RectangleD{b.X + 7, b.Y, b.Width, b.Height};
         },
         nullptr, nullptr, 1},
        // The first notes are 30 off where the items end, by a whole offset again.
        {"twice, unread", by(50, 0, false), nullptr, by(-30, 0, false), 1},
        // A few notes more than items: the later ones hold the bounds.
        {"a few twice, unread", by(20, 0, false), nullptr,
         [](int i, const RectangleD& b) {
             return i % 40 == 0 ? RectangleD{b.X + 0.5, b.Y - 1, b.Width, b.Height} : b;
         },
         1},
        {"one far, unread", by(-20, 0, false), nullptr,
         [](int i, const RectangleD& b) {
             return i == 700 ? RectangleD{b.X + 1000, b.Y - 400, b.Width, b.Height} : b;
         },
         1},
        {"batches without a read", by(10, 0, false), nullptr, nullptr, 4},
        {"batches twice each, unread", by(-15, 0, false), nullptr, by(5, 0, false), 3},
    };
    constexpr int count = 1800;
    std::vector<std::unique_ptr<FakeItem>> items;
    std::unordered_map<const ILocatable*, int> index;
    BinaryAllocation a;
    {
        BinaryAllocation::Bulk bulk(a, count);
        for (int i = 0; i < count; ++i) {
            // A grid of nodes and, at the higher depth, labels under some of them.
            const int k = i < 1500 ? i : (i - 1500) * 5;
            const RectangleD node{(k % 50) * 40.0, (k / 50) * 30.0, 25, 20};
            items.push_back(std::make_unique<FakeItem>(
                i < 1500 ? node : RectangleD{node.X - 4.5, node.Y + 21, 34, 8.25}, i < 1500 ? 0 : 1));
            index.emplace(items.back().get(), i);
            a.Add(*items.back());
        }
    }
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.name);
        // Each tree's items in order, and its shape, before the move.
        std::vector<std::vector<int>> before(a.TreeCount());
        std::vector<std::vector<Shaped>> shapes(a.TreeCount());
        for (std::size_t t = 0; t < a.TreeCount(); ++t) {
            for (InformativeProjector walk(a.TreeAt(t), {}); walk.MoveNext();)
                before[t].push_back(index.at(walk.Current()->Item()));
            shapes[t] = ShapeOf(a.TreeAt(t), index);
        }
        std::vector<bool> moved(count);
        for (int n = 0; n < r.batches; ++n) {
            Diagrams::Geometric::BoundsBatch batch;
            for (int i = 0; i < count; ++i) {
                const RectangleD b = items[i]->Bounds(), to = r.to(i, b);
                moved[i] = moved[i] || !(to == b);
                items[i]->SetBounds(to);
            }
            if (r.again) {
                EXPECT_FALSE(a.Intersect(RectangleD{0, 0, 5000, 5000}, false).begin() == std::default_sentinel);
                for (int i = 0; i < count; ++i) items[i]->SetBounds(r.again(i, items[i]->Bounds()));
            }
            if (r.unread) {
                for (int i = 0; i < count; ++i) {
                    const RectangleD b = items[i]->Bounds(), to = r.unread(i, b);
                    if (!(to == b)) items[i]->SetBounds(to);
                }
            }
        }
        a.Settle();
        for (std::size_t t = 0; t < a.TreeCount(); ++t) {
            SCOPED_TRACE("depth " + std::to_string(a.DepthAt(t)));
            const std::size_t left = static_cast<std::size_t>(
                std::count_if(before[t].begin(), before[t].end(), [&](int i) { return !moved[i]; }));
            if (left == before[t].size()) {
                EXPECT_EQ(ShapeOf(a.TreeAt(t), index), shapes[t]) << "a tree no item of which moved stays";
                continue;
            }
            // The same items elsewhere, with the bounds they have now, built in the order the
            // tree had them.
            NodePool pool;
            Tree expected(pool);
            std::vector<std::unique_ptr<FakeItem>> twins;
            std::unordered_map<const ILocatable*, int> twinIndex;
            std::vector<Node*> leaves;
            for (int i : before[t]) {
                twins.push_back(std::make_unique<FakeItem>(items[i]->Bounds()));
                twinIndex.emplace(twins.back().get(), i);
                leaves.push_back(&pool.MakeLeaf(*twins.back()));
            }
            expected.Build(leaves);
            ASSERT_EQ(ShapeOf(a.TreeAt(t), index), ShapeOf(expected, twinIndex));
            EXPECT_TRUE(Linked(a.TreeAt(t)));
        }
    }
    for (auto& it : items) a.Remove(*it);
}

}  // namespace
