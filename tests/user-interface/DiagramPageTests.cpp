/*
 * Checks the pages of a diagram table: the design toolbar, zoom limits, selection, the equations
 * text and the way undo restores a view. The tests work through a Fixture, act on its widgets,
 * commands, graphs and log, and read the outcome back from the page, the table or the records. The
 * two undo tests set a view, record a change, then go to another tab and another centre, so that a
 * restored state can be told from one that never changed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "support/ShapeNodes.h"
#include "support/DiagramTableFixture.h"

namespace Tarnwell::UI::Testing {
namespace {

using Documents::DiagramPage;
using Documents::DiagramTable;
using Documents::DesignToolBar;
using DiagramTables::Fixture;
using DiagramTables::Titles;

TEST(DiagramPageTest, TheDesignToolbarOffersItsToolsAndReturnsToThePointer) {
    Fixture f{"A"};
    DesignToolBar& bar = *f.page(0).DesignPage().ToolBar();
    QStringList tips;
    // The tools are walked by number, so a tool added, dropped or moved shows up as a different
    // list of tips.
    for (int t = 0; t < DesignToolBar::ToolCount; ++t) tips << bar.Button(static_cast<DesignToolBar::Tool>(t))->toolTip();
    EXPECT_EQ(tips, (QStringList{"Mouse Pointer", "Create an SFM Auxiliary", "Create an SFM Stock", "Create an SFM Flow",
                                 "Create an SFM Link", "Create an SFM Reference", "Create a Result Chart",
                                 "Create a CLD Text Block", "Create a CLD Arrow"}));
    // Two disabled one-blank spacers before the auxiliary, the chart and the text tools.
    QStringList order;
    // Spells the toolbar's children in their order: T for a tool button, _ for a disabled
    // one-blank label, ? for another label; other children are left out. The expected text has 1 +
    // 5 + 1 + 2 = 9 letters T, one for each of the nine tips above.
    for (QObject* o : bar.children())
        if (auto* l = qobject_cast<QLabel*>(o)) order << (l->text() == " " && !l->isEnabled() ? "_" : "?");
        else if (qobject_cast<QToolButton*>(o)) order << "T";
    EXPECT_EQ(order.join(""), "T__TTTTT__T__TT");
    // value(0) gives an invalid size when the icon has none, so a missing icon fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(bar.Button(DesignToolBar::Pointer)->icon().availableSizes().value(0), QSize(24, 24));
    EXPECT_TRUE(bar.Button(DesignToolBar::Pointer)->isChecked());
    EXPECT_TRUE(bar.Button(DesignToolBar::Pointer)->isEnabled());
    // The model kinds are not registered yet: their tools stay disabled.
    for (int t = 1; t < DesignToolBar::ToolCount; ++t)
        EXPECT_EQ(bar.Button(static_cast<DesignToolBar::Tool>(t))->isEnabled(),
                  bar.FactoryOf(static_cast<DesignToolBar::Tool>(t)) != nullptr);
    // A kind chosen turns the pointer off; the placement clearing it turns it on again.
    bar.Toolbox()->SetFactory(&ShapeFactory());
    EXPECT_FALSE(bar.Button(DesignToolBar::Pointer)->isChecked());
    bar.Toolbox()->SetFactory(nullptr);
    EXPECT_TRUE(bar.Button(DesignToolBar::Pointer)->isChecked());
    bar.Toolbox()->SetFactory(&ShapeFactory());
    // Regulate is called while a kind is still chosen, and it too must leave the pointer on.
    f.page(0).DesignPage().Regulate();
    EXPECT_TRUE(bar.Button(DesignToolBar::Pointer)->isChecked());
    // Clicking the current tool keeps it on.
    bar.Button(DesignToolBar::Pointer)->click();
    EXPECT_TRUE(bar.Button(DesignToolBar::Pointer)->isChecked());
    // Without a panel every tool is off and disabled.
    bar.SetDiagramPanel(nullptr);
    EXPECT_FALSE(bar.Button(DesignToolBar::Pointer)->isEnabled());
    EXPECT_FALSE(bar.Button(DesignToolBar::Pointer)->isChecked());
    // The same editor is handed back, and the pointer must come on by itself, without a click.
    bar.SetDiagramPanel(f.page(0).DesignPage().Editor());
    EXPECT_TRUE(bar.Button(DesignToolBar::Pointer)->isChecked());
}

TEST(DiagramPageTest, ZoomLimitsAreStrictAndSelectionIsTheFirstSelectedNode) {
    Fixture f{"A"};
    auto& design = f.page(0).DesignPage();
    auto* editor = design.Editor();
    struct Case {
        double scale;
        bool up, down;
    };
    // At exactly 6 scaling up is refused and at exactly 0.35 scaling down, while the other
    // direction stays open. Scale 1 has to come last, because the check after ScaleUpCommand
    // starts from it.
    for (Case c : {Case{6, false, true}, Case{0.35, true, false}, Case{1, true, true}}) {
        // A copy of the current transform is changed, so that only the scale differs between the
        // cases.
        auto t = editor->Transform();
        t.Scale = c.scale;
        editor->SetTransform(t);
        EXPECT_EQ(f.table().CanScaleUp(), c.up) << c.scale;
        EXPECT_EQ(f.table().CanScaleDown(), c.down) << c.scale;
        EXPECT_EQ(f.table().Scale(), c.scale);
    }
    f.table().ScaleUpCommand().Execute();
    EXPECT_GT(f.table().Scale(), 1.0);
    EXPECT_EQ(design.ExportName(), "Diagram");
    EXPECT_EQ(design.PrintName(), "Diagram");

    auto graph = f.page(0).Graph();
    auto node = MakeShape("n1");
    graph->Nodes().Add(node);
    int changed = 0;
    f.table().SelectedElementChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changed; });
    graph->Nodes().Select();
    EXPECT_EQ(f.table().SelectedElement().Get<Diagrams::Graphs::Node>(), node.get());
    // The event has to arrive, but how many times one selection raises it is left open.
    EXPECT_GE(changed, 1);
    EXPECT_TRUE(f.table().CanDelete());
    // A double click asks for an editor, which the table passes up, unless editing is blocked.
    int editors = 0;
    f.table().EditorCalled() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++editors; });
    // The double click is raised on the diagram with the node's drawing interface, so the test
    // needs no mouse position.
    auto* drawn = dynamic_cast<Diagrams::Controls::IDiagramNode*>(node.get());
    ASSERT_NE(drawn, nullptr);
    Diagrams::Controls::DiagramNodeEventArgs click(*drawn);
    editor->Diagram().TriggerNodeDoubleClick(click);
    // The second, identical click falls between suspending and resuming. As the count is read
    // after ResumeEdit, a result of 1 also shows that the blocked click is not delivered late.
    editor->DiagramCommander().SuspendEdit();
    editor->Diagram().TriggerNodeDoubleClick(click);
    editor->DiagramCommander().ResumeEdit();
    EXPECT_EQ(editors, 1);
    graph->SelectedNodes().Clear();
    EXPECT_FALSE(f.table().SelectedElement());
}

TEST(DiagramPageTest, UndoReturnsToTheTabAndViewOfTheRecord) {
    Fixture f{"A", "B"};
    auto& page = f.page(0);
    auto graph = page.Graph();
    auto& logging = f.project.Logging(graph);
    auto* editor = page.DesignPage().Editor();
    EXPECT_TRUE(page.DesignPage().Displayed());
    // A diagram larger than the view, scrolled to a point of its own.
    for (auto [id, x, y] : {std::tuple{"n1", 0.0, 0.0}, std::tuple{"n2", 3000.0, 2000.0}}) {
        auto node = MakeShape(id);
        // The nodes start at 0, 0 and 3000, 2000, so both centres used below, 1200, 900 and 200,
        // 150, lie between them.
        node->SetRectangle({x, y, 40, 30});
        graph->Nodes().Add(node);
    }
    // Drops whatever adding the nodes has recorded, since the texts of the whole log are compared
    // below.
    f.project.log.Clear();
    // Queued events are handled before the centre is set, so that none of them can shift the view
    // afterwards.
    QCoreApplication::processEvents();
    editor->SetVisibleDiagramCenter({1200, 900});
    // Read back instead of assumed to be 1200, 900: undo has to return to where the view really
    // came to rest.
    auto centre = editor->VisibleDiagramCenter();
    // A recorded change while the design tab shows.
    logging.Recorder().Log(std::make_shared<Actions::OpenAction>("Moving"));
    logging.Recorder().Log(std::make_shared<Actions::EmptyPostAction>());
    logging.Recorder().Log(std::make_shared<Actions::CloseAction>());
    std::vector<std::string> texts;
    for (int i = 0; i < f.project.log.Count(); ++i) texts.push_back(f.project.log.At(i)->ToString());
    // The recorder announces a group inside its brackets.
    EXPECT_EQ(texts, (std::vector<std::string>{"Moving", "Start record: State of the design tab for A", "Empty Post-Action",
                                               "Complete record: State of the design tab for A", "Closing"}));
    // Elsewhere now: the equations tab of the other diagram.
    editor->SetVisibleDiagramCenter({200, 150});
    page.NestedTable().TabControl()->setCurrentIndex(1);
    f.table().TabControl()->setCurrentIndex(1);
    EXPECT_EQ(Documents::EquationPageState(page).ToString(), "state of the equation tab for A");
    f.project.log.Undo();
    EXPECT_EQ(f.table().SelectedIndex(), 0);
    EXPECT_EQ(page.NestedTable().SelectedIndex(), 0);
    EXPECT_TRUE(page.DesignPage().Displayed());
    EXPECT_EQ(f.table().ExportName(), "Diagram");
    auto back = editor->VisibleDiagramCenter();
    EXPECT_NEAR(back.X, centre.X, 1);
    EXPECT_NEAR(back.Y, centre.Y, 1);
    // A page that is not displayed records nothing.
    f.table().TabControl()->setCurrentIndex(1);
    f.project.log.Clear();
    logging.Recorder().Log(std::make_shared<Actions::OpenAction>("Moving"));
    logging.Recorder().Log(std::make_shared<Actions::CloseAction>());
    // Both state texts, "Start record" and "Complete record", contain this word, so its absence
    // shows that neither was added.
    for (int i = 0; i < f.project.log.Count(); ++i)
        EXPECT_EQ(f.project.log.At(i)->ToString().find("record"), std::string::npos);
}

// Here the records come from a node changed inside an OperationScope instead of actions logged by
// hand, so undo has to restore the node together with the tab and the view.
TEST(DiagramPageTest, UndoOfARealMoveReturnsToTheDesignTabAndItsView) {
    Fixture f{"A", "B"};
    auto& page = f.page(0);
    auto graph = page.Graph();
    auto* editor = page.DesignPage().Editor();
    auto node = MakeShape("n1");
    node->SetRectangle({0, 0, 40, 30});
    graph->Nodes().Add(node);
    auto far = MakeShape("n2");
    far->SetRectangle({3000, 2000, 40, 30});
    graph->Nodes().Add(far);
    f.project.log.Clear();
    QCoreApplication::processEvents();
    editor->SetVisibleDiagramCenter({1200, 900});
    auto centre = editor->VisibleDiagramCenter();
    {
        // The block ends the scope before the log is read, so the texts include whatever its end
        // records.
        Diagrams::Graphs::OperationScope scope(graph.get(), "Moving");
        node->SetRectangle({100, 80, 40, 30});
        scope.Complete();
    }
    std::vector<std::string> texts;
    for (int i = 0; i < f.project.log.Count(); ++i) texts.push_back(f.project.log.At(i)->ToString());
    // The move may add any number of records between the two states, so only the second and the
    // last but one are compared. Four is the least that can hold opening, start, complete and
    // closing; with four, the last but one is index 2. Stopping here also keeps the indexes below
    // in range.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[1], "Start record: State of the design tab for A");
    EXPECT_EQ(texts[texts.size() - 2], "Complete record: State of the design tab for A");
    editor->SetVisibleDiagramCenter({200, 150});
    page.NestedTable().TabControl()->setCurrentIndex(1);
    f.table().TabControl()->setCurrentIndex(1);
    f.project.log.Undo();
    EXPECT_EQ(node->GetRectangle().X, 0);
    EXPECT_EQ(f.table().SelectedIndex(), 0);
    EXPECT_TRUE(page.DesignPage().Displayed());
    auto back = editor->VisibleDiagramCenter();
    EXPECT_NEAR(back.X, centre.X, 1);
    EXPECT_NEAR(back.Y, centre.Y, 1);
}

TEST(DiagramPageTest, TheEquationsPageShowsTheModelOfItsGraphOnly) {
    Fixture f{"A", "B"};
    // Reads the widget afresh at each call. The cast is unchecked and relies on the equations page
    // showing its text in a QPlainTextEdit.
    auto text = [&](int i) {
        return static_cast<QPlainTextEdit*>(f.page(i).EquationPage().DisplayControl())->toPlainText();
    };
    EXPECT_TRUE(text(0).startsWith("module A"));
    EXPECT_TRUE(text(1).startsWith("module B"));
    // A page left without a graph shows no model.
    DiagramPage alone;
    alone.SetGraph(f.project.graphs.Graphs()[0]);
    // Fetched once and read again after the graph is taken away, so the page must keep the same
    // control throughout.
    auto* own = static_cast<QPlainTextEdit*>(alone.EquationPage().DisplayControl());
    EXPECT_TRUE(own->toPlainText().startsWith("module A"));
    alone.SetGraph(nullptr);
    EXPECT_EQ(own->toPlainText(), "");
    // With no graph to take a name from, both state texts fall back to "unknown diagram".
    EXPECT_EQ(Documents::DesignPageState(alone).ToString(), "State of the design tab for unknown diagram");
    EXPECT_EQ(Documents::EquationPageState(alone).ToString(), "state of the equation tab for unknown diagram");
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
