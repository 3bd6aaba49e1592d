#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"
#include "diagram-nodes/nodes/TextNode.h"
#include "model/actions/Action.h"
#include "model/names/NamePath.h"
#include "model/names/NamePathExpr.h"
#include "model/names/NameReference.h"

namespace Tarnwell::Diagrams::Nodes {

// A text label that stands for a named item somewhere in the project: it holds a name path to
// it, follows renames along the path, shows a caption rendered from the path (a nickname the
// user typed becomes the caption's template), and keeps the relation ReferenceToOrigin to the
// referenced node when that lies in the same diagram. A reference in a graph that takes no
// part in the model only keeps and writes its path.
class ReferenceNode : public TextNode {
public:
    // From a reference (source) to the node it refers to; many references per origin.
    static const Graphs::RelationDescriptor& ReferenceToOrigin();

    ReferenceNode(std::string id, const Graphs::NodeFactory& factory);
    ~ReferenceNode() override;

    // A new reference does not open its edit box.
    bool LabelInitialized() const override { return false; }
    // Made when the node is activated; null before.
    Names::NameReference* GetNameReference() const;
    // The name reference's path while live, else the stored one.
    Names::NamePathPtr ActivePath() const;
    const Names::NamePathPtr& StoredPath() const { return storedPath_; }
    bool IsLive() const { return live_; }
    bool IsPassive() const { return passive_; }
    const Names::NamePathExprPtr& ActiveExpression() const { return expression_; }

    void Activate() override;
    void UnsafeCopyContents(const Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;

    class InternalNameReference;

protected:
    virtual void TargetChanging(Events::EventArgs& args);
    virtual void TargetChanged(Events::EventArgs& args);
    virtual void PathAssigning(Events::EventArgs& args);
    virtual void PathAssigned(Events::EventArgs& args);
    virtual void PathChanging(Events::EventArgs& args);
    virtual void PathChanged(Events::EventArgs& args);
    // The default caption template of a new reference.
    virtual Names::NamePathExprPtr InitLabelExpression();

    void OnLabelLayerChanging(std::int32_t member) override;
    void OnLabelLayerChanged(std::int32_t member) override;
    void OnNormalizing(Events::EventArgs& args) override;
    void OnSolutionEnter(Events::EventArgs& args) override;
    void OnSolutionLeave(Events::EventArgs& args) override;

private:
    friend class ReferenceNodeChange;
    friend class InternalExprChange;

    bool IsEditingText(std::int32_t member) const;
    void EnsureExpression();
    void UpdateText();
    void UpdateOrigin();
    // The node this one refers to when it lies in the same graph.
    Graphs::Node* TargetNodeInGraph() const;
    bool HasOriginRelation(Graphs::Node& node) const;
    // Assigns a path to the name reference with the node's logging suspended (undo and redo).
    void ReplayPath(const Names::NamePathPtr& path);
    void SetExpression(Names::NamePathExprPtr expression) { expression_ = std::move(expression); }

    std::unique_ptr<InternalNameReference> reference_;
    Names::NamePathPtr storedPath_;
    Names::NamePathExprPtr expression_;
    int textUpdateDepth_ = 0;
    bool live_ = false;
    bool passive_ = false;
    bool reduced_ = false;
    bool textSettled_ = false;
    bool targetLeaving_ = false;
    bool notifying_ = false;
    bool parked_ = false;
};

// The undo record of a path assigned to a reference node.
class ReferenceNodeChange final : public Actions::Action {
public:
    ReferenceNodeChange(std::shared_ptr<ReferenceNode> node, bool hasOld, Names::NamePathPtr oldPath, bool hasNew,
                        Names::NamePathPtr newPath);
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    bool IsEmpty() const override;
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "ReferenceNodeChange"; }

private:
    std::shared_ptr<ReferenceNode> node_;
    bool hasOld_, hasNew_;
    Names::NamePathPtr old_, new_;
};

// Puts back a reference node's caption template; appended to the step before it.
class InternalExprChange final : public Actions::Action {
public:
    InternalExprChange(std::shared_ptr<ReferenceNode> node, Names::NamePathExprPtr oldExpression,
                       Names::NamePathExprPtr newExpression)
        : node_(std::move(node)), old_(std::move(oldExpression)), new_(std::move(newExpression)) {}
    bool IsAppend() const override { return true; }
    bool IsEmpty() const override { return old_ == new_; }
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "Recreating the reference expression..."; }

private:
    std::shared_ptr<ReferenceNode> node_;
    Names::NamePathExprPtr old_, new_;
};

// Removes a reference node from its graph.
namespace ReferenceNodeDeleter {
void Delete(Graphs::Node& node);
}

}  // namespace Tarnwell::Diagrams::Nodes
