// The side column beside the diagrams: what an overlay does to it, and where the keys go when an
// edit ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/variables/models/VariableModel.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/SelectParameterControl.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/charts/PlotPanels.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/equations/NumericalPad.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/ProjectToolBar.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace G = Diagrams::Graphs;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Charts = Diagrams::Charts;

template <class T>
std::shared_ptr<T> Place(G::Graph& g, G::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

// An auxiliary "growth = 1" and a chart on the first diagram, in a window that has the keyboard.
class SideColumnTest : public ShellTesting::ShellTest {
protected:
    void SetUp() override {
        Diagrams::Models::RegisterModelKinds();
        form->File().OpenMany({});
        form->Diagrams().TabControl()->setCurrentIndex(0);
        form->Window().resize(1300, 800);
        form->Window().show();
        form->Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
        G::Graph& g = Graph();
        aux = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), 100, 100);
        aux->GetNamedNode()->SetName(Names::Name::FromText("growth"));
        aux->SetExpressionText("1");
        chart = Place<Charts::GraphNodeEntity>(g, Charts::GraphNodeFactory::Instance(), 300, 200);
        form->ActionLog().Clear();
        Select(aux);
        ASSERT_TRUE(Equations().ShowsPage(0));
    }
    void TearDown() override { form->Window().hide(); }

    G::Graph& Graph() { return *form->Diagrams().DiagramPageAt(0)->Graph(); }
    Equations::EquationEditor& Equations() { return form->EquationTool().Editor(); }
    Graphs::PlotEditor& Charts() { return form->PlotTool().Editor(); }
    QPlainTextEdit& Box() { return Equations().EquationPage().EquationBox(); }
    std::string Expression() { return aux->Expression().value_or(""); }
    void Select(const std::shared_ptr<G::Node>& node) {
        Graph().SelectedNodes().Clear();
        Graph().SelectedNodes().Add(node);
        QApplication::processEvents();
    }
    // Types at the end of the equation, as a user who clicked into the box.
    void Type(const QString& text) {
        Box().setFocus();
        Box().moveCursor(QTextCursor::End);
        QTest::keyClicks(&Box(), text);
    }
    // The keys as the window dispatches them: to the widget with the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }
    bool FocusInDocument() {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == form->Diagrams().TabControl() || form->Diagrams().TabControl()->isAncestorOf(focus));
    }

    std::shared_ptr<Sfm::AuxiliaryNodeEntity> aux;
    std::shared_ptr<Charts::GraphNodeEntity> chart;
};

// A message, a question and the simulation settings disable the equation editor with its box,
// buttons and pad, and the chart editor, as they disable the menu and the diagrams; the toolbar
// stays live. Closing the overlay gives them back.
TEST_F(SideColumnTest, AnOverlayDisablesTheSideColumnAndTheToolbarStaysLive) {
    struct Overlay {
        const char* name;
        std::function<void()> open, close;
    };
    const Overlay overlays[] = {
        {"message", [&] { form->ShowMessage(QStringLiteral("note")); }, [&] { CloseMessage(); }},
        {"question",
         [&] { form->Diagrams().DeleteSelectedTab(); },
         [&] { QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->NoButton(), Qt::LeftButton); }},
        {"simulation settings",
         [&] { form->Simulation().SetParameters(); },
         [&] { QTest::mouseClick(OverlayAs<Utils::SelectParameterControl>()->CancelButton(), Qt::LeftButton); }},
    };
    for (const Overlay& o : overlays) {
        SCOPED_TRACE(o.name);
        Type(QString());
        o.open();
        ASSERT_TRUE(form->Overlay().IsOpen());
        EXPECT_FALSE(Equations().isEnabled());
        EXPECT_FALSE(Charts().isEnabled());
        EXPECT_FALSE(Equations().OKButton().isEnabled());
        EXPECT_FALSE(Equations().CancelButton().isEnabled());
        for (auto* key : Equations().EquationPage().Pad().findChildren<QPushButton*>()) EXPECT_FALSE(key->isEnabled());
        EXPECT_TRUE(form->ToolBar().isEnabled());
        EXPECT_TRUE(form->ToolBar().ButtonOf(ProjectToolBar::Button::New)->isEnabled());
        // Keys meant for the box do not reach it.
        QTest::keyClicks(&Box(), QStringLiteral("9"));
        EXPECT_EQ(Box().toPlainText().toStdString(), "1");
        EXPECT_FALSE(Equations().Modified());
        EXPECT_FALSE(Equations().ApplyButton().isEnabled());
        o.close();
        ASSERT_FALSE(form->Overlay().IsOpen());
        EXPECT_TRUE(Equations().isEnabled());
        EXPECT_TRUE(Charts().isEnabled());
    }
    Type(QStringLiteral("9"));
    EXPECT_EQ(Box().toPlainText().toStdString(), "19");
    EXPECT_TRUE(Equations().ApplyButton().isEnabled());
}

// After OK, Apply or Cancel the keyboard is the document's again: Ctrl+Z undoes what the editor
// applied, Ctrl+Y redoes it.
TEST_F(SideColumnTest, AfterAnEditEndsCtrlZUndoesIt) {
    struct Case {
        const char* button;
        std::function<QPushButton&()> press;
    };
    const Case cases[] = {{"Apply", [&]() -> QPushButton& { return Equations().ApplyButton(); }},
                          {"OK", [&]() -> QPushButton& { return Equations().OKButton(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Select(aux);
        Type(QStringLiteral("+2"));
        QTest::mouseClick(&c.press(), Qt::LeftButton);
        EXPECT_EQ(Expression(), "1+2");
        EXPECT_TRUE(FocusInDocument());
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Expression(), "1");
        Press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Expression(), "1+2");
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Expression(), "1");
    }

    // Cancel drops the typed text; the keys undo the last applied step.
    Type(QStringLiteral("+5"));
    QTest::mouseClick(&Equations().ApplyButton(), Qt::LeftButton);
    Type(QStringLiteral("+3"));
    QTest::mouseClick(&Equations().CancelButton(), Qt::LeftButton);
    EXPECT_EQ(Expression(), "1+5");
    EXPECT_TRUE(FocusInDocument());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Expression(), "1");

    // The chart editor alike.
    Select(chart);
    ASSERT_TRUE(form->PlotTool().isVisible());
    const auto title = chart->PlotTitle();
    Charts().Panel().TitleBox().Box().setFocus();
    Charts().Panel().TitleBox().Box().selectAll();
    QTest::keyClicks(&Charts().Panel().TitleBox().Box(), QStringLiteral("Growth"));
    QTest::mouseClick(&Charts().ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(chart->PlotTitle(), std::optional<std::string>("Growth"));
    EXPECT_TRUE(FocusInDocument());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(chart->PlotTitle(), title);
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
