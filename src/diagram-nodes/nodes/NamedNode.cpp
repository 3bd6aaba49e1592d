/*
 * Keeps a parsed name in step with the label text. The layer's probing, changing and changed
 * events drive it: probing parses the new text into pending_ and may refuse it, changing announces
 * it, and changed moves it into name_. SetName takes the same path by setting the text. While
 * active_ is false the text handlers return at once, so activation has to parse the text afresh.
 */
#include "diagram-nodes/nodes/NamedNode.h"

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Nodes {

NamedNode::NamedNode(std::string id, const Graphs::NodeFactory& factory) : TextNode(std::move(id), factory) {
    Layers::LabelLayer& layer = GetLabelLayer();
    textProbing_.Listen(layer.TextProbing());
    textChanging_.Listen(layer.TextChanging());
    textChanged_.Listen(layer.TextChanged());
}

// Parses the layer's text on first use and caches the result in name_.
const Names::Name& NamedNode::KnownName() const {
    if (!name_) name_ = Names::Name::FromText(GetLabelLayer().GetText());
    return *name_;
}

const Names::Name& NamedNode::GetName() const { return active_ ? KnownName() : Names::Name::Empty(); }

void NamedNode::SetName(const Names::Name& name) {
    if (!active_) throw InvalidOperationException("The name is inactive.");
    // Stored before the text is set, so that a probe for the same text reuses this name instead of
    // parsing it again.
    pending_ = name;
    GetLabelLayer().SetText(name.Text());
}

Names::INameSpace* NamedNode::NameSpace() const { return IsAttached() ? GetGraph() : nullptr; }

void NamedNode::OnTextEntryProbing(Layers::TextProbeArgs& args) {
    if (!active_ || !args.Accepted) return;
    // Called for its effect: it fills name_, which is dereferenced below.
    KnownName();
    if (!pending_ || pending_->Text() != args.NewText) pending_ = Names::Name::FromText(args.NewText);
    // Text without a base code is refused before OnNameProbing asks the listeners.
    if (pending_->BaseCode().empty()) {
        args.Accepted = false;
        pending_.reset();
        return;
    }
    Names::NameProbeArgs probe(this, *name_, *pending_);
    OnNameProbing(probe);
    if (!probe.Accepted) {
        args.Accepted = false;
        pending_.reset();
    }
}

void NamedNode::OnTextEntryChanging(Layers::TextChangeArgs& args) {
    if (!active_) return;
    if (!pending_) pending_ = Names::Name::FromText(args.NewText);
    Names::NameChangeArgs change(this, KnownName(), *pending_);
    OnNameChanging(change);
}

void NamedNode::OnTextEntryChanged(Layers::TextChangeArgs& args) {
    if (!active_) return;
    // A copy, since KnownName returns a reference to name_, which the next line overwrites.
    Names::Name old = KnownName();
    name_ = pending_ ? *pending_ : Names::Name::FromText(args.NewText);
    pending_.reset();
    Names::NameChangeArgs change(this, std::move(old), *name_);
    OnNameChanged(change);
}

void NamedNode::SetNameActive(bool value) {
    if (value == active_) return;
    // Read before active_ flips, because GetName answers by that flag.
    const Names::Name current = GetName();
    active_ = value;
    Names::Name next = value ? Names::Name::FromText(GetLabelLayer().GetText()) : Names::Name::Empty();
    // Equal names raise no events, but activation still refreshes the cache.
    if (next == current) {
        if (value) name_ = std::move(next);
        return;
    }
    Names::NameChangeArgs changing(this, current, next);
    OnNameChanging(changing);
    name_ = next;
    Names::NameChangeArgs changed(this, current, std::move(next));
    OnNameChanged(changed);
}

void NamedNode::SetBindingNode(Graphs::Node* node) {
    if (node == binding_) return;
    Events::EventArgs changing;
    OnBindingNodeChanging(changing);
    binding_ = node;
    Events::EventArgs changed;
    OnBindingNodeChanged(changed);
}

void NamedNode::Activate() {
    TextNode::Activate();
    if (!IsPrototype()) SetNameActive(true);
}

void NamedNode::OnAttachedChanging(Graphs::NodeRangeEventArgs& args) {
    TextNode::OnAttachedChanging(args);
    // The name is active before the attachment completes; prototypes wait for OnNormalizing.
    if (!IsAttached() && !IsPrototype()) SetNameActive(true);
}

void NamedNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    TextNode::OnAttachedChanged(args);
    Events::EventArgs e;
    nameSpaceChanged_.Invoke(e);
}

void NamedNode::OnNormalizing(Events::EventArgs& args) {
    TextNode::OnNormalizing(args);
    if (IsPrototype()) SetNameActive(IsAttached());
}

}  // namespace Tarnwell::Diagrams::Nodes
