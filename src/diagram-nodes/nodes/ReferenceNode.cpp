/*
 * Keeps a text node tied to a named target through a name path, with the label text following the
 * path and a relation leading to the target when both are in one graph. While the node is live the
 * path sits in its name reference, otherwise in storedPath_; entering a solution hands it over and
 * leaving takes it back. The reference's notifications reach the node's Path and Target methods,
 * which do their work only while the node is interactive. Path changes are logged as two halves
 * that merge, and their replay sets the path with logging suspended.
 */
#include "diagram-nodes/nodes/ReferenceNode.h"

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "model/names/INamed.h"

namespace Tarnwell::Diagrams::Nodes {

using Names::NamePath;
using Names::NamePathExpr;
using Names::NamePathPtr;

namespace {

std::string PathText(const NamePathPtr& path) { return NamePath::ToString(path); }

}  // namespace

// The node's name reference: forwards every notification to the node while it is live, and
// records the two halves of a rename that supplies an awaited name.
class ReferenceNode::InternalNameReference final : public Names::NameReference {
public:
    // The node is held by plain reference: it owns this object, so it outlives it.
    InternalNameReference(Names::INameSpace* context, ReferenceNode& node) : NameReference(context), node_(node) {}

    // Undone after the rest of its step: reactivates the reference.
    class Reactivation final : public Actions::Action {
    public:
        explicit Reactivation(std::shared_ptr<ReferenceNode> node) : node_(std::move(node)) {}
        bool IsPrepend() const override { return true; }
        // A reactivation followed by an inactivation of the same node cancels out: Include lets go
        // of the node, which makes the action empty and turns its undo and redo into no-ops.
        bool CanInclude(const Actions::IAction& next) const override {
            const auto* n = dynamic_cast<const Inactivation*>(&next);
            return node_ && n && n->Node() == node_.get();
        }
        void Include(Actions::IAction&) override { node_.reset(); }
        bool IsEmpty() const override { return !node_; }
        void Undo() override {
            Action::Undo();
            if (auto* r = Reference()) r->Reactivate();
        }
        void Redo() override {
            Action::Redo();
            if (auto* r = Reference()) r->Inactivate();
        }
        std::string ToString() const override {
            if (!node_) return "Nothing";
            return "Reactivating the reference to " + PathText(node_->ActivePath()) + "...";
        }

    private:
        // Looked up at each replay and not stored, because Activate can replace the node's
        // reference with a new one.
        Names::NameReference* Reference() const { return node_ ? node_->GetNameReference() : nullptr; }
        std::shared_ptr<ReferenceNode> node_;
    };

    // The mirror of Reactivation: undo inactivates the reference and redo reactivates it.
    class Inactivation final : public Actions::Action {
    public:
        explicit Inactivation(std::shared_ptr<ReferenceNode> node) : node_(std::move(node)) {}
        bool IsAppend() const override { return true; }
        void Undo() override {
            Action::Undo();
            if (auto* r = node_->GetNameReference()) r->Inactivate();
        }
        void Redo() override {
            Action::Redo();
            if (auto* r = node_->GetNameReference()) r->Reactivate();
        }
        std::string ToString() const override {
            return "Inactivating the reference to " + PathText(node_->ActivePath()) + "...";
        }
        const ReferenceNode* Node() const { return node_.get(); }

    private:
        std::shared_ptr<ReferenceNode> node_;
    };

protected:
    void OnPathAssigning(Events::EventArgs& e) override {
        NameReference::OnPathAssigning(e);
        // The base class goes first in each of these hooks. The live_ test silences the path
        // changes that entering and leaving a solution make themselves, since those only move the
        // path between its two places.
        if (node_.live_) node_.PathAssigning(e);
    }
    void OnPathAssigned(Events::EventArgs& e) override {
        NameReference::OnPathAssigned(e);
        if (node_.live_) node_.PathAssigned(e);
    }
    void OnPathChanging(Events::EventArgs& e) override {
        NameReference::OnPathChanging(e);
        if (node_.live_) node_.PathChanging(e);
    }
    void OnPathChanged(Events::EventArgs& e) override {
        NameReference::OnPathChanged(e);
        if (node_.live_) node_.PathChanged(e);
    }
    void OnTargetChanging(Events::EventArgs& e) override {
        NameReference::OnTargetChanging(e);
        if (node_.live_) node_.TargetChanging(e);
    }
    void OnTargetChanged(Events::EventArgs& e) override {
        NameReference::OnTargetChanged(e);
        if (node_.live_) node_.TargetChanged(e);
    }
    void SimulateReactivation() override { Record(std::make_shared<Reactivation>(Self())); }
    void SimulateInactivation() override { Record(std::make_shared<Inactivation>(Self())); }

private:
    std::shared_ptr<ReferenceNode> Self() const {
        return std::static_pointer_cast<ReferenceNode>(node_.shared_from_this());
    }
    // Goes to the root logger and not through the node's own Log. Without a root, or while it is
    // not recording, the action is dropped.
    void Record(Actions::ActionPtr action) {
        Actions::IActionLogger* root = node_.RootLogger();
        if (root && root->IsRecording()) root->Log(std::move(action));
    }

    ReferenceNode& node_;
};

// Built on the first call and shared from then on. Many reference nodes can point to one origin.
const Graphs::RelationDescriptor& ReferenceNode::ReferenceToOrigin() {
    static const Graphs::RelationDescriptor d =
        Graphs::RelationDescriptor::ManyToOne(Graphs::RelationType::Reference, "Tarnwell.Bases.ReferenceToOrigin");
    return d;
}

ReferenceNode::ReferenceNode(std::string id, const Graphs::NodeFactory& factory) : TextNode(std::move(id), factory) {}

ReferenceNode::~ReferenceNode() = default;

Names::NameReference* ReferenceNode::GetNameReference() const { return reference_.get(); }

// Read the path through this method: storedPath_ is empty while the node is live, and the
// reference's path is cleared or out of use while it is not.
NamePathPtr ReferenceNode::ActivePath() const { return live_ && reference_ ? reference_->Path() : storedPath_; }

void ReferenceNode::Activate() {
    TextNode::Activate();
    Graphs::Graph* g = GetGraph();
    // A reference resolves names in the graph it was made with, so one made for another graph is
    // replaced, while one for the same graph is kept with its state.
    if (!reference_ || reference_->Context() != g) reference_ = std::make_unique<InternalNameReference>(g, *this);
    // In a graph that is not modeling the node stays passive: entering and leaving a solution then
    // touch neither path nor text.
    passive_ = g && !g->IsModeling();
}

void ReferenceNode::OnSolutionEnter(Events::EventArgs& args) {
    TextNode::OnSolutionEnter(args);
    if (passive_) return;
    // Done until the node first leaves a solution; a path taken back from the reference is not
    // reduced again.
    if (!reduced_) storedPath_ = NamePath::Reduce(storedPath_, GetGraph());
    if (IsAttached() && reference_) {
        // The reference was inactivated when the node was deleted from inside a notification. It
        // has to follow names again before it gets its path.
        if (parked_) {
            parked_ = false;
            reference_->Reactivate();
        }
        reference_->SetPath(storedPath_);
        storedPath_.reset();
        // Set after SetPath, so the hand-over raises no path or target handling in the node. It
        // comes before UpdateText, which then reads the path from the reference.
        live_ = true;
    }
    if (!textSettled_) UpdateText();
}

void ReferenceNode::OnSolutionLeave(Events::EventArgs& args) {
    TextNode::OnSolutionLeave(args);
    if (passive_) return;
    if (IsAttached()) {
        // Cleared first, so that emptying or inactivating the reference below is not taken for a
        // change made to the node. The path is saved before the reference loses it.
        live_ = false;
        if (reference_) {
            storedPath_ = reference_->Path();
            // A node deleted from inside its reference's own notification cannot give the
            // reference a new path while it announces one: the reference stops following the
            // names instead (it lets go of the leaving target) until the node comes back.
            if (!notifying_) {
                reference_->SetPath(nullptr);
            } else if (!parked_) {
                parked_ = true;
                reference_->Inactivate();
            }
        }
    } else if (!textSettled_) {
        // Brings path and origin relation into line once for a node that leaves without being
        // attached and whose text is not settled yet.
        UpdateOrigin();
    }
    textSettled_ = true;
    reduced_ = true;
}

// Opens an action that PathAssigned completes, so whatever is logged between the two belongs to
// one undo step. This half holds the old path, and the other half adds the new one.
void ReferenceNode::PathAssigning(Events::EventArgs&) {
    if (!IsInteractive()) return;
    StartAction("Assigning the reference");
    auto self = std::static_pointer_cast<ReferenceNode>(shared_from_this());
    Log(std::make_shared<ReferenceNodeChange>(self, true, reference_->Path(), false, nullptr));
}

void ReferenceNode::PathAssigned(Events::EventArgs&) {
    if (!IsInteractive()) return;
    auto self = std::static_pointer_cast<ReferenceNode>(shared_from_this());
    Log(std::make_shared<ReferenceNodeChange>(self, false, nullptr, true, reference_->Path()));
    CompleteAction();
}

// The expression must be made while the old path still matches the label text; made later, it
// would relate the old text to the new path.
void ReferenceNode::PathChanging(Events::EventArgs&) {
    if (IsInteractive()) EnsureExpression();
}

void ReferenceNode::PathChanged(Events::EventArgs&) {
    if (IsInteractive()) UpdateText();
}

void ReferenceNode::EnsureExpression() {
    if (!expression_) expression_ = NamePathExpr::Create(ActivePath(), GetLabelLayer().GetText());
}

// Puts the current path into the expression that links path and text, so wording the user gave the
// label can survive a rename. An unchanged text opens no action.
void ReferenceNode::UpdateText() {
    EnsureExpression();
    const NamePathPtr path = ActivePath();
    const std::string text = expression_->Substitute(path, NamePath::Complement(path, GetGraph()));
    if (text == GetLabelLayer().GetText()) return;
    Graphs::OperationScope action(*this, "Changing the reference nickname");
    // While the count is above zero, IsEditingText is false, so this text change does not rebuild
    // the expression from its own result. The count is restored on an exception too, or later
    // edits would go unnoticed.
    ++textUpdateDepth_;
    try {
        GetLabelLayer().SetText(text);
    } catch (...) {
        --textUpdateDepth_;
        throw;
    }
    --textUpdateDepth_;
    action.Complete();
}

Names::NamePathExprPtr ReferenceNode::InitLabelExpression() { return NamePathExpr::Create(nullptr, ""); }

// Affects attached prototypes only. Their text is made from the path alone, without the
// complemented form that UpdateText also passes.
void ReferenceNode::OnNormalizing(Events::EventArgs& args) {
    TextNode::OnNormalizing(args);
    if (passive_ || !IsAttached() || !IsPrototype()) return;
    if (!expression_) expression_ = InitLabelExpression();
    const std::string text = expression_->Substitute(ActivePath());
    ++textUpdateDepth_;
    GetLabelLayer().SetText(text);
    --textUpdateDepth_;
}

// Tells an edit of the label from a text the node sets itself, which runs with the depth above
// zero.
bool ReferenceNode::IsEditingText(std::int32_t member) const {
    return member == static_cast<std::int32_t>(Layers::LabelLayerMember::Text) && textUpdateDepth_ == 0 &&
           IsInteractive();
}

void ReferenceNode::OnLabelLayerChanging(std::int32_t member) {
    TextNode::OnLabelLayerChanging(member);
    if (IsEditingText(member)) EnsureExpression();
}

void ReferenceNode::OnLabelLayerChanged(std::int32_t member) {
    TextNode::OnLabelLayerChanged(member);
    if (!IsEditingText(member)) return;
    // Kept before it is overwritten, so that undo can put back the very expression that was in use
    // and need not derive it from the text.
    Names::NamePathExprPtr old = expression_;
    expression_ = NamePathExpr::Create(ActivePath(), GetLabelLayer().GetText());
    if (IsRecording())
        Log(std::make_shared<InternalExprChange>(std::static_pointer_cast<ReferenceNode>(shared_from_this()),
                                                 std::move(old), expression_));
}

// Null when there is no reference, when the target is not a node, or when it lies in another
// graph. Bindings made from this result therefore stay within one graph.
Graphs::Node* ReferenceNode::TargetNodeInGraph() const {
    if (!reference_) return nullptr;
    auto* node = dynamic_cast<Graphs::Node*>(reference_->Target());
    return node && node->GetGraph() == GetGraph() ? node : nullptr;
}

// The direction counts: relations that lead from other nodes to this one are listed too and must
// not match.
bool ReferenceNode::HasOriginRelation(Graphs::Node& node) const {
    for (const Graphs::Relation& r : Relations())
        if (&r.Source() == this && &r.Target() == &node && r.Descriptor() == ReferenceToOrigin()) return true;
    return false;
}

void ReferenceNode::TargetChanging(Events::EventArgs&) {
    if (!IsInteractive()) return;
    auto* current = reference_ ? dynamic_cast<Graphs::Node*>(reference_->Target()) : nullptr;
    // True when this node is still in a solution but its target no longer is, meaning the target
    // is being removed and not merely exchanged. TargetChanged acts on it once the new target is
    // known.
    targetLeaving_ = GetSolution() && current && !current->GetSolution();
    Graphs::Node* target = TargetNodeInGraph();
    // The relation has to go now, while the reference still gives the old target.
    if (target && HasOriginRelation(*target)) {
        Graphs::OperationScope action(*this, "Unbinding the reference");
        RemoveTarget(ReferenceToOrigin(), *target);
        action.Complete();
    }
}

void ReferenceNode::TargetChanged(Events::EventArgs&) {
    if (!IsInteractive()) return;
    // Deleting the node drops its last owner on the way.
    auto self = shared_from_this();
    // Puts back the earlier value and not false, so a nested notification does not end the outer
    // one's mark. OnSolutionLeave reads the mark to choose between clearing the path and parking
    // the reference.
    struct Notifying {
        explicit Notifying(bool& f) : flag(f), was(f) { flag = true; }
        ~Notifying() { flag = was; }
        bool& flag;
        bool was;
    } notifying(notifying_);
    Graphs::Node* target = TargetNodeInGraph();
    if (target && !HasOriginRelation(*target)) {
        Graphs::OperationScope action(*this, "Binding the reference");
        AddTarget(ReferenceToOrigin(), *target);
        action.Complete();
    }
    if (targetLeaving_) {
        targetLeaving_ = false;
        // If another object has taken over the name, the reference has a target again and the node
        // stays. The flag is cleared beforehand, so a nested notification does not delete a second
        // time.
        if (!reference_->Target()) ReferenceNodeDeleter::Delete(*this);
    }
}

// An existing origin relation wins over the path: the path is rewritten to name the origin.
// Without a relation, the target found by name is bound instead. Should there be several origin
// relations, the last one counts.
void ReferenceNode::UpdateOrigin() {
    Graphs::Node* origin = nullptr;
    for (const Graphs::Relation& r : Relations())
        if (&r.Source() == this && r.Descriptor() == ReferenceToOrigin()) origin = &r.Target();
    Names::INamed* target = reference_ ? reference_->Target() : nullptr;
    if (origin) {
        auto* named = dynamic_cast<Names::INamed*>(origin);
        if (!named || named == target || !reference_) return;
        Graphs::OperationScope action(*this, "Updating the reference");
        reference_->SetPath(NamePath::Reduce(NamePath::FromNamed(named), GetGraph()));
        action.Complete();
        return;
    }
    if (Graphs::Node* node = TargetNodeInGraph()) {
        Graphs::OperationScope action(*this, "Binding the reference");
        AddTarget(ReferenceToOrigin(), *node);
        action.Complete();
    }
}

// Used by undo and redo. The suspended logging keeps the notifications of SetPath from recording
// the replay as a new change.
void ReferenceNode::ReplayPath(const NamePathPtr& path) {
    if (!reference_) return;
    Graphs::NodeLoggingScope suspended(*this);
    reference_->SetPath(path);
}

void ReferenceNode::UnsafeCopyContents(const Graphs::Node& source) {
    TextNode::UnsafeCopyContents(source);
    const auto* s = dynamic_cast<const ReferenceNode*>(&source);
    if (!s) return;
    // Complemented with the source's graph, because the copy may enter a different one, where
    // OnSolutionEnter reduces the path against that graph.
    storedPath_ = NamePath::Complement(s->ActivePath(), s->GetGraph());
    expression_ = s->expression_;
    // A copy of a passive node counts as unsettled, so its text is worked out when it enters a
    // solution.
    textSettled_ = !s->passive_;
}

// A node without a path writes no element at all. Otherwise each name gets its own "text" child,
// in path order.
void ReferenceNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    TextNode::WriteContents(writer);
    const NamePathPtr path = ActivePath();
    if (!path) return;
    writer.WriteStartElement("ref-node");
    for (const Names::Name& name : *path) writer.WriteElementString("text", name.Text());
    writer.WriteEndElement();
}

bool ReferenceNode::ReadInnerContents(Xml::PullReader& reader) {
    if (!reader.IsAtElement("ref-node")) return TextNode::ReadInnerContents(reader);
    std::vector<Names::Name> names;
    Layers::LayerXml::ScanChildren(reader, [&](Xml::PullReader& r) {
        if (r.IsAtElement("text")) names.push_back(Names::Name::FromText(Layers::LayerXml::ReadText(r)));
    });
    // An element without names gives a null path. The result waits in storedPath_ until
    // OnSolutionEnter hands it to the reference.
    storedPath_ = names.empty() ? nullptr : std::make_shared<const NamePath>(std::move(names));
    return true;
}

// The two flags are needed beside the paths because null is a valid path, so a null pointer cannot
// mean that a half is missing.
ReferenceNodeChange::ReferenceNodeChange(std::shared_ptr<ReferenceNode> node, bool hasOld, NamePathPtr oldPath,
                                         bool hasNew, NamePathPtr newPath)
    : node_(std::move(node)), hasOld_(hasOld), hasNew_(hasNew), old_(std::move(oldPath)), new_(std::move(newPath)) {}

// Takes another record only until the new half is there, so a second assignment in the same action
// stays a record of its own.
bool ReferenceNodeChange::CanInclude(const Actions::IAction& next) const {
    const auto* n = dynamic_cast<const ReferenceNodeChange*>(&next);
    return n && n->node_ == node_ && !hasNew_;
}

void ReferenceNodeChange::Include(Actions::IAction& next) {
    auto& n = static_cast<ReferenceNodeChange&>(next);
    if (n.hasNew_) {
        hasNew_ = true;
        new_ = n.new_;
    }
}

// Assigning an equal path counts as no change. A record with one half missing is never empty.
bool ReferenceNodeChange::IsEmpty() const { return hasOld_ && hasNew_ && NamePath::Equals(old_, new_); }

void ReferenceNodeChange::Undo() {
    Action::Undo();
    if (hasOld_) node_->ReplayPath(old_);
}

void ReferenceNodeChange::Redo() {
    Action::Redo();
    if (hasNew_) node_->ReplayPath(new_);
}

void InternalExprChange::Undo() {
    Action::Undo();
    node_->SetExpression(old_);
}

void InternalExprChange::Redo() {
    Action::Redo();
    node_->SetExpression(new_);
}

// The extra pointer keeps the node alive after the graph lets go of it, and the action is opened
// on the graph, since the node is about to leave it. Prototypes and ordinary nodes live in
// separate collections, so the right one has to be asked. A node without a graph is left alone.
void ReferenceNodeDeleter::Delete(Graphs::Node& node) {
    Graphs::Graph* g = node.GetGraph();
    if (!g) return;
    Graphs::NodePtr keep = node.shared_from_this();
    Graphs::OperationScope action(g, "Deleting");
    if (node.IsPrototype()) g->Prototypes().Remove(node);
    else g->Nodes().Remove(node);
    action.Complete();
}

}  // namespace Tarnwell::Diagrams::Nodes
