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

    bool LabelEditing() const override { return box_ && box_->IsOpen(); }
    bool LabelInitialized() const override { return true; }
    // The open edit box, or null.
    Controls::ITextBox* LabelBox() const { return box_.get(); }

    // Opens the box (or refocuses the open one) with the label text all selected; nothing when
    // no panel shows the node. The view does not scroll.
    void CreateLabelBox();
    // Takes the box away and sets the trimmed text unless it is empty.
    void CloseLabelBox();
    // Takes the box away and keeps the text.
    void RemoveLabelBox();

    class SubDiagramComponent : public LabelNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(TextNode& node) : LabelNode::SubDiagramComponent(node), text_(node) {}
        void OnDoubleClick(Controls::DiagramMouseEventArgs& e) override;

    private:
        TextNode& text_;
    };

protected:
    void OnNormalizing(Events::EventArgs& args) override;
    // A text set from outside while the box is open (a rename, an undo) goes into the box, so
    // that closing the box never writes the old text back.
    void OnLabelLayerChanged(std::int32_t member) override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    Controls::IDiagramPanel* Panel();
    // The panel that opened the box, while its diagram lives and still shows in it: the stored
    // pointer is only compared, never followed on its own.
    Controls::IDiagramPanel* LivePanel() const;
    void PlaceBox();
    // Closes the box; with commit the trimmed text is set.
    void EndEditing(bool commit);

    std::shared_ptr<Controls::ITextBox> box_;
    Controls::IDiagramPanel* boxPanel_ = nullptr;
    Controls::Diagram* boxDiagram_ = nullptr;
    std::weak_ptr<const char> boxDiagramAlive_;
    Events::Handler<Events::EventArgs> onText_, onFocus_;
    Events::Handler<Controls::DiagramKeyEventArgs> onKey_;
};

}  // namespace Tarnwell::Diagrams::Nodes
