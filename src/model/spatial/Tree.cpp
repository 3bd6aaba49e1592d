#include "model/spatial/Tree.h"

#include <algorithm>
#include <limits>

#include "model/utils/Doubles.h"
#include "platform/Checked.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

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
    constexpr double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, -inf, -inf};
}

Box Box::Of(const RectangleD& b) {
    double right = b.X + b.Width;
    double bottom = b.Y + b.Height;
    // Also false for NaN: such bounds meet no query.
    if (b.X <= right && b.Y <= bottom) return {b.X, b.Y, right, bottom};
    return Empty();
}

Box Box::Union(const Box& b) const {
    return {std::min(Left, b.Left), std::min(Top, b.Top), std::max(Right, b.Right), std::max(Bottom, b.Bottom)};
}

std::string Node::ToString() const {
    // Appended piece by piece: chains of operator+ on literals upset g++ 12's -Wrestrict.
    std::string s;
    switch (kind_) {
        case NodeKind::Head: return "Head";
        case NodeKind::Connector: return "Connector";
        case NodeKind::Separator:
            s.append("(").append(Trees::ToString(type_)).append(":").append(NumberText::ToString(position_)).append(")");
            return s;
        case NodeKind::Informative: {
            RectangleD b = item_->Bounds();
            auto n = [](double x) { return NumberText::ToShortest(x); };
            s.append("(Depth:").append(NumberText::ToString(item_->Depth())).append(", Bounds:{(").append(n(b.X));
            s.append("; ").append(n(b.X + b.Width)).append(") x (").append(n(b.Y)).append("; ");
            s.append(n(b.Y + b.Height)).append(")})");
            return s;
        }
        case NodeKind::Free: break;
    }
    return "Free";
}

bool Node::GetIndicator(const RectangleD& r) const {
    double p = position_;
    switch (type_) {
        case SeparatorType::Left: return r.X <= p;
        case SeparatorType::Right: return r.X + r.Width <= p;
        case SeparatorType::Top: return r.Y <= p;
        case SeparatorType::Bottom: return r.Y + r.Height <= p;
        case SeparatorType::None: break;
    }
    return false;
}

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

bool Node::IsVisible(const RectangleD& q) const {
    RectangleD b = item_->Bounds();
    if (!(D::Max(q.X, b.X) <= D::Min(q.X + q.Width, b.X + b.Width))) return false;
    if (!(D::Max(q.Y, b.Y) <= D::Min(q.Y + q.Height, b.Y + b.Height))) return false;
    return irregular_ == nullptr || irregular_->Intersects(q);
}

bool Node::IsVisible(const PointD& p) const {
    RectangleD b = item_->Bounds();
    if (!(b.X <= p.X && p.X <= b.X + b.Width && b.Y <= p.Y && p.Y <= b.Y + b.Height)) return false;
    return irregular_ == nullptr || irregular_->Intersects(p);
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
        n = &nodes_.emplace_back();
    }
    *n = Node();
    n->kind_ = kind;
    return *n;
}

Node& NodePool::MakeLeaf(ILocatable& item) {
    Node& n = Make(NodeKind::Informative);
    n.item_ = &item;
    n.irregular_ = dynamic_cast<ILocatableIrregularly*>(&item);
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

Tree::Tree(NodePool& pool) : pool_(&pool), head_(&pool.Make(NodeKind::Head)) {
    head_->leftAbsent_ = true;
    head_->right_ = head_;
    head_->rightThread_ = false;
}

Node& Tree::Add(ILocatable& item) { return Add(pool_->MakeLeaf(item)); }

Node& Tree::Add(Node& leaf) {
    if (leaf.kind_ != NodeKind::Informative || leaf.left_ != nullptr || leaf.right_ != nullptr) InvalidState();
    // A separator or connector kept from the leaf's removal, unless this insertion reuses it.
    Node* kept = leaf.parent_ != nullptr && leaf.parent_->IsInner() && leaf.parent_->right_ == nullptr ? leaf.parent_
                                                                                                      : nullptr;
    RectangleD bounds = leaf.item_->Bounds();
    leaf.box_ = Box::Of(bounds);

    if (head_->leftAbsent_) {
        Node::Add(*head_, leaf, false);
    } else {
        Node* n = head_->left_;
        for (;;) {
            if (n->kind_ == NodeKind::Separator && !n->GetIndicator(bounds)) {
                if (n->rightThread_) {
                    Node::Add(*n, leaf, true);
                    break;
                }
                n = n->right_;
            } else if (n->IsInner()) {
                if (n->leftAbsent_) {
                    Node::Add(*n, leaf, false);
                    break;
                }
                n = n->left_;
            } else if (n->kind_ == NodeKind::Informative) {
                Divide(*this, *n, leaf);
                break;
            } else {
                InvalidState();
            }
        }
    }
    // Grow the boxes above the leaf; they already hold it wherever one does.
    for (Node* a = leaf.parent_; a != nullptr && a->IsInner() && !a->box_.Contains(leaf.box_); a = a->parent_)
        a->box_ = a->box_.Union(leaf.box_);
    if (kept != nullptr && kept->right_ == nullptr) pool_->Free(*kept);
    return leaf;
}

Node& Tree::Divide(Tree& tree, Node& l, Node& n) {
    RectangleD nb = n.item_->Bounds();
    Separation s = SeparatorPlane::Separate(l.item_->Bounds(), nb);
    NodeKind kind = s.Type == SeparatorType::None ? NodeKind::Connector : NodeKind::Separator;
    Node* inner = n.parent_;
    if (inner == nullptr || inner->kind_ != kind || inner->right_ != nullptr || inner->left_ != nullptr)
        inner = &tree.pool_->Make(kind);
    bool newRight = true;
    if (kind == NodeKind::Separator) {
        inner->type_ = s.Type;
        inner->position_ = s.Position;
        newRight = !inner->GetIndicator(nb);
    }
    inner->box_ = l.box_;

    Node& q = *l.parent_;
    bool lRight = !IsLeftChild(q, l);
    Node::Release(q, lRight);
    Node::Add(q, *inner, lRight);
    Node::Add(*inner, l, !newRight);
    Node::Add(*inner, n, newRight);
    return n;
}

Node& Tree::Remove(Node& leaf) {
    Node* p = leaf.parent_;
    if (p == nullptr) InvalidState();
    bool right = !IsLeftChild(*p, leaf);
    if (right && (p->rightThread_ || p->right_ != &leaf)) InvalidState();
    Node::Release(*p, right);
    if (p->IsInner()) {
        Node* g = p->parent_;
        Node::Release(*g, !IsLeftChild(*g, *p));
        // Shrink the boxes above; stop where one no longer changes.
        for (Node* a = g; a != nullptr && a->IsInner(); a = a->parent_) {
            Box b = (a->leftAbsent_ ? Box::Empty() : a->left_->box_).Union(a->rightThread_ ? Box::Empty()
                                                                                           : a->right_->box_);
            if (b == a->box_) break;
            a->box_ = b;
        }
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
bool Meets(const Node& n, const RectQuery& q) { return n.Bounds().Meets(q.Rect); }
bool Meets(const Node& n, const PointQuery& q) { return n.Bounds().Meets(q.Point); }
bool Meets(const Node&, const EveryQuery&) { return true; }
bool Visible(const Node& n, const RectQuery& q) { return n.IsVisible(q.Rect); }
bool Visible(const Node& n, const PointQuery& q) { return n.IsVisible(q.Point); }
bool Visible(const Node&, const EveryQuery&) { return true; }

}  // namespace

template <class Q>
bool Intersector<Q>::MoveNext() {
    if (ended_ || head_ == nullptr) return false;
    enum class Step { Down, Up, FromLeaf };
    Node* n;
    Step step;
    if (!started_) {
        started_ = true;
        n = head_->IsLeftAbsent() ? nullptr : head_->Left();
        if (n == nullptr || !Meets(*n, query_)) return Finish();
        step = Step::Down;
    } else {
        // The leaf reached last; it may have left the tree since.
        n = current_;
        if (n == nullptr || n->Kind() != NodeKind::Informative || n->Right() == nullptr) return Finish();
        step = Step::FromLeaf;
    }
    for (;;) {
        switch (step) {
            case Step::Down:  // n's subtree may hold a candidate
                if (n->IsInner()) {
                    Node* l = n->IsLeftAbsent() ? nullptr : n->Left();
                    if (l != nullptr && !SkipLeft(*n, query_) && Meets(*l, query_)) {
                        n = l;
                    } else {
                        step = Step::Up;
                    }
                    break;
                }
                if (n->Kind() != NodeKind::Informative) return Finish();
                if (Visible(*n, query_)) {
                    current_ = n;
                    return true;
                }
                // The item's own test may have moved it.
                if (n->Kind() != NodeKind::Informative || n->Right() == nullptr) return Finish();
                step = Step::FromLeaf;
                break;
            case Step::FromLeaf: {  // a leaf's right link is a thread up to the next inner node
                Node* s = n->IsRightThread() ? n->Right() : nullptr;
                if (s == nullptr || !s->IsInner()) return Finish();
                n = s;
                step = Step::Up;
                break;
            }
            case Step::Up: {  // n is inner and its left subtree is done
                Node* r = n->IsRightThread() ? nullptr : n->Right();
                if (r != nullptr && !SkipRight(*n, query_) && Meets(*r, query_)) {
                    n = r;
                    step = Step::Down;
                    break;
                }
                // Past n's whole subtree: climb to the first ancestor that holds it on its left.
                for (;;) {
                    Node* p = n->Parent();
                    if (p == nullptr || !p->IsInner()) return Finish();
                    bool fromLeft = IsLeftChild(*p, *n);
                    n = p;
                    if (fromLeft) break;
                }
                break;
            }
        }
    }
}

template class Intersector<RectQuery>;
template class Intersector<PointQuery>;
template class Intersector<EveryQuery>;

}  // namespace Tarnwell::Geometric::Locators::Trees
