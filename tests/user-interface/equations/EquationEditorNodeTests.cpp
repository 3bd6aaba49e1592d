/*
 * Checks the way from a node on a diagram page to the equation editor: once the page is current
 * and the box is selected, the editor shows the equation of the box's model, and it lets the model
 * go when the selection is cleared.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "equations/EditorHost.h"
#include "equations/EditorTexts.h"
#include "user-interface/equations/EquationPanel.h"
#include "equations/VariableBox.h"
#include "user-interface/DiagramPage.h"

namespace Tarnwell::UI::Testing {
namespace {

TEST(EquationEditorTest, SelectingANodeThatProvidesAModelOpensItsEquation) {
    EditorHost h;
    auto& aux = h.Make<FakeVariableModel>("growth");
    aux.Load("0.1");
    auto g = h.project.AddDiagram("Diagram 1");
    std::shared_ptr<VariableBox> box;
    {
        // Lives only in this block, so that placing the box is not logged as a step.
        Actions::LoggingSuspension quiet(static_cast<Actions::IActionLogger&>(*g));
        box = AddVariableBox(*g, aux, "b", "growth", 40, 40);
    }
    QTabWidget* tabs = h.host.Table().TabControl();
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_NE(h.host.Table().GetDiagramTab(*g), nullptr);
    // EditorHost made its own page current, so the diagram's tab is brought forward before the box
    // is selected.
    tabs->setCurrentIndex(tabs->indexOf(h.host.Table().GetDiagramTab(*g)->TabItem()));
    QApplication::processEvents();
    g->SelectedNodes().Add(box);
    QApplication::processEvents();
    EXPECT_EQ(h.Editor().Monitor().GetVariableModel(), &aux);
    EXPECT_EQ(Label(h.Editor()), "growth = ...");
    EXPECT_EQ(Text(h.Editor()), "0.1");
    g->SelectedNodes().Clear();
    QApplication::processEvents();
    EXPECT_EQ(h.Editor().Monitor().GetVariableModel(), nullptr);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
