/*
 * Tests the textual view of a diagram, in which each variable is a block of lines: a statement, a
 * comment, a warning and an error. ModelText joins a diagram to a control through an adapter
 * server, so that an edit to a node reaches the lines without further calls; the tests edit the
 * diagram and read the lines, the selection or single blocks. Part of the error text arrives only
 * when Qt's event queue is run, so a test that wants the details has to process events first. Some
 * tests instead build the text nodes by hand, to check attaching, ordering and release on their
 * own.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ModelTesting.h"
#include "diagram-nodes/text/ModelNavigator.h"
#include "diagram-nodes/text/ModelTextNodes.h"
#include "model/events/NotSupportedException.h"
#include "model/names/AdapterServer.h"
#include "model/variables/parameters/ParameterSortedList.h"
#include "model/variables/units/VariableTranslator.h"
#include <algorithm>
#include <array>
#include <optional>

namespace Tarnwell::Testing {
namespace {

namespace M = UI::Models;

// A diagram shown in a model control without a widget.
struct ModelText {
    // The order of these members matters: they are destroyed from last to first, so the control
    // goes before the server and the server before the diagram whose graph it was given.
    ModelDiagram d;
    std::unique_ptr<Names::AdapterServer> server;
    M::ModelControlBase control;

    ModelText() {
        // The server is activated before the navigator gets it, so that the navigator starts with
        // one that is ready.
        server = std::make_unique<Names::AdapterServer>(static_cast<Names::INameSpace*>(d.g.get()));
        server->Activate();
        control.Navigator().SetAdapterServer(server.get());
    }
    // Takes the server away from the navigator while both still exist; after this the members can
    // be destroyed in turn.
    ~ModelText() { control.Navigator().SetAdapterServer(nullptr); }

    // The lines once the edits have settled: the details of a variable's problems come after.
    std::vector<std::string> Texts() const {
        // Runs the event queue first, so the lines returned hold the detailed problems. A test
        // that wants the short text shown at once must read the block directly.
        QCoreApplication::processEvents();
        std::vector<std::string> out;
        for (const auto& l : control.Lines()) out.push_back(l.Node->Text());
        return out;
    }
    // Finds the block of a variable. Blocks are filed under the variable's name label, not under
    // the auxiliary itself, so the label is looked up first. The node passed must be a
    // BindingNode, as the cast does not check it; without a block the result is null.
    M::VariableModelNode* Block(Diagrams::Graphs::Node& aux) {
        auto* label = static_cast<Diagrams::Nodes::BindingNode&>(aux).GetNamedNode();
        return dynamic_cast<M::VariableModelNode*>(control.Navigator().GetNodeByTarget(label));
    }
};

TEST(ModelTextTest, AnEmptyGraphShowsTheModuleHeadAndTailIndented) {
    ModelText t;
    ASSERT_EQ(t.Texts(), (std::vector<std::string>{"module Model {", "}"}));
    EXPECT_EQ(t.control.Lines()[0].X, 24);
    EXPECT_EQ(t.control.Lines()[1].X, 24);
    // A space cannot stand in the name as the text shows it, so it appears as an underscore.
    t.d.g->SetName(Names::Name::FromText("Second model"));
    EXPECT_EQ(t.Texts().front(), "module Second_model {");
}

// The layout finds each shown line's place by its node, and none for a line without text, also
// once a line has come or gone.
TEST(ModelTextTest, EveryShownLineIsFoundAtItsPlace) {
    ModelText t;
    auto b = t.d.Aux("b", "1");
    auto a = t.d.Aux("a", "b * 2");
    // Goes both ways round: each line's node must lead back to that line's index. It is run again
    // after every change, because a line that comes or goes shifts all those below it.
    auto check = [&t] {
        const auto& lines = t.control.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(t.control.LineIndexOf(*lines[i].Node), static_cast<std::int32_t>(i)) << lines[i].Node->Text();
    };
    check();
    M::VariableModelNode* block = t.Block(*a);
    ASSERT_NE(block, nullptr);
    // Linked, a shows no warning: the empty line has no place.
    t.d.Link(*b, *a);
    ASSERT_EQ(block->Warning().Text(), "");
    EXPECT_EQ(t.control.LineIndexOf(block->Warning()), -1);
    check();
    b->SetExpressionText("1 +");
    // Breaking b gives a an error line as well, since a reads b. The line had no text before and
    // now needs a place.
    EXPECT_GE(t.control.LineIndexOf(block->Error()), 0);
    check();
}

// Takes three variables through broken, unlinked, undefined and cyclic equations. What changes in
// a block at once is read from the block itself; the details of an error are read after processing
// events.
TEST(ModelTextTest, VariablesShowTheirStatementsWarningsAndErrors) {
    ModelText t;
    // The text has three characters, so the place where something is missing is column 4, just
    // past the end, as the expected error line says.
    auto b = t.d.Aux("b", "1 +");
    auto a = t.d.Aux("a", "b * 2");
    auto c = t.d.Aux("c");
    // In name order; a reads b, which is undefined, so a cannot be resolved, and a names b without
    // a link.
    EXPECT_EQ(t.Texts(),
              (std::vector<std::string>{"module Model {", "a = b * 2;",
                                        "     ^^^ Parameter b is applied but that one is not declared",
                                        "   ^^^ the variable cannot be resolved. It reads variables that cannot be resolved: b",
                                        "b = 1 +;",
                                        "^^^ the variable is not defined. Incomplete expression (line 1, column 4, at the end "
                                        "of the equation)",
                                        "c = ?;",
                                        "   ^^^ the variable is not defined", "}"}));
    M::VariableModelNode* block = t.Block(*a);
    ASSERT_NE(block, nullptr);
    auto& statement = static_cast<M::TextModelNode&>(block->Body());
    // a uses b without a link: the warning line and the underscore.
    a->SetExpressionText("b * 3");
    EXPECT_EQ(block->Warning().Text().rfind(M::VariableModelNode::WarningPrefix(), 0), 0u) << block->Warning().Text();
    EXPECT_TRUE(statement.IsUnderscored());
    t.d.Link(*b, *a);
    EXPECT_EQ(block->Warning().Text(), "");
    // The link has removed the warning, but b still does not parse and a reads it. Whether a has
    // lost its underscore is therefore checked only after b is mended.
    b->SetExpressionText("1");
    EXPECT_FALSE(statement.IsUnderscored());
    EXPECT_EQ(statement.Text(), "a = b * 3;");
    // No equation was ever given to c, so a question mark takes its place and the statement is
    // underscored.
    auto* empty = static_cast<M::TextModelNode*>(&t.Block(*c)->Body());
    EXPECT_EQ(empty->Text(), "c = ?;");
    EXPECT_TRUE(empty->IsUnderscored());
    QCoreApplication::processEvents();
    EXPECT_EQ(t.Block(*c)->Error().Text(), "   ^^^ the variable is not defined");
    EXPECT_EQ(block->Comment().Foreground(), M::ModelColors::Green);
    EXPECT_EQ(statement.Foreground(), M::ModelColors::Black);
    EXPECT_EQ(block->Error().Foreground(), M::ModelColors::Red);
    // A cycle cannot be resolved.
    b->SetExpressionText("a");
    // Now a reads b and b reads a, each with its link, so the cycle is the only thing left to
    // report.
    t.d.Link(*a, *b);
    // The page's own text at once, what is wrong in detail once the edit has settled.
    EXPECT_EQ(block->Error().Text(), "   ^^^ the variable cannot be resolved");
    QCoreApplication::processEvents();
    EXPECT_EQ(block->Error().Text(), "   ^^^ the variable cannot be resolved. These variables form a cycle: a, b");
    // Each variable names the cycle beginning with itself, hence a, b above and b, a here.
    EXPECT_EQ(t.Block(*b)->Error().Text(), "   ^^^ the variable cannot be resolved. These variables form a cycle: b, a");
    a->SetDescriptionText("Twice b");
    EXPECT_EQ(block->Comment().Text(), "/* Twice b */");
}

// While an equation does not parse, what it applies is unknown: it reports its syntax error and
// no warning about the links drawn into it, nor about names it may use without one.
TEST(ModelTextTest, AnEquationThatDoesNotParseWarnsOfNoLinks) {
    ModelText t;
    // The equation is set before the variables it names exist. They are placed and linked
    // afterwards, and the consistency state has to keep up with that.
    auto infection = t.d.Aux("infection", "contact_rate*Susceptible*Infected/population_size", 400, 300);
    double x = 100;
    for (const char* name : {"contact_rate", "Susceptible", "Infected", "population_size"}) {
        auto input = t.d.Aux(name, "1", x, 100);
        x += 100;
        // Infected is left out, so three of the four names in the equation have an input.
        if (std::string(name) != "Infected") t.d.Link(*input, *infection);
    }
    // Infected is used without a link: the one warning while the text parses.
    EXPECT_EQ(infection->GetConsistencyState(), 2);
    EXPECT_EQ(t.d.TaskTexts(), std::vector<std::string>{"1/2 The variable equation is inconsistent (Model.infection)"});
    const struct {
        const char* broken;
        const char* error;
    } cases[] = {
        {"contact_rate*Susceptible*Infected/(population_size",
         "^^^ the variable is not defined. Incomplete expression (line 1, column 51, at the end of the equation). "
         "The \"(\" at line 1, column 35 is not closed by a \")\"."},
        {"contact_rate*Susceptible*",
         "^^^ the variable is not defined. Incomplete expression (line 1, column 26, at the end of the equation)"},
    };
    for (const auto& [broken, error] : cases) {
        SCOPED_TRACE(broken);
        infection->SetExpressionText(broken);
        // State 0 with no issue does not mean that the equation is right: while it cannot be
        // parsed there is nothing to compare the links with, and only the syntax task is listed.
        EXPECT_EQ(infection->GetConsistencyState(), 0);
        EXPECT_EQ(infection->GetConsistencyIssue(), std::nullopt);
        EXPECT_EQ(t.d.TaskTexts(),
                  std::vector<std::string>{"0/1 There is a syntactical error in the variable equation (Model.infection)"});
        const std::vector<std::string> texts = t.Texts();
        const auto at = std::find(texts.begin(), texts.end(), "infection = " + std::string(broken) + ";");
        ASSERT_NE(at, texts.end());
        // The error comes directly after the statement, so no warning line has slipped in between.
        // There is always a next line to read, because the closing brace ends the list.
        EXPECT_EQ(*(at + 1), error);
        for (const std::string& line : texts) EXPECT_EQ(line.find("Parameter "), std::string::npos) << line;
    }
    // The new text no longer applies Infected, so every name in it has a link and no task remains.
    infection->SetExpressionText("contact_rate*Susceptible/population_size");
    EXPECT_EQ(infection->GetConsistencyState(), 0);
    EXPECT_TRUE(t.d.TaskTexts().empty());
}

TEST(ModelTextTest, APressSelectsAndHighlightsTheWholeBlock) {
    ModelText t;
    auto a = t.d.Aux("a", "1");
    auto b = t.d.Aux("b", "2");
    M::VariableModelNode* first = t.Block(*a);
    M::VariableModelNode* second = t.Block(*b);
    int changes = 0;
    // Counts how often the selection is announced, to tell a real change from a press that selects
    // the same block again.
    t.control.SelectedNodeChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    const auto& blocks = t.control.Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    t.control.PressAt(blocks[0].Top + 1);
    EXPECT_EQ(t.control.SelectedNode(), first);
    EXPECT_TRUE(first->IsHighlighted());
    // Another place in the block already selected: the selection stays and nothing is announced,
    // so the count is still 1.
    t.control.PressAt(blocks[0].Bottom - 1);
    EXPECT_EQ(changes, 1);
    t.control.PressAt(t.control.Blocks()[1].Top + 4);
    EXPECT_EQ(t.control.SelectedNode(), second);
    EXPECT_FALSE(first->IsHighlighted());
    EXPECT_TRUE(second->IsHighlighted());
    EXPECT_EQ(changes, 2);
    // Deleting the selected variable's label leaves no selection.
    t.d.g->Nodes().Remove(*b);
    EXPECT_EQ(t.control.SelectedNode(), nullptr);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"module Model {", "a = 1;", "}"}));
}

TEST(ModelTextTest, AReleasedBlockNoLongerFollowsTheIssue) {
    ModelText t;
    auto b = t.d.Aux("b", "1");
    auto a = t.d.Aux("a", "b");
    // A block of the label kept beyond its release, as a view that still holds it would.
    auto kept = a->GetNamedNode();
    // The caller owns the block that GetModelNode returns, hence the unique_ptr. It is a block
    // besides the one the control shows for the same label.
    auto block = std::unique_ptr<M::ModelNode>(static_cast<Sfm::NameNode*>(kept)->GetModelNode());
    auto* variable = static_cast<M::VariableModelNode*>(block.get());
    EXPECT_TRUE(variable->FollowsIssue());
    // Disposing ends the block's interest in the issue, and only then is it destroyed. In the
    // other order the issue could call into a block that is gone.
    block->Dispose();
    EXPECT_FALSE(variable->FollowsIssue());
    block.reset();
    // The issue changes after the block is gone: nothing calls into it.
    auto link = t.d.Link(*b, *a);
    t.d.g->Nodes().Remove(*link);
    EXPECT_EQ(a->GetConsistencyState(), 2);
    // Deleting a label releases its block through the navigator.
    t.d.g->Nodes().Remove(*a);
    // An edit to b after a was removed must still reach the list, which now holds b alone.
    b->SetExpressionText("2");
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"module Model {", "b = 2;", "}"}));
}

TEST(ModelTextTest, ReIndexingRenumbersChildrenInTheirNewOrder) {
    M::MultipleModelNode parent;
    // The nodes are owned here; the parent is given plain pointers. As this list is destroyed
    // before the parent, the children are taken out again further down.
    std::vector<std::unique_ptr<M::TextModelNode>> kids;
    for (const char* text : {"x", "y", "z"}) {
        kids.push_back(std::make_unique<M::TextModelNode>());
        kids.back()->SetText(text);
        parent.Nodes().Add(kids.back().get());
    }
    // Moves the child at index 0 to index 2. The ones between move up by one, so x, y, z becomes
    // y, z, x, numbered 0, 1, 2 again.
    parent.Nodes().ReIndex(0, 2);
    std::vector<std::string> order;
    for (M::ModelNode* n : parent.Nodes()) order.push_back(static_cast<M::TextModelNode*>(n)->Text() + std::to_string(n->Index()));
    EXPECT_EQ(order, (std::vector<std::string>{"y0", "z1", "x2"}));
    EXPECT_EQ(kids[0]->Parent(), &parent);
    parent.Nodes().Clear();
    EXPECT_EQ(kids[0]->Parent(), nullptr);
    // A child taken out has no parent and the index -1, so it cannot be mistaken for the first
    // child of anything.
    EXPECT_EQ(kids[0]->Index(), -1);
    M::SectionModelNode section(nullptr, "module");
    int raised = 0;
    section.KeywordChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++raised; });
    // The section already has this keyword, and setting an equal value announces nothing.
    section.SetKeyword("module");
    EXPECT_EQ(raised, 0);
    // A text node is a leaf: it has a child collection, but adding to it is refused.
    EXPECT_THROW(kids[0]->Nodes().Add(kids[1].get()), NotSupportedException);
}

}  // namespace
}  // namespace Tarnwell::Testing

namespace Tarnwell::Testing {
namespace {

// A variable model with an absent or empty expression, and nothing else.
class FakeModel final : public Names::Variables::VariableModel, public Names::Parameters::ParameterSortedList {
public:
    // No value means that the expression is absent, an empty string that it is present but empty.
    // The test below depends on the two being kept apart.
    std::optional<std::string> expression;
    Names::Variables::Variable* GetVariable() const override { return nullptr; }
    Names::Variables::VariableType GetVariableType() const override { return Names::Variables::VariableType::Auxiliary; }
    std::optional<std::string> Description() const override { return std::nullopt; }
    void SetDescription(std::optional<std::string>) override {}
    std::optional<std::string> Expression() const override { return expression; }
    // Raises no event by itself; a test that wants the view to notice a change has to invoke the
    // event as well.
    void SetExpression(std::optional<std::string> text) override { expression = std::move(text); }
    std::exception_ptr ExpressionException() const override { return nullptr; }
    std::optional<std::string> ExpressionAlias() const override { return std::nullopt; }
    bool ExpressionInitial() const override { return false; }
    std::shared_ptr<const Data::Table> ExpressionTable() const override { return nullptr; }
    std::int32_t ConsistencyState() const override { return 0; }
    std::optional<std::string> ConsistencyIssue() const override { return std::nullopt; }
    // The class is its own, empty, parameter collection, so no separate object is needed.
    Names::Parameters::IParameterCollection& InputParameters() override { return *this; }
    Events::Multicast<Events::EventArgs>& Event(Names::Variables::VariableModelEvent kind) override {
        // The value of the kind is used directly as the index and is not checked, so each kind
        // passed in must be below the array's size of 11.
        return events[static_cast<std::size_t>(kind)];
    }
    void WriteModel(::Tarnwell::Xml::XmlWriter&) override {}
    std::array<Events::Multicast<Events::EventArgs>, 11> events;
};

TEST(ModelTextTest, AnEmptyExpressionIsUnderscoredAndAnAbsentOneIsNot) {
    M::ModelControlBase control;
    FakeModel empty, absent;
    empty.expression = "";
    // The block and the statement inside it are both given the same model by address, so the model
    // has to outlive them. It does, as it is declared first.
    M::VariableModelNode first(&empty, std::make_unique<M::AuxiliaryModelNode>(&empty));
    M::VariableModelNode second(&absent, std::make_unique<M::AuxiliaryModelNode>(&absent));
    control.Root().Nodes().Add(&first);
    control.Root().Nodes().Add(&second);
    auto& a = static_cast<M::TextModelNode&>(first.Body());
    auto& b = static_cast<M::TextModelNode&>(second.Body());
    // The model has no variable and therefore no name, which leaves the text beginning with the
    // space before the equals sign.
    EXPECT_EQ(a.Text(), " = ?;");
    EXPECT_EQ(b.Text(), " = ?;");
    EXPECT_TRUE(a.IsUnderscored());
    EXPECT_FALSE(b.IsUnderscored());
    // The text follows the model's events only while attached.
    control.Root().Nodes().Clear();
    empty.expression = "1";
    // The block is detached, so the event must not reach it: the old text stays although the model
    // already holds 1.
    empty.Event(Names::Variables::VariableModelEvent::ExpressionChanged).Invoke(Events::EventArgs::Empty());
    EXPECT_EQ(a.Text(), " = ?;");
    // Attaching reads the model afresh, which brings in the change missed in the meantime.
    control.Root().Nodes().Add(&first);
    EXPECT_EQ(a.Text(), " = 1;");
    EXPECT_FALSE(a.IsUnderscored());
    // The blocks are destroyed before the control, so they are taken out first and the root keeps
    // no pointer to them.
    control.Root().Nodes().Clear();
}

TEST(ModelTextTest, ANewServerReplacesTheContent) {
    ModelText t;
    auto other = t.d.project.AddGraph("Other");
    t.d.Aux("a", "1");
    std::vector<std::string> seen;
    t.control.Root().ContentNodes();
    Names::AdapterServer second(static_cast<Names::INameSpace*>(other.get()));
    second.Activate();
    // The content now comes from the graph Other, which has no variables. The variable a belongs
    // to the first graph and must not show up any more.
    t.control.Navigator().SetAdapterServer(&second);
    EXPECT_EQ(t.Texts(), (std::vector<std::string>{"module Other {", "}"}));
    // The new module has replaced the old one instead of being added next to it.
    EXPECT_EQ(t.control.Root().ContentNodes().Count(), 1);
    // The second server is destroyed before the control, so it is taken away here. Without a
    // server the text is empty, with neither head nor tail.
    t.control.Navigator().SetAdapterServer(nullptr);
    EXPECT_EQ(t.Texts(), std::vector<std::string>{});
}

TEST(ModelSectionTest, AnAuxiliaryWritesItsElementOfTheModelSection) {
    ModelDiagram d;
    auto b = d.Aux("b", "2");
    auto a = d.Aux("a", "b + 1");
    a->SetDescriptionText("Next");
    d.Link(*b, *a);
    ::Tarnwell::Xml::XmlWriter writer;
    // Written through the project's graphs, not through a single node, so the tabs in the expected
    // text reflect the depth of the elements in the whole section.
    d.project.Graphs().WriteModel(writer);
    const std::string text = writer.ToString();
    EXPECT_NE(text.find("<auxiliary text-id=\"a\">\n\t\t\t\t<description>Next</description>\n\t\t\t\t<value>b + 1</value>"),
              std::string::npos)
        << text;
    // Without a description b has no such element: its value follows the start tag directly.
    EXPECT_NE(text.find("<auxiliary text-id=\"b\">\n\t\t\t\t<value>2</value>"), std::string::npos) << text;
}

}  // namespace
}  // namespace Tarnwell::Testing
namespace Tarnwell::Testing {
namespace {

// The carets stand under the error's column: the lead is the statement up to the character the
// language names, counted in characters, not bytes, and across lines.
TEST(ModelTextTest, TheCaretsStandUnderTheColumnOfTheError) {
    ModelText t;
    auto a = t.d.Aux("a", "1");
    // For each broken text, the error line and the part of the statement that leads up to the
    // carets. With 1 + * 2 the error is at column 5, so the lead is the name and equals sign
    // followed by the first four characters, ending just before the second operator. For an error
    // at the end of the equation the lead is the whole text without the closing semicolon.
    const struct {
        const char* text;
        const char* error;
        const char* lead;
    } cases[] = {
        {"1 + * 2", "^^^ the variable is not defined. Invalid token * in the current context (line 1, column 5, at \"*\")",
         "a = 1 + "},
        {"1 +\n* 2", "^^^ the variable is not defined. Invalid token * in the current context (line 2, column 1, at \"*\")",
         "a = 1 +\n"},
        {"\"\u00e9\" + (1",
         "^^^ the variable is not defined. Incomplete expression (line 1, column 9, at the end of the equation). "
         "The \"(\" at line 1, column 7 is not closed by a \")\".",
         "a = \"\u00e9\" + (1"},
        {"\u00fc + 1)", "^^^ the variable is not defined. Invalid token ) in the current context (line 1, column 6, at \")\")",
         "a = \u00fc + 1"},
        {"max(1, 2",
         "^^^ the variable is not defined. Incomplete expression (line 1, column 9, at the end of the equation). "
         "The \"(\" at line 1, column 4 is not closed by a \")\".",
         "a = max(1, 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        a->SetExpressionText(c.text);
        M::VariableModelNode* block = t.Block(*a);
        ASSERT_NE(block, nullptr);
        QCoreApplication::processEvents();
        // When a column is known the text starts with the carets themselves and the lead gives
        // their place, so the text carries no spaces in front.
        EXPECT_EQ(block->Error().Text(), c.error);
        EXPECT_EQ(block->Error().Lead(), c.lead);
        EXPECT_EQ(block->Error().LeadTab(), 0);
    }
    // Mended, the line and its lead are gone.
    a->SetExpressionText("max(1, 2)");
    QCoreApplication::processEvents();
    EXPECT_EQ(t.Block(*a)->Error().Text(), "");
    EXPECT_EQ(t.Block(*a)->Error().Lead(), "");
}

}  // namespace
}  // namespace Tarnwell::Testing
