#pragma once
// The main form over the shipped sample projects: pickers answered by the test, the form's
// tasks and chart nodes, and one run of named results through the variable layer. The bodies
// live in SampleForm.cpp, compiled once.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/ProjectForm.h"

namespace Tarnwell::Diagrams::Charts {
class GraphNodeEntity;
}

namespace Tarnwell::UI::Projects::SampleTesting {

namespace Charts = Diagrams::Charts;

struct SampleDialogs final : IFileDialogs {
    std::optional<QString> open, save;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return open; }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return save; }
};

QByteArray Bytes(const QString& path);
QString SamplePath(const char* name);

struct SampleForm {
    SampleDialogs* dialogs = nullptr;
    std::unique_ptr<ProjectForm> form;

    SampleForm();
    std::string OverlayText();
    std::vector<std::string> Tasks();
    std::vector<Charts::GraphNodeEntity*> ChartNodes();
    // One run through the variable layer with the project's run settings: the value of each
    // named result at the stop time, -1 for a name that has no result.
    std::vector<double> StopValuesOf(const std::vector<std::string>& names);
};

}  // namespace Tarnwell::UI::Projects::SampleTesting
