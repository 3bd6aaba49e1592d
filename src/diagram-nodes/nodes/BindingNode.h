#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/relations/RelationDescriptor.h"
#include "diagram-nodes/nodes/ImageNode.h"
#include "diagram-nodes/nodes/NamedNode.h"
#include "diagram-nodes/nodes/ReferenceNode.h"
#include "model/names/NameReference.h"

namespace Tarnwell::Diagrams::Nodes {

// A picture bound to its name label through a relation: placing one makes its label below it
// with the edit box open, and selecting the picture selects the label.
class BindingNode : public ImageNode {
public:
    using ImageNode::ImageNode;

    virtual Graphs::RelationDescriptor BindingWithName() const = 0;
    virtual Graphs::NodeFactory& NamedNodeFactory() const = 0;

    // The bound label, or none. Not owned.
    NamedNode* GetNamedNode() const { return named_; }
    Events::Multicast<Events::EventArgs>& NamedNodeChanged() { return namedNodeChanged_; }
    // Makes the label (when there is none), 6 units below the picture and centred.
    virtual void CreateNamedNode();

protected:
    virtual void OnNamedNodeChanging(Events::EventArgs& args) { (void)args; }
    virtual void OnNamedNodeChanged(Events::EventArgs& args) { namedNodeChanged_.Invoke(args); }
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    void OnNormalizing(Events::EventArgs& args) override;
    void OnSelectedChanged(Graphs::NodeRangeEventArgs& args) override;

private:
    void SetNamedNode(NamedNode* node);

    NamedNode* named_ = nullptr;
    Events::Multicast<Events::EventArgs> namedNodeChanged_;
};

// A picture that mirrors a model variable, usually of another diagram, through a reference
// label above it; it tracks whether the label's reference is resolved.
class ReflectionNode : public ImageNode {
public:
    // From a reflection (source) to its reference label; deleting the reflection deletes it.
    static const Graphs::RelationDescriptor& ReflectionWithReference();

    using ImageNode::ImageNode;
    ~ReflectionNode() override;

    virtual Graphs::NodeFactory& ReferenceNodeFactory() const = 0;
    // Whether the reflection draws a mimic of its variable; none does here.
    virtual bool IsMimic() const { return false; }

    ReferenceNode* GetReferenceNode() const { return reference_; }
    bool IsReferenceResolved() const { return resolved_; }
    Events::Multicast<Events::EventArgs>& ReferenceNodeChanging() { return referenceNodeChanging_; }
    Events::Multicast<Events::EventArgs>& ReferenceNodeChanged() { return referenceNodeChanged_; }
    // Makes the reference label, 6 units above the picture and centred.
    void CreateReferenceNode();

    void UnsafeCopyContents(const Graphs::Node& source) override;

protected:
    virtual void OnReferenceNodeChanging(Events::EventArgs& args) { referenceNodeChanging_.Invoke(args); }
    virtual void OnReferenceNodeChanged(Events::EventArgs& args) { referenceNodeChanged_.Invoke(args); }
    virtual void OnReferenceResolvedChanged(Events::EventArgs& args) { (void)args; }
    void OnAttachedChanging(Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    void OnNormalizing(Events::EventArgs& args) override;
    void OnSelectedChanged(Graphs::NodeRangeEventArgs& args) override;

private:
    void Register(const Graphs::Relation& relation);
    void Unregister(const Graphs::Relation& relation);
    void Watch();
    void Reevaluate();

    ReferenceNode* reference_ = nullptr;
    Names::NameReference* watched_ = nullptr;
    Events::Handler<Events::EventArgs> targetChanged_;
    Events::Subscription watching_;
    bool tracking_ = false;
    bool resolved_ = false;
    Events::Multicast<Events::EventArgs> referenceNodeChanging_, referenceNodeChanged_;
};

// Builds a reflection and its reference label in one step, when the user picks the target of
// a new reflection.
namespace ReferenceNodeCreator {
// The pair, centred on (x, y), added with their relation in one action "Creating a reference...".
std::shared_ptr<ReflectionNode> Create(Graphs::Graph& graph, const Names::NameReference& reference,
                                       Graphs::NodeFactory& referenceFactory, Graphs::NodeFactory& reflectionFactory,
                                       double x, double y);
}  // namespace ReferenceNodeCreator

}  // namespace Tarnwell::Diagrams::Nodes
