#include "model/spatial/Tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <cstdint>
#include <limits>
#include <optional>

#include "model/utils/Doubles.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"
#include "platform/PerClass.h"

namespace Tarnwell::Geometric::Locators::Trees {

namespace D = Utils::Doubles;
using Utils::PointD;
using Utils::RectangleD;

namespace {

[[noreturn]] void InvalidState() {
    throw InvalidOperationException("Operation is not valid due to the current state of the object.");
}

bool IsLeftChild(const Node& parent, const Node& child) { return !parent.IsLeftAbsent() && parent.Left() == &child; }

}  // namespace

std::string ToString(SeparatorType type) {
    switch (type) {
        case SeparatorType::Left: return "Left";
        case SeparatorType::Right: return "Right";
        case SeparatorType::Top: return "Top";
        case SeparatorType::Bottom: return "Bottom";
        case SeparatorType::None: return "None";
    }
    return "None";
}

Box Box::Empty() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {inf, inf, -inf, -inf};
}

namespace {

// The nearest floats at or below, at or above a double.
float Down(double x) {
    float f = Checked::NarrowToFloat(x);
    return static_cast<double>(f) > x ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}
float Up(double x) {
    float f = Checked::NarrowToFloat(x);
    return static_cast<double>(f) < x ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

}  // namespace

Reach Reach::Of(const RectangleD& q) { return {Down(q.X + q.Width), Down(q.Y + q.Height), Up(q.X), Up(q.Y)}; }
Reach Reach::Of(const PointD& p) { return {Down(p.X), Down(p.Y), Up(p.X), Up(p.Y)}; }

Box Box::Of(const RectangleD& b) {
    double right = b.X + b.Width;
    double bottom = b.Y + b.Height;
    // Also false for NaN: such bounds meet no query.
    if (b.X <= right && b.Y <= bottom) return {Down(b.X), Down(b.Y), Up(right), Up(bottom)};
    return Empty();
}

Box Box::Union(const Box& b) const {
    return {std::min(Left, b.Left), std::min(Top, b.Top), std::max(Right, b.Right), std::max(Bottom, b.Bottom)};
}

std::string Node::ToString() const {
    // Appended piece by piece: chains of operator+ on literals upset g++ 12's -Wrestrict.
    std::string s;
    switch (Kind()) {
        case NodeKind::Head: return "Head";
        case NodeKind::Connector: return "Connector";
        case NodeKind::Separator:
            s.append("(").append(Trees::ToString(type_)).append(":").append(NumberText::ToString(position_)).append(")");
            return s;
        case NodeKind::Informative: {
            RectangleD b = data_.leaf.item->Bounds();
            auto n = [](double x) { return NumberText::ToShortest(x); };
            s.append("(Depth:").append(NumberText::ToString(data_.leaf.item->Depth())).append(", Bounds:{(").append(n(b.X));
            s.append("; ").append(n(b.X + b.Width)).append(") x (").append(n(b.Y)).append("; ");
            s.append(n(b.Y + b.Height)).append(")})");
            return s;
        }
        case NodeKind::Free: break;
    }
    return "Free";
}

namespace {

// Whether bounds go to the left side of a separation.
bool Indicator(const Separation& s, const RectangleD& r) {
    double p = s.Position;
    switch (s.Type) {
        case SeparatorType::Left: return r.X <= p;
        case SeparatorType::Right: return r.X + r.Width <= p;
        case SeparatorType::Top: return r.Y <= p;
        case SeparatorType::Bottom: return r.Y + r.Height <= p;
        case SeparatorType::None: break;
    }
    return false;
}

}  // namespace

bool Node::GetIndicator(const RectangleD& r) const { return Indicator({type_, position_}, r); }

bool Node::IsAscendant(const RectangleD& q) const {
    double p = position_;
    return (type_ == SeparatorType::Right && q.X > p) || (type_ == SeparatorType::Bottom && q.Y > p);
}

bool Node::IsAscendant(const PointD& q) const {
    double p = position_;
    return (type_ == SeparatorType::Right && q.X > p) || (type_ == SeparatorType::Bottom && q.Y > p);
}

bool Node::IsDescendant(const RectangleD& q) const {
    double p = position_;
    return (type_ == SeparatorType::Left && p >= q.X + q.Width) || (type_ == SeparatorType::Top && p >= q.Y + q.Height);
}

bool Node::IsDescendant(const PointD& q) const {
    double p = position_;
    return (type_ == SeparatorType::Left && p >= q.X) || (type_ == SeparatorType::Top && p >= q.Y);
}

bool Node::BoundsMeet(const RectangleD& q) const {
    RectangleD b = data_.leaf.item->Bounds();
    return D::Max(q.X, b.X) <= D::Min(q.X + q.Width, b.X + b.Width) &&
           D::Max(q.Y, b.Y) <= D::Min(q.Y + q.Height, b.Y + b.Height);
}

bool Node::IsVisible(const RectangleD& q) const {
    return BoundsMeet(q) && (data_.leaf.irregular == nullptr || data_.leaf.irregular->Intersects(q));
}

bool Node::IsVisible(const PointD& p) const {
    RectangleD b = data_.leaf.item->Bounds();
    if (!(b.X <= p.X && p.X <= b.X + b.Width && b.Y <= p.Y && p.Y <= b.Y + b.Height)) return false;
    return data_.leaf.irregular == nullptr || data_.leaf.irregular->Intersects(p);
}

Node& Node::Add(Node& parent, Node& child, bool right) {
    if (child.left_ != nullptr || child.right_ != nullptr) InvalidState();
    if (right) {
        if (!parent.rightThread_) InvalidState();
        child.right_ = parent.right_;
        parent.right_ = &child;
        parent.rightThread_ = false;
    } else {
        if (!parent.leftAbsent_) InvalidState();
        child.right_ = &parent;
        parent.left_ = &child;
        parent.leftAbsent_ = false;
    }
    child.parent_ = &parent;
    child.rightThread_ = true;
    child.leftAbsent_ = true;
    return child;
}

Node& Node::Release(Node& parent, bool right) {
    Node* child = right ? (parent.rightThread_ ? nullptr : parent.right_) : (parent.leftAbsent_ ? nullptr : parent.left_);
    if (child == nullptr) InvalidState();
    bool hasLeft = !child->leftAbsent_ && child->left_ != nullptr;
    bool hasRight = !child->rightThread_ && child->right_ != nullptr;
    if (hasLeft && hasRight) InvalidState();

    Node* moved = nullptr;
    if (!hasLeft) {
        if (right) {
            parent.right_ = child->right_;
            parent.rightThread_ = child->rightThread_;
        } else if (child->rightThread_) {
            parent.left_ = nullptr;
            parent.leftAbsent_ = true;
        } else {
            parent.left_ = child->right_;
            parent.leftAbsent_ = false;
        }
        if (hasRight) moved = child->right_;
    } else {
        moved = child->left_;
        Node* last = moved;
        while (!last->rightThread_) last = last->right_;
        last->right_ = child->right_;
        if (right) {
            parent.right_ = moved;
            parent.rightThread_ = false;
        } else {
            parent.left_ = moved;
            parent.leftAbsent_ = false;
        }
    }
    if (moved != nullptr) moved->parent_ = &parent;
    child->left_ = nullptr;
    child->right_ = nullptr;
    child->leftAbsent_ = false;
    child->rightThread_ = false;
    return *child;
}

Separation SeparatorPlane::Separate(const RectangleD& r1, const RectangleD& r2) {
    auto spreadOf = [](double a, double b) { return D::Max(a, b) - D::Min(a, b); };
    double spread = spreadOf(r1.X, r2.X);
    double mean = (r1.X + r2.X) / 2;
    SeparatorType type = SeparatorType::Left;
    auto consider = [&](double a, double b, SeparatorType t) {
        double s = spreadOf(a, b);
        if (s > spread) {
            spread = s;
            mean = (a + b) / 2;
            type = t;
        }
    };
    consider(r1.X + r1.Width, r2.X + r2.Width, SeparatorType::Right);
    consider(r1.Y, r2.Y, SeparatorType::Top);
    consider(r1.Y + r1.Height, r2.Y + r2.Height, SeparatorType::Bottom);
    if (!(spread > 2.0)) type = SeparatorType::None;
    return {type, Checked::TruncateToInt32(mean)};
}

Node& NodePool::Make(NodeKind kind) {
    Node* n;
    if (!free_.empty()) {
        n = free_.back();
        free_.pop_back();
    } else {
        if (made_ % ChunkSize == 0) chunks_.push_back(std::make_unique<Node[]>(ChunkSize));
        n = &chunks_.back()[made_++ % ChunkSize];
    }
    *n = Node();
    n->kind_ = static_cast<std::int8_t>(kind);
    if (kind != NodeKind::Informative) n->data_ = Node::Data{.child = {Box::Empty(), Box::Empty()}};
    return *n;
}

Node& NodePool::MakeLeaf(ILocatable& item) {
    Node& n = Make(NodeKind::Informative);
    // Asked of every item the index takes: the answer depends on the class alone.
    n.data_.leaf = {&item, PerClass::CrossCast<ILocatableIrregularly>(&item), 0};
    return n;
}

void NodePool::Free(Node& n) {
    n = Node();
    free_.push_back(&n);
}

void NodePool::FreeLeaf(Node& leaf) {
    Node* kept = leaf.parent_;
    if (kept != nullptr && kept->IsInner() && kept->right_ == nullptr) Free(*kept);
    Free(leaf);
}

void NodePool::FreeAllButHeads() {
    free_.clear();
    free_.reserve(made_);
    // Handed out again from the first up, as a fresh pool would.
    for (std::size_t i = made_; i-- > 0;) {
        Node& n = chunks_[i / ChunkSize][i % ChunkSize];
        if (n.kind_ == Node::Head) continue;
        n = Node();
        free_.push_back(&n);
    }
}

Tree::Tree(NodePool& pool) : pool_(&pool), head_(&pool.Make(NodeKind::Head)) {
    head_->leftAbsent_ = true;
    head_->right_ = head_;
    head_->rightThread_ = false;
}

void Tree::Propagate(Node* n) {
    while (n->IsInner()) {
        Box b = n->Slot(false).Union(n->Slot(true));
        Node* p = n->parent_;
        Box& slot = p->Slot(!IsLeftChild(*p, *n));
        if (slot == b) return;
        slot = b;
        n = p;
    }
}

Node& Tree::Add(ILocatable& item) { return Add(pool_->MakeLeaf(item)); }

Node& Tree::Add(Node& leaf) {
    if (leaf.kind_ != Node::Informative || leaf.left_ != nullptr || leaf.right_ != nullptr) InvalidState();
    Forget();
    // A separator or connector kept from the leaf's removal, unless this insertion reuses it.
    Node* kept = leaf.parent_ != nullptr && leaf.parent_->IsInner() && leaf.parent_->right_ == nullptr ? leaf.parent_
                                                                                                      : nullptr;
    RectangleD bounds = leaf.data_.leaf.item->Bounds();
    Box box = Box::Of(bounds);

    if (head_->leftAbsent_) {
        Node::Add(*head_, leaf, false);
        head_->Slot(false) = box;
    } else {
        Node* n = head_->left_;
        for (;;) {
            if (n->kind_ == Node::Separator && !n->GetIndicator(bounds)) {
                if (n->rightThread_) {
                    Node::Add(*n, leaf, true);
                    n->Slot(true) = box;
                    if (!deferred_) Propagate(n);
                    break;
                }
                n = n->right_;
            } else if (n->IsInner()) {
                if (n->leftAbsent_) {
                    Node::Add(*n, leaf, false);
                    n->Slot(false) = box;
                    if (!deferred_) Propagate(n);
                    break;
                }
                n = n->left_;
            } else if (n->kind_ == Node::Informative) {
                Divide(*this, *n, leaf, bounds, box);
                break;
            } else {
                InvalidState();
            }
        }
    }
    if (kept != nullptr && kept->right_ == nullptr) pool_->Free(*kept);
    return leaf;
}

Node& Tree::Divide(Tree& tree, Node& l, Node& n) {
    RectangleD nb = n.data_.leaf.item->Bounds();
    Divide(tree, l, n, nb, Box::Of(nb));
    return n;
}

void Tree::Divide(Tree& tree, Node& l, Node& n, const RectangleD& nb, const Box& nBox) {
    tree.Forget();
    const RectangleD lb = l.data_.leaf.item->Bounds();
    Separation s = SeparatorPlane::Separate(lb, nb);
    // A mean past the 32-bit range puts the position at INT32_MIN, which may send both items to
    // one side; the old one then takes the other side. That is harmless on the side a separator
    // never passes over (the left of left and top edges, the right of right and bottom edges),
    // but on the other side queries that meet it would pass it over: a connector joins them.
    if (s.Type != SeparatorType::None) {
        const bool nLeft = Indicator(s, nb);
        const bool prunesRight = s.Type == SeparatorType::Left || s.Type == SeparatorType::Top;
        if (Indicator(s, lb) == nLeft && nLeft == prunesRight) s.Type = SeparatorType::None;
    }
    NodeKind kind = s.Type == SeparatorType::None ? NodeKind::Connector : NodeKind::Separator;
    Node* inner = n.parent_;
    if (inner == nullptr || inner->Kind() != kind || inner->right_ != nullptr || inner->left_ != nullptr)
        inner = &tree.pool_->Make(kind);
    bool newRight = true;
    if (kind == NodeKind::Separator) {
        inner->type_ = s.Type;
        inner->position_ = s.Position;
        newRight = !inner->GetIndicator(nb);
    }

    Node& q = *l.parent_;
    bool lRight = !IsLeftChild(q, l);
    Box lBox = q.Slot(lRight);
    Node::Release(q, lRight);
    Node::Add(q, *inner, lRight);
    Node::Add(*inner, l, !newRight);
    Node::Add(*inner, n, newRight);
    inner->Slot(!newRight) = lBox;
    inner->Slot(newRight) = nBox;
    q.Slot(lRight) = lBox.Union(nBox);
    if (!tree.deferred_) Propagate(&q);
}

void Tree::RefreshBoxes() {
    if (!deferred_) return;
    deferred_ = false;
    Node* root = Root();
    if (root == nullptr) return;
    // Post-order, children before parents, without a stack: parent links lead back up.
    Node* from = head_;
    Node* n = root;
    for (;;) {
        Node* next;
        if (n->IsInner() && from == n->parent_ && !n->leftAbsent_) {
            next = n->left_;
        } else if (n->IsInner() && from != n->right_ && !n->rightThread_) {
            next = n->right_;
        } else {
            if (n->IsInner()) n->parent_->Slot(!IsLeftChild(*n->parent_, *n)) = n->Slot(false).Union(n->Slot(true));
            if (n == root) return;
            next = n->parent_;
        }
        from = n;
        n = next;
    }
}

void Tree::Abandon() {
    Forget();
    head_->left_ = nullptr;
    head_->leftAbsent_ = true;
    head_->Slot(false) = Box::Empty();
}

std::vector<Node*> Tree::TakeLeaves() {
    Forget();
    std::vector<Node*> leaves;
    std::vector<Node*> inner;
    for (InformativeProjector walk(*this, {}); walk.MoveNext();) leaves.push_back(walk.Current());
    // Every inner node is some leaf's ancestor; a parent link of the head ends the climb. A leaf
    // is unlinked as soon as its climb is done, while it is still in the cache.
    inner.reserve(leaves.size());
    for (Node* leaf : leaves) {
        for (Node* n = leaf->parent_; n != nullptr && n->IsInner(); n = n->parent_) {
            inner.push_back(n);
            n->kind_ = Node::Free;  // marks it as collected
        }
        leaf->parent_ = nullptr;
        leaf->left_ = nullptr;
        leaf->right_ = nullptr;
        leaf->leftAbsent_ = false;
        leaf->rightThread_ = false;
    }
    for (Node* n : inner) pool_->Free(*n);
    head_->left_ = nullptr;
    head_->leftAbsent_ = true;
    head_->Slot(false) = Box::Empty();
    return leaves;
}

namespace {

double KeyOf(double v) { return std::isnan(v) ? std::numeric_limits<double>::infinity() : v; }

// The whole position at or above the largest key on the left, if it stays below the right's
// smallest: every left item then has its edge at or before it and every right item beyond.
std::optional<std::int32_t> PositionBetween(double leftMax, double rightMin) {
    double p = std::ceil(leftMax);
    if (!(p >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          p <= static_cast<double>(std::numeric_limits<std::int32_t>::max()) && p < rightMin))
        return std::nullopt;
    return static_cast<std::int32_t>(p);
}

// Trees of fewer items are cheap to build twice, and to build again rather than move.
constexpr std::size_t ShareMinimum = 64;
constexpr std::size_t KeptMinimum = 64;

// The record of a build of these very items, if the share has one: the same edges bit for bit
// and the same order make the same tree.
template <class P, class R>
const R* MatchingOf(const std::vector<R>& records, const std::vector<P>& placed) {
    for (const R& r : records) {
        if (r.Meets.size() != placed.size() || r.Order.size() != placed.size()) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < placed.size(); ++i)
            same = std::memcmp(&r.Edges[4 * i], placed[i].Edge, sizeof placed[i].Edge) == 0 &&
                   r.Meets[i] == static_cast<std::uint8_t>(placed[i].Meets);
        if (same) return &r;
    }
    return nullptr;
}

// Box::Of of the bounds an item was placed with.
Box BoxOf(const double (&e)[4], bool meets) {
    return meets ? Box{Down(e[0]), Down(e[2]), Up(e[1]), Up(e[3])} : Box::Empty();
}

// Whether a range whose box is this one is split across its width first.
bool IsWide(const Box& all) { return !(all.Right - all.Left < all.Bottom - all.Top); }

// Keys this far from zero, and whole offsets up to twice that, add up exactly wherever their
// fractions fit, and every whole position between them fits 32 bits.
constexpr double TranslatedReach = 1 << 30;

// Whether the key moved by the offset is the key now, without rounding (Knuth's two-sum: the
// error of the sum is zero). Both lie within TranslatedReach.
bool MovedExactly(double key, double offset, double now) {
    const double sum = key + offset;
    if (!(sum == now)) return false;
    const double back = sum - key;
    return (key - (sum - back)) + (offset - back) == 0;
}

bool Within(double key) { return key >= -TranslatedReach && key <= TranslatedReach; }

}  // namespace

void Tree::Build(std::vector<Node*> leaves) { Build(std::move(leaves), nullptr, false); }

void Tree::Build(std::vector<Node*> leaves, BuildShare* share, bool records) {
    if (!IsEmpty()) InvalidState();
    for (Node* leaf : leaves)
        if (leaf == nullptr || leaf->kind_ != Node::Informative || leaf->left_ != nullptr || leaf->right_ != nullptr ||
            leaf->parent_ != nullptr)
            InvalidState();
    BuildFrom(std::move(leaves), {}, share, records);
}

void Tree::Rebuild(std::span<const RectangleD> bounds) {
    if (inOrder_.empty()) {
        Build(TakeLeaves());
        return;
    }
    const RectangleD* given = bounds.size() == inOrder_.size() ? bounds.data() : nullptr;
    if (!kept_.empty() && Translate(given)) return;
    // Every leaf and inner node is relinked as the build reaches it.
    std::vector<Node*> leaves;
    std::vector<Node*> inner;
    leaves.swap(inOrder_);
    inner.swap(built_);
    head_->left_ = nullptr;
    head_->leftAbsent_ = true;
    head_->Slot(false) = Box::Empty();
    BuildFrom(std::move(leaves), std::move(inner), nullptr, false, given);
}

// A build of the leaves in the order the last build left them, with every key moved by the same
// exact offset on its axis, compares the same keys the same way at every step: it splits where
// the last build split, at positions moved by the offset, and leaves the leaves in the same
// order. Only the order of the edges a range is split by first may change, with its box: where
// it would, the tree is built.
bool Tree::Translate(const RectangleD* bounds) {
    const std::size_t n = inOrder_.size();
    if (kept_.size() != n) return false;
    // A tree that cannot be moved along is built next, from its items: what was kept goes.
    struct Clear {
        std::vector<Placed>& kept;
        bool done = false;
        ~Clear() {
            if (!done) std::vector<Placed>().swap(kept);
        }
    } clear{kept_};
    double offset[4] = {0, 0, 0, 0};
    constexpr std::size_t Ahead = 24;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 3 * Ahead < n) __builtin_prefetch(inOrder_[i + 3 * Ahead]);
        if (bounds == nullptr) {
            if (i + 2 * Ahead < n) __builtin_prefetch(inOrder_[i + 2 * Ahead]->data_.leaf.item);
            if (i + Ahead < n) inOrder_[i + Ahead]->data_.leaf.item->PrefetchBounds();
        }
        if (i + Ahead < n) __builtin_prefetch(inOrder_[i + Ahead]->parent_);
        Node* leaf = inOrder_[i];
        const RectangleD b = bounds != nullptr ? bounds[i] : leaf->data_.leaf.item->Bounds();
        const double now[4] = {b.X, b.X + b.Width, b.Y, b.Y + b.Height};
        Placed& p = kept_[i];
        if (i == 0) {
            const double dx = now[0] - p.Edge[0], dy = now[2] - p.Edge[2];
            if (!(dx == std::floor(dx) && dy == std::floor(dy) && std::abs(dx) <= 2 * TranslatedReach &&
                  std::abs(dy) <= 2 * TranslatedReach))
                return false;
            offset[0] = offset[1] = dx;
            offset[2] = offset[3] = dy;
        }
        for (int e = 0; e < 4; ++e)
            if (!(Within(p.Edge[e]) && Within(now[e]) && MovedExactly(p.Edge[e], offset[e], now[e]))) return false;
        const bool meets = b.X <= now[1] && b.Y <= now[3];
        if (meets != p.Meets) return false;
        std::copy(std::begin(now), std::end(now), p.Edge);
        // The leaves' boxes go into their parents as the items are read, the inner nodes' after.
        Node* parent = leaf->parent_;
        parent->Slot(!IsLeftChild(*parent, *leaf)) = BoxOf(p.Edge, meets);
    }
    // Pre-order reversed: children before their parent. Each node's old box, in its parent, tells
    // how its range was split first.
    const auto shift = [&](std::int32_t position, SeparatorType type) {
        return Checked::TruncateToInt32(position + offset[static_cast<int>(type)]);
    };
    for (auto it = built_.rbegin(); it != built_.rend(); ++it) {
        Node* inner = *it;
        const Box box = inner->Slot(false).Union(inner->Slot(true));
        Node* parent = inner->parent_;
        Box& slot = parent->Slot(!IsLeftChild(*parent, *inner));
        if (IsWide(slot) != IsWide(box)) return false;
        slot = box;
        if (inner->kind_ == Node::Separator) inner->position_ = shift(inner->position_, inner->type_);
    }
    clear.done = true;
    deferred_ = false;
    return true;
}

Node& Tree::MakeInner(NodeKind kind) {
    Node* n;
    if (reusing_ < reused_.size()) {
        n = reused_[reusing_++];
        *n = Node();
        n->kind_ = static_cast<std::int8_t>(kind);
        n->data_ = Node::Data{.child = {Box::Empty(), Box::Empty()}};
    } else {
        n = &pool_->Make(kind);
    }
    built_.push_back(n);
    return *n;
}

void Tree::BuildFrom(std::vector<Node*> leaves, std::vector<Node*> reused, BuildShare* share, bool records,
                     const RectangleD* bounds) {
    inOrder_.clear();
    built_.clear();
    kept_.clear();
    if (leaves.empty()) return;
    if (leaves.size() > std::numeric_limits<std::uint32_t>::max()) InvalidState();
    std::vector<Placed> placed(leaves.size());
    // The leaves, their items and what the items read their bounds from lie all over the heap:
    // each item is asked for its bounds while the memory of the next few is on its way into the
    // cache, the items after those, and the leaves that name the items after those.
    constexpr std::size_t Ahead = 24;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        if (bounds == nullptr) {
            if (i + 3 * Ahead < leaves.size()) __builtin_prefetch(leaves[i + 3 * Ahead]);
            if (i + 2 * Ahead < leaves.size()) __builtin_prefetch(leaves[i + 2 * Ahead]->data_.leaf.item);
            if (i + Ahead < leaves.size()) leaves[i + Ahead]->data_.leaf.item->PrefetchBounds();
        }
        const RectangleD b = bounds != nullptr ? bounds[i] : leaves[i]->data_.leaf.item->Bounds();
        const double right = b.X + b.Width;
        const double bottom = b.Y + b.Height;
        placed[i] = {{KeyOf(b.X), KeyOf(right), KeyOf(b.Y), KeyOf(bottom)},
                     static_cast<std::uint32_t>(i),
                     // As Box::Of tells: also false for NaN.
                     b.X <= right && b.Y <= bottom};
    }
    // Another index of the same items built this tree already: its splits are taken as they are.
    const BuildShare::Record* made = share ? MatchingOf(share->records_, placed) : nullptr;
    BuildShare::Record* record = nullptr;
    if (share && records && !made && placed.size() >= ShareMinimum) {
        record = &share->records_.emplace_back();
        record->Edges.reserve(4 * placed.size());
        record->Meets.reserve(placed.size());
        for (const Placed& p : placed) {
            record->Edges.insert(record->Edges.end(), std::begin(p.Edge), std::end(p.Edge));
            record->Meets.push_back(p.Meets);
        }
        record->Splits.reserve(placed.size() - 1);
    }
    reused_ = std::move(reused);
    reusing_ = 0;
    built_.reserve(leaves.size() - 1);
    recording_ = record ? &record->Splits : nullptr;
    std::pair<Node*, Box> built;
    building_ = placed.data();
    try {
        std::size_t cursor = 0;
        built = made ? ReplayRange(*made, cursor, 0, static_cast<std::uint32_t>(placed.size()), placed.data(),
                                   leaves.data(), head_)
                     : BuildRange(placed.data(), placed.data() + placed.size(), leaves.data(), head_);
    } catch (...) {
        recording_ = nullptr;
        building_ = nullptr;
        // A record cut short would make a wrong tree.
        if (record) share->records_.pop_back();
        throw;
    }
    recording_ = nullptr;
    building_ = nullptr;
    auto [root, box] = built;
    // As many leaves as before make as many inner nodes.
    for (; reusing_ < reused_.size(); ++reusing_) pool_->Free(*reused_[reusing_]);
    std::vector<Node*>().swap(reused_);
    root->parent_ = head_;
    head_->left_ = root;
    head_->leftAbsent_ = false;
    head_->Slot(false) = box;
    // The splits left the items in the order of the leaves.
    inOrder_.resize(leaves.size());
    bool kept = placed.size() >= KeptMinimum;
    if (made) {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            inOrder_[i] = leaves[made->Order[i]];
            kept = kept && made->Order[i] == i;
        }
    } else {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            inOrder_[i] = leaves[placed[i].Index];
            kept = kept && placed[i].Index == i;
        }
        if (record) {
            record->Order.resize(placed.size());
            for (std::size_t i = 0; i < placed.size(); ++i) record->Order[i] = placed[i].Index;
        }
    }
    // A tree whose leaves stayed in the order they came is what a build of them in that order
    // makes: a rebuild after a move of everything may move it along.
    if (kept) kept_ = std::move(placed);
    else std::vector<Placed>().swap(kept_);
    // Every box was made just now: a refresh would only compute them again.
    deferred_ = false;
}

namespace {

// Where a split by the middle key v of an edge leaves the items: [first, Below) below v,
// [Below, Above) at v, [Above, last) above it; the largest key below v and the smallest above
// it (infinite when there is none).
template <class P>
struct Split {
    P* Below;
    P* Above;
    double BelowMax;
    double AboveMin;
};

// Puts the item with the middle key of an edge at the middle, then the keys below it before the
// keys equal to it on its left, and those equal to it before the keys above it on its right.
// The edge is a constant, so that the selection reads its key at a fixed place. Every key below
// v lies left of the middle and every key above it right of it, and the partitions test each
// key there: they note the extremes as they go, which spares a pass over each side.
template <int E, class P>
Split<P> SplitAtMiddleBy(P* first, P* last) {
    P* middle = first + (last - first) / 2;
    std::nth_element(first, middle, last, [](const P& a, const P& b) { return a.Edge[E] < b.Edge[E]; });
    const double v = middle->Edge[E];
    double belowMax = -std::numeric_limits<double>::infinity();
    double aboveMin = std::numeric_limits<double>::infinity();
    P* a = std::partition(first, middle, [v, &belowMax](const P& p) {
        const bool below = p.Edge[E] < v;
        if (below) belowMax = std::max(belowMax, p.Edge[E]);
        return below;
    });
    P* b = std::partition(middle, last, [v, &aboveMin](const P& p) {
        const bool atMost = p.Edge[E] <= v;
        if (!atMost) aboveMin = std::min(aboveMin, p.Edge[E]);
        return atMost;
    });
    return {a, b, belowMax, aboveMin};
}

template <class P>
Split<P> SplitAtMiddle(P* first, P* last, int edge) {
    switch (edge) {
        case 0: return SplitAtMiddleBy<0>(first, last);
        case 1: return SplitAtMiddleBy<1>(first, last);
        case 2: return SplitAtMiddleBy<2>(first, last);
        default: return SplitAtMiddleBy<3>(first, last);
    }
}

}  // namespace

// Each split leaves at least a quarter of its items on either side, so the recursion is no
// deeper than about 2.4 log2 of the count. The tree depends on the order the items come in
// where keys tie, so each split moves them exactly as std::nth_element and two std::partition
// calls do.
std::pair<Node*, Box> Tree::LinkLeaf(Node* leaf, const Placed& p, std::uint32_t place, Node* next) {
    leaf->left_ = nullptr;
    leaf->right_ = next;
    leaf->leftAbsent_ = true;
    leaf->rightThread_ = true;
    leaf->data_.leaf.place = place;
    return {leaf, BoxOf(p.Edge, p.Meets)};
}

std::pair<Node*, Box> Tree::BuildRange(Placed* first, Placed* last, Node* const* leaves, Node* next) {
    const std::ptrdiff_t n = last - first;
    // The splits leave the items in the order of the leaves: where one ends is its leaf's place.
    if (n == 1) return LinkLeaf(leaves[first->Index], *first, static_cast<std::uint32_t>(first - building_), next);
    // The union of the boxes, from the edges: rounding outward keeps their order, so the
    // rounded extremes are the extremes rounded.
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    bool any = false;
    for (Placed* p = first; p != last; ++p) {
        if (!p->Meets) continue;
        any = true;
        minX = std::min(minX, p->Edge[0]);
        maxX = std::max(maxX, p->Edge[1]);
        minY = std::min(minY, p->Edge[2]);
        maxY = std::max(maxY, p->Edge[3]);
    }
    const Box all = any ? Box{Down(minX), Down(minY), Up(maxX), Up(maxY)} : Box::Empty();
    using S = SeparatorType;
    const bool wide = IsWide(all);
    const S order[4] = {wide ? S::Left : S::Top, wide ? S::Right : S::Bottom, wide ? S::Top : S::Left,
                        wide ? S::Bottom : S::Right};
    const std::ptrdiff_t least = std::max<std::ptrdiff_t>(1, n / 4);
    const std::ptrdiff_t m = n / 2;
    std::ptrdiff_t split = m;
    std::optional<Separation> separation;
    for (S type : order) {
        const int e = static_cast<int>(type);
        // Below the middle key, equal to it, above it.
        const Split<Placed> s = SplitAtMiddle(first, last, e);
        Placed* const a = s.Below;
        Placed* const b = s.Above;
        const double v = first[m].Edge[e];
        std::ptrdiff_t bestSide = 0;
        // [first, a) is below v, [a, b) holds v, at least once (the middle), and [b, last) is
        // above it: the side that touches v holds it as its extreme.
        auto consider = [&](Placed* at, bool belowV) {
            std::ptrdiff_t k = at - first;
            std::ptrdiff_t side = std::min(k, n - k);
            if (side < least || side <= bestSide) return;
            const double leftMax = belowV ? s.BelowMax : v;
            const double rightMin = belowV ? v : s.AboveMin;
            if (std::optional<std::int32_t> position = PositionBetween(leftMax, rightMin)) {
                bestSide = side;
                split = k;
                separation = Separation{type, *position};
            }
        };
        consider(a, true);
        consider(b, false);
        if (separation) break;
    }
    if (!separation) split = m;
    Node& inner = MakeInner(separation ? NodeKind::Separator : NodeKind::Connector);
    if (separation) {
        inner.type_ = separation->Type;
        inner.position_ = separation->Position;
    }
    if (recording_ != nullptr)
        recording_->push_back({static_cast<std::uint32_t>(split), separation ? separation->Position : 0,
                               separation ? separation->Type : SeparatorType::None, separation.has_value()});
    auto left = BuildRange(first, first + split, leaves, &inner);
    return Join(inner, left, BuildRange(first + split, last, leaves, next));
}

std::pair<Node*, Box> Tree::Join(Node& inner, std::pair<Node*, Box> left, std::pair<Node*, Box> right) {
    inner.left_ = left.first;
    inner.right_ = right.first;
    inner.leftAbsent_ = false;
    inner.rightThread_ = false;
    left.first->parent_ = &inner;
    right.first->parent_ = &inner;
    inner.Slot(false) = left.second;
    inner.Slot(true) = right.second;
    return {&inner, left.second.Union(right.second)};
}

std::pair<Node*, Box> Tree::ReplayRange(const BuildShare::Record& record, std::size_t& cursor, std::uint32_t lo,
                                        std::uint32_t hi, const Placed* placed, Node* const* leaves, Node* next) {
    if (hi - lo == 1) {
        const Placed& p = placed[record.Order[lo]];
        return LinkLeaf(leaves[p.Index], p, lo, next);
    }
    if (cursor >= record.Splits.size()) InvalidState();
    const BuildShare::Split s = record.Splits[cursor++];
    if (s.At == 0 || s.At >= hi - lo) InvalidState();
    Node& inner = MakeInner(s.Separates ? NodeKind::Separator : NodeKind::Connector);
    if (s.Separates) {
        inner.type_ = s.Type;
        inner.position_ = s.Position;
    }
    auto left = ReplayRange(record, cursor, lo, lo + s.At, placed, leaves, &inner);
    return Join(inner, left, ReplayRange(record, cursor, lo + s.At, hi, placed, leaves, next));
}

Node& Tree::Remove(Node& leaf) {
    Node* p = leaf.parent_;
    if (p == nullptr) InvalidState();
    Forget();
    bool right = !IsLeftChild(*p, leaf);
    if (right && (p->rightThread_ || p->right_ != &leaf)) InvalidState();
    Node::Release(*p, right);
    if (p->IsInner()) {
        // The sibling's subtree takes the parent's place, with its box.
        Box rest = p->Slot(!right);
        Node* g = p->parent_;
        bool pRight = !IsLeftChild(*g, *p);
        Node::Release(*g, pRight);
        g->Slot(pRight) = rest;
        Propagate(g);
    } else {
        p->Slot(right) = Box::Empty();
    }
    return leaf;
}

namespace {

bool SkipLeft(const Node& n, const RectQuery& q) { return n.Kind() == NodeKind::Separator && n.IsAscendant(q.Rect); }
bool SkipLeft(const Node& n, const PointQuery& q) { return n.Kind() == NodeKind::Separator && n.IsAscendant(q.Point); }
bool SkipLeft(const Node&, const EveryQuery&) { return false; }
bool SkipRight(const Node& n, const RectQuery& q) {
    return n.Kind() == NodeKind::Separator && n.IsDescendant(q.Rect);
}
bool SkipRight(const Node& n, const PointQuery& q) {
    return n.Kind() == NodeKind::Separator && n.IsDescendant(q.Point);
}
bool SkipRight(const Node&, const EveryQuery&) { return false; }
bool Meets(const Box& b, const RectQuery& q) { return b.Meets(q.Reach); }
bool Meets(const Box& b, const PointQuery& q) { return b.Meets(q.Reach); }
bool Meets(const Box&, const EveryQuery&) { return true; }
bool Visible(const Node& n, const RectQuery& q) { return n.IsVisible(q.Rect); }
bool Visible(const Node& n, const BoundsQuery& q) { return n.BoundsMeet(q.Rect); }
bool Visible(const Node& n, const PointQuery& q) { return n.IsVisible(q.Point); }
bool Visible(const Node&, const EveryQuery&) { return true; }

}  // namespace

// The walk jumps between three places instead of looping over a state: it runs at every
// hit test, and the branches of a state switch cost as much as the tree itself.
template <class Q>
bool Intersector<Q>::MoveNext() {
    if (ended_ || head_ == nullptr) return false;
    Node* n;
    if (!started_) {
        started_ = true;
        n = head_->IsLeftAbsent() ? nullptr : head_->Left();
        if (n == nullptr || !Meets(head_->ChildBounds(false), query_)) return Finish();
        goto down;
    }
    // The leaf reached last; it may have left the tree since.
    n = current_;
    if (n == nullptr || n->Kind() != NodeKind::Informative || n->Right() == nullptr) return Finish();
    goto next;

down:  // n's subtree may hold a candidate
    while (n->IsInner()) {
        if (n->IsLeftAbsent() || SkipLeft(*n, query_) || !Meets(n->ChildBounds(false), query_)) goto up;
        n = n->Left();
    }
    if (n->Kind() != NodeKind::Informative) return Finish();
    if (Visible(*n, query_)) {
        current_ = n;
        return true;
    }
    // The item's own test may have moved it.
    if (n->Kind() != NodeKind::Informative || n->Right() == nullptr) return Finish();

next:  // a leaf's right link is a thread up to the inner node whose left subtree is done
    n = n->IsRightThread() ? n->Right() : nullptr;
    if (n == nullptr || !n->IsInner()) return Finish();

up:  // n is inner and its left subtree is done
    if (!n->IsRightThread() && !SkipRight(*n, query_) && Meets(n->ChildBounds(true), query_)) {
        n = n->Right();
        goto down;
    }
    // Past n's whole subtree: climb to the first ancestor that holds it on its left.
    for (;;) {
        Node* p = n->Parent();
        if (p == nullptr || !p->IsInner()) return Finish();
        bool fromLeft = IsLeftChild(*p, *n);
        n = p;
        if (fromLeft) goto up;
    }
}

template class Intersector<RectQuery>;
template class Intersector<BoundsQuery>;
template class Intersector<PointQuery>;
template class Intersector<EveryQuery>;

}  // namespace Tarnwell::Geometric::Locators::Trees
