/*
 * Checks how pictures, their name labels and references to them are created, linked, renamed,
 * stored and deleted together. Stock and Mirror are small concrete nodes that supply the factories
 * for their labels; placing one in a Model's graph makes the label as well. Referenced builds on
 * Model with a named stock and a reference that is brought to life by setting a solution and
 * triggering the enter event. From there a test sets a path on the reference, which resolves to
 * the name label and binds to it by a relation, and follows that link through undo, renaming and
 * removal.
 */
#include <gtest/gtest.h>

#include "diagram-nodes/nodes/BindingNode.h"
#include "support/LabelKinds.h"

namespace Tarnwell::Testing {
namespace {

using Diagrams::Geometric::Rect;
using Names::Name;
using Names::NamePath;
using Nodes::ReferenceNode;
using Nodes::ReflectionNode;
namespace Graphs = Diagrams::Graphs;

using RefBox = Concrete<Nodes::ReferenceNode>;
// The function-local static gives one kind object, built at the first call and shared by later
// callers, so nodes can keep referring to it.
Kind<RefBox>& RefKind() {
    static Kind<RefBox> kind("Tests.RefBox", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}

// Adds to an abstract node the one thing Stock and Mirror share: remembering the kind that made
// them. Only a reference is kept, so the kind must outlive its nodes, as the static kinds below
// do.
template <class Base>
class Pictured : public Base {
public:
    Pictured(std::string id, const Graphs::NodeFactory& factory) : Base(std::move(id), factory), kind_(factory) {}
    // The constructor receives the factory as const while the overridden method returns it as
    // non-const, so the const has to be cast away.
    Graphs::NodeFactory& Factory() const override { return const_cast<Graphs::NodeFactory&>(kind_); }

private:
    const Graphs::NodeFactory& kind_;
};

class Stock final : public Pictured<Nodes::BindingNode> {
public:
    using Pictured::Pictured;
    // Names the relation between picture and label. It is one-to-one, and the same descriptor is
    // used to unbind the label again.
    Graphs::RelationDescriptor BindingWithName() const override {
        return Graphs::RelationDescriptor::OneToOne(Graphs::RelationType::Association, "Tests.StockWithName");
    }
    Graphs::NodeFactory& NamedNodeFactory() const override { return NameKind(); }
};
class Mirror final : public Pictured<Nodes::ReflectionNode> {
public:
    using Pictured::Pictured;
    Graphs::NodeFactory& ReferenceNodeFactory() const override { return RefKind(); }
};

Kind<Stock>& StockKind() {
    static Kind<Stock> kind("Tests.Stock", {&ShapeBuilder(), &ImageBuilder()});
    return kind;
}
Kind<Mirror>& MirrorKind() {
    static Kind<Mirror> kind("Tests.Mirror", {&ShapeBuilder(), &ImageBuilder()});
    return kind;
}

Names::NamePathPtr PathOf(std::initializer_list<const char*> names) {
    std::vector<Name> v;
    for (const char* n : names) v.push_back(Name::FromText(n));
    return std::make_shared<const NamePath>(std::move(v));
}

// A graph shown in a panel, with a named stock "Stock" and its picture.
struct Model {
    // The order of the members matters: the graph is made from the chain and the panel from the
    // diagram, so each must be declared after what it uses.
    LogChain chain;
    std::shared_ptr<Graphs::LoggingGraph> g = chain.Graph();
    std::shared_ptr<Diagrams::Controls::Diagram> diagram = std::make_shared<Diagrams::Controls::Diagram>();
    BoxPanel panel{*diagram};
    Model() { diagram->SetGraph(g); }

    // Places a new node as the toolbox would.
    template <class T>
    void Place(const std::shared_ptr<T>& node) {
        // The node is registered as a prototype first and then handed to the node collection as
        // one.
        g->Prototypes().Add(node);
        g->Nodes().AddPrototypeRange({node});
    }
};

TEST(BindingNodeTest, PlacingAPictureMakesOneNameLabelBelowItWithItsBoxOpen) {
    Model m;
    auto stock = StockKind().Make("stock");
    // The rectangle must be set before placing, because the label's position is worked out from
    // it.
    stock->SetRectangle({100, 100, 40, 30});
    m.Place(stock);
    Nodes::NamedNode* label = stock->GetNamedNode();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->IsPrototype());
    EXPECT_EQ(label->BindingNode(), stock.get());
    // The picture ends at 100 + 30 = 130 and the label starts 6 below it, centred on 100 + 20 =
    // 120.
    EXPECT_EQ(label->Top(), 136);
    EXPECT_EQ(label->Left() + label->Width() / 2, 120);
    EXPECT_TRUE(label->LabelEditing());
    EXPECT_EQ(m.g->InternalNodes().ToVector().size(), 2u);
    label->RemoveLabelBox();
    stock->SetSelected(true);
    EXPECT_TRUE(label->IsSelected());

    // Unbinding keeps the label.
    stock->RemoveTarget(stock->BindingWithName(), *label);
    EXPECT_EQ(stock->GetNamedNode(), nullptr);
    EXPECT_EQ(label->BindingNode(), nullptr);
    EXPECT_EQ(label->GetGraph(), m.g.get());
}

TEST(BindingNodeTest, UndoingThePlacementRemovesPictureAndLabel) {
    Model m;
    auto stock = StockKind().Make("stock");
    // The enclosing operation joins the picture and its label into one step, so a single undo
    // removes both.
    m.g->BeginOperation("Prototyping");
    m.Place(stock);
    m.g->EndOperation();
    stock->GetNamedNode()->RemoveLabelBox();
    ASSERT_EQ(m.g->InternalNodes().ToVector().size(), 2u);
    m.chain.log.Undo();
    EXPECT_EQ(m.g->InternalNodes().ToVector().size(), 0u);
}

TEST(ReflectionNodeTest, APlacedReflectionHasItsReferenceAboveAndTakesItAlongWhenDeleted) {
    Model m;
    auto mirror = MirrorKind().Make("mirror");
    mirror->SetRectangle({100, 100, 40, 30});
    m.Place(mirror);
    ReferenceNode* label = mirror->GetReferenceNode();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(mirror->IsMimic());
    // The same gap of 6 as for a name label, but measured from the label's lower edge up to the
    // picture's top at 100.
    EXPECT_EQ(label->Top() + label->Height() + 6, 100);
    EXPECT_EQ(label->Left() + label->Width() / 2, 120);
    // The new reference has been given no path yet, so there is nothing it could resolve to.
    EXPECT_FALSE(mirror->IsReferenceResolved());
    m.g->Nodes().Remove(*mirror);
    EXPECT_TRUE(m.g->InternalNodes().ToVector().empty());
}

// A model with a named stock and a live reference to it.
struct Referenced : Model {
    std::shared_ptr<Stock> stock = StockKind().Make("stock");
    std::shared_ptr<RefBox> ref = RefKind().Make("ref");
    Nodes::NamedNode* name = nullptr;

    // The name label exists only after the stock is placed, so its pointer is fetched then. The
    // solution must be set before the enter event is triggered, which leaves the reference live.
    Referenced() {
        stock->SetRectangle({100, 100, 40, 30});
        Place(stock);
        name = stock->GetNamedNode();
        name->RemoveLabelBox();
        name->GetLabelLayer().SetText("Stock");
        Place(ref);
        g->SetSolutionCSharp(FakeSolution());
        Events::EventArgs enter;
        ref->TriggerSolutionEnter(enter);
    }
    // A destructor's body runs before the members and the base are destroyed, so the graph no
    // longer holds the pointer when it is torn down.
    ~Referenced() { g->SetSolutionCSharp(nullptr); }
    // The result is the address of a static char, not of a Solution object. It is non-null and the
    // same at each call, but must not be dereferenced.
    static Tarnwell::Solutions::Solution* FakeSolution() {
        static char token;
        return reinterpret_cast<Tarnwell::Solutions::Solution*>(&token);
    }
    // Looks for a relation of the origin kind whose target is this very name node, compared by
    // address; a relation to another node of the same name would not count.
    bool Bound() const {
        for (const auto& r : ref->Relations())
            if (r.Descriptor() == ReferenceNode::ReferenceToOrigin() && &r.Target() == name) return true;
        return false;
    }
};

TEST(ReferenceNodeTest, AReferenceInTheSameDiagramIsBoundToItsOriginAndFollowsRenames) {
    Referenced r;
    ASSERT_TRUE(r.ref->IsLive());
    const int before = r.chain.log.Count();
    r.ref->GetNameReference()->SetPath(PathOf({"Stock"}));
    EXPECT_EQ(r.ref->GetNameReference()->Target(), r.name);
    EXPECT_TRUE(r.Bound());
    EXPECT_GT(r.chain.log.Count(), before);
    EXPECT_EQ(r.ref->GetLabelLayer().GetText(), "\"Stock\"");
    // One undo takes the path back and unbinds; redo binds again.
    r.chain.log.Undo();
    EXPECT_EQ(r.ref->GetNameReference()->Path(), nullptr);
    EXPECT_FALSE(r.Bound());
    r.chain.log.Redo();
    EXPECT_TRUE(NamePath::Equals(r.ref->GetNameReference()->Path(), PathOf({"Stock"})));
    EXPECT_TRUE(r.Bound());
    r.name->SetName(Name::FromText("Water"));
    EXPECT_EQ(r.ref->GetLabelLayer().GetText(), "\"Water\"");
    // A nickname that holds the name follows later renames.
    r.ref->GetLabelLayer().SetText("the \"Water\" tank");
    // Only the quoted name inside the text is exchanged; the words around it stay as typed.
    r.name->SetName(Name::FromText("Oil"));
    EXPECT_EQ(r.ref->GetLabelLayer().GetText(), "the \"Oil\" tank");
}

TEST(ReferenceNodeTest, DeletingTheReferencedNodeDeletesTheReference) {
    Referenced r;
    r.ref->GetNameReference()->SetPath(PathOf({"Stock"}));
    ASSERT_TRUE(r.Bound());
    r.g->Nodes().Remove(*r.name);
    // The test's own shared pointer keeps the reference node alive after its removal, so it can
    // still be asked for its graph.
    EXPECT_EQ(r.ref->GetGraph(), nullptr);
    for (const auto& n : r.g->InternalNodes().ToVector()) EXPECT_NE(n.get(), r.ref.get());
}

TEST(ReferenceNodeTest, ThePathIsWrittenAsOneTextPerName) {
    auto ref = RefKind().Make("r");
    ::Tarnwell::Xml::XmlWriter empty;
    empty.WriteStartElement("node");
    // Without a path the element is left out altogether instead of being written empty.
    ref->WriteContents(empty);
    empty.WriteEndElement();
    EXPECT_EQ(empty.ToString().find("ref-node"), std::string::npos);
    ::Tarnwell::Xml::XmlReader reader("<ref-node><text>Model 1</text><other/><text>Stock</text></ref-node>");
    reader.MoveToContent();
    ASSERT_TRUE(ref->ReadInnerContents(reader));
    ASSERT_NE(ref->StoredPath(), nullptr);
    // The unknown element between the two texts is skipped and does not split or end the path.
    EXPECT_TRUE(NamePath::Equals(ref->StoredPath(), PathOf({"Model 1", "Stock"})));
    ::Tarnwell::Xml::XmlWriter writer;
    writer.WriteStartElement("node");
    ref->WriteContents(writer);
    writer.WriteEndElement();
    EXPECT_NE(writer.ToString().find("<ref-node>\n\t\t<text>Model 1</text>\n\t\t<text>Stock</text>\n\t</ref-node>"),
              std::string::npos)
        << writer.ToString();
    ::Tarnwell::Xml::XmlReader none("<ref-node/>");
    none.MoveToContent();
    ASSERT_TRUE(ref->ReadInnerContents(none));
    // The same node held two names before, so an empty element clears the path instead of keeping
    // the old one.
    EXPECT_EQ(ref->StoredPath(), nullptr);
}

TEST(ReferenceNodeTest, TheCreatorMakesADottedReflectionWithItsLabelInOneAction) {
    Referenced r;
    Names::NameReference picked(r.g.get());
    picked.SetPath(PathOf({"Stock"}));
    ASSERT_EQ(picked.Target(), r.name);
    r.stock->GetShapeLayer().SetBorderWeight(3);
    const int before = r.chain.log.Count();
    auto mirror = Nodes::ReferenceNodeCreator::Create(*r.g, picked, RefKind(), MirrorKind(), 300, 200);
    // The reflection takes over the stock's size of 40 by 30, whose halves are whole numbers, so
    // the centre comes out exactly as requested.
    EXPECT_EQ(mirror->GetCenter(), (Nodes::Point{300, 200}));
    EXPECT_EQ(mirror->GetSize(), r.stock->GetSize());
    EXPECT_EQ(mirror->GetShapeLayer().GetBorderWeight(), 3);
    // Compares addresses: the style must be the shared Dot object, not an equal copy.
    EXPECT_EQ(mirror->GetShapeLayer().GetBorderStyle().get(), &Diagrams::Primitives::DashStyleModule::Dot());
    ReferenceNode* label = mirror->GetReferenceNode();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetGraph(), r.g.get());
    EXPECT_TRUE(NamePath::Equals(label->ActivePath(), PathOf({"Stock"})));
    EXPECT_GT(r.chain.log.Count(), before);
    // The count taken before is also the index of the first new record, which opens the creation's
    // operation.
    EXPECT_EQ(r.chain.log.At(before)->ToString(), "Creating a reference...");
}

TEST(ReflectionNodeTest, AReflectionOutsideTheModelNeverResolves) {
    auto g = std::make_shared<Graphs::Graph>("plain");
    auto mirror = MirrorKind().Make("mirror");
    auto label = RefKind().Make("label");
    // A plain graph is used here instead of a logging one, and the relation is supplied by hand.
    // The label is found through it but stays passive, so the reflection cannot resolve.
    g->Nodes().AddGraph({mirror, label}, {Graphs::Relation(ReflectionNode::ReflectionWithReference(), *mirror, *label)});
    EXPECT_EQ(mirror->GetReferenceNode(), label.get());
    EXPECT_TRUE(label->IsPassive());
    EXPECT_FALSE(mirror->IsReferenceResolved());
}

}  // namespace
}  // namespace Tarnwell::Testing
