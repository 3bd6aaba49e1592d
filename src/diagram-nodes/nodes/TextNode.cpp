/*
 * Runs in-place editing of a label through a text box that the diagram panel opens. CreateLabelBox
 * opens or restarts the edit, and EndEditing finishes it, with or without storing the typed text.
 * The Editing record in editing_ marks an edit in progress and holds the box, its handlers and
 * what is needed to tell whether the panel can still be used. The panel's SuspendEdit on opening
 * must be matched by one ResumeEdit, in EndEditing or in the destructor.
 */
#include "diagram-nodes/nodes/TextNode.h"

#include "Tarnwell.Diagrams.Controls/Diagram.h"

namespace Tarnwell::Diagrams::Nodes {

namespace {

// Strips white space at both ends: " Stock\n" gives "Stock". Text of white space alone gives an
// empty string, which EndEditing doesn't store.
std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

// An edit still open is dropped without storing its text or raising OnLabelEditingChanged. The
// handlers capture this node, so they must be detached before it goes.
TextNode::~TextNode() {
    if (!editing_) return;
    editing_->Close();
    if (Controls::IDiagramPanel* panel = editing_->LivePanel()) panel->ResumeEdit();
}

Controls::IDiagramPanel* TextNode::Editing::LivePanel() const {
    // The lifetime watch is tested first because diagram is a raw pointer. A panel the diagram has
    // since replaced also counts as gone.
    if (!diagramAlive.expired() && diagram->DiagramPanel() == panel) return panel;
    return nullptr;
}

void TextNode::Editing::Close() const {
    // The handlers come off before the box closes, so a focus loss during closing can't start
    // another commit.
    box->TextChanged() -= onText;
    box->KeyUp() -= onKey;
    box->LostFocus() -= onFocus;
    box->Close();
}

Controls::IDiagramPanel* TextNode::Panel() {
    Controls::Diagram* d = DiagramComponent().Diagram();
    return d ? d->DiagramPanel() : nullptr;
}

void TextNode::PlaceBox() {
    // Measures the text being typed rather than the label's stored text, so the box follows the
    // typing.
    if (editing_) editing_->box->SetBounds(GetActualBounds(editing_->box->Text()));
}

// Without a panel, or when the panel opens no box, nothing changes. If an edit is already open its
// box is reused and its typed text is replaced by the label's.
void TextNode::CreateLabelBox() {
    Controls::IDiagramPanel* panel = Panel();
    if (!panel) return;
    const Point center = panel->VisibleDiagramCenter();
    const Layers::LabelLayer& layer = GetLabelLayer();
    if (!editing_) {
        Controls::TextBoxOptions options;
        options.Bounds = GetActualBounds(layer.GetText());
        options.FontFamily = layer.GetFont()->Name;
        options.FontSize = layer.GetFont()->Size;
        options.Alignment = GetTextAlignment(layer.GetAlignment());
        std::shared_ptr<Controls::ITextBox> box = panel->OpenTextBox(options);
        if (!box) return;
        auto editing = std::make_unique<Editing>();
        editing->box = std::move(box);
        editing->panel = panel;
        editing->diagram = DiagramComponent().Diagram();
        editing->diagramAlive = editing->diagram->Lifetime().Watch();
        // The handlers may close the box and so drop the node's last owner: each keeps the node
        // alive until it returns.
        editing->onText = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
            auto self = shared_from_this();
            PlaceBox();
        });
        editing->onKey = Events::Handler<Controls::DiagramKeyEventArgs>([this](Controls::DiagramKeyEventArgs& e) {
            auto self = shared_from_this();
            if (e.Key() == Controls::DiagramKey::Escape) {
                // Escape drops the edit and Enter stores it. Enter with Control held, or repeated
                // by a held key, is left alone.
                RemoveLabelBox();
            } else if (e.Key() == Controls::DiagramKey::Enter && !e.IsAutoRepeat() &&
                       !Controls::HasFlag(e.Modifiers(), Controls::KeyModifiers::Control)) {
                CloseLabelBox();
            }
        });
        editing->onFocus = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) {
            auto self = shared_from_this();
            CloseLabelBox();
        });
        editing->box->TextChanged() += editing->onText;
        editing->box->KeyUp() += editing->onKey;
        editing->box->LostFocus() += editing->onFocus;
        // Stored before SetText below, because PlaceBox does nothing while editing_ is null.
        editing_ = std::move(editing);
        panel->SuspendEdit();
    }
    Controls::ITextBox& box = *editing_->box;
    box.SetText(layer.GetText());
    PlaceBox();
    box.SelectAll();
    box.Focus();
    DiagramComponent().Invalidate();
    // Restores the view centre saved at the start, in case placing or focusing the box scrolled
    // the panel.
    panel->SetVisibleDiagramCenter(center);
    Events::EventArgs args;
    OnLabelEditingChanged(args);
}

void TextNode::CloseLabelBox() { EndEditing(true); }
void TextNode::RemoveLabelBox() { EndEditing(false); }

void TextNode::EndEditing(bool commit) {
    if (!editing_) return;
    // Taking the record out of editing_ first makes a nested call return at once, and keeps
    // OnLabelLayerChanged from writing to the closed box when SetText runs below.
    const std::unique_ptr<Editing> editing = std::move(editing_);
    Controls::IDiagramPanel* panel = editing->LivePanel();
    Controls::Diagram* diagram = editing->diagramAlive.expired() ? nullptr : editing->diagram;
    // The text must be read before the box is closed.
    const std::string text = Trim(editing->box->Text());
    editing->Close();
    Events::EventArgs args;
    OnLabelEditingChanged(args);
    if (commit && !text.empty()) {
        GetLabelLayer().SetText(text);
        // The label kept its text: the typed one was refused (a name that is reserved or
        // taken), which the user is told.
        if (GetLabelLayer().GetText() != text && diagram && !editing->diagramAlive.expired()) {
            Controls::DiagramTextRefusedEventArgs refused(*this, text);
            diagram->TriggerNodeTextRefused(refused);
        }
    }
    if (panel) panel->ResumeEdit();
}

void TextNode::OnLabelLayerChanged(std::int32_t member) {
    LabelNode::OnLabelLayerChanged(member);
    if (!editing_ || member != static_cast<std::int32_t>(Layers::LabelLayerMember::Text)) return;
    const std::string& text = GetLabelLayer().GetText();
    Controls::ITextBox& box = *editing_->box;
    // Typed text that differs only by outer white space, such as "Stock " for "Stock", is left
    // alone, so the user's caret and selection aren't disturbed. Otherwise a label changed during
    // the edit replaces what was typed.
    if (Trim(box.Text()) == text) return;
    box.SetText(text);
    box.SelectAll();
}

void TextNode::OnNormalizing(Events::EventArgs& args) {
    // A derived class whose LabelInitialized returns false, as ReferenceNode's does, skips the
    // automatic edit.
    if (IsPrototype() && LabelInitialized()) CreateLabelBox();
    LabelNode::OnNormalizing(args);
}

std::unique_ptr<Controls::DiagramComponent> TextNode::CreateDiagramComponent(Components::GeometricComponent&) {
    return std::make_unique<SubDiagramComponent>(*this);
}

void TextNode::SubDiagramComponent::OnDoubleClick(Controls::DiagramMouseEventArgs& e) {
    e.Handled = true;
    TextOwner().CreateLabelBox();
}

}  // namespace Tarnwell::Diagrams::Nodes
