#pragma once
#include <cstdint>
#include <string>

#include "model/spatial/ILocatable.h"
#include "model/utils/PointD.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Geometric::Locators::Trees {

// What a node of an allocation tree is. Free marks a pooled node that is in no tree.
enum class NodeKind : std::int32_t { Free = -1, Head = 0, Informative = 1, Separator = 2, Connector = 3 };

// The edge by which a separator divides its subtrees; None is what Separate reports for two
// rectangles too close together to tell apart.
enum class SeparatorType : std::uint8_t { Left, Right, Top, Bottom, None };

std::string ToString(SeparatorType type);

// How far a query reaches, in floats: a box meets it when its left and top edges lie at or
// before MaxLeft and MaxTop and its right and bottom edges at or after MinRight and MinBottom.
// Rounded inward, so that the float comparisons agree exactly with the double ones; NaN
// reaches nothing.
struct Reach {
    float MaxLeft;
    float MaxTop;
    float MinRight;
    float MinBottom;

    static Reach Of(const Utils::RectangleD& q);
    static Reach Of(const Utils::PointD& p);
};

// The union of the bounds below a node, in floats rounded outward so that it always holds
// the exact bounds. A query passes over a subtree whose box it cannot meet; bounds that no
// query can ever meet (NaN edges, negative extent) add nothing.
struct Box {
    float Left;
    float Top;
    float Right;
    float Bottom;

    static Box Empty();
    static Box Of(const Utils::RectangleD& bounds);
    bool Contains(const Box& b) const {
        return Left <= b.Left && Top <= b.Top && Right >= b.Right && Bottom >= b.Bottom;
    }
    Box Union(const Box& b) const;
    friend bool operator==(const Box&, const Box&) = default;
    // Without branches: a walk asks this at every node.
    bool Meets(const Reach& r) const {
        return (Left <= r.MaxLeft) & (Top <= r.MaxTop) & (Right >= r.MinRight) & (Bottom >= r.MinBottom);
    }
};

// A node of a right-threaded allocation tree: the head, a leaf holding an item (informative),
// a separator of two subtrees by one edge coordinate, or a connector of two subtrees that
// could not be separated. When the right-thread flag is set the right link is the in-order
// successor instead of a child. A node keeps the boxes of its children (the head, the root's),
// so a walk decides where to go without touching a child it will not enter; it fills one
// cache line.
class alignas(64) Node {
public:
    NodeKind Kind() const { return static_cast<NodeKind>(kind_); }
    Node* Parent() const { return parent_; }
    Node* Left() const { return left_; }
    Node* Right() const { return right_; }
    bool IsLeftAbsent() const { return leftAbsent_; }
    bool IsRightThread() const { return rightThread_; }
    bool IsInner() const { return kind_ == Separator || kind_ == Connector; }
    // The item of an informative node, else none.
    ILocatable* Item() const { return kind_ == Informative ? data_.leaf.item : nullptr; }
    SeparatorType Type() const { return type_; }
    std::int32_t Position() const { return position_; }
    // The box of the subtree on one side of an inner node or of the head (left: the root).
    const Box& ChildBounds(bool right) const { return data_.child[right ? 1 : 0]; }

    // "Head", "Connector", "(Left:10)", "(Depth:1, Bounds:{(0; 10) x (0; 10)})".
    std::string ToString() const;

    // Separator tests. The indicator tells whether bounds belong to the left subtree.
    bool GetIndicator(const Utils::RectangleD& r) const;
    // The query lies entirely beyond the separator: its left subtree cannot meet it.
    bool IsAscendant(const Utils::RectangleD& q) const;
    bool IsAscendant(const Utils::PointD& p) const;
    // The query lies entirely before the separator: its right subtree cannot meet it.
    bool IsDescendant(const Utils::RectangleD& q) const;
    bool IsDescendant(const Utils::PointD& p) const;

    // Leaf tests against the item's current bounds (touching edges meet): BoundsMeet by those
    // alone, IsVisible then by the item's own test too.
    bool BoundsMeet(const Utils::RectangleD& q) const;
    bool IsVisible(const Utils::RectangleD& q) const;
    bool IsVisible(const Utils::PointD& p) const;

    // Links an unlinked child under parent on one side; returns the child.
    static Node& Add(Node& parent, Node& child, bool right);
    // Unlinks parent's child on one side, which has at most one subtree; that subtree takes
    // its place. The child keeps its parent link. Returns the child.
    static Node& Release(Node& parent, bool right);

private:
    friend class NodePool;
    friend class Tree;
    static constexpr std::int8_t Free = -1, Head = 0, Informative = 1, Separator = 2, Connector = 3;

    Box& Slot(bool right) { return data_.child[right ? 1 : 0]; }

    Node* parent_ = nullptr;
    Node* left_ = nullptr;
    Node* right_ = nullptr;
    union Data {
        struct {
            ILocatable* item;
            ILocatableIrregularly* irregular;
            // Its place in the order of the leaves of the last build of its tree.
            std::uint32_t place;
        } leaf;
        Box child[2];
    } data_{.leaf = {nullptr, nullptr, 0}};
    std::int8_t kind_ = Free;
    bool leftAbsent_ = false;
    bool rightThread_ = false;
    SeparatorType type_ = SeparatorType::None;
    std::int32_t position_ = 0;
};

static_assert(sizeof(Node) == 64);

struct Separation {
    SeparatorType Type;
    std::int32_t Position;
};

namespace SeparatorPlane {
// The edge pair that tells two rectangles apart best (ties keep left, then right, then top
// edges), at the truncated mean of that pair; None when no pair differs by more than 2.
Separation Separate(const Utils::RectangleD& r1, const Utils::RectangleD& r2);
}  // namespace SeparatorPlane

}  // namespace Tarnwell::Geometric::Locators::Trees
