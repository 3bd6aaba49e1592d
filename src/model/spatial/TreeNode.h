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

// The union of the bounds below a node. A query passes over a subtree whose box it cannot
// meet; bounds that no query can ever meet (NaN edges, negative extent) add nothing.
struct Box {
    double Left;
    double Top;
    double Right;
    double Bottom;

    static Box Empty();
    static Box Of(const Utils::RectangleD& bounds);
    bool Contains(const Box& b) const {
        return Left <= b.Left && Top <= b.Top && Right >= b.Right && Bottom >= b.Bottom;
    }
    Box Union(const Box& b) const;
    friend bool operator==(const Box&, const Box&) = default;
    // Written so that a NaN query meets nothing.
    bool Meets(const Utils::RectangleD& q) const {
        return Left <= q.X + q.Width && Right >= q.X && Top <= q.Y + q.Height && Bottom >= q.Y;
    }
    bool Meets(const Utils::PointD& p) const { return Left <= p.X && Right >= p.X && Top <= p.Y && Bottom >= p.Y; }
};

// A node of a right-threaded allocation tree: the head, a leaf holding an item (informative),
// a separator of two subtrees by one edge coordinate, or a connector of two subtrees that
// could not be separated. When the right-thread flag is set the right link is the in-order
// successor instead of a child.
class Node {
public:
    NodeKind Kind() const { return kind_; }
    Node* Parent() const { return parent_; }
    Node* Left() const { return left_; }
    Node* Right() const { return right_; }
    bool IsLeftAbsent() const { return leftAbsent_; }
    bool IsRightThread() const { return rightThread_; }
    bool IsInner() const { return kind_ == NodeKind::Separator || kind_ == NodeKind::Connector; }
    // The item of an informative node, else none.
    ILocatable* Item() const { return item_; }
    SeparatorType Type() const { return type_; }
    std::int32_t Position() const { return position_; }
    const Box& Bounds() const { return box_; }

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

    // Leaf tests against the item's current bounds (touching edges meet), then its own test.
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

    Node* parent_ = nullptr;
    Node* left_ = nullptr;
    Node* right_ = nullptr;
    NodeKind kind_ = NodeKind::Free;
    bool leftAbsent_ = false;
    bool rightThread_ = false;
    SeparatorType type_ = SeparatorType::None;
    std::int32_t position_ = 0;
    ILocatable* item_ = nullptr;
    ILocatableIrregularly* irregular_ = nullptr;
    Box box_ = Box::Empty();
};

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
