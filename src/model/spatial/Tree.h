#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/spatial/TreeNode.h"

namespace Tarnwell::Geometric::Locators::Trees {

// Owns every node of an allocation's trees. Nodes never move and are recycled, not freed, so
// a cursor paused on a node that has since left its tree still reads valid memory.
class NodePool {
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    Node& Make(NodeKind kind);
    Node& MakeLeaf(ILocatable& item);
    // Returns a leaf taken out of its tree to the pool, with the detached separator or
    // connector it kept for a re-insertion.
    void FreeLeaf(Node& leaf);
    // Every node but the trees' heads back in the pool, in one pass over it, for trees all
    // emptied at once (Tree::Abandon); their nodes stay where they are.
    void FreeAllButHeads();
    // Nodes in use (trees, leaves, kept separators).
    std::size_t LiveCount() const { return made_ - free_.size(); }

private:
    friend class Tree;
    static constexpr std::size_t ChunkSize = 1024;
    void Free(Node& n);
    std::vector<std::unique_ptr<Node[]>> chunks_;
    std::size_t made_ = 0;
    std::vector<Node*> free_;
};

// What builds of trees chose, kept for a build of the same items elsewhere: another index of the
// same members, with the same bounds in the same order, makes the same tree without choosing its
// splits again. Kept by whoever builds both, and emptied by it.
class BuildShare {
public:
    void Clear() { records_.clear(); }
    bool IsEmpty() const { return records_.empty(); }

private:
    friend class Tree;
    // An inner node: where its range splits, and its separator if it has one.
    struct Split {
        std::uint32_t At;
        std::int32_t Position;
        SeparatorType Type;
        bool Separates;
    };
    struct Record {
        // The items' edges and whether they meet queries, in the order their leaves came.
        std::vector<double> Edges;
        std::vector<std::uint8_t> Meets;
        // The items in the order of the tree's leaves, and the inner nodes in pre-order.
        std::vector<std::uint32_t> Order;
        std::vector<Split> Splits;
    };
    std::vector<Record> records_;
};

// One depth's tree: a head whose left child is the root. Every inner node has two children;
// leaves are informative nodes.
class Tree {
public:
    explicit Tree(NodePool& pool);
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    Node& Head() const { return *head_; }
    Node* Root() const { return head_->IsLeftAbsent() ? nullptr : head_->Left(); }
    bool IsEmpty() const { return Root() == nullptr; }

    // Inserts a leaf (new or taken out earlier) where its item's bounds lead; returns it.
    Node& Add(Node& leaf);
    Node& Add(ILocatable& item);
    // Takes a leaf out; a separator or connector above it goes too and stays detached.
    Node& Remove(Node& leaf);
    // Replaces leaf l by a new inner node over l and the new leaf n; returns n.
    static Node& Divide(Tree& tree, Node& l, Node& n);

    // For many insertions in a row: the boxes above each new leaf are left stale until
    // RefreshBoxes puts every inner box right in one pass. No walk may run in between.
    void DeferBoxes() { deferred_ = true; }
    void RefreshBoxes();
    // Empties the tree: its inner nodes go back to the pool and its leaves, in order, come out
    // unlinked, ready to be added again.
    std::vector<Node*> TakeLeaves();
    // Empties the tree without a walk, its nodes left as they are: for a pool that takes every
    // node back next (NodePool::FreeAllButHeads), before anything else uses it.
    void Abandon();
    // Fills an empty tree with unlinked leaves (as TakeLeaves gives them) at once, top down:
    // each inner node splits its items near their middle by an edge they do not share, a
    // connector where none divides them, so the tree is about logarithmic in depth whatever
    // the order or layout, and the boxes are right when it returns. The same leaves in the
    // same order give the same tree.
    void Build(std::vector<Node*> leaves);
    // The same tree; made from a record of the share when one matches the items, and recorded
    // into it when records is set and none did.
    void Build(std::vector<Node*> leaves, BuildShare* share, bool records);
    // Build(TakeLeaves()), the same tree: when nothing changed the tree since it was last built,
    // its leaves in order are still known and its inner nodes are used again where they are.
    // When that build also left its leaves in the order they came, and every item has moved
    // since by one whole offset, the tree is moved along instead of built. The items' bounds
    // are asked for in the order of the leaves, unless the caller has them already: bounds,
    // then, holds those of every leaf's item, at the leaf's place.
    void Rebuild(std::span<const Utils::RectangleD> bounds = {});
    // While nothing changed the tree since it was last built: the leaf's place in the order
    // of its leaves, if it is one of them.
    std::optional<std::uint32_t> PlaceOf(const Node& leaf) const {
        const std::uint32_t place = leaf.data_.leaf.place;
        if (leaf.kind_ != Node::Informative || place >= inOrder_.size() || inOrder_[place] != &leaf) return std::nullopt;
        return place;
    }
    std::size_t PlacedCount() const { return inOrder_.size(); }

private:
    // An item while the tree is built: its four edges in the order of SeparatorType, NaN as
    // +infinity (a NaN edge never takes the left side), and where its leaf is. The splits move
    // these around many times over, so they hold no more than the splits read.
    struct Placed {
        double Edge[4];
        std::uint32_t Index;
        // Its bounds meet queries at all: neither NaN nor of negative extent.
        bool Meets;
    };
    // Bounds, when given, are those of the leaves' items in the order of leaves.
    void BuildFrom(std::vector<Node*> leaves, std::vector<Node*> reused, BuildShare* share = nullptr,
                   bool records = false, const Utils::RectangleD* bounds = nullptr);
    // Links a subtree of the leaves of the items in [first, last) whose in-order successor is
    // next; returns its root and box.
    std::pair<Node*, Box> BuildRange(Placed* first, Placed* last, Node* const* leaves, Node* next);
    // The leaf of placed[i], made the i-th of the order, is the tree's next: a leaf.
    static std::pair<Node*, Box> LinkLeaf(Node* leaf, const Placed& p, std::uint32_t place, Node* next);
    // The same from a record of a build of the same items: the items in [lo, hi) of its order,
    // the record's inner nodes from the cursor on.
    std::pair<Node*, Box> ReplayRange(const BuildShare::Record& record, std::size_t& cursor, std::uint32_t lo,
                                      std::uint32_t hi, const Placed* placed, Node* const* leaves, Node* next);
    Node& MakeInner(NodeKind kind);
    // Makes inner the parent of two subtrees built in order, left before right; returns it and
    // its box.
    static std::pair<Node*, Box> Join(Node& inner, std::pair<Node*, Box> left, std::pair<Node*, Box> right);
    // Rebuild's shortcut: the tree made the same as a build of its leaves in order would make
    // it, if every item moved by one whole offset along each axis since the last build, that
    // build left its leaves in the order they came and the keys stay where splits compare them
    // exactly. False when it cannot tell: the tree must then be built.
    bool Translate(const Utils::RectangleD* bounds);
    // The tree changed: the leaves and inner nodes of the last build are no longer its own.
    void Forget() {
        if (!built_.empty() || !inOrder_.empty()) {
            std::vector<Node*>().swap(built_);
            std::vector<Node*>().swap(inOrder_);
            std::vector<Placed>().swap(kept_);
        }
    }
    static void Divide(Tree& tree, Node& l, Node& n, const Utils::RectangleD& nBounds, const Box& nBox);
    // After n's child boxes changed: the boxes above it, up to where one stays the same.
    static void Propagate(Node* n);

    NodePool* pool_;
    Node* head_;
    bool deferred_ = false;
    // Since the last build and until the tree changes: its leaves in order, and its inner
    // nodes in the order they were made (while building, those still to use again).
    std::vector<Node*> inOrder_;
    std::vector<Node*> built_;
    // What that build read of the items, in the order of inOrder_, while the leaves came in the
    // order it left them; else empty.
    std::vector<Placed> kept_;
    std::size_t reusing_ = 0;
    std::vector<Node*> reused_;
    // While a build records: where its inner nodes go.
    std::vector<BuildShare::Split>* recording_ = nullptr;
    // While a build splits: its items, which end in the order of the leaves.
    const Placed* building_ = nullptr;
};

// The ways to walk a tree: the leaves meeting a rectangle, those whose bounds meet it (whatever
// the item's own test says), those meeting a point, all.
struct RectQuery {
    RectQuery() = default;
    RectQuery(const Utils::RectangleD& rect) : Rect(rect), Reach(Reach::Of(rect)) {}
    Utils::RectangleD Rect;
    Trees::Reach Reach{};
};
struct BoundsQuery : RectQuery {
    using RectQuery::RectQuery;
};
struct PointQuery {
    PointQuery() = default;
    PointQuery(const Utils::PointD& point) : Point(point), Reach(Reach::Of(point)) {}
    Utils::PointD Point;
    Trees::Reach Reach{};
};
struct EveryQuery {};

// A pruned in-order walk over one tree's leaves, without a stack. Safe, though not
// meaningful, when the tree changes between steps: it ends where its node left the tree.
template <class Q>
class Intersector {
public:
    Intersector() = default;
    Intersector(const Tree& tree, const Q& query) : head_(&tree.Head()), query_(query) {}

    bool MoveNext();
    Node* Current() const { return current_; }

private:
    bool Finish() {
        current_ = nullptr;
        ended_ = true;
        return false;
    }

    Node* head_ = nullptr;
    Node* current_ = nullptr;
    Q query_{};
    bool started_ = false;
    bool ended_ = false;
};

using RectIntersector = Intersector<RectQuery>;
using BoundsIntersector = Intersector<BoundsQuery>;
using PointIntersector = Intersector<PointQuery>;
using InformativeProjector = Intersector<EveryQuery>;

extern template class Intersector<RectQuery>;
extern template class Intersector<BoundsQuery>;
extern template class Intersector<PointQuery>;
extern template class Intersector<EveryQuery>;

}  // namespace Tarnwell::Geometric::Locators::Trees
