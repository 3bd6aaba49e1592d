#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <unistd.h>

#include "diagram-nodes/nodes/BindingNode.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/ActionOperator.h"
#include "model/names/NamePath.h"
#include "model/tasks/TaskList.h"
#include "model/variables/models/VariableModel.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/pickers/NameLocationControl.h"
#include "user-interface/project/Project.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ReferenceInitializer.h"
#include "support/SimulationSupport.h"

namespace Tarnwell::UI::Testing {
namespace {

namespace N = Diagrams::Nodes;

class ReferenceInitTest : public ::testing::Test {
protected:
    ReferenceInitTest() { f.form->ActionLog().Clear(); }

    // Placed as from the toolbar: the reflection is normalised and brings its label.
    std::shared_ptr<Sfm::ReflectionNode> Place(double x = 300, double y = 250) {
        auto node = std::static_pointer_cast<Sfm::ReflectionNode>(Sfm::ReflectionNodeFactory::Instance().Create());
        node->SetLocation({x, y});
        f.graph->Prototypes().Add(node);
        node->SetPrototype(false);
        return node;
    }
    Pickers::NameLocationControl* Picker() { return f.OverlayAs<Pickers::NameLocationControl>(); }
    // The picker's post is queued by the time the placing returns.
    bool WaitForPicker() {
        QCoreApplication::processEvents();
        return Picker() != nullptr;
    }
    std::vector<std::shared_ptr<Sfm::ReflectionNode>> Reflections() {
        std::vector<std::shared_ptr<Sfm::ReflectionNode>> out;
        for (const auto& n : f.graph->InternalNodes().ToVector())
            if (auto r = std::dynamic_pointer_cast<Sfm::ReflectionNode>(n)) out.push_back(r);
        return out;
    }
    std::size_t NodeCount() { return f.graph->InternalNodes().ToVector().size(); }
    static std::string PathText(N::ReferenceNode& node) {
        auto* r = node.GetNameReference();
        return r && r->Path() ? Names::NamePath::ToString(r->Path()) : std::string("<none>");
    }
    void ChooseAndOk(const QString& path) {
        auto* picker = Picker();
        ASSERT_NE(picker, nullptr);
        picker->PathBox()->clear();
        QTest::keyClicks(picker->PathBox(), path);
        QTest::mouseClick(picker->OKButton(), Qt::LeftButton);
    }

    SimulationForm f{RunThreads::CallingThread};
};

TEST_F(ReferenceInitTest, ThePickerOpensAfterThePlacingOperationAndCancelLeavesTheReference) {
    auto reflection = Place();
    // Posted: nothing is shown while the placing operation runs.
    EXPECT_EQ(Picker(), nullptr);
    ASSERT_TRUE(WaitForPicker());
    N::ReferenceNode* label = reflection->GetReferenceNode();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(PathText(*label), "<none>");
    // The placing and its pending initialisation are not yet an undoable step.
    EXPECT_FALSE(f.form->ActionLog().CanUndo());

    QTest::mouseClick(Picker()->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    EXPECT_EQ(PathText(*label), "<none>");
    EXPECT_EQ(NodeCount(), 2u);
    // One step: the placing with its initialisation.
    ASSERT_TRUE(f.form->ActionLog().CanUndo());
    f.form->UndoCommand().Execute();
    EXPECT_EQ(NodeCount(), 0u);
    EXPECT_FALSE(f.form->ActionLog().CanUndo());
}

// A reference that named a diagram, or a name nothing bears, would stand for no variable and
// could not be edited afterwards: OK waits for the name of a variable.
TEST_F(ReferenceInitTest, OkWaitsForTheNameOfAVariable) {
    f.Aux("x", "1", 100, 100);
    f.form->ActionLog().Clear();
    auto reflection = Place();
    ASSERT_TRUE(WaitForPicker());
    N::ReferenceNode* label = reflection->GetReferenceNode();
    auto* picker = Picker();
    // It opens on the diagram itself.
    EXPECT_EQ(picker->PathBox()->text(), "");
    EXPECT_FALSE(picker->OKButton()->isEnabled());
    const struct {
        const char* typed;
        bool ok;
    } cases[] = {{"Elsewhere.level", false}, {"Diagram_1", false}, {"y", false}, {"a b", false},
                 {"x", true},                {"Diagram_1.x", true}, {" x ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        picker->PathBox()->clear();
        QTest::keyClicks(picker->PathBox(), QString::fromLatin1(c.typed));
        EXPECT_EQ(picker->OKButton()->isEnabled(), c.ok);
    }
    picker->PathBox()->clear();
    QTest::keyClicks(picker->PathBox(), QStringLiteral("Elsewhere.level"));
    QTest::mouseClick(picker->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(f.form->Overlay().IsOpen());
    EXPECT_EQ(PathText(*label), "<none>");
    // Cancel leaves the pair as placed, in one step.
    QTest::mouseClick(picker->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    EXPECT_EQ(Reflections().size(), 1u);
    f.form->UndoCommand().Execute();
    EXPECT_EQ(Reflections().size(), 0u);
    EXPECT_FALSE(f.form->ActionLog().CanUndo());
}

TEST_F(ReferenceInitTest, OkWithADiagramNodeMakesTheMimicAgainWhereTheOldOneWas) {
    f.Aux("x", "1", 100, 100);
    f.form->ActionLog().Clear();
    const std::size_t before = NodeCount();
    auto reflection = Place(300, 250);
    const auto center = reflection->GetCenter();
    ASSERT_TRUE(WaitForPicker());
    ChooseAndOk("x");
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    auto reflections = Reflections();
    ASSERT_EQ(reflections.size(), 1u);
    EXPECT_NE(reflections[0], reflection);
    EXPECT_EQ(reflections[0]->GetCenter().X, center.X);
    EXPECT_EQ(reflections[0]->GetCenter().Y, center.Y);
    ASSERT_NE(reflections[0]->GetReferenceNode(), nullptr);
    EXPECT_EQ(PathText(*reflections[0]->GetReferenceNode()), "x");
    EXPECT_EQ(NodeCount(), before + 2);
    // The first pair was withdrawn; one undo takes the new one.
    f.form->UndoCommand().Execute();
    EXPECT_EQ(NodeCount(), before);
    EXPECT_FALSE(f.form->ActionLog().CanUndo());
}

// The placed pair is withdrawn before the new one is made: nothing of it may be used after.
TEST_F(ReferenceInitTest, OkWithAVariableOfAnotherDiagramMakesTheMimicThere) {
    f.Aux("x", "1", 100, 100);
    f.form->Diagrams().CreateDiagram();
    f.graph = f.form->Project().Graphs().GraphAt(1);
    f.form->ActionLog().Clear();
    auto reflection = Place(300, 250);
    const auto center = reflection->GetCenter();
    ASSERT_TRUE(WaitForPicker());
    // Only the picker holds the placed pair now.
    std::weak_ptr<Sfm::ReflectionNode> placed = reflection;
    reflection.reset();
    ChooseAndOk("Diagram_1.x");
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    EXPECT_TRUE(placed.expired());
    auto reflections = Reflections();
    ASSERT_EQ(reflections.size(), 1u);
    EXPECT_EQ(reflections[0]->GetCenter().X, center.X);
    EXPECT_EQ(reflections[0]->GetCenter().Y, center.Y);
    ASSERT_NE(reflections[0]->GetReferenceNode(), nullptr);
    EXPECT_EQ(PathText(*reflections[0]->GetReferenceNode()), "Diagram_1.x");
    EXPECT_NE(reflections[0]->GetVariableModel(), nullptr);
    f.form->UndoCommand().Execute();
    EXPECT_EQ(NodeCount(), 0u);
}

TEST_F(ReferenceInitTest, ClearingTheModelClosesThePickerFirstAndItsStepCompletes) {
    Place();
    ASSERT_TRUE(WaitForPicker());
    // The placing is not finished while the picker is open, so nothing asks to be saved. New,
    // as from the toolbar (usable under the overlay), closes the picker before it clears.
    EXPECT_FALSE(f.form->ActionLog().Modified());
    f.form->File().New();
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    EXPECT_EQ(f.form->Diagrams().Count(), 3);
    EXPECT_FALSE(f.form->ActionLog().CanUndo());
    // The log is whole again: a new change is one undoable step.
    f.form->Diagrams().CreateDiagram();
    ASSERT_TRUE(f.form->ActionLog().CanUndo());
    f.form->UndoCommand().Execute();
    EXPECT_EQ(f.form->Diagrams().Count(), 3);
}

TEST_F(ReferenceInitTest, DiagramsAddedLaterAreWatchedAndRemovedOnesNoLonger) {
    f.form->Diagrams().CreateDiagram();
    auto& graphs = f.form->Project().Graphs();
    f.graph = graphs.GraphAt(1);
    EXPECT_EQ(f.form->Referencing().Initializator().Graphs().Count(), 2u);
    Place();
    ASSERT_TRUE(WaitForPicker());
    QTest::mouseClick(Picker()->CancelButton(), Qt::LeftButton);
    f.form->UndoCommand().Execute();
    f.form->UndoCommand().Execute();
    EXPECT_EQ(graphs.Count(), 1);
    EXPECT_EQ(f.form->Referencing().Initializator().Graphs().Count(), 1u);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing

namespace Tarnwell::UI::Testing {
namespace {

std::vector<std::string> TaskTexts(Projects::ProjectForm& form) {
    std::vector<std::string> out;
    for (Tasks::ITask* t : form.Solution().TaskList()) out.push_back(t->Text()->ToString() + " (" + t->Source()->ToString() + ")");
    return out;
}

Names::Variables::VariableModel* ModelOf(G::Node& node) {
    return Equations::EquationMonitor::ModelOf(Documents::DocumentElement(node.shared_from_this()));
}

// Placed on the second diagram, pointed at a variable of the first through the tree, used in an
// equation typed in the side editor, run, saved and read back.
TEST_F(ReferenceInitTest, TheReferenceRoadFromPlacingToReopening) {
    auto source = f.Aux("rate", "2", 100, 100);
    f.form->Diagrams().CreateDiagram();
    f.graph = f.form->Project().Graphs().GraphAt(1);
    f.form->Window().resize(1300, 800);
    f.form->Window().show();
    QCoreApplication::processEvents();
    Place(300, 250);
    ASSERT_TRUE(WaitForPicker());
    auto* picker = Picker();
    QTreeWidgetItem* rate = nullptr;
    for (auto* item : picker->ModelTree()->findItems(QStringLiteral("rate"), Qt::MatchExactly | Qt::MatchRecursive))
        if (item->parent() && item->parent()->text(0) == "Diagram_1") rate = item;
    ASSERT_NE(rate, nullptr);
    picker->ModelTree()->setCurrentItem(rate);
    EXPECT_EQ(picker->PathBox()->text(), "Diagram_1.rate");
    ASSERT_TRUE(picker->OKButton()->isEnabled());
    QTest::mouseClick(picker->OKButton(), Qt::LeftButton);
    ASSERT_FALSE(f.form->Overlay().IsOpen());
    auto reflections = Reflections();
    ASSERT_EQ(reflections.size(), 1u);
    auto mirror = reflections[0];
    ASSERT_NE(mirror->GetReferenceNode(), nullptr);
    EXPECT_EQ(PathText(*mirror->GetReferenceNode()), "Diagram_1.rate");
    EXPECT_EQ(ModelOf(*mirror), ModelOf(*source));

    // Used in an equation before it is linked in: the equation applies a name it does not declare.
    auto doubled = f.Aux("doubled", "", 500, 250);
    f.graph->SelectedNodes().Clear();
    f.graph->SelectedNodes().Add(doubled);
    QCoreApplication::processEvents();
    auto& editor = f.form->EquationTool().Editor();
    ASSERT_TRUE(editor.ShowsPage(0));
    QTest::keyClicks(&editor.EquationPage().EquationBox(), QStringLiteral("Diagram_1.rate * 2"));
    QTest::mouseClick(&editor.ApplyButton(), Qt::LeftButton);
    auto* model = ModelOf(*doubled);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Expression(), std::optional<std::string>("Diagram_1.rate * 2"));
    EXPECT_EQ(model->ConsistencyIssue(), std::optional<std::string>("Parameter Diagram_1.rate is applied but that one is not declared"));
    auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    f.graph->Prototypes().Add(link);
    link->SetSourceNode(mirror.get());
    link->SetTargetNode(doubled.get());
    link->SetPrototype(false);
    EXPECT_EQ(model->ConsistencyIssue(), std::nullopt);
    EXPECT_EQ(TaskTexts(*f.form), std::vector<std::string>{});

    auto provider = f.Probe();
    f.Simulation().Launch();
    ASSERT_TRUE(f.WaitForRunEnd());
    EXPECT_EQ(provider->Values("doubled"), (std::map<int, double>{{0, 4.0}}));
    // The probe is no kind of the file.
    for (const auto& n : f.graph->InternalNodes().ToVector())
        if (n->Factory().QualifiedName() == "Tarnwell.Tests.ProbeNode") f.graph->Nodes().Remove(*n);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("road.quendel"));
    f.dialogs->save = path;
    f.form->File().SaveAs();
    ASSERT_EQ(f.OverlayText(), "");
    ASSERT_TRUE(f.form->File().OpenPath(path)) << f.OverlayText().toStdString();
    f.graph = f.form->Project().Graphs().GraphAt(1);
    reflections = Reflections();
    ASSERT_EQ(reflections.size(), 1u);
    ASSERT_NE(reflections[0]->GetReferenceNode(), nullptr);
    EXPECT_EQ(PathText(*reflections[0]->GetReferenceNode()), "Diagram_1.rate");
    EXPECT_NE(ModelOf(*reflections[0]), nullptr);
    EXPECT_EQ(TaskTexts(*f.form), std::vector<std::string>{});
    provider = f.Probe();
    f.Simulation().Launch();
    ASSERT_TRUE(f.WaitForRunEnd());
    EXPECT_EQ(provider->Values("doubled"), (std::map<int, double>{{0, 4.0}}));
    f.form->Window().hide();
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
