/*
 * Shows the names of a graph as text in a tab, and saves and restores that tab's view. The page
 * owns both the content and the adapter server that feeds it, and makes the server late, in Serve,
 * which display and content requests share. Changing the names tears the old server down before
 * another can be made.
 */
#include "user-interface/EquationPage.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "model/names/AdapterServer.h"
#include "model/names/INamed.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Documents {

namespace {

// The stand-in model text: the module line and one line per name of the graph.
class PlainEquationContent final : public IEquationContent {
public:
    PlainEquationContent() : text_(new QPlainTextEdit) {
        text_->setReadOnly(true);
        text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    // Once the widget sits in a layout its parent deletes it; only a widget without a parent is
    // deleted here.
    ~PlainEquationContent() override {
        if (text_ && !text_->parent()) delete text_.data();
    }
    QWidget* Widget() override { return text_.data(); }
    void SetServer(Names::AdapterServer* server) override {
        server_ = server;
        Refill();
    }
    DocumentElement SelectedNode() const override { return {}; }
    Names::INamed* SelectedTarget() const override { return nullptr; }
    void SelectTarget(Names::INamed*) override {}
    Events::Multicast<EventArgs>& SelectedNodeChanged() override { return selectedNodeChanged_; }

private:
    // Without a root the text becomes empty. A root A with the names x and y gives "module A", x
    // and y indented by four spaces, then "end"; a root that is no name space gives just the first
    // and last lines.
    void Refill() {
        if (!text_) return;
        QString text;
        Names::INamed* root = server_ ? server_->Root() : nullptr;
        if (root) {
            text = QStringLiteral("module ") + QString::fromStdString(root->GetName().Code()) + QStringLiteral("\n");
            if (auto* space = dynamic_cast<Names::INameSpace*>(root))
                space->Subnames().ForEach([&](Names::INamed* item) {
                    text += QStringLiteral("    ") + QString::fromStdString(item->GetName().Code()) + QStringLiteral("\n");
                });
            text += QStringLiteral("end\n");
        }
        text_->setPlainText(text);
    }

    QPointer<QPlainTextEdit> text_;
    Names::AdapterServer* server_ = nullptr;
    Events::Multicast<EventArgs> selectedNodeChanged_;
};

}  // namespace

std::unique_ptr<IEquationContent> MakePlainEquationContent() { return std::make_unique<PlainEquationContent>(); }

// An empty factory selects the plain content.
EquationPage::EquationPage(DiagramPage& owner, const EquationContentFactory& factory)
    : owner_(owner), content_(factory ? factory() : MakePlainEquationContent()) {
    content_->SelectedNodeChanged() +=
        Events::Handler<EventArgs>([this](EventArgs&) { SetSelectedElement(content_->SelectedNode()); });
    auto* layout = new QVBoxLayout(TabItem());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_->Widget());
}

// Detaches the content first: server_ is declared after content_ and would be destroyed before it,
// leaving the content with a dangling server pointer.
EquationPage::~EquationPage() { SetNames(nullptr); }

IEquationContent& EquationPage::Content() const {
    Serve();
    return *content_;
}

void EquationPage::SetNames(Names::INameSpace* names) {
    if (names == names_) return;
    // The content must let go of the server before reset frees it. A hidden page gets its next
    // server only when it is needed.
    if (server_) {
        server_->Deactivate();
        content_->SetServer(nullptr);
        server_.reset();
    }
    names_ = names;
    if (Displayed()) Serve();
}

// Does nothing if a server exists or there are no names, so it may be called freely. The content
// receives the server before activation, the reverse of the order in SetNames.
void EquationPage::Serve() const {
    if (server_ || !names_) return;
    server_ = std::make_unique<Names::AdapterServer>(names_);
    content_->SetServer(server_.get());
    server_->Activate();
}

void EquationPage::SetDisplayed(bool value) {
    // Builds the text before the base class marks the page as displayed.
    if (value) Serve();
    DocumentPageBase::SetDisplayed(value);
}

void EquationPage::SetSelectedElement(const DocumentElement& e) {
    if (e == selected_) return;
    selected_ = e;
    OnSelectedElementChanged(EventArgs::Empty());
}

// Saving asks for the content, so it builds the text even if the tab was never displayed.
DocumentPageStatePtr EquationPage::Save() { return std::make_shared<EquationPageState>(owner_); }

// EquationPageState

EquationPageState::EquationPageState(DiagramPage& page)
    : DiagramPageState(page),
      displayed_(page.EquationPage().Displayed()),
      target_(page.EquationPage().Content().SelectedTarget()) {
    if (target_) targetAlive_ = target_->Lifetime().Watch();
}

// An expired watch, which includes the case of no target at saving, selects null, so a pointer to
// a deleted item is not passed on.
void EquationPageState::Restore(DiagramPage& page) {
    page.EquationPage().SetDisplayed(displayed_);
    page.EquationPage().Content().SelectTarget(targetAlive_.expired() ? nullptr : target_);
}

// Only the diagram and the table must match; a different target or visibility does not prevent
// inclusion.
bool EquationPageState::CanInclude(const DocumentPageState& other) const {
    auto* o = dynamic_cast<const EquationPageState*>(&other);
    return o && o->Diagram() == Diagram() && o->Table() == Table();
}

std::string EquationPageState::ToString() const {
    auto graph = Graph();
    return "state of the equation tab for " + (graph ? graph->GetName().Code() : std::string("unknown diagram"));
}

}  // namespace Tarnwell::UI::Documents
