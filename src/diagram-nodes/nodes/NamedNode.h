#pragma once
#include <optional>
#include <string>

#include "diagram-nodes/nodes/TextNode.h"
#include "model/names/INamed.h"
#include "model/names/NameChannels.h"

namespace Tarnwell::Diagrams::Nodes {

// A text node whose text is a name in the diagram's name space: renaming is editing the text,
// the name system may refuse a rename, and the node can be bound to the node the name belongs
// to. The name is active only while the node is a regular node or an attached prototype.
class NamedNode : public TextNode, public virtual Names::INamed {
public:
    NamedNode(std::string id, const Graphs::NodeFactory& factory);

    // INamed
    Names::NameContext& Context() override { return context_; }
    // The empty name while inactive.
    const Names::Name& GetName() const override;
    // Refused with an invalid-operation error while inactive; else sets the label text.
    void SetName(const Names::Name& name) override;
    // The node's graph while attached, else none.
    Names::INameSpace* NameSpace() const override;
    void AddNameProbing(const Names::NameProbeHandler& h) override { nameProbing_ += h; }
    void RemoveNameProbing(const Names::NameProbeHandler& h) override { nameProbing_ -= h; }
    void AddNameChanging(const Names::NameChangeHandler& h) override { nameChanging_ += h; }
    void RemoveNameChanging(const Names::NameChangeHandler& h) override { nameChanging_ -= h; }
    void AddNameChanged(const Names::NameChangeHandler& h) override { nameChanged_ += h; }
    void RemoveNameChanged(const Names::NameChangeHandler& h) override { nameChanged_ -= h; }
    void AddNameSpaceChanged(const Names::EventHandler& h) override { nameSpaceChanged_ += h; }
    void RemoveNameSpaceChanged(const Names::EventHandler& h) override { nameSpaceChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    std::string ToString() const override { return GetName().ToString(); }

    bool IsNameActive() const { return active_; }
    void SetNameActive(bool value);
    // The node the name belongs to, or none. Not owned.
    Graphs::Node* BindingNode() const { return binding_; }
    void SetBindingNode(Graphs::Node* node);
    Events::Multicast<Events::EventArgs>& BindingNodeChanging() { return bindingChanging_; }
    Events::Multicast<Events::EventArgs>& BindingNodeChanged() { return bindingChanged_; }

    void Activate() override;

protected:
    virtual void OnTextEntryProbing(Layers::TextProbeArgs& args);
    virtual void OnTextEntryChanging(Layers::TextChangeArgs& args);
    virtual void OnTextEntryChanged(Layers::TextChangeArgs& args);
    virtual void OnNameProbing(Names::NameProbeArgs& args) { nameProbing_.Invoke(args); }
    virtual void OnNameChanging(Names::NameChangeArgs& args) { nameChanging_.Invoke(args); }
    virtual void OnNameChanged(Names::NameChangeArgs& args) { nameChanged_.Invoke(args); }
    virtual void OnBindingNodeChanging(Events::EventArgs& args) { bindingChanging_.Invoke(args); }
    virtual void OnBindingNodeChanged(Events::EventArgs& args) { bindingChanged_.Invoke(args); }

    void OnAttachedChanging(Graphs::NodeRangeEventArgs& args) override;
    void OnAttachedChanged(Graphs::NodeRangeEventArgs& args) override;
    void OnNormalizing(Events::EventArgs& args) override;

private:
    const Names::Name& KnownName() const;

    Names::NameContext context_;
    mutable std::optional<Names::Name> name_;
    std::optional<Names::Name> pending_;
    bool active_ = false;
    Graphs::Node* binding_ = nullptr;
    Events::Multicast<Names::NameProbeArgs> nameProbing_;
    Names::NameChangeChannel nameChanging_, nameChanged_;
    Events::Multicast<Events::EventArgs> nameSpaceChanged_, bindingChanging_, bindingChanged_;
    Layers::OwnLayerListener<Layers::TextProbeArgs, NamedNode, &NamedNode::OnTextEntryProbing> textProbing_{*this};
    Layers::OwnLayerListener<Layers::TextChangeArgs, NamedNode, &NamedNode::OnTextEntryChanging> textChanging_{*this};
    Layers::OwnLayerListener<Layers::TextChangeArgs, NamedNode, &NamedNode::OnTextEntryChanged> textChanged_{*this};
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Nodes
