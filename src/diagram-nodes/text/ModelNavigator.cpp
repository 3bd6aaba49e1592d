/*
 * Mirrors a name tree as a tree of model nodes and lays that tree out as lines and blocks for a
 * widget to draw. The navigator callbacks create a node for an adapter, keep it in the adapter's
 * view data, insert it under the parent's node, and later take it out and dispose of it. The
 * control hangs the entry node under its own root, through which nodes report their changes back
 * to it. Such a change either repaints one line in place or marks the layout dirty, and the next
 * query of the layout then rebuilds it.
 */
#include "diagram-nodes/text/ModelNavigator.h"

#include <algorithm>
#include <any>

#include "diagram-nodes/text/ModelTextNodes.h"
#include "model/names/Adapter.h"
#include "platform/PerClass.h"

namespace Tarnwell::UI::Models {

// ModelNavigator

ModelNavigator::~ModelNavigator() = default;

// The pointer form of any_cast gives null on a type mismatch instead of throwing. The result is
// borrowed: the shared_ptr in the view data keeps the node alive.
ModelNode* ModelNavigator::NodeOf(Names::Adapter* adapter) const {
    if (!adapter) return nullptr;
    const std::any* v = adapter->ViewData().Find(this);
    auto* node = v ? std::any_cast<std::shared_ptr<ModelNode>>(v) : nullptr;
    return node ? node->get() : nullptr;
}

ModelNode* ModelNavigator::GetNodeByTarget(Names::INamed* target) const {
    if (!target || !GetAdapterServer()) return nullptr;
    return NodeOf(Names::Adapter::ToAdapter(GetAdapterServer(), target));
}

void ModelNavigator::OnEntryChanging(Names::EventArgs& e) {
    AdapterNavigator::OnEntryChanging(e);
    entry_ = nullptr;
}

void ModelNavigator::OnEntryChanged(Names::EventArgs& e) {
    // entry_ is set before the base call, so whatever that call notifies already reads the new
    // node from EntryNode().
    Names::AdapterServer* server = GetAdapterServer();
    entry_ = server && server->IsActive() ? NodeOf(server->RootAdapter()) : nullptr;
    AdapterNavigator::OnEntryChanged(e);
}

std::shared_ptr<ModelNode> ModelNavigator::Create(Names::Adapter* adapter) {
    Names::INamed* item = adapter->Target();
    // A provider comes first: an item that is both a provider and a name space gets its own node,
    // not a section.
    if (auto* provider = PerClass::CrossCast<IModelNodeProvider>(item)) return provider->GetModelNode();
    if (PerClass::CrossCast<Names::INameSpace>(item)) return std::make_shared<SectionModelNode>(item, "module");
    return std::make_shared<NamedModelNode>(item);
}

// The node is stored but stays outside the tree until Activate or ActivateRange inserts it.
void ModelNavigator::Initiate(Names::Adapter* adapter) { adapter->ViewData().Set(this, Create(adapter)); }

void ModelNavigator::InitiateRange(Names::Adapter*, const Names::AdapterRange& range) {
    for (Names::Adapter* a : range) Initiate(a);
}

void ModelNavigator::Release(Names::Adapter* adapter) {
    // This copy keeps the node alive past its removal from the view data, so that Dispose runs on
    // a node NodeOf can no longer find.
    std::shared_ptr<ModelNode> node;
    if (std::any* v = adapter->ViewData().Find(this))
        if (auto* p = std::any_cast<std::shared_ptr<ModelNode>>(v)) node = *p;
    adapter->ViewData().Remove(this);
    if (node) node->Dispose();
}

void ModelNavigator::ReleaseRange(Names::Adapter*, const Names::AdapterRange& range) {
    for (Names::Adapter* a : range) Release(a);
}

void ModelNavigator::Activate(Names::Adapter* adapter) {
    // The root adapter's node has no parent to go under; the control adds it to its root when the
    // entry changes.
    if (!adapter->Parent()) return;
    ModelNode* parent = NodeOf(adapter->Parent());
    ModelNode* node = NodeOf(adapter);
    if (!parent || !node) return;
    ModelNodeCollection& content = parent->ContentNodes();
    // The index is clamped because Insert throws beyond the end. An adapter at index 5 whose
    // parent shows two nodes so far goes in at 2.
    content.Insert(std::min(adapter->Index(), content.Count()), node);
}

void ModelNavigator::ActivateRange(Names::Adapter* parent, const Names::AdapterRange& range) {
    ModelNode* owner = NodeOf(parent);
    if (!owner) return;
    ModelNodeCollection& content = owner->ContentNodes();
    content.SetCapacity(std::max(content.Capacity(), content.Count() + static_cast<std::int32_t>(range.size())));
    // Each Insert ends in CheckUpdate, which returns while the bracket is open, so the whole range
    // costs one update at EndUpdate.
    IModelControl* control = owner->ModelControl();
    if (control) control->BeginUpdate();
    for (Names::Adapter* a : range)
        if (ModelNode* node = NodeOf(a)) content.Insert(std::min(a->Index(), content.Count()), node);
    if (control) control->EndUpdate();
}

void ModelNavigator::Remove(ModelNode* node) {
    // It goes by the node's own parent, not the adapter's, so a node already taken out is skipped.
    if (!node || !node->Parent()) return;
    ModelNodeCollection& siblings = node->Parent()->ContentNodes();
    const std::int32_t i = siblings.IndexOf(node);
    if (i >= 0) siblings.RemoveAt(i);
}

void ModelNavigator::Deactivate(Names::Adapter* adapter) {
    if (adapter->Parent()) Remove(NodeOf(adapter));
}

void ModelNavigator::DeactivateRange(Names::Adapter* parent, const Names::AdapterRange& range) {
    ModelNode* owner = NodeOf(parent);
    IModelControl* control = owner ? owner->ModelControl() : nullptr;
    if (control) control->BeginUpdate();
    for (Names::Adapter* a : range) Remove(NodeOf(a));
    if (control) control->EndUpdate();
}

void ModelNavigator::ReIndex(Names::Adapter* adapter, int oldIndex, int newIndex) {
    ModelNode* node = NodeOf(adapter);
    // The indices are passed on unclamped, so both must lie within the parent's present children.
    if (node && node->Parent()) node->Parent()->ContentNodes().ReIndex(oldIndex, newIndex);
}

// ModelControlBase

namespace {
template <class F>
Events::Subscription Hook(Names::AdapterNavigator& n, void (Names::AdapterNavigator::*add)(const Names::EventHandler&),
                          void (Names::AdapterNavigator::*remove)(const Names::EventHandler&), F fn) {
    Names::EventHandler h(std::move(fn));
    (n.*add)(h);
    // This token lives as long as the program, so it says nothing about the navigator. The removal
    // holds a raw pointer to it, and the subscription must therefore go before the navigator does.
    static const auto always = std::make_shared<const char>('\0');
    auto* nav = &n;
    return Events::Subscription(always, [nav, remove, h] { (nav->*remove)(h); });
}
}  // namespace

ModelControlBase::ModelControlBase()
    : root_(std::make_unique<MultipleModelNode>()), navigator_(std::make_unique<ModelNavigator>()) {
    // The root gets its control first, since nodes added later take theirs from it.
    root_->SetModelControl(this);
    using N = Names::AdapterNavigator;
    navigatorEvents_.push_back(Hook(*navigator_, &N::AddEntryChanging, &N::RemoveEntryChanging, [this](Events::EventArgs&) {
        // Clear runs an update bracket even on an empty list, which would dirty the layout and
        // repaint for nothing.
        if (root_->ContentNodes().Count() > 0) root_->ContentNodes().Clear();
    }));
    navigatorEvents_.push_back(Hook(*navigator_, &N::AddEntryChanged, &N::RemoveEntryChanged, [this](Events::EventArgs&) {
        if (ModelNode* entry = navigator_->EntryNode()) root_->ContentNodes().Add(entry);
    }));
    navigatorEvents_.push_back(Hook(*navigator_, &N::AddAdapterServerChanging, &N::RemoveAdapterServerChanging,
                                    [this](Events::EventArgs& e) { OnAdapterServerChanging(e); }));
    navigatorEvents_.push_back(Hook(*navigator_, &N::AddAdapterServerChanged, &N::RemoveAdapterServerChanged,
                                    [this](Events::EventArgs& e) { OnAdapterServerChanged(e); }));
}

ModelControlBase::~ModelControlBase() {
    // The selection is dropped first, so that nodes leaving the tree below don't call back into
    // SetSelectedNode. The server goes while the navigator's handlers are still attached, and the
    // root then lets go of the control for whatever is left under it. Virtual calls made from here
    // reach this class's versions, not the widget's.
    selectedLeft_.Reset();
    selected_ = nullptr;
    navigator_->SetAdapterServer(nullptr);
    navigatorEvents_.clear();
    root_->SetModelControl(nullptr);
}

void ModelControlBase::Climb(ModelNode* node, ModelNodeSelectionEventArgs& args) {
    for (ModelNode* n = node; n; n = n->Parent()) n->OnHierarchicalNodeSelectedChanged(args);
}

void ModelControlBase::SetSelectedNode(ModelNode* node) {
    if (node == selected_) return;
    OnSelectedNodeChanging(Events::EventArgs::Empty());
    if (ModelNode* s = selected_) {
        // The old node is fully left before the new one is entered. Its flag is cleared before
        // Climb, because each ancestor with highlighting reads IsSelected from the node in args to
        // decide whether to light up.
        ModelNodeSelectionEventArgs args(s);
        selectedLeft_.Reset();
        if (s->IsSelected()) {
            s->SetSelectedFlag(false);
            s->OnSelectedChanged(Events::EventArgs::Empty());
        }
        s->Invalidate();
        selected_ = nullptr;
        Climb(s, args);
    }
    if (node) {
        selected_ = node;
        // A selected node that moves to another control, or to none, gives up the selection here.
        // The subscription watches the node's lifetime because the event it detaches from lives
        // inside the node.
        Events::Handler<Events::EventArgs> h([this](Events::EventArgs&) {
            if (selected_ && selected_->ModelControl() != this) SetSelectedNode(nullptr);
        });
        node->ModelControlChanged() += h;
        auto* event = &node->ModelControlChanged();
        selectedLeft_ = Events::Subscription(node->Lifetime().Watch(), [event, h] { *event -= h; });
        // A node can arrive with its flag already set, as OnNodeAdded passes such nodes on; it
        // then raises no second change.
        if (!node->IsSelected()) {
            node->SetSelectedFlag(true);
            node->OnSelectedChanged(Events::EventArgs::Empty());
        }
        node->Invalidate();
        ModelNodeSelectionEventArgs args(node);
        Climb(node, args);
    }
    OnSelectedNodeChanged(Events::EventArgs::Empty());
}

void ModelControlBase::EndUpdate() {
    // Brackets nest: closing an inner one takes the count from 2 to 1 and does nothing. Each call
    // must match a BeginUpdate, or the count drops below 0 and CheckUpdate keeps returning.
    if (--updates_ == 0) CheckUpdate();
}

void ModelControlBase::CheckUpdate() {
    if (updates_ != 0) return;
    // Indices are settled from the root down before the repaint is asked for.
    root_->OnUpdated(Events::EventArgs::Empty());
    dirty_ = true;
    RepaintAll();
}

void ModelControlBase::LineChanged(TextModelNode& line, bool layout) {
    // With the layout dirty the stored line indices are out of date, so a single line can't be
    // repainted; inside a bracket the closing EndUpdate repaints.
    if (dirty_) {
        if (updates_ == 0) RepaintAll();
        return;
    }
    if (layout) {
        // The line is queued before the request, because the default RequestFlush flushes at once.
        pending_.push_back(&line);
        RequestFlush();
        return;
    }
    if (const std::int32_t index = IndexedLine(&line); index >= 0) RepaintLine(index);
}

std::int32_t ModelControlBase::IndexedLine(const TextModelNode* node) const {
    const LineSlot* slot =
        lineIndex_.Find(AddressHash(node), [node](const LineSlot& s) { return s.node == node; });
    // The search can end at a free slot, hence the test of Taken. This reads the index as it
    // stands, without a new layout.
    return slot && slot->Taken() ? slot->line : -1;
}

bool ModelControlBase::Settle() const {
    // The dirty test must come first: after a structural change the queued pointers may no longer
    // be valid to follow.
    if (dirty_ || pending_.empty()) return false;
    for (TextModelNode* line : pending_)
        if ((IndexedLine(line) >= 0) == line->Text().empty()) {
            dirty_ = true;
            pending_.clear();
            return true;
        }
    return false;
}

void ModelControlBase::Flush() {
    if (dirty_) {
        pending_.clear();
        return;
    }
    if (Settle()) {
        if (updates_ == 0) RepaintAll();
        return;
    }
    std::vector<TextModelNode*> lines;
    // The list is swapped out first, so a line queued during RepaintLine doesn't disturb this
    // loop.
    lines.swap(pending_);
    for (TextModelNode* line : lines)
        if (const std::int32_t index = IndexedLine(line); index >= 0) RepaintLine(index);
}

// Padding depends on HasHighlighting, not on whether the block is lit, so the layout stays valid.
void ModelControlBase::HighlightChanged(ModelNode&) { RepaintAll(); }

void ModelControlBase::SetLineHeight(std::int32_t height) {
    if (height == lineHeight_ || height <= 0) return;
    lineHeight_ = height;
    // No repaint is requested here; the new height takes effect at the next layout.
    dirty_ = true;
}

void ModelControlBase::Layout() const {
    // Queued lines are weighed first, as they may make a clean layout dirty. With a line height of
    // 24, a highlighted block at 0 holding two lines puts them at 3 and 27 and ends at 54.
    Settle();
    if (!dirty_) return;
    pending_.clear();
    blocks_.clear();
    // As many lines as the last layout, most likely: the index is made at that size at once.
    const std::size_t expected = lines_.size();
    lines_.clear();
    lineIndex_ = {};
    lineIndex_.Reserve(expected);
    // Depth first without recursion: the tree can be deep only by accident, but never overflows.
    struct Frame {
        ModelNode* node;
        std::int32_t x;
        std::int32_t next;
        std::int32_t top;
    };
    std::int32_t y = 0;
    std::vector<Frame> stack;
    auto enter = [&](ModelNode* node, std::int32_t x) {
        if (auto* text = PerClass::CrossCast<TextModelNode>(node)) {
            if (text->Text().empty()) return;
            LineSlot& slot =
                lineIndex_.ForInsert(AddressHash(text), [text](const LineSlot& s) { return s.node == text; });
            if (!slot.Taken()) lineIndex_.Filled();
            slot = {text, static_cast<std::int32_t>(lines_.size())};
            lines_.push_back({text, y, x});
            y += lineHeight_;
            return;
        }
        // The cast is unchecked: a node that isn't a TextModelNode must be a MultipleModelNode.
        auto* multiple = static_cast<MultipleModelNode*>(node);
        const std::int32_t top = y;
        if (node->HasHighlighting()) y += BlockPadding;
        stack.push_back({node, x + multiple->Tab() + (node->HasHighlighting() ? BlockPadding : 0), 0, top});
        (void)top;
    };
    enter(root_.get(), 0);
    while (!stack.empty()) {
        Frame& f = stack.back();
        ModelNodeCollection& children = f.node->Nodes();
        if (f.next < children.Count()) {
            // The position is advanced and x copied before enter pushes a frame, since growing the
            // stack invalidates f.
            ModelNode* child = children.At(f.next++);
            enter(child, f.x);
            continue;
        }
        if (f.node->HasHighlighting()) {
            y += BlockPadding;
            // Blocks are added as they close, so they stand in ascending order of Bottom, which
            // PressAt's search needs. X undoes the indentation of the children: 0 with a tab of 20
            // gave 23, and 23 - 20 - 3 is 0 again.
            blocks_.push_back({f.node, f.top, y, f.x - static_cast<MultipleModelNode*>(f.node)->Tab() - BlockPadding});
        }
        stack.pop_back();
    }
    height_ = y;
    dirty_ = false;
}

const std::vector<ModelControlBase::Line>& ModelControlBase::Lines() const {
    Layout();
    return lines_;
}

const std::vector<ModelControlBase::Block>& ModelControlBase::Blocks() const {
    Layout();
    return blocks_;
}

std::int32_t ModelControlBase::ContentHeight() const {
    Layout();
    return height_;
}

std::int32_t ModelControlBase::LineIndexOf(const TextModelNode& node) const {
    Layout();
    return IndexedLine(&node);
}

std::size_t ModelControlBase::FirstLineAt(std::int32_t y) const {
    Layout();
    // Finds the first line whose bottom lies below y. With lines at 0, 24 and 48 and a height of
    // 24, y = 23 gives 0 and y = 24 gives 1; past the last line the result is the line count.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), y,
                               [this](std::int32_t v, const Line& l) { return v < l.Y + lineHeight_; });
    return static_cast<std::size_t>(it - lines_.begin());
}

void ModelControlBase::PressAt(std::int32_t y) {
    Layout();
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), y,
                               [](std::int32_t v, const Block& b) { return v < b.Bottom; });
    // Top belongs to the block and Bottom doesn't: a block from 0 to 54 takes a press at 0 but not
    // at 54.
    if (it == blocks_.end() || y < it->Top) return;
    if (auto* block = dynamic_cast<VariableModelNode*>(it->Node)) block->Press();
}

}  // namespace Tarnwell::UI::Models
