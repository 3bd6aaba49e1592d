#pragma once
#include <memory>
#include <string>

#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "diagram-nodes/nodes/LabelNode.h"

namespace Tarnwell::Diagrams::Nodes {

// A label node whose text the user edits in place: a double click, or placing a new node,
// opens a text box over it. Enter commits, Escape cancels, losing the focus commits. While the
// box is open the editor's edit commands are suspended.
class TextNode : public LabelNode {
public:
    using LabelNode::LabelNode;
    ~TextNode() override;

    bool LabelEditing() const override { return editing_ && editing_->box->IsOpen(); }
    bool LabelInitialized() const override { return true; }
    // The open edit box, or null.
    Controls::ITextBox* LabelBox() const { return editing_ ? editing_->box.get() : nullptr; }

    // Opens the box (or refocuses the open one) with the label text all selected; nothing when
    // no panel shows the node. The view does not scroll.
    void CreateLabelBox();
    // Takes the box away and sets the trimmed text unless it is empty.
    void CloseLabelBox();
    // Takes the box away and keeps the text.
    void RemoveLabelBox();

    class SubDiagramComponent : public LabelNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(TextNode& node) : LabelNode::SubDiagramComponent(node) {}
        void OnDoubleClick(Controls::DiagramMouseEventArgs& e) override;

    private:
        TextNode& TextOwner() const { return static_cast<TextNode&>(Node()); }
    };

protected:
    void OnNormalizing(Events::EventArgs& args) override;
    // A text set from outside while the box is open (a rename, an undo) goes into the box, so
    // that closing the box never writes the old text back.
    void OnLabelLayerChanged(std::int32_t member) override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    Controls::IDiagramPanel* Panel();
    void PlaceBox();
    // Closes the box; with commit the trimmed text is set.
    void EndEditing(bool commit);

    // The open box and what it reports to: a label is edited seldom, and a model has thousands.
    struct Editing {
        std::shared_ptr<Controls::ITextBox> box;
        Controls::IDiagramPanel* panel = nullptr;
        Controls::Diagram* diagram = nullptr;
        std::weak_ptr<const char> diagramAlive;
        Events::Handler<Events::EventArgs> onText, onFocus;
        Events::Handler<Controls::DiagramKeyEventArgs> onKey;
        // The panel that opened the box, while its diagram lives and still shows in it: the
        // stored pointer is only compared, never followed on its own.
        Controls::IDiagramPanel* LivePanel() const;
        // Lets go of the box's events, then closes it.
        void Close() const;
    };

    std::unique_ptr<Editing> editing_;
};

}  // namespace Tarnwell::Diagrams::Nodes
