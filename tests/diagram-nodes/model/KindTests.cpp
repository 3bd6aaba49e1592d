/*
 * Tests the diagram's node kinds: the layers they are built from, the defaults of new nodes, the
 * rules for links and their signs, and what survives a write and a read. The file tests build a
 * small diagram with ModelDiagram, turn it into text, read that text into an empty ModelGraph, in
 * some tests after rearranging or altering it, and compare contents, bounds or a second writing
 * with the first. The tests on inputs change a live diagram and ask the fed auxiliary for its
 * consistency state: here 0 is an equation that fits its inputs, 1 two inputs of one name, and 2 a
 * name applied without an input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ModelTesting.h"
#include "diagram-nodes/support/Drawing.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "diagram-nodes/model/SfmLayers.h"
#include "model/names/NameReference.h"

namespace Tarnwell::Testing {
namespace {

namespace L = Diagrams::SFM::Layers;
using Graphs = Diagrams::Graphs::Graph;

// Makes a path of a single name from plain text, the form in which the reflection test points a
// reference at x or y.
Names::NamePathPtr PathOf(const char* name) { return Names::NamePath::FromName(Names::Name::FromText(name)); }

// Every kind under its file key, with its layers in order.
TEST(KindTest, TheKindsAreRegisteredOnceWithTheirLayers) {
    // Called twice on purpose: ModelDiagram registers the kinds again for each diagram it makes,
    // so a repeated call has to leave every key below with a usable factory.
    Diagrams::Models::RegisterModelKinds();
    Diagrams::Models::RegisterModelKinds();
    struct Row {
        const char* key;
        // The order counts as well as the types: the loop below compares position by position, so
        // a kind with the right layers in another order fails.
        std::vector<const std::type_info*> layers;
    };
    const Row rows[] = {
        {"Tarnwell.SFM.Boundary", {&typeid(L::BoundaryShapeLayer), &typeid(L::BoundaryImageLayer), &typeid(L::DescriptiveLayer)}},
        {"Tarnwell.SFM.Auxiliary", {&typeid(L::AuxiliaryShapeLayer), &typeid(L::ImageLayer), &typeid(L::DescriptiveLayer)}},
        {"Tarnwell.SFM.Name", {&typeid(L::ShapeLayer), &typeid(L::NameLabelLayer)}},
        {"Tarnwell.SFM.Link", {&typeid(L::LinkCurveLayer), &typeid(L::DescriptiveLayer)}},
        {"Tarnwell.SFM.Polarity", {&typeid(L::ShapeLayer), &typeid(L::PolarityLabelLayer), &typeid(L::DescriptiveLayer)}},
        {"Tarnwell.SFM.Reference", {&typeid(L::ShapeLayer), &typeid(L::ReferenceLabelLayer)}},
        {"Tarnwell.SFM.Reflection", {&typeid(L::ReflectionShapeLayer), &typeid(L::ImageLayer), &typeid(L::DescriptiveLayer)}},
    };
    for (const Row& row : rows) {
        auto factory = Diagrams::Graphs::NodeRegistry::Find(row.key);
        ASSERT_NE(factory, nullptr) << row.key;
        auto node = std::dynamic_pointer_cast<L::LayeredNode>(factory->Create());
        ASSERT_NE(node, nullptr) << row.key;
        // Addresses are compared: a created node must name the very factory object the registry
        // holds, not another one of the same class.
        EXPECT_EQ(&node->Factory(), factory.get());
        // An assertion rather than an expectation, because the loop below indexes the node's
        // layers by the length of the row and would run past the end of a shorter list.
        ASSERT_EQ(node->Layers().size(), row.layers.size()) << row.key;
        for (std::size_t i = 0; i < row.layers.size(); ++i) {
            // Bound to a reference first so that typeid looks at the object: for a reference to a
            // polymorphic class it yields the type of the actual layer, while for a pointer it
            // would yield the declared type.
            auto& layer = *node->Layers()[i];
            EXPECT_EQ(typeid(layer), *row.layers[i]) << row.key << " " << i;
        }
    }
    // Without an id the factory has to give each node one of its own; with an id, as in the line
    // after, that id is kept. Reading a file depends on the second form, since relations name
    // nodes by id.
    auto a = Sfm::AuxiliaryNodeFactory::Instance().Create(), b = Sfm::AuxiliaryNodeFactory::Instance().Create();
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_EQ(Sfm::AuxiliaryNodeFactory::Instance().Create("kept")->Id(), "kept");
}

// Pins the defaults of a new auxiliary together with the file form that relies on them: a shape
// that was never changed leaves no trace in the text, so changing a default here also changes how
// files without a shape element are shown.
TEST(KindTest, ANewAuxiliaryIsABlueCircleThatWritesNoShape) {
    ModelDiagram d;
    auto a = d.Aux("a");
    EXPECT_EQ(a->Width(), 25);
    EXPECT_EQ(a->Height(), 25);
    auto& shape = a->GetShapeLayer();
    EXPECT_EQ(shape.GetShapeType(), L::ShapeType::Circular);
    EXPECT_EQ(shape.GetBorderWeight(), 2);
    EXPECT_EQ(*shape.GetBorderColor(), Diagrams::Primitives::ColorModule::Blue);
    EXPECT_EQ(*shape.GetFillColor(), Diagrams::Primitives::ColorModule::White);
    // The search covers the whole text, the name label's element included, so neither of the two
    // nodes may write one of these elements while its look is untouched.
    const std::string text = WriteGraphText(*d.g);
    for (const char* element : {"<shape", "<border", "<fill", "<font", "<color"})
        EXPECT_EQ(text.find(element), std::string::npos) << element << "\n" << text;
    // The label is a node of its own, tied to its auxiliary by this relation, which is written
    // even when no shape is.
    EXPECT_NE(text.find("Tarnwell.SFM.AuxiliaryWithName"), std::string::npos);
    // The Z values the tests of this file expect are 1 for a boundary, 2 for an auxiliary, 5 for a
    // link, 19 for a sign and 20 for a name label. Keep that order when adding a kind.
    EXPECT_EQ(a->GeometricComponent().Z(), 2);
    EXPECT_EQ(a->GetNamedNode()->GeometricComponent().Z(), 20);
}

// Writes a described, linked pair, reads it into a second graph and writes that again. Equal texts
// at the end show that ids, relations, places and contents all came back, including characters
// that XML has to escape.
TEST(KindTest, ContentsRoundTripThroughTheFile) {
    ModelDiagram d;
    auto b = d.Aux("b", "2");
    auto a = d.Aux("a", "b * 3");
    a->SetDescriptionText("The <answer> & more");
    d.Link(*b, *a);
    const std::string text = WriteGraphText(*d.g);
    // Line breaks and tabs are part of the expected text: the writer's indentation is pinned here,
    // so a change of nesting depth fails this check even if the contents are right.
    EXPECT_NE(text.find("<expression>\n\t\t\t\t<text>b * 3</text>"), std::string::npos) << text;
    EXPECT_NE(text.find("Tarnwell.SFM.LinkToNode"), std::string::npos);
    EXPECT_NE(text.find("Tarnwell.SFM.LinkFromNode"), std::string::npos);
    EXPECT_NE(text.find("Tarnwell.SFM.LinkWithPolarity"), std::string::npos);
    EXPECT_NE(text.find("Tarnwell.Equations.ExpressionToParameter"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 0, true);
    // One description element per node, the node's own.
    auto pos = text.find("<description>");
    // Only a was given a description, so the text must hold exactly one such element: none means
    // it was lost, a second means that another node or layer wrote it too.
    ASSERT_NE(pos, std::string::npos);
    EXPECT_EQ(text.find("<description>", pos + 1), std::string::npos);

    auto copy = std::make_shared<Diagrams::Graphs::ModelGraph>("copy");
    ReadGraphText(*copy, text);
    std::shared_ptr<Sfm::AuxiliaryNodeEntity> read;
    // The auxiliary is found by its equation, which b, with the equation 2, does not share.
    for (const auto& n : copy->InternalNodes().ToVector())
        if (auto aux = std::dynamic_pointer_cast<Sfm::AuxiliaryNodeEntity>(n))
            if (aux->GetExpression() == "b * 3") read = aux;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDescription(), "The <answer> & more");
    // Comparing the whole text catches what the checks above do not name, such as a changed id, a
    // lost relation or another order of the nodes.
    EXPECT_EQ(WriteGraphText(*copy), text);
}

// Links are wired before the read nodes join the diagram and placed as they join: every node
// stands where the drawn diagram has it, whatever the order of the nodes in the file.
TEST(KindTest, ReadLinksAndSignsStandWhereTheDrawnOnesDo) {
    ModelDiagram d;
    auto c = d.Aux("c", "1", 300, 220);
    auto b = d.Aux("b", "c", 100, 60);
    auto a = d.Aux("a", "b + c", 220, 120);
    d.Link(*c, *b);
    d.Link(*b, *a);
    d.Link(*c, *a);
    // Maps the id of each basic node to its bounds. Being keyed by id, the result does not depend
    // on the order of the nodes in the graph, which differs between the two copies read below.
    auto boundsOf = [](Diagrams::Graphs::Graph& g) {
        std::map<std::string, Diagrams::Geometric::Rect> out;
        for (const auto& n : g.InternalNodes().ToVector())
            if (auto* basic = dynamic_cast<Diagrams::Nodes::BasicNode*>(n.get()))
                out[n->Id()] = basic->GeometricComponent().Bounds();
        return out;
    };
    const auto drawn = boundsOf(*d.g);
    // Three auxiliaries with a name label each make 6 nodes, three links with a sign each make
    // another 6. If one of them were no BasicNode it would drop out of the map and be noticed
    // here.
    ASSERT_EQ(drawn.size(), 12u);
    const std::string text = WriteGraphText(*d.g);
    // The same file with its node elements in the opposite order: links and signs before their ends.
    const std::size_t open = text.find("<node ");
    // The last end tag is included whole, so that open and close enclose the node elements and
    // nothing of what stands before or after them.
    const std::size_t close = text.rfind("</node>") + std::string("</node>").size();
    std::vector<std::string> elements;
    // Cuts one element per turn, from its start tag through its end tag. This needs node elements
    // that are not nested, since the first end tag found is taken as the element's own. The loop
    // ends when no further start tag is found before close.
    for (std::size_t at = open; at < close;) {
        const std::size_t end = text.find("</node>", at) + std::string("</node>").size();
        elements.push_back(text.substr(at, end - at));
        at = text.find("<node ", end);
        if (at == std::string::npos || at > close) break;
    }
    ASSERT_EQ(elements.size(), 12u);
    std::string reversed;
    // Only the order changes: the elements are joined with the line break and two tabs, and the
    // text around them, relations included, is put back as it was.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) reversed += *it + "\n\t\t";
    reversed = text.substr(0, open) + reversed + text.substr(close);
    // Coordinates are compared exactly, without a tolerance: a read node has to get the same
    // numbers as the drawn one, not nearly the same. An ASSERT in here leaves only the lambda, so
    // the test itself goes on with the next copy.
    auto expectSame = [](const auto& read, const auto& drawnBounds) {
        ASSERT_EQ(read.size(), drawnBounds.size());
        for (const auto& [id, r] : drawnBounds) {
            ASSERT_EQ(read.count(id), 1u) << id;
            const Diagrams::Geometric::Rect& q = read.at(id);
            EXPECT_TRUE(q.X == r.X && q.Y == r.Y && q.Width == r.Width && q.Height == r.Height)
                << id << ": " << q.X << " " << q.Y << " " << q.Width << " " << q.Height << " against " << r.X << " "
                << r.Y << " " << r.Width << " " << r.Height;
        }
    };
    std::vector<std::shared_ptr<Diagrams::Graphs::ModelGraph>> copies;
    // The cast gives both entries the type pointer to const string. The list's element type is
    // deduced from them and cannot be if one is const and the other is not.
    for (const std::string* file : {&text, static_cast<const std::string*>(&reversed)}) {
        copies.push_back(std::make_shared<Diagrams::Graphs::ModelGraph>("copy"));
        ReadGraphText(*copies.back(), *file);
        expectSame(boundsOf(*copies.back()), drawn);
    }
    // The signs keep their places along the links as an end moves: they were measured against
    // the links as read.
    auto moveC = [&c](Diagrams::Graphs::Graph& g) {
        for (const auto& n : g.InternalNodes().ToVector())
            if (n->Id() == c->Id()) std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(n)->SetLocation({340, 160});
    };
    moveC(*d.g);
    const auto moved = boundsOf(*d.g);
    // Guards the comparison that follows: if the move changed nothing, the copies would match
    // without having followed it.
    ASSERT_FALSE(moved == drawn);
    for (const auto& copy : copies) {
        moveC(*copy);
        expectSame(boundsOf(*copy), moved);
    }
}

// A node element may end right where the next begins, white space before its end tag and none
// after it: each is read, none taken for the one before.
TEST(KindTest, NodeElementsWrittenEndToEndAreEachRead) {
    // Two auxiliaries with their labels, one link and its sign: the 6 nodes counted at the end.
    ModelDiagram d;
    auto b = d.Aux("b", "1", 100, 60);
    auto a = d.Aux("a", "b", 220, 120);
    d.Link(*b, *a);
    const std::string text = WriteGraphText(*d.g);
    std::string tight = text;
    for (std::size_t at = tight.find("</node>"); at != std::string::npos; at = tight.find("</node>", at + 1)) {
        // The end tag is 7 characters long, so at + 7 is the first character behind it. Line
        // breaks and tabs are removed only where another node element follows; after the last node
        // the text stays as it is.
        const std::size_t next = tight.find_first_not_of("\n\t", at + 7);
        if (tight.compare(next, 6, "<node ") == 0) tight.erase(at + 7, next - at - 7);
    }
    // Makes sure that the text really has two elements touching, as otherwise the read below would
    // prove nothing.
    ASSERT_NE(tight.find("</node><node "), std::string::npos);
    auto copy = std::make_shared<Diagrams::Graphs::ModelGraph>("copy");
    ReadGraphText(*copy, tight);
    EXPECT_EQ(copy->InternalNodes().ToVector().size(), 6u);
    // The comparison is with the text before tightening: the white space between elements carries
    // no meaning and is written anew.
    EXPECT_EQ(WriteGraphText(*copy), text);
}

// A file whose connector ends on a connector, itself or another aimed back at it, is refused: a
// connector follows its ends, and such a ring would never stop.
TEST(KindTest, AConnectorEndingOnAConnectorIsRefused) {
    ModelDiagram d;
    auto a = d.Aux("a", "b + 1");
    auto b = d.Aux("b", "2");
    auto ab = d.Link(*b, *a);
    auto ba = d.Link(*a, *b);
    const std::string text = WriteGraphText(*d.g);
    // Changes one end of a link in the file text: the relation that runs from the link to the node
    // called from is made to run to the node called to. The pair of ids is searched as one string,
    // so other relations of the same link stay untouched.
    auto retarget = [](std::string t, const Diagrams::Graphs::Node& link, const Diagrams::Graphs::Node& from,
                       const Diagrams::Graphs::Node& to) {
        const std::string old = "source-guid=\"" + link.Id() + "\" target-guid=\"" + from.Id() + "\"";
        const std::size_t at = t.find(old);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) t.replace(at, old.size(), "source-guid=\"" + link.Id() + "\" target-guid=\"" + to.Id() + "\"");
        return t;
    };
    // The first text makes ab end on itself. The second makes ab end on ba and ba end on ab, a
    // ring of two in which no link names itself, so a check for self-reference alone would miss
    // it.
    const std::string rings[] = {retarget(text, *ab, *a, *ab), retarget(retarget(text, *ab, *a, *ba), *ba, *b, *ab)};
    for (const std::string& ring : rings) {
        // Each ring is read into a new graph, so that whatever the refused read left behind cannot
        // affect the next case.
        auto copy = std::make_shared<Diagrams::Graphs::ModelGraph>("copy");
        try {
            ReadGraphText(*copy, ring);
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            // Searching backwards from position 0 can only match at the very start, so this asks
            // whether the message begins with these words and leaves the rest of it open.
            EXPECT_EQ(std::string(e.what()).rfind("Illegal relation Tarnwell.SFM.LinkToNode", 0), 0u) << e.what();
        }
    }
}

// Feeds child elements to a lone node, with no graph around it. An unknown element beside the text
// is passed over, init-text is not taken for the equation, an empty element gives an empty
// equation, and of two descriptions the later one wins.
TEST(KindTest, ExpressionElementsAreReadWithJudgement) {
    struct Row {
        const char* xml;
        const char* expression;
        const char* description;
    };
    const Row rows[] = {
        {"<expression><other>x</other><text>a + 1</text></expression>", "a + 1", ""},
        {"<expression><init-text>x</init-text></expression>", "", ""},
        {"<expression/>", "", ""},
        {"<description>one</description><description>two</description>", "", "two"},
    };
    for (const Row& row : rows) {
        // A new node for each row, so that no equation or description is carried over from the row
        // before.
        auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create("n"));
        ::Tarnwell::Xml::XmlReader reader(std::string("<node>") + row.xml + "</node>");
        // Moves to the node element first; its children are then handed one by one to
        // ReadInnerContents, which is given elements only.
        reader.MoveToContent();
        ::Tarnwell::Xml::VisitChildren(reader, [&](::Tarnwell::Xml::XmlReader& r) {
            if (r.NodeType() == ::Tarnwell::Xml::XmlNodeType::Element) node->ReadInnerContents(r);
        });
        EXPECT_EQ(node->GetExpression(), row.expression) << row.xml;
        EXPECT_EQ(node->GetDescription(), row.description) << row.xml;
        ::Tarnwell::Xml::XmlWriter w;
        w.WriteStartElement("node");
        node->WriteContents(w);
        w.WriteEndElement();
        // A row with an empty equation expects npos, which means that no expression element is
        // written at all, not even an empty one.
        EXPECT_EQ(w.ToString().find("<expression"), row.expression[0] ? w.ToString().find("<expression") : std::string::npos);
    }
}

// Follows one link through its life: placed, it has a sign and makes b an input of a; removed, it
// takes that input along, and the equation of a then names a variable it has no input for.
TEST(KindTest, LinksCarryTheirSourceAndOneRedSign) {
    ModelDiagram d;
    auto b = d.Aux("b", "1");
    auto a = d.Aux("a", "b");
    auto link = d.Link(*b, *a);
    ASSERT_NE(link->PolarityNode(), nullptr);
    auto* sign = dynamic_cast<Sfm::PolarityNodeEntity*>(link->PolarityNode());
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetLabelLayer().GetText(), "+/-");
    EXPECT_EQ(*sign->GetLabelLayer().GetColor(), Diagrams::Primitives::ColorModule::Red);
    int signs = 0;
    // The comparison yields true or false and is added as 1 or 0, so this counts the nodes in the
    // graph that are signs.
    for (const auto& n : d.g->InternalNodes().ToVector()) signs += dynamic_cast<Sfm::PolarityNodeEntity*>(n.get()) != nullptr;
    EXPECT_EQ(signs, 1);
    // Asking again must hand back the existing sign and not make a second one.
    link->RequirePolarityNode();
    EXPECT_EQ(link->PolarityNode(), sign);
    EXPECT_EQ(*link->GetCurveLayer().GetColor(), Diagrams::Primitives::ColorModule::Red);
    EXPECT_EQ(link->GeometricComponent().Z(), 5);
    EXPECT_EQ(sign->GeometricComponent().Z(), 19);
    // The cast turns the node's address into that of its IParameter base, which may differ from
    // the address of the whole object.
    EXPECT_EQ(link->InputParameter(), static_cast<Names::Parameters::IParameter*>(b.get()));
    EXPECT_EQ(a->GetInputParameters().Count(), 1);
    // Ends: auxiliaries and reflections may start a link; a boundary may not, nor be its end.
    auto boundary = Sfm::BoundaryNodeFactory::Instance().Create();
    auto reflection = Sfm::ReflectionNodeFactory::Instance().Create();
    EXPECT_TRUE(link->CanBeSourceNode(*reflection));
    EXPECT_FALSE(link->CanBeTargetNode(*reflection));
    EXPECT_FALSE(link->CanBeSourceNode(*boundary));
    EXPECT_FALSE(link->CanBeTargetNode(*boundary));
    // Deleting the link takes its parameter away.
    d.g->Nodes().Remove(*link);
    EXPECT_EQ(a->GetInputParameters().Count(), 0);
    // Its equation is still b, now without an input of that name, hence state 2.
    EXPECT_EQ(a->GetConsistencyState(), 2);
}

TEST(KindTest, TheBoundaryCrossHasTheWorkedNumbers) {
    // Both lines run diagonally through the centre of the 25 by 25 square at (12.5, 12.5). The
    // first reaches 21.69 - 12.5 = 9.19 to either side on each axis, the second 20.99 - 12.5 =
    // 8.49, so they are not equally long. The order of the end points is tested too: the first
    // line starts at its larger coordinates and the second at its smaller X. The tolerance is half
    // a unit of the last digit given.
    auto lines = Sfm::BoundaryNode::Cross(0, 0, 25, 25, 2);
    EXPECT_NEAR(lines[0].X1, 21.69, 0.005);
    EXPECT_NEAR(lines[0].Y1, 21.69, 0.005);
    EXPECT_NEAR(lines[0].X2, 3.31, 0.005);
    EXPECT_NEAR(lines[0].Y2, 3.31, 0.005);
    EXPECT_NEAR(lines[1].X1, 4.01, 0.005);
    EXPECT_NEAR(lines[1].Y1, 20.99, 0.005);
    EXPECT_NEAR(lines[1].X2, 20.99, 0.005);
    EXPECT_NEAR(lines[1].Y2, 4.01, 0.005);
    auto boundary = std::static_pointer_cast<Sfm::BoundaryNodeEntity>(Sfm::BoundaryNodeFactory::Instance().Create());
    boundary->SetLocation({10, 20});
    EXPECT_EQ(boundary->Width(), 25);
    EXPECT_EQ(boundary->GeometricComponent().Z(), 1);
    auto& component = static_cast<Sfm::BoundaryNode::SubDiagramComponent&>(boundary->DiagramComponent());
    auto cross = Shown(component.RenderCross());
    ASSERT_EQ(cross.size(), 2u);
    EXPECT_EQ(cross[0].ZIndex, 10);
    // With both border and fill switched off nothing of the cross may be shown, although the
    // component still exists.
    boundary->GetShapeLayer().SetBordered(false);
    boundary->GetShapeLayer().SetFilled(false);
    EXPECT_TRUE(Shown(component.RenderCross()).empty());
}

// A reflection stands in for x as an input of a. The test first checks that it counts like x
// itself, then points its reference at y and expects the equation to follow, all undone by a
// single undo.
TEST(ReflectionTest, ARenamedReflectionRewritesTheEquationItFeedsInOneStep) {
    ModelDiagram d;
    auto x = d.Aux("x", "1");
    auto y = d.Aux("y", "2");
    Names::NameReference picked(d.g.get());
    picked.SetPath(PathOf("x"));
    // Creates the reflection together with the reference node that names its target. The
    // reflection then answers with the path and the variable model of x.
    auto reflection = std::static_pointer_cast<Sfm::ReflectionNode>(Diagrams::Nodes::ReferenceNodeCreator::Create(
        *d.g, picked, Sfm::ReferenceNodeFactory::Instance(), Sfm::ReflectionNodeFactory::Instance(), 300, 200));
    EXPECT_EQ(Names::NamePath::ToString(reflection->ParameterName()), "x");
    EXPECT_EQ(reflection->GetVariableModel(), static_cast<Names::Variables::VariableModel*>(x.get()));
    auto a = d.Aux("a", "x * 2");
    d.Link(*reflection, *a);
    // The link comes from the reflection and not from x, yet the x in the equation is satisfied,
    // because the input goes by the reflection's parameter name.
    EXPECT_EQ(a->GetConsistencyState(), 0);
    // x linked as well: two inputs of one name.
    auto twin = d.Link(*x, *a);
    EXPECT_EQ(a->GetConsistencyState(), 1);
    EXPECT_EQ(d.TaskTexts(), (std::vector<std::string>{"1/2 There are duplicated arguments (Model.a)"}));
    d.g->Nodes().Remove(*twin);
    EXPECT_EQ(d.TaskTexts(), std::vector<std::string>{});
    // Pointing the reference at y renames the input and rewrites a's equation, in one step.
    d.project.Log().Clear();
    {
        Diagrams::Graphs::OperationScope step(d.g.get(), "Changing the reference");
        reflection->GetReferenceNode()->GetNameReference()->SetPath(PathOf("y"));
        step.Complete();
    }
    EXPECT_EQ(Names::NamePath::ToString(reflection->ParameterName()), "y");
    EXPECT_EQ(a->GetExpression(), "y * 2");
    EXPECT_EQ(a->GetConsistencyState(), 0);
    d.project.Log().Undo();
    EXPECT_FALSE(d.project.Log().CanUndo());
    EXPECT_EQ(Names::NamePath::ToString(reflection->ParameterName()), "x");
    EXPECT_EQ(a->GetExpression(), "x * 2");
}

}  // namespace
}  // namespace Tarnwell::Testing
