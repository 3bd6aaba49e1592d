#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"

#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/DiagramComponent.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramManager.h"
#include "Tarnwell.Diagrams.Controls/editor/DiagramPaging.h"
#include "Tarnwell.Diagrams.Controls/panel/ScrollTimer.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"

namespace Tarnwell::Diagrams::Controls {

namespace {

Geometric::TagDictionary& TagsOf(IDiagramNode& node) { return node.DiagramComponent().Node().Tags(); }

// Takes the disposable stored under the key out of the tags and disposes it.
void DisposeTag(IDiagramNode& node, const void* key) {
    Geometric::TagDictionary& tags = TagsOf(node);
    auto it = tags.find(key);
    if (it == tags.end()) throw std::logic_error("Missing tag");
    Rendering::Disposable shown = std::any_cast<Rendering::Disposable>(it->second);
    tags.erase(it);
    shown.Dispose();
}

void StoreTag(IDiagramNode& node, const void* key, std::any value) {
    if (!TagsOf(node).emplace(key, std::move(value)).second) throw std::logic_error("Duplicate tag");
}

}  // namespace

struct DiagramEditor::NodeHandlers {
    Events::Handler<Events::EventArgs> invalidated;
    Events::Handler<Components::AllocateEventArgs> reallocated;
};

std::unique_ptr<DiagramEditor> DiagramEditor::Create(ScrollTickerFactory ticker) {
    auto diagram = std::make_shared<Controls::Diagram>();
    auto paged = std::make_unique<Printing::PagedBounding>(diagram->DiagramBounding());
    auto editor = std::make_unique<DiagramEditor>(std::move(diagram), std::move(paged));
    editor->Attach(ticker ? std::move(ticker) : ScrollTickerFactory(&Platform::ScrollTimer::Make));
    editor->setFocusPolicy(Qt::StrongFocus);
    return editor;
}

DiagramEditor::DiagramEditor(std::shared_ptr<Controls::Diagram> diagram, std::unique_ptr<Printing::PagedBounding> paged,
                             QWidget* parent)
    : DiagramPanel(diagram, paged.get(), parent),
      paged_(std::move(paged)),
      commander_(std::make_unique<Controls::DiagramCommander>(*diagram)) {
    pagedBoundsChanged_ = Events::Subscribe<Events::EventArgs, Printing::PagedBounding>(
        *paged_, &Printing::PagedBounding::AddBoundsChanged, &Printing::PagedBounding::RemoveBoundsChanged,
        [this](Events::EventArgs& e) { pageLayoutChanged_.Invoke(e); });
    auto on = [this](void (DiagramEditor::*f)(const std::vector<IDiagramNode*>&)) {
        return DiagramNodeRangeEventHandler([this, f](DiagramNodeRangeEventArgs& e) { (this->*f)(e.Nodes()); });
    };
    auto each = [this](void (DiagramEditor::*f)(IDiagramNode&)) {
        return DiagramNodeRangeEventHandler([this, f](DiagramNodeRangeEventArgs& e) {
            for (IDiagramNode* n : e.Nodes()) (this->*f)(*n);
        });
    };
    handlers_[0] = on(&DiagramEditor::Added);
    handlers_[1] = on(&DiagramEditor::Removed);
    handlers_[2] = handlers_[0];
    handlers_[3] = handlers_[1];
    handlers_[4] = each(&DiagramEditor::ShowSelection);
    handlers_[5] = each(&DiagramEditor::HideSelection);
    Controls::Diagram& d = *diagram;
    d.NodeRangeAdded() += handlers_[0];
    d.NodeRangeRemoved() += handlers_[1];
    d.PrototypeRangeAdded() += handlers_[2];
    d.PrototypeRangeRemoved() += handlers_[3];
    d.SelectedNodeRangeAdded() += handlers_[4];
    d.SelectedNodeRangeRemoved() += handlers_[5];
}

DiagramEditor::~DiagramEditor() {
    behaviours_.clear();
    pagedBoundsChanged_.Reset();
    Controls::Diagram& d = Diagram();
    d.NodeRangeAdded() -= handlers_[0];
    d.NodeRangeRemoved() -= handlers_[1];
    d.PrototypeRangeAdded() -= handlers_[2];
    d.PrototypeRangeRemoved() -= handlers_[3];
    d.SelectedNodeRangeAdded() -= handlers_[4];
    d.SelectedNodeRangeRemoved() -= handlers_[5];
    // The graph may outlive the editor: its nodes keep nothing of it.
    for (IDiagramNode* n : d.SelectedNodes().Elements().ToVector())
        if (TagsOf(*n).contains(&selectionKey_)) HideSelection(*n);
    Removed(d.Nodes().Elements().ToVector());
    Removed(d.Prototypes().Elements().ToVector());
    commander_.reset();
}

void DiagramEditor::Attach(ScrollTickerFactory ticker) {
    behaviours_.push_back(DiagramExpanding::start(*this, std::move(ticker)));
    behaviours_.push_back(DiagramPaging::start(*this, *paged_));
    behaviours_.push_back(DiagramManager::makeClickable(*this));
    behaviours_.push_back(DiagramManager::makeUnclickable(*this));
    behaviours_.push_back(DiagramManager::makeSelectable(*this));
    behaviours_.push_back(DiagramManager::makeMovable(*this));
}

void DiagramEditor::Added(const std::vector<IDiagramNode*>& nodes) {
    std::vector<Components::GeometricComponent*> geometry;
    geometry.reserve(nodes.size());
    for (IDiagramNode* n : nodes) {
        Show(*n);
        geometry.push_back(&n->GeometricComponent());
    }
    connectors_.AddRange(geometry);
    for (IDiagramNode* n : nodes) {
        NodeHandlers h{Events::Handler<Events::EventArgs>([this, n](Events::EventArgs&) { Invalidated(*n); }),
                       Events::Handler<Components::AllocateEventArgs>(
                           [n](Components::AllocateEventArgs&) { n->DiagramComponent().Invalidate(); })};
        n->DiagramComponent().Invalidated() += h.invalidated;
        n->GeometricComponent().Reallocated() += h.reallocated;
        StoreTag(*n, &handlersKey_, std::move(h));
    }
}

void DiagramEditor::Removed(const std::vector<IDiagramNode*>& nodes) {
    std::vector<Components::GeometricComponent*> geometry;
    geometry.reserve(nodes.size());
    for (IDiagramNode* n : nodes) {
        Geometric::TagDictionary& tags = TagsOf(*n);
        auto it = tags.find(&handlersKey_);
        if (it == tags.end()) throw std::logic_error("Missing tag");
        const auto& h = std::any_cast<const NodeHandlers&>(it->second);
        n->DiagramComponent().Invalidated() -= h.invalidated;
        n->GeometricComponent().Reallocated() -= h.reallocated;
        tags.erase(it);
        geometry.push_back(&n->GeometricComponent());
    }
    connectors_.RemoveRange(geometry);
    for (IDiagramNode* n : nodes) Hide(*n);
}

void DiagramEditor::Show(IDiagramNode& node) {
    StoreTag(node, &drawingKey_, node.DiagramComponent().Render().Show(DiagramContent().BasicContent()));
}

void DiagramEditor::Hide(IDiagramNode& node) { DisposeTag(node, &drawingKey_); }

void DiagramEditor::ShowSelection(IDiagramNode& node) {
    StoreTag(node, &selectionKey_, node.DiagramComponent().RenderSelection().Show(DiagramContent().BasicContent()));
}

void DiagramEditor::HideSelection(IDiagramNode& node) { DisposeTag(node, &selectionKey_); }

// The drawing is rebuilt from scratch, the selection marks after it.
void DiagramEditor::Invalidated(IDiagramNode& node) {
    Hide(node);
    Show(node);
    if (node.DiagramComponent().Node().IsSelected() && TagsOf(node).contains(&selectionKey_)) {
        HideSelection(node);
        ShowSelection(node);
    }
}

}  // namespace Tarnwell::Diagrams::Controls
