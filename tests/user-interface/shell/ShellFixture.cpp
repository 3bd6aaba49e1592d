/*
 * Builds a sample project with two diagrams in a model apart from the fixture's form and writes it
 * to the test's temporary folder.
 */
#include "shell/ShellFixture.h"

#include "project/ProjectFixture.h"
#include "user-interface/project/ProjectArchive.h"

namespace Tarnwell::UI::Projects::ShellTesting {

QString ShellTest::WriteSample() {
    Tarnwell::Projects::Testing::Form model(false);
    model.AddDiagram("5d0e8f5a-4b1e-4c9a-9b11-000000000001", "Inflow");
    model.AddDiagram("5d0e8f5a-4b1e-4c9a-9b11-000000000002", "Outflow");
    {
        // The inner scope ends the suspension before the model is saved.
        Actions::LoggingSuspension quiet(*model.project);
        model.project->SetName(Names::Name::FromText("Reservoir"));
        model.project->SetDescription("Two tanks.\r\nLevels in m\xc2\xb3.");
    }
    QString path = Path("sample.quendel");
    ProjectArchive::Write(path.toStdString(), model.project->SaveXml());
    return path;
}

}  // namespace Tarnwell::UI::Projects::ShellTesting
