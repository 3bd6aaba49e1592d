/*
 * Keeps a tree of text nodes consistent while nodes are added, moved and removed. A child
 * collection changes its list first and then tells its owner, which sets the child's parent, index
 * and control. The owner also notes the lowest index that may be stale and marks the path up to
 * the root; once no update bracket is open, the control sends OnUpdated down that path to
 * renumber. Text nodes report changes of their looks straight to the control.
 */
#include "diagram-nodes/text/ModelNode.h"

#include <stdexcept>

#include "model/events/NotSupportedException.h"

namespace Tarnwell::UI::Models {

// Collections

void ModelNodeCollection::SetCapacity(std::int32_t capacity) {
    // This only grows the storage; a smaller value is ignored.
    if (capacity > Capacity()) list_.reserve(static_cast<std::size_t>(capacity));
}

std::int32_t ModelNodeCollection::IndexOf(const ModelNode* node) const {
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == node) return static_cast<std::int32_t>(i);
    return -1;
}

ModelNode* ModelNodeCollection::At(std::int32_t index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("Index was out of range. (Parameter 'index')");
    return list_[static_cast<std::size_t>(index)];
}

namespace {

// The one empty collection of the leaves.
class LeafCollection final : public ModelNodeCollection {
public:
    // A lookup or a Clear has a sensible answer on an empty collection; the calls that would need
    // or add a child throw.
    std::int32_t IndexOf(const ModelNode*) const override { return -1; }
    ModelNode* At(std::int32_t) const override { throw std::invalid_argument("A leaf node has no children"); }
    std::int32_t Add(ModelNode*) override { throw NotSupportedException("A leaf node has no children"); }
    void Insert(std::int32_t, ModelNode*) override {
        throw NotSupportedException("A leaf node has no children");
    }
    void ReIndex(std::int32_t, std::int32_t) override { throw std::invalid_argument("A leaf node has no children"); }
    void RemoveAt(std::int32_t) override { throw std::invalid_argument("A leaf node has no children"); }
    void Clear() override {}
};

}  // namespace

// The list holds plain pointers and owns no node. Callbacks on the owner run after the list has
// changed, so they see the new order.
class MultipleModelNode::SubCollection final : public ModelNodeCollection {
public:
    explicit SubCollection(MultipleModelNode& owner) : owner_(&owner) {}

    std::int32_t IndexOf(const ModelNode* node) const override {
        if (!node || node->Parent() != owner_) return -1;
        const std::int32_t i = node->Index();
        // The stored index can be stale between a change and the next OnUpdated, so it is checked
        // against the list. After an insert at 0, the former first node still says 0 but sits at
        // 1, and the search finds it.
        if (i >= 0 && i < Count() && list_[static_cast<std::size_t>(i)] == node) return i;
        return ModelNodeCollection::IndexOf(node);
    }
    std::int32_t Add(ModelNode* node) override {
        list_.push_back(node);
        const auto i = Count() - 1;
        owner_->OnNodeAdded(node, i);
        return i;
    }
    void Insert(std::int32_t index, ModelNode* node) override {
        if (index < 0 || index > Count()) throw std::out_of_range("Index must be within the bounds of the List.");
        list_.insert(list_.begin() + index, node);
        owner_->OnNodeAdded(node, index);
    }
    void RemoveAt(std::int32_t index) override {
        // At throws on a bad index before anything has changed.
        ModelNode* node = At(index);
        list_.erase(list_.begin() + index);
        owner_->OnNodeRemoved(node, index);
    }
    void Clear() override {
        owner_->BeginUpdate();
        // Going from the end means no erase has to shift the nodes behind it, and the bracket
        // leaves a single update.
        for (std::int32_t i = Count() - 1; i >= 0; --i) RemoveAt(i);
        owner_->EndUpdate();
    }
    void ReIndex(std::int32_t from, std::int32_t to) override {
        if (from == to) return;
        ModelNode* node = At(from);
        // Called for its range check alone, so that a bad target throws before the list is
        // touched.
        At(to);
        // The nodes in between shift by one towards the gap. Moving 1 to 3 in A B C D puts C at 1,
        // D at 2 and B at 3, giving A C D B.
        if (from < to)
            for (std::int32_t k = from; k < to; ++k) {
                list_[static_cast<std::size_t>(k)] = list_[static_cast<std::size_t>(k) + 1];
                list_[static_cast<std::size_t>(k)]->index_ = k;
            }
        else
            for (std::int32_t k = from; k > to; --k) {
                list_[static_cast<std::size_t>(k)] = list_[static_cast<std::size_t>(k) - 1];
                list_[static_cast<std::size_t>(k)]->index_ = k;
            }
        list_[static_cast<std::size_t>(to)] = node;
        node->index_ = to;
        owner_->BeginUpdate();
        owner_->OnNodeReIndexed(node, from, to);
        owner_->EndUpdate();
    }

private:
    MultipleModelNode* owner_;
};

// ModelNode

void ModelNode::SetModelControl(IModelControl* control) {
    if (control == control_) return;
    // Handlers of the first event still see the old control, those of the second the new one.
    OnModelControlChanging(Events::EventArgs::Empty());
    control_ = control;
    OnModelControlChanged(Events::EventArgs::Empty());
}

void ModelNode::Dispose() {
    if (disposed_) return;
    Dispose(true);
    // Set after the disposal has run, so if that throws, a later call tries again.
    disposed_ = true;
}

void ModelNode::OnHierarchicalNodeSelectedChanged(ModelNodeSelectionEventArgs& e) {
    hierarchical_.Invoke(e);
    if (!HasHighlighting()) return;
    // The same call serves selecting and deselecting: the flag of the node in e tells which, so it
    // must be set or cleared beforehand.
    const bool on = e.Node && e.Node->IsSelected();
    if (on == highlighted_) return;
    highlighted_ = on;
    if (control_) control_->HighlightChanged(*this);
}

ModelNodeCollection& SingleModelNode::Nodes() {
    static LeafCollection leaves;
    return leaves;
}

// TextModelNode

void TextModelNode::SetText(const std::string& text) {
    // Comparing here avoids a copy when the text is unchanged.
    if (text == text_) return;
    SetText(std::string(text));
}

void TextModelNode::SetText(std::string&& text) {
    if (text == text_) return;
    // Taken before the move, while both texts are there. Going from empty to "x" changes the room
    // the line takes; going from "a" to "b" doesn't.
    const bool layout = text.empty() != text_.empty();
    text_ = std::move(text);
    textChanged_.Invoke(Events::EventArgs::Empty());
    // The control is read after the handlers have run, as one of them may have moved the node.
    if (IModelControl* c = ModelControl()) c->LineChanged(*this, layout);
}

void TextModelNode::SetLead(std::string lead, std::int32_t tab) {
    if (lead == lead_ && tab == leadTab_) return;
    lead_ = std::move(lead);
    leadTab_ = tab;
    // The lead doesn't count towards layout, as an empty text alone decides that a line takes no
    // room.
    if (IModelControl* c = ModelControl()) c->LineChanged(*this, false);
}

void TextModelNode::SetUnderscored(bool value) {
    if (value == underscored_) return;
    underscored_ = value;
    underscoredChanged_.Invoke(Events::EventArgs::Empty());
    if (IModelControl* c = ModelControl()) c->LineChanged(*this, false);
}

void TextModelNode::SetForeground(Argb color) {
    if (color == foreground_) return;
    foreground_ = color;
    if (IModelControl* c = ModelControl()) c->LineChanged(*this, false);
}

std::int32_t TextModelNode::Indent() const {
    std::int32_t indent = 0;
    // Adds up the tabs of all ancestors, without the block padding that the control's layout puts
    // on top.
    for (MultipleModelNode* p = Parent(); p; p = p->Parent()) indent += p->Tab();
    return indent;
}

void TextModelNode::OnModelControlChanged(Events::EventArgs& e) {
    SingleModelNode::OnModelControlChanged(e);
    // A node without a control keeps its last text. While a node is being added, its control is
    // set before its parent, so UpdateText may run with Parent() still null.
    if (ModelControl()) UpdateText();
}

// MultipleModelNode

MultipleModelNode::MultipleModelNode(std::int32_t capacity) : nodes_(std::make_unique<SubCollection>(*this)) {
    nodes_->SetCapacity(capacity);
    // The nodes that know their children ahead own them all.
    if (capacity > 0) owned_.reserve(static_cast<std::size_t>(capacity));
}

MultipleModelNode::~MultipleModelNode() = default;

ModelNodeCollection& MultipleModelNode::Nodes() { return *nodes_; }

ModelNode* MultipleModelNode::Own(std::unique_ptr<ModelNode> node) {
    // Owning doesn't make the node a child; the caller still adds it to Nodes(). The returned
    // pointer stays valid when owned_ grows, since just the unique_ptr moves.
    owned_.push_back(std::move(node));
    return owned_.back().get();
}

void MultipleModelNode::SetForeground(Argb color) {
    for (ModelNode* n : *nodes_) n->SetForeground(color);
}

void MultipleModelNode::BeginUpdate() {
    if (IModelControl* c = ModelControl()) c->BeginUpdate();
}

void MultipleModelNode::EndUpdate() {
    if (IModelControl* c = ModelControl()) c->EndUpdate();
}

void MultipleModelNode::OnModelControlChanged(Events::EventArgs& e) {
    ModelNode::OnModelControlChanged(e);
    // Each child passes the control on to its own children. The loop walks the live list, so
    // nothing called from it may add or remove children of this node.
    for (ModelNode* n : *nodes_) n->SetModelControl(ModelControl());
}

void MultipleModelNode::OnNodeAdded(ModelNode* node, std::int32_t index) {
    // The node must already be out of any earlier parent's list, because only its parent pointer
    // is replaced here.
    node->index_ = index;
    node->SetModelControl(ModelControl());
    if (node->parent_ != this) {
        node->parent_ = this;
        node->OnParentChanged(Events::EventArgs::Empty());
    }
    // Done once the parent is set, so that the control's climb from the node reaches its new
    // ancestors.
    if (node->IsSelected() && ModelControl()) ModelControl()->SetSelectedNode(node);
    UpdateIndex(index);
}

void MultipleModelNode::OnNodeRemoved(ModelNode* node, std::int32_t index) {
    if (node->parent_) {
        node->parent_ = nullptr;
        node->OnParentChanged(Events::EventArgs::Empty());
    }
    // If the node or one below it is selected, losing the control here is what ends that
    // selection.
    node->SetModelControl(nullptr);
    node->index_ = -1;
    UpdateIndex(index);
}

void MultipleModelNode::OnNodeReIndexed(ModelNode*, std::int32_t oldIndex, std::int32_t newIndex) {
    UpdateIndex(oldIndex);
    UpdateIndex(newIndex);
}

void MultipleModelNode::UpdateIndex(std::int32_t index) {
    // -1 means nothing is stale. The first stale index also marks this node's place in its parent,
    // and so on up to the root; later calls just lower it: 4, then 2, then 3 leaves 2.
    if (pending_ == -1) {
        pending_ = index;
        if (MultipleModelNode* p = Parent()) p->UpdateIndex(p->Nodes().IndexOf(this));
    } else if (index < pending_) {
        pending_ = index;
    }
    if (IModelControl* c = ModelControl()) c->CheckUpdate();
}

void MultipleModelNode::OnUpdated(Events::EventArgs& e) {
    if (pending_ >= 0) {
        const std::int32_t from = pending_;
        // Cleared before the walk, so a change made during it is recorded anew. Children before
        // the first stale index still have the right number and nothing pending, so they are
        // skipped.
        pending_ = -1;
        for (std::int32_t k = from; k < nodes_->Count(); ++k) {
            ModelNode* child = nodes_->At(k);
            child->index_ = k;
            child->OnUpdated(e);
        }
    }
    ModelNode::OnUpdated(e);
}

// CompositeModelNode

CompositeModelNode::CompositeModelNode(std::unique_ptr<ModelNode> head, std::unique_ptr<ModelNode> tail)
    : MultipleModelNode(3) {
    // The order of adding fixes the places: head at 0, content at 1, tail at 2. All three are
    // owned here as well, which fills the capacity of 3.
    head_ = Own(std::move(head));
    content_ = static_cast<MultipleModelNode*>(Own(std::make_unique<MultipleModelNode>()));
    tail_ = Own(std::move(tail));
    Nodes().Add(head_);
    Nodes().Add(content_);
    Nodes().Add(tail_);
}

}  // namespace Tarnwell::UI::Models
