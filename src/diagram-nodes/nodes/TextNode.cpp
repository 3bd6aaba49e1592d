#include "diagram-nodes/nodes/TextNode.h"

#include "Tarnwell.Diagrams.Controls/Diagram.h"

namespace Tarnwell::Diagrams::Nodes {

namespace {

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

TextNode::~TextNode() {
    if (!box_) return;
    box_->TextChanged() -= onText_;
    box_->KeyUp() -= onKey_;
    box_->LostFocus() -= onFocus_;
    box_->Close();
    if (Controls::IDiagramPanel* panel = LivePanel()) panel->ResumeEdit();
}

Controls::IDiagramPanel* TextNode::LivePanel() const {
    if (!boxDiagramAlive_.expired() && boxDiagram_->DiagramPanel() == boxPanel_) return boxPanel_;
    return nullptr;
}

Controls::IDiagramPanel* TextNode::Panel() {
    Controls::Diagram* d = DiagramComponent().Diagram();
    return d ? d->DiagramPanel() : nullptr;
}

void TextNode::PlaceBox() {
    if (box_) box_->SetBounds(GetActualBounds(box_->Text()));
}

void TextNode::CreateLabelBox() {
    Controls::IDiagramPanel* panel = Panel();
    if (!panel) return;
    const Point center = panel->VisibleDiagramCenter();
    const Layers::LabelLayer& layer = GetLabelLayer();
    if (!box_) {
        Controls::TextBoxOptions options;
        options.Bounds = GetActualBounds(layer.GetText());
        options.FontFamily = layer.GetFont()->Name;
        options.FontSize = layer.GetFont()->Size;
        options.Alignment = GetTextAlignment(layer.GetAlignment());
        box_ = panel->OpenTextBox(options);
        if (!box_) return;
        boxPanel_ = panel;
        boxDiagram_ = DiagramComponent().Diagram();
        boxDiagramAlive_ = boxDiagram_->Lifetime().Watch();
        // The handlers may close the box and so drop the node's last owner: each keeps the node
        // alive until it returns.
        onText_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
            auto self = shared_from_this();
            PlaceBox();
        });
        onKey_ = Events::Handler<Controls::DiagramKeyEventArgs>([this](Controls::DiagramKeyEventArgs& e) {
            auto self = shared_from_this();
            if (e.Key() == Controls::DiagramKey::Escape) {
                RemoveLabelBox();
            } else if (e.Key() == Controls::DiagramKey::Enter && !e.IsAutoRepeat() &&
                       !Controls::HasFlag(e.Modifiers(), Controls::KeyModifiers::Control)) {
                CloseLabelBox();
            }
        });
        onFocus_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
            auto self = shared_from_this();
            CloseLabelBox();
        });
        box_->TextChanged() += onText_;
        box_->KeyUp() += onKey_;
        box_->LostFocus() += onFocus_;
        panel->SuspendEdit();
    }
    box_->SetText(layer.GetText());
    PlaceBox();
    box_->SelectAll();
    box_->Focus();
    DiagramComponent().Invalidate();
    panel->SetVisibleDiagramCenter(center);
    Events::EventArgs args;
    OnLabelEditingChanged(args);
}

void TextNode::CloseLabelBox() { EndEditing(true); }
void TextNode::RemoveLabelBox() { EndEditing(false); }

void TextNode::EndEditing(bool commit) {
    if (!box_) return;
    std::shared_ptr<Controls::ITextBox> box = std::move(box_);
    Controls::IDiagramPanel* panel = LivePanel();
    Controls::Diagram* diagram = boxDiagramAlive_.expired() ? nullptr : boxDiagram_;
    std::weak_ptr<const char> diagramAlive = boxDiagramAlive_;
    boxPanel_ = nullptr;
    boxDiagram_ = nullptr;
    boxDiagramAlive_.reset();
    const std::string text = Trim(box->Text());
    box->TextChanged() -= onText_;
    box->KeyUp() -= onKey_;
    box->LostFocus() -= onFocus_;
    box->Close();
    Events::EventArgs args;
    OnLabelEditingChanged(args);
    if (commit && !text.empty()) {
        GetLabelLayer().SetText(text);
        // The label kept its text: the typed one was refused (a name that is reserved or
        // taken), which the user is told.
        if (GetLabelLayer().GetText() != text && diagram && !diagramAlive.expired()) {
            Controls::DiagramTextRefusedEventArgs refused(*this, text);
            diagram->TriggerNodeTextRefused(refused);
        }
    }
    if (panel) panel->ResumeEdit();
}

void TextNode::OnLabelLayerChanged(std::int32_t member) {
    LabelNode::OnLabelLayerChanged(member);
    if (!box_ || member != static_cast<std::int32_t>(Layers::LabelLayerMember::Text)) return;
    const std::string& text = GetLabelLayer().GetText();
    if (Trim(box_->Text()) == text) return;
    box_->SetText(text);
    box_->SelectAll();
}

void TextNode::OnNormalizing(Events::EventArgs& args) {
    if (IsPrototype() && LabelInitialized()) CreateLabelBox();
    LabelNode::OnNormalizing(args);
}

std::unique_ptr<Controls::DiagramComponent> TextNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

void TextNode::SubDiagramComponent::OnDoubleClick(Controls::DiagramMouseEventArgs& e) {
    e.Handled = true;
    text_.CreateLabelBox();
}

}  // namespace Tarnwell::Diagrams::Nodes
