/*
 * Stores a node's description, reads and writes it as XML, and makes each interactive edit one
 * undoable step. Such an edit logs the old text before the assignment and the new text after it,
 * in two records made to be merged into one. Undo and redo send the stored text back through
 * SetDescriptionText with logging suspended, so the change hooks run as they do for an edit.
 */
#include "diagram-nodes/model/SystemNode.h"

#include "diagram-nodes/layers/LayerXml.h"

namespace Tarnwell::Diagrams::Equations::Nodes {

void SystemNode::SetDescriptionText(const std::string& text) {
    if (text == description_) return;
    // Asked once, so that StartAction and CompleteAction stay paired even if a hook changes the
    // answer.
    const bool interactive = IsInteractive();
    auto self = std::static_pointer_cast<SystemNode>(shared_from_this());
    if (interactive) {
        StartAction("Changing the description");
        Log(std::make_shared<DescriptiveNodeChange>(self, description_, std::nullopt));
    }
    OnDescriptionChanging();
    description_ = text;
    OnDescriptionChanged();
    if (interactive) {
        Log(std::make_shared<DescriptiveNodeChange>(self, std::nullopt, description_));
        CompleteAction();
    }
}

void SystemNode::UnsafeCopyContents(const Graphs::Node& source) {
    ComputationalNode::UnsafeCopyContents(source);
    // Assigned directly: copying raises no change event and logs nothing.
    description_ = static_cast<const SystemNode&>(source).description_;
}

void SystemNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    ComputationalNode::WriteContents(writer);
    if (!description_.empty()) writer.WriteElementString("description", description_);
}

bool SystemNode::ReadInnerContents(Xml::PullReader& reader) {
    // Taken before the descriptive layer can see it: the node keeps the one description.
    if (reader.IsAtElement("description")) {
        description_ = Layers::LayerXml::ReadText(reader);
        return true;
    }
    return ComputationalNode::ReadInnerContents(reader);
}

bool DescriptiveNodeChange::CanInclude(const Actions::IAction& next) const {
    auto* other = dynamic_cast<const DescriptiveNodeChange*>(&next);
    // Accepts a record only for the same node and while the new text is still open, so a later
    // edit stays a step of its own.
    return other && other->node_ == node_ && !new_;
}

void DescriptiveNodeChange::Include(Actions::IAction& next) { new_ = static_cast<DescriptiveNodeChange&>(next).new_; }

void DescriptiveNodeChange::Apply(const std::optional<std::string>& text) {
    // A record that never received this half has nothing to restore.
    if (!text) return;
    node_->SuspendLogging();
    // Logging resumes on both ways out, since a throwing hook would otherwise leave it suspended.
    try {
        node_->SetDescriptionText(*text);
    } catch (...) {
        node_->ResumeLogging();
        throw;
    }
    node_->ResumeLogging();
}

void DescriptiveNodeChange::Undo() {
    Action::Undo();
    Apply(old_);
}

void DescriptiveNodeChange::Redo() {
    Action::Redo();
    Apply(new_);
}

}  // namespace Tarnwell::Diagrams::Equations::Nodes
