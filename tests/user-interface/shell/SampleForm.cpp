/*
 * Builds a project form whose file dialogs are answered by the test, and reads its messages, tasks
 * and chart nodes back as plain values. A test sets open or save through the dialogs pointer
 * before it asks the form for Open or Save As. The readers go to the live form at each call and
 * keep nothing of their own.
 */
#include "shell/SampleForm.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringList>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "model/tasks/TaskList.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/shell/Startup.h"
#include "support/ProgramFolder.h"

namespace Tarnwell::UI::Projects::SampleTesting {

QByteArray Bytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison of two files needs a check that
    // one of them has bytes.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString SamplePath(const char* name) { return QDir(QString::fromStdString(::Tarnwell::Testing::FromProgramFolder(TARNWELL_SAMPLES_DIR))).filePath(QString::fromLatin1(name)); }

SampleForm::SampleForm() {
    Designer::Nodes::NodeRegistry::Register();
    auto d = std::make_unique<SampleDialogs>();
    // Taken before the move, which leaves d null. The dialogs go with the form from then on, so
    // this pointer must not outlive it.
    dialogs = d.get();
    form = std::make_unique<ProjectForm>(
        [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); },
        std::move(d));
}

std::string SampleForm::OverlayText() {
    if (!form->Overlay().IsOpen() || !form->Overlay().Child()) return {};
    QStringList texts;
    for (auto* label : form->Overlay().Child()->findChildren<QLabel*>()) texts << label->text();
    return texts.join(u'\n').toStdString();
}

std::vector<std::string> SampleForm::Tasks() {
    std::vector<std::string> out;
    for (Tasks::ITask* t : form->Solution().TaskList()) out.push_back(t->Text()->ToString() + " (" + t->Source()->ToString() + ")");
    return out;
}

std::vector<Charts::GraphNodeEntity*> SampleForm::ChartNodes() {
    std::vector<Charts::GraphNodeEntity*> out;
    for (int i = 0; i < form->Diagrams().Count(); ++i)
        for (const auto& node : form->Diagrams().DiagramPageAt(i)->Graph()->InternalNodes().ToVector())
            if (auto* chart = dynamic_cast<Charts::GraphNodeEntity*>(node.get())) out.push_back(chart);
    return out;
}

}  // namespace Tarnwell::UI::Projects::SampleTesting
