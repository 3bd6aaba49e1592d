/*
 * Ties pictures to their companion labels through relations. Creating a companion adds the node
 * and a relation; the relation handlers, not the creating code, then set the pointer to the label
 * and raise the change events. A reflection also watches the name reference of its label and keeps
 * a resolved flag, which Reevaluate refreshes whenever the label, the attachment or the
 * reference's target changes. The creator at the end builds a reflection and its label detached,
 * arranges them, and adds both in one action.
 */
#include "diagram-nodes/nodes/BindingNode.h"

#include <typeinfo>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "platform/InvalidOperationException.h"
#include "platform/PerClass.h"

namespace Tarnwell::Diagrams::Nodes {

namespace {

// Makes a companion node of the factory's kind; an invalid-operation error when the kind is
// not a rectangle node of type T.
template <class T>
std::shared_ptr<T> MakeCompanion(Graphs::NodeFactory& factory) {
    auto node = std::dynamic_pointer_cast<T>(factory.Create(Ids::Id::Gen()));
    if (!node) throw InvalidOperationException("The companion node is of the wrong kind.");
    return node;
}

// Puts a new node into the collection of its owner (prototypes or nodes) and relates them.
void AddCompanion(Graphs::Node& owner, const Graphs::NodePtr& node, const Graphs::RelationDescriptor& descriptor) {
    // The node joins the graph before the relation is made. An owner without a graph gets the
    // relation alone.
    if (Graphs::Graph* g = owner.GetGraph()) {
        if (owner.IsPrototype()) g->Prototypes().Add(node);
        else g->Nodes().Add(node);
    }
    owner.AddTarget(descriptor, *node);
}

// The look of one node given to another of a different kind: the layers that pair up by
// position and class, and the rectangle.
void CopyLook(RectangleNode& to, const RectangleNode& from) {
    const auto a = to.Layers();
    const auto b = from.Layers();
    // Stops at the shorter list: with three layers against two, indexes 0 and 1 are compared. The
    // classes must match exactly, so a layer of a derived class is passed over.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (typeid(*a[i]) == typeid(*b[i])) a[i]->UnsafeCopyContents(*b[i]);
    to.SetRectangle(from.GetRectangle());
}

}  // namespace

// Binding

void BindingNode::SetNamedNode(NamedNode* node) {
    // Binding the same label again raises no events. Otherwise the changing event still sees the
    // old label, whose back pointer is cleared before the new one is set, and the changed event
    // sees the new one.
    if (node == named_) return;
    Events::EventArgs changing;
    OnNamedNodeChanging(changing);
    if (named_) {
        named_->SetBindingNode(nullptr);
        named_ = nullptr;
    }
    if (node) {
        named_ = node;
        node->SetBindingNode(this);
    }
    Events::EventArgs changed;
    OnNamedNodeChanged(changed);
}

void BindingNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    ImageNode::OnRelationAdded(args);
    const Graphs::Relation& r = args.Relation;
    if (&r.Source() == this && r.Descriptor() == BindingWithName()) SetNamedNode(PerClass::CrossCast<NamedNode>(&r.Target()));
}

void BindingNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    ImageNode::OnRelationRemoved(args);
    const Graphs::Relation& r = args.Relation;
    // The target is compared too, so removing a relation to some other label leaves the current
    // binding alone.
    if (&r.Source() == this && r.Descriptor() == BindingWithName() && &r.Target() == named_) SetNamedNode(nullptr);
}

void BindingNode::CreateNamedNode() {
    if (named_) return;
    auto node = MakeCompanion<NamedNode>(NamedNodeFactory());
    node->SetLocation(GetCenter());
    AddCompanion(*this, node, BindingWithName());
    // Placed again because centring needs the label's own size, read here after it was added. A
    // picture at left 100, top 50, 40 wide and 40 high puts a label 60 wide at 100 + (40 - 60) / 2
    // = 90 and 50 + 40 + 6 = 96.
    node->SetLocation({Left() + (Width() - node->Width()) / 2, Top() + Height() + 6});
    node->CreateLabelBox();
}

void BindingNode::OnNormalizing(Events::EventArgs& args) {
    // Limited to prototypes, so an ordinary node without a label does not gain one here.
    // Normalizing twice adds no second label, since CreateNamedNode returns when one is bound.
    if (IsAttached() && IsPrototype()) CreateNamedNode();
    ImageNode::OnNormalizing(args);
}

void BindingNode::OnSelectedChanged(Graphs::NodeRangeEventArgs& args) {
    ImageNode::OnSelectedChanged(args);
    // Selection is passed on one way: deselecting the picture leaves the label as it is.
    if (IsSelected() && named_ && named_->GetGraph()) named_->SetSelected(true);
}

// Reflection

const Graphs::RelationDescriptor& ReflectionNode::ReflectionWithReference() {
    static const Graphs::RelationDescriptor d = Graphs::RelationDescriptor::OneToOne(
        Graphs::RelationType::Composition, "Tarnwell.Bases.ReflectionWithReference");
    return d;
}

ReflectionNode::~ReflectionNode() = default;

void ReflectionNode::OnAttachedChanging(Graphs::NodeRangeEventArgs& args) {
    ImageNode::OnAttachedChanging(args);
    // Not yet attached at this point means the node is about to be, so tracking starts and the
    // relations it already has are registered.
    if (IsAttached()) return;
    tracking_ = true;
    for (const Graphs::Relation& r : Relations()) Register(r);
}

void ReflectionNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    ImageNode::OnAttachedChanged(args);
    // Register may have run before there was a modeling graph, and Reevaluate leaves the flag
    // alone then, so it is evaluated again here.
    if (IsAttached()) return Reevaluate();
    tracking_ = false;
    // Unregister raises events whose handlers may change the relations, so the loop runs over a
    // copy.
    const std::vector<Graphs::Relation> relations(Relations().begin(), Relations().end());
    for (const Graphs::Relation& r : relations) Unregister(r);
}

void ReflectionNode::OnRelationAdded(Graphs::RelationEventArgs& args) {
    ImageNode::OnRelationAdded(args);
    if (tracking_) Register(args.Relation);
}

void ReflectionNode::OnRelationRemoved(Graphs::RelationEventArgs& args) {
    ImageNode::OnRelationRemoved(args);
    if (tracking_) Unregister(args.Relation);
}

void ReflectionNode::Register(const Graphs::Relation& r) {
    // The first reference label wins: while reference_ is set, further relations are ignored.
    if (&r.Source() != this || !(r.Descriptor() == ReflectionWithReference()) || reference_) return;
    auto* reference = dynamic_cast<ReferenceNode*>(&r.Target());
    if (!reference) return;
    Events::EventArgs changing;
    OnReferenceNodeChanging(changing);
    // Set before Reevaluate, because Watch takes the name reference from it.
    reference_ = reference;
    Reevaluate();
    Events::EventArgs changed;
    OnReferenceNodeChanged(changed);
}

void ReflectionNode::Unregister(const Graphs::Relation& r) {
    if (&r.Source() != this || !(r.Descriptor() == ReflectionWithReference()) || &r.Target() != reference_) return;
    Events::EventArgs changing;
    OnReferenceNodeChanging(changing);
    // The watch is dropped while the label is still known. With watched_ and reference_ both null,
    // Reevaluate then finds nothing to watch and counts the reflection as unresolved.
    watching_ = Events::Subscription();
    watched_ = nullptr;
    reference_ = nullptr;
    Reevaluate();
    Events::EventArgs changed;
    OnReferenceNodeChanged(changed);
}

// The label's name reference is made when the label is activated, which may come after the
// relation: the watch starts as soon as it exists.
void ReflectionNode::Watch() {
    Names::NameReference* reference = reference_ ? reference_->GetNameReference() : nullptr;
    // Makes repeated calls harmless: the handler is not added twice to the same reference.
    if (reference == watched_) return;
    watching_ = Events::Subscription();
    watched_ = reference;
    if (!reference) return;
    targetChanged_ = Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { Reevaluate(); });
    reference->AddTargetChanged(targetChanged_);
    // The remover holds its own copy of the handler, so it does not depend on what targetChanged_
    // holds later.
    auto h = targetChanged_;
    watching_ = Events::Subscription(reference->Lifetime().Watch(), [reference, h] { reference->RemoveTargetChanged(h); });
}

void ReflectionNode::Reevaluate() {
    Watch();
    Graphs::Graph* g = GetGraph();
    // Outside a modeling graph the last known flag is kept.
    if (!g || !g->IsModeling()) return;
    const bool resolved = watched_ && watched_->Target();
    // Only a switch between resolved and unresolved is announced. A target replaced by another
    // target keeps the flag true, so there is no event and no redraw.
    if (resolved == resolved_) return;
    resolved_ = resolved;
    Events::EventArgs e;
    OnReferenceResolvedChanged(e);
    if (IsAttached()) DiagramComponent().Invalidate();
}

void ReflectionNode::CreateReferenceNode() {
    auto node = MakeCompanion<ReferenceNode>(ReferenceNodeFactory());
    node->SetLocation(GetCenter());
    AddCompanion(*this, node, ReflectionWithReference());
    // With the picture's top at 100 and a label 14 high, the label's top becomes 100 - 14 - 6 =
    // 80.
    node->SetLocation({Left() + (Width() - node->Width()) / 2, Top() - node->Height() - 6});
}

void ReflectionNode::OnNormalizing(Events::EventArgs& args) {
    if (IsAttached() && IsPrototype() && !reference_) CreateReferenceNode();
    ImageNode::OnNormalizing(args);
}

void ReflectionNode::OnSelectedChanged(Graphs::NodeRangeEventArgs& args) {
    ImageNode::OnSelectedChanged(args);
    if (IsSelected() && reference_ && reference_->GetGraph()) reference_->SetSelected(true);
}

void ReflectionNode::UnsafeCopyContents(const Graphs::Node& source) {
    ImageNode::UnsafeCopyContents(source);
    // Copies the flag without raising the resolved event.
    if (const auto* s = dynamic_cast<const ReflectionNode*>(&source)) resolved_ = s->resolved_;
}

// Creator

std::shared_ptr<ReflectionNode> ReferenceNodeCreator::Create(Graphs::Graph& graph, const Names::NameReference& reference,
                                                             Graphs::NodeFactory& referenceFactory,
                                                             Graphs::NodeFactory& reflectionFactory, double x,
                                                             double y) {
    auto reflection = MakeCompanion<ReflectionNode>(reflectionFactory);
    auto label = MakeCompanion<ReferenceNode>(referenceFactory);
    auto* named = dynamic_cast<NamedNode*>(reference.Target());
    auto* picture = named ? dynamic_cast<RectangleNode*>(named->BindingNode()) : nullptr;
    if (named && picture) {
        CopyLook(*label, *named);
        CopyLook(*reflection, *picture);
    } else {
        label->SetLocation({reflection->Left() + reflection->Width() / 2, reflection->Top() + reflection->Height() + 6});
    }
    // Set after the looks are copied, so the dotted border replaces a copied one.
    reflection->GetShapeLayer().SetBorderStyle(Layers::Shared(Primitives::DashStyleModule::Dot()));
    const Point center = reflection->GetCenter();
    // Both nodes move by the same offset, which keeps their arrangement while the picture's centre
    // lands on (x, y). From centre (120, 80) to (200, 100) each moves by (80, 20).
    const double dx = x - center.X, dy = y - center.Y;
    reflection->SetLocation({reflection->Left() + dx, reflection->Top() + dy});
    label->SetLocation({label->Left() + dx, label->Top() + dy});
    label->GetLabelLayer().SetText("");
    Graphs::OperationScope action(&graph, "Creating a reference...");
    graph.Nodes().AddGraph({reflection, label},
                           {Graphs::Relation(ReflectionNode::ReflectionWithReference(), *reflection, *label)});
    // Done after the pair is added, since the label has no name reference until it is activated.
    // If there is still none, the path is not set.
    if (Names::NameReference* own = label->GetNameReference()) own->SetPath(reference.Path());
    action.Complete();
    return reflection;
}

}  // namespace Tarnwell::Diagrams::Nodes
