// The project as the root of the model's names and the gateway of its undo steps.
#include <gtest/gtest.h>

#include "user-interface/project/ProjectFixture.h"

namespace Tarnwell::Projects {
namespace {

using Names::Name;
using Testing::Form;

// Follows a project through renames, the adding and removing of diagrams, and disposal. NameEvents
// counts the stages of a rename as the project raises them, while CountingProject counts how often
// the project becomes occupied and free again. The renames run on a Form without a model, and the
// occupation test builds a second project on the form's register and context.
struct NameEvents {
    int probing = 0, changing = 0, changed = 0;
    std::string last;
    // The handlers keep a pointer to this object, so it must stay in place for as long as the
    // project is renamed.
    explicit NameEvents(Project& project) {
        project.AddNameProbing(Names::NameProbeHandler([this](Names::NameProbeArgs&) { ++probing; }));
        project.AddNameChanging(Names::NameChangeHandler([this](Names::NameChangeArgs&) { ++changing; }));
        project.AddNameChanged(Names::NameChangeHandler([this](Names::NameChangeArgs& e) {
            ++changed;
            last = e.NewName.Text();
        }));
    }
};

TEST(Project, RenameRunsTheProtocolAndIsOneUndoStep) {
    Form form(false);
    Project& project = *form.project;
    NameEvents events(project);
    project.SetName(Name::FromText("Model 1"));  // equal: nothing at all
    EXPECT_EQ(events.probing, 0);
    EXPECT_EQ(form.Steps(), 0);

    project.SetName(Name::FromText("Growth"));
    EXPECT_EQ(project.GetName().Text(), "Growth");
    EXPECT_EQ(events.changed, 1);
    // The undo is a rename of its own and raises the changed event again, now with the old name.
    // Steps() undoes and redoes too, so calling it between these checks would raise the counts.
    form.log.Undo();
    EXPECT_EQ(project.GetName().Text(), "Model 1");
    EXPECT_EQ(events.changed, 2);
    EXPECT_EQ(events.last, "Model 1");
    EXPECT_TRUE(form.log.CanRedo());
    EXPECT_FALSE(form.log.CanUndo());
    form.log.Redo();
    EXPECT_EQ(project.GetName().Text(), "Growth");

    // A handler may refuse a rename; so does the name of a diagram, in both directions.
    project.AddNameProbing(Names::NameProbeHandler([](Names::NameProbeArgs& e) {
        if (e.NewName.Text() == "Refused") e.Accepted = false;
    }));
    // A refused rename throws nothing; the name simply stays "Growth".
    project.SetName(Name::FromText("Refused"));
    Diagrams::Graphs::GraphPtr diagram = form.AddDiagram("g1", "Diagram 1");
    // "Diagram 1" belongs to the diagram just added. Below, the diagram in turn cannot take the
    // project's name.
    project.SetName(Name::FromText("Diagram 1"));
    EXPECT_EQ(project.GetName().Text(), "Growth");
    diagram->SetName(Name::FromText("Growth"));
    EXPECT_EQ(diagram->GetName().Text(), "Diagram 1");
    // Only the rename to "Growth" is in the log: refused renames leave no step, and AddDiagram
    // works with logging suspended.
    EXPECT_EQ(form.Steps(), 1);

    // While logging is suspended nothing is recorded.
    {
        Actions::LoggingSuspension quiet(project);
        project.SetName(Name::FromText("Quiet"));
    }
    EXPECT_EQ(project.GetName().Text(), "Quiet");
    EXPECT_EQ(form.Steps(), 1);
}

// The variable system recomputes once, when the outermost bracket ends.
class CountingProject final : public LoggingProject {
public:
    using LoggingProject::LoggingProject;
    int occupied = 0, unoccupied = 0;

protected:
    // Both overrides count and then call the base, so the project still does its own work.
    void OnOccupied() override {
        ++occupied;
        LoggingProject::OnOccupied();
    }
    void OnUnoccupied() override {
        ++unoccupied;
        LoggingProject::OnUnoccupied();
    }
};

TEST(Project, DiagramsJoinAndLeaveInsideOneOccupation) {
    Form form;
    CountingProject project([](Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); },
                            form.operationRegister, form.context);
    project.Solution()->GetVariableSystem().Activate();
    // Opens the outer bracket. The hooks must run once for all that happens inside, so unoccupied
    // stays 0 until UnsetOccupied.
    project.SetOccupied();
    auto graph = project.Graphs().Builder().CreateGraph("g");
    graph->SetName(Name::FromText("Diagram 1"));
    project.Graphs().Add(graph);
    EXPECT_EQ(project.occupied, 1);
    EXPECT_EQ(project.unoccupied, 0);
    project.UnsetOccupied();
    EXPECT_EQ(project.unoccupied, 1);
    EXPECT_EQ(graph->ProjectCSharp(), &project);
    EXPECT_EQ(graph->SolutionCSharp(), project.Solution());

    // With no bracket open, Clear makes one of its own, and both counts go from 1 to 2. The local
    // pointer still reaches the graph, which must have let go of project and solution.
    project.Graphs().Clear();
    EXPECT_EQ(project.occupied, 2);
    EXPECT_EQ(project.unoccupied, 2);
    EXPECT_EQ(graph->ProjectCSharp(), nullptr);
    EXPECT_EQ(graph->SolutionCSharp(), nullptr);
    // The local project is destroyed before the form, so the form's log is emptied while the
    // project its steps may refer to still exists.
    form.log.Clear();
}

TEST(Project, DisposeDisposesTheDiagramsOnce) {
    Form form(false);
    form.AddDiagram("g1", "Diagram 1");
    form.project->Dispose();
    // A second call must do no harm. Disposal does not empty the collection either: the diagram is
    // still counted.
    form.project->Dispose();
    EXPECT_TRUE(form.project->IsDisposed());
    EXPECT_EQ(form.project->Graphs().Count(), 1);
}

}  // namespace
}  // namespace Tarnwell::Projects
