/*
 * Runs the main form with one diagram and checks how the chart editor, the side column, the undo
 * log and the form's isolation work together. ChartForm builds the form, its page and two nodes; a
 * test then selects a node, and the posted synchronisation decides which tool is shown. An edit in
 * the chart editor takes the isolation until Apply, OK or Cancel ends it. Undo and redo run
 * through the form's own commands, so the editor must read the chart again without taking that for
 * an edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "model/actions/ActionScopes.h"
#include "model/names/NamePath.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/Overlays.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/pickers/ParameterEditBox.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectForm.h"
#include "support/ModelNodes.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace Charts = Diagrams::Charts;
using Charts::Plots::PlotType;

// The cast is unchecked, so T must be the type that the factory creates. The node joins the graph
// as a prototype and becomes an ordinary node when the flag is cleared, which is why its location
// is set first and the flag last.
template <class T>
std::shared_ptr<T> Place(Documents::DiagramPage& page, Diagrams::Graphs::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    page.Graph()->Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

// The main form with one diagram: an auxiliary "growth" and a chart plotting it and a name that
// nothing answers to.
struct ChartForm {
    // Declared first and so destroyed last: the two node pointers below are released before the
    // form goes away.
    std::unique_ptr<ProjectForm> form = std::make_unique<ProjectForm>(
        [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); });
    // Borrowed from the form, and null until the constructor has created the diagram.
    Documents::DiagramPage* page = nullptr;
    std::shared_ptr<Diagrams::Graphs::Node> aux;
    std::shared_ptr<Charts::GraphNodeEntity> chart;

    ChartForm() {
        // Comes before any node is made. It runs again for each ChartForm, so registration has to
        // bear being repeated within one process.
        Diagrams::Models::RegisterModelKinds();
        form->Diagrams().CreateDiagram();
        page = form->Diagrams().DiagramPageAt(0);
        aux = Testing::PlaceAuxiliary(*page->Graph(), 60, 60, "growth");
        chart = Place<Charts::GraphNodeEntity>(*page, Charts::GraphNodeFactory::Instance(), 240, 40);
        chart->GetPlottedParameters().Add(Names::NamePath::FromString("growth"));
        chart->GetPlottedParameters().Add(Names::NamePath::FromString("missing"));
        chart->SetPlotTitle(std::string("Growth"));
        // A template that is set lets a test tell whether a new plot type clears it and whether
        // undo brings it back.
        chart->SetPlotTemplate(Environments::Template{std::string("f"), std::string("t")});
        form->Window().resize(1400, 800);
        form->Window().show();
        // Comes last, to drop the steps recorded while the nodes were placed and set up. Tests can
        // then count steps from zero and expect CanUndo to be false after a single undo.
        form->ActionLog().Clear();
    }
    ~ChartForm() { form->Window().hide(); }

    // Clearing first makes the node the sole selection. The editor follows in a posted call, so
    // the events must run before anything is checked. The node must be owned by a shared_ptr, or
    // shared_from_this throws.
    void Select(Diagrams::Graphs::Node& node) {
        page->Graph()->SelectedNodes().Clear();
        page->Graph()->SelectedNodes().Add(node.shared_from_this());
        QApplication::processEvents();
    }
    Graphs::PlotEditor& Editor() { return form->PlotTool().Editor(); }
};

TEST(ChartShellTest, SelectingAChartBringsTheChartEditorIntoTheSideColumn) {
    ChartForm f;
    auto& tool = f.form->PlotTool();
    auto& equations = f.form->EquationTool();
    EXPECT_FALSE(tool.isVisibleTo(&f.form->Window()));
    EXPECT_TRUE(equations.isVisibleTo(&f.form->Window()));

    f.Select(*f.chart);
    EXPECT_TRUE(tool.isVisibleTo(&f.form->Window()));
    EXPECT_FALSE(equations.isVisibleTo(&f.form->Window()));
    auto& e = f.Editor();
    ASSERT_EQ(e.CurrentPage(), &e.Panel());
    // The cast gives the address of the PlotModel base, which is the pointer type the monitor
    // hands out.
    EXPECT_EQ(e.Monitor().PlotModel(), static_cast<Charts::Plots::PlotModel*>(f.chart.get()));
    EXPECT_EQ(e.Panel().TypeBox().Box().currentText().toStdString(), "Time Series");
    EXPECT_EQ(e.Panel().TitleBox().Box().text().toStdString(), "Growth");
    QTreeWidget* rows = e.Panel().EditBox().ListBox()->ListTree();
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), "growth");
    // A name that resolves to no variable keeps its row and gets a suffix, so the user can still
    // see and remove it.
    EXPECT_EQ(rows->topLevelItem(1)->text(0).toStdString(), "missing (absent)");
    // Filling the boxes from the chart changes their contents too, but must not count as an edit.
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.ApplyButton().isEnabled());

    // A variable brings the equation editor back; the chart editor lets its chart go.
    f.Select(*f.aux);
    EXPECT_FALSE(tool.isVisibleTo(&f.form->Window()));
    EXPECT_TRUE(equations.isVisibleTo(&f.form->Window()));
    EXPECT_EQ(e.Monitor().PlotModel(), nullptr);
    EXPECT_EQ(e.CurrentPage(), &e.Stub());
}

TEST(ChartShellTest, ANewTypeAppliedToAChartNodeIsOneUndoStepWithItsTemplate) {
    ChartForm f;
    f.Select(*f.chart);
    auto& e = f.Editor();
    // Index 2 is the XY chart, as the plot type after Apply shows. Changing the box from code
    // counts as an edit, just as a user's choice does.
    e.Panel().TypeBox().Box().setCurrentIndex(2);
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(f.form->Isolation().Isolator(), &e);
    EXPECT_FALSE(f.form->Diagrams().TabControl()->isEnabled());
    QTest::mouseClick(&e.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(f.chart->PlotType(), PlotType::XYChart);
    // The new type drops the template, so the undo step has to hold both values.
    EXPECT_EQ(f.chart->PlotTemplate(), std::nullopt);
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(f.form->Isolation().Isolator(), nullptr);
    // Each step opens with one start entry, so the number of entries with this text is the number
    // of steps. A true comparison adds 1.
    int starts = 0;
    for (int i = 0; i < f.form->ActionLog().Count(); ++i)
        starts += f.form->ActionLog().At(i)->ToString() == "Start for Changing the graph...";
    EXPECT_EQ(starts, 1);

    ASSERT_TRUE(f.form->UndoCommand().CanExecute());
    f.form->UndoCommand().Execute();
    EXPECT_EQ(f.chart->PlotType(), PlotType::TimeSeries);
    EXPECT_EQ(f.chart->PlotTemplate(), (Environments::Template{std::string("f"), std::string("t")}));
    EXPECT_FALSE(f.form->ActionLog().CanUndo());
    EXPECT_EQ(e.Panel().TypeBox().Box().currentText().toStdString(), "Time Series");
    EXPECT_FALSE(e.Modified());
    f.form->RedoCommand().Execute();
    EXPECT_EQ(f.chart->PlotType(), PlotType::XYChart);
    EXPECT_FALSE(e.Modified());

    // The plotted variables go through the same step.
    auto* list = e.Panel().EditBox().ListBox();
    // Row 1 is "missing", so the count goes from 2 to 1 and undo brings it back to 2. OK writes
    // the edit just as Apply does above.
    list->SetSelectedIndex(1);
    QTest::mouseClick(e.Panel().EditBox().RemoveButton(), Qt::LeftButton);
    QTest::mouseClick(&e.OKButton(), Qt::LeftButton);
    EXPECT_EQ(f.chart->GetPlottedParameters().Count(), 1);
    f.form->UndoCommand().Execute();
    EXPECT_EQ(f.chart->GetPlottedParameters().Count(), 2);
    EXPECT_EQ(list->ListTree()->topLevelItemCount(), 2);
    EXPECT_FALSE(e.Modified());
}

TEST(ChartShellTest, APendingChartEditTakesTheIsolationBackAfterAnOverlay) {
    ChartForm f;
    f.Select(*f.chart);
    auto& e = f.Editor();
    QTest::keyClicks(&e.Panel().TitleBox().Box(), QStringLiteral("!"));
    ASSERT_EQ(f.form->Isolation().Isolator(), &e);
    f.form->ShowMessage(QStringLiteral("note"));
    EXPECT_EQ(f.form->Isolation().Isolator(), &f.form->Overlay());
    EXPECT_FALSE(e.isEnabled());
    // The cast gives null if the overlay holds some other control, and the assertion then ends the
    // test before the button is used.
    auto* message = dynamic_cast<Utils::MessageControl*>(f.form->Overlay().Child());
    ASSERT_NE(message, nullptr);
    QTest::mouseClick(message->OKButton(), Qt::LeftButton);
    EXPECT_EQ(f.form->Isolation().Isolator(), &e);
    EXPECT_TRUE(e.isEnabled());
    QTest::mouseClick(&e.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(f.form->Isolation().Isolator(), nullptr);
    // The typed "!" stayed in the editor: Cancel gave up the isolation without writing to the
    // chart.
    EXPECT_EQ(f.chart->PlotTitle(), std::string("Growth"));
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
