// The side editors follow the selection through a posted synchronisation, so the selected node,
// and what its editor holds of it, may go away before the editor hears of it: every kind that can
// be selected, taken away every way a user can take it away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <map>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/cld/CldFactories.h"
#include "diagram-nodes/cld/CldNodes.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/names/NamePath.h"
#include "model/variables/solutions/Solution.h"
#include "shell/SampleForm.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/charts/PlotPanels.h"
#include "user-interface/pickers/NameLocationControl.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectToolBar.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Cld = Diagrams::CLD::Nodes;
namespace Charts = Diagrams::Charts;

// AllCases counts from zero to LoopArrow and KindName indexes by value, so a new kind goes before
// LoopArrow and its name goes at the same place in KindName. PlaceEveryKind must supply a node for
// it too, and the count it expects rises with it.
enum class Kind { Auxiliary, Stock, Flow, Rate, Link, Reference, Reflection, Boundary, Chart, LoopText, LoopArrow };
// Cut closes the loop in AllCases as LoopArrow does for the kinds, so it stays last; the order is
// also that of the names in WayName.
enum class Way { New, Open, OpenRefused, DeleteDiagram, UndoCreation, Cut };

const char* KindName(Kind k) {
    static const char* const names[] = {"auxiliary", "stock", "flow", "rate", "link", "reference",
                                        "reflection", "boundary", "chart", "loop text", "loop arrow"};
    return names[static_cast<int>(k)];
}

const char* WayName(Way w) {
    static const char* const names[] = {"New", "Open", "Open of a refused file", "Delete Diagram...",
                                        "undo of the creation", "cut"};
    return names[static_cast<int>(w)];
}

// The node joins the graph while it is still a prototype and already has its location;
// SetPrototype(false) comes last and makes it a real one. The cast is unchecked, so T must be the
// type that the factory creates.
template <class T>
std::shared_ptr<T> Place(G::Graph& g, G::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

// Works as Place does, but both ends are set between joining the graph and SetPrototype(false), so
// the connection is complete when it stops being a prototype.
template <class T>
std::shared_ptr<T> Connect(G::Graph& g, G::NodeFactory& factory, G::Node& from, G::Node& to) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    g.Prototypes().Add(node);
    node->SetSourceNode(&from);
    node->SetTargetNode(&to);
    node->SetPrototype(false);
    return node;
}

using Nodes = std::map<Kind, std::shared_ptr<G::Node>>;

// Every selectable kind on the first diagram, each placed as the toolbox places it, in an undo
// step of its own; the reflection mirrors the auxiliary of the second diagram, so that the editor
// edits a node that is not the selected one.
Nodes PlaceEveryKind(ProjectForm& form) {
    // The form must already hold two diagrams, as the pages at 0 and 1 are used without a check.
    G::Graph& g = *form.Diagrams().DiagramPageAt(0)->Graph();
    G::Graph& second = *form.Diagrams().DiagramPageAt(1)->Graph();
    auto far = Place<Sfm::AuxiliaryNodeEntity>(second, Sfm::AuxiliaryNodeFactory::Instance(), 100, 100);
    // The path typed into the picker below ends in this name, so the two change together.
    far->GetNamedNode()->SetName(Names::Name::FromText("far"));
    far->SetExpressionText("3");
    auto stock = Place<Sfm::StockNodeEntity>(g, Sfm::StockNodeFactory::Instance(), 300, 200);
    stock->GetNamedNode()->SetName(Names::Name::FromText("level"));
    stock->SetExpressionText("10");
    auto flow = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
    g.Prototypes().Add(flow);
    flow->SetTargetNode(stock.get());
    // This flow gets no source node, only a point where its source end is skipped. No boundary is
    // placed by hand in this function; the one collected below is looked up in the graph.
    flow->SkipSourceAt({150, 210});
    flow->SetPrototype(false);
    flow->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText("filling"));
    // The expression names the auxiliary that is placed and named just after; the link then joins
    // that auxiliary to this rate.
    flow->GetRateNode()->SetExpressionText("speed");
    auto aux = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), 200, 80);
    aux->GetNamedNode()->SetName(Names::Name::FromText("speed"));
    aux->SetExpressionText("2");
    auto link = Connect<Sfm::LinkNodeEntity>(g, Sfm::LinkNodeFactory::Instance(), *aux, *flow->GetRateNode());
    auto chart = Place<Charts::GraphNodeEntity>(g, Charts::GraphNodeFactory::Instance(), 100, 320);
    chart->GetPlottedParameters().Add(Names::NamePath::FromString("level"));
    auto cause = Place<Cld::TextNodeEntity>(g, Cld::TextNodeFactory::Instance(), 600, 80);
    auto effect = Place<Cld::TextNodeEntity>(g, Cld::TextNodeFactory::Instance(), 600, 250);
    auto arrow = Connect<Cld::ArrowNodeEntity>(g, Cld::ArrowNodeFactory::Instance(), *cause, *effect);
    // Placed last: its picker answers with the auxiliary of the second diagram.
    Place<Sfm::ReflectionNodeEntity>(g, Sfm::ReflectionNodeFactory::Instance(), 450, 80);
    // Lets the posted work run, so that the picker is open before it is looked for.
    QApplication::processEvents();
    auto* picker = Testing::OverlayAs<Pickers::NameLocationControl>(form);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and the test below keeps a null picker from being used.
    EXPECT_NE(picker, nullptr);
    if (picker) {
        QTest::keyClicks(picker->PathBox(), QStringLiteral("Diagram_2.far"));
        QTest::mouseClick(picker->OKButton(), Qt::LeftButton);
    }
    EXPECT_FALSE(form.Overlay().IsOpen());
    Nodes nodes{{Kind::Auxiliary, aux},
                {Kind::Stock, stock},
                {Kind::Flow, flow},
                {Kind::Rate, flow->GetRateNode()->shared_from_this()},
                {Kind::Link, link},
                {Kind::Chart, chart},
                {Kind::LoopText, cause},
                {Kind::LoopArrow, arrow}};
    // These three have no pointer from the placing above, so they are found by type among the
    // graph's nodes. The reference is reached through its reflection, and only if the picker's
    // answer gave it one.
    for (const auto& n : g.InternalNodes().ToVector()) {
        if (auto r = std::dynamic_pointer_cast<Sfm::ReflectionNodeEntity>(n)) {
            nodes[Kind::Reflection] = r;
            if (r->GetReferenceNode()) nodes[Kind::Reference] = r->GetReferenceNode()->shared_from_this();
        }
        if (std::dynamic_pointer_cast<Sfm::BoundaryNodeEntity>(n)) nodes[Kind::Boundary] = n;
    }
    // Eight kinds come from the list above, and the reflection, the reference and the boundary
    // make eleven, one for each value of Kind. A kind that was not found leaves the map short.
    EXPECT_EQ(nodes.size(), 11u);
    return nodes;
}

// Each test gets a form of its own from ShellTest, while the saved file and the ids of its nodes
// are shared by the suite. Make hands out the node, Select shows it in its editor and TakeAway
// removes it; each of the last two runs the event loop before it returns, so the editors have
// caught up.
class SelectionGone : public ShellTesting::ShellTest {
protected:
    // The same model saved once, for the cases that read it from a file.
    static void SetUpTestSuite() {
        Diagrams::Models::RegisterModelKinds();
        saved_ = new QTemporaryDir;
        auto d = std::make_unique<ShellTesting::FakeDialogs>();
        // The plain pointer is taken before the form takes over the dialogs, and is good only as
        // long as the form lives.
        ShellTesting::FakeDialogs* dialogs = d.get();
        ProjectForm form([](Tarnwell::Projects::Project& p) { return Solutions::BasicSolution::Make(p); }, std::move(d));
        form.File().OpenMany({});
        // This form and its nodes end with the function, so only the ids are kept; Make finds the
        // same nodes by them after the file is read.
        for (const auto& [kind, node] : PlaceEveryKind(form)) savedIds_[kind] = node->Id();
        dialogs->save = SavedFile();
        form.File().SaveAs();
    }
    static void TearDownTestSuite() {
        // Deleting the folder object removes the saved file with it.
        delete saved_;
        saved_ = nullptr;
    }
    static QString SavedFile() { return saved_->filePath(QStringLiteral("every-kind.quendel")); }

    void SetUp() override {
        form->File().OpenMany({});
        form->Window().resize(1300, 800);
        // The window must be shown, as a widget in a hidden window never counts as visible and the
        // tests ask the side tools for isVisible.
        form->Window().show();
        ActivateFirst();
    }
    void TearDown() override { form->Window().hide(); }

    void ActivateFirst() {
        form->Diagrams().TabControl()->setCurrentIndex(0);
        QApplication::processEvents();
    }
    G::Graph& First() { return *form->Diagrams().DiagramPageAt(0)->Graph(); }

    // The node of the kind, read from the saved file or placed in this session.
    std::shared_ptr<G::Node> Make(Kind kind, bool read) {
        // The map is a temporary, so the pointers to the other nodes are dropped here and only the
        // wanted one reaches the test.
        if (!read) return PlaceEveryKind(*form)[kind];
        EXPECT_TRUE(form->File().OpenPath(SavedFile())) << OverlayText().toStdString();
        ActivateFirst();
        // The nodes are matched by id and not by position, since reading may order them
        // differently. Null comes back when none matches, and the test asserts against it.
        for (const auto& n : First().InternalNodes().ToVector())
            if (n->Id() == savedIds_[kind]) return n;
        return nullptr;
    }

    static inline QTemporaryDir* saved_ = nullptr;
    static inline std::map<Kind, std::string> savedIds_;

    void Select(const std::shared_ptr<G::Node>& node) {
        First().SelectedNodes().Clear();
        First().SelectedNodes().Add(node);
        // The editors hear of the selection through a posted event; without this they would still
        // show the previous one.
        QApplication::processEvents();
    }

    void Click(ProjectToolBar::Button button) {
        QToolButton* b = form->ToolBar().ButtonOf(button);
        // A failed ASSERT leaves only this helper, so a disabled button is not clicked but the
        // calling test runs on.
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The question before New and Open, asked when there is something to save.
    void AnswerNo() {
        if (auto* question = OverlayAs<Utils::YesNoControl>()) QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    }

    // The node comes as a weak pointer, so that this helper does not itself keep alive what it is
    // to take away.
    void TakeAway(Way way, const std::weak_ptr<G::Node>& node) {
        switch (way) {
            case Way::New:
                form->File().New();
                AnswerNo();
                break;
            case Way::Open:
                dialogs->open = SampleTesting::SamplePath("Population.quendel");
                form->File().Open();
                AnswerNo();
                break;
            case Way::OpenRefused:
                ShellTesting::WriteBytes(Path("refused.quendel"), "not a project");
                dialogs->open = Path("refused.quendel");
                form->File().Open();
                AnswerNo();
                if (OverlayAs<Utils::MessageControl>()) CloseMessage();
                break;
            case Way::DeleteDiagram: {
                // Acts on the selected tab, which is the first one, where the node lies, because
                // ActivateFirst ran before.
                form->Diagrams().DeleteSelectedTab();
                auto* question = OverlayAs<Utils::YesNoControl>();
                ASSERT_NE(question, nullptr);
                QTest::mouseClick(question->YesButton(), Qt::LeftButton);
                break;
            }
            case Way::UndoCreation:
                // Later steps are undone first: for the auxiliary these include the link, the
                // chart and the reflection placed after it. The loop ends once the node is freed,
                // has left its graph or nothing is left to undo, and after 20 clicks at the
                // latest. The break inside leaves the loop, not the switch.
                for (int i = 0; i < 20; ++i) {
                    auto n = node.lock();
                    if (!n || !n->GetGraph() || !form->ActionLog().CanUndo()) break;
                    // Let go before the click, or this local pointer would keep the node alive
                    // through the very undo that should free it.
                    n.reset();
                    Click(ProjectToolBar::Button::Undo);
                }
                break;
            case Way::Cut:
                Click(ProjectToolBar::Button::Cut);
                break;
        }
        QApplication::processEvents();
    }
};

struct Case {
    Kind kind;
    Way way;
    // Read from a file rather than placed in this session: the nodes go in another order (the
    // rate's flow went before the rate only so).
    bool read;
    // With an edit typed in the side editor and not applied: the form is isolated, and the
    // toolbar, which stays live, takes the node away.
    bool pending = false;
};

class SelectionGoneCase : public SelectionGone, public ::testing::WithParamInterface<Case> {};

// Selects the node, types an edit if the case has one, takes the node away and checks that both
// editors hold nothing of it. At the end a new variable is selected, to show that the equation
// editor still follows the selection.
TEST_P(SelectionGoneCase, TheEditorLetsGoAndGoesOnWorking) {
    const Case c = GetParam();
    auto node = Make(c.kind, c.read);
    ASSERT_NE(node, nullptr);
    Select(node);
    auto& equations = form->EquationTool().Editor();
    auto& charts = form->PlotTool().Editor();
    if (c.kind == Kind::Chart) {
        ASSERT_TRUE(form->PlotTool().isVisible());
        ASSERT_NE(charts.Monitor().PlotModel(), nullptr);
    }
    if (c.pending) {
        if (c.kind == Kind::Chart) {
            QTest::keyClicks(&charts.Panel().TitleBox().Box(), QStringLiteral("Level"));
            ASSERT_TRUE(charts.Modified());
        } else {
            // The kinds with a pending edit other than the chart are the auxiliary, the rate and
            // the reflection, and each must show the equation page for the keys to reach its box.
            ASSERT_TRUE(equations.ShowsPage(0));
            QTest::keyClicks(&equations.EquationPage().EquationBox(), QStringLiteral("+1"));
            ASSERT_TRUE(equations.Modified());
        }
        // The typed edit must have isolated the form by now, or the later check that no isolator
        // is left would prove nothing.
        ASSERT_NE(form->Isolation().Isolator(), nullptr);
    }
    std::weak_ptr<G::Node> weak = node;
    // The test gives up its own strong pointer before the node is taken away; holding it would
    // hide an editor that uses a freed node.
    node.reset();
    TakeAway(c.way, weak);
    // After a refused file nothing is claimed about what the editors hold; that case has only to
    // pass the check with the new variable.
    if (c.way != Way::OpenRefused) {
        EXPECT_EQ(equations.Monitor().GetVariableModel(), nullptr);
        EXPECT_EQ(charts.Monitor().PlotModel(), nullptr);
        // An edit of what is gone holds nothing back.
        EXPECT_FALSE(equations.Modified());
        EXPECT_FALSE(charts.Modified());
        EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    }

    // The editors are whole: a variable placed and selected now is edited.
    if (form->Diagrams().Count() == 0) form->Diagrams().CreateDiagram();
    ActivateFirst();
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    auto fresh = Place<Sfm::AuxiliaryNodeEntity>(*page->Graph(), Sfm::AuxiliaryNodeFactory::Instance(), 500, 400);
    fresh->GetNamedNode()->SetName(Names::Name::FromText("fresh"));
    page->Graph()->SelectedNodes().Clear();
    page->Graph()->SelectedNodes().Add(fresh);
    QApplication::processEvents();
    EXPECT_TRUE(form->EquationTool().isVisible());
    // The diagram's name is read from the page, since the ways that open or create a project may
    // have put another diagram there.
    EXPECT_EQ(equations.Title().toStdString(), page->Graph()->GetName().Code() + ".fresh");
}

// Read from a file every way but the undo of the creation, which needs a node placed in this
// session; with a pending edit, as the toolbar reaches it.
std::vector<Case> AllCases() {
    // The loops give 11 kinds times 6 ways, 66 cases, of which the 11 undo cases place their nodes
    // and 55 read them. The pending edits add 4 times 3, 12 more, all placed in the session, for
    // 78 in all.
    std::vector<Case> cases;
    for (int k = 0; k <= static_cast<int>(Kind::LoopArrow); ++k)
        for (int w = 0; w <= static_cast<int>(Way::Cut); ++w)
            cases.push_back({static_cast<Kind>(k), static_cast<Way>(w), static_cast<Way>(w) != Way::UndoCreation});
    for (Kind k : {Kind::Auxiliary, Kind::Rate, Kind::Reflection, Kind::Chart})
        for (Way w : {Way::New, Way::UndoCreation, Way::Cut}) cases.push_back({k, w, false, true});
    return cases;
}

// GoogleTest wants unique names of letters, digits and underscores, so every other character is
// replaced: the chart with "Delete Diagram..." becomes "chart_Delete_Diagram___". The suffix keeps
// an edited case apart from the plain one of the same kind and way.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(KindName(info.param.kind)) + "_" + WayName(info.param.way) +
                       (info.param.pending ? "_while_edited" : "");
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// The cases and their names are made before any test runs, so AllCases and CaseName may not rely
// on what the fixture sets up.
INSTANTIATE_TEST_SUITE_P(EveryKindEveryWay, SelectionGoneCase, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace Tarnwell::UI::Projects

