// The person-like check of the chart editor: the main form with a diagram of two auxiliaries and
// a chart node plotting one of them and a name that nothing answers to, the chart selected and
// its editor in the side column. Saves the selected chart, a pending edit with the form greyed
// out, and (with "ru" as the second argument) the Russian texts. Pictures go into the folder
// given as the first argument.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/names/NamePath.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/Startup.h"

using namespace Tarnwell;
using namespace Tarnwell::UI;
namespace Charts = Diagrams::Charts;
namespace Sfm = Diagrams::SFM::Nodes;

namespace {

bool Save(QWidget& window, const QString& path) {
    QCoreApplication::processEvents();
    bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
    return ok;
}

template <class T>
std::shared_ptr<T> Place(Documents::DiagramPage& page, Diagrams::Graphs::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    page.Graph()->Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

int Scenes(const QString& dir, bool russian) {
    int failures = 0;
    UI::Projects::ProjectForm form(
        [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); });
    form.Diagrams().CreateDiagram();
    Documents::DiagramPage* page = form.Diagrams().DiagramPageAt(0);
    form.Window().resize(1500, 820);
    form.Window().show();
    QCoreApplication::processEvents();
    // Shown, a new auxiliary opens the text box of its name, as after a click of the tool.
    auto auxiliary = [&](double x, double y, const char* name, const char* expression) {
        auto node = Place<Sfm::AuxiliaryNodeEntity>(*page, Sfm::AuxiliaryNodeFactory::Instance(), x, y);
        auto* label = node->GetNamedNode();
        if (!label->LabelBox()) throw std::runtime_error("the name label has no text box");
        label->LabelBox()->SetText(name);
        label->CloseLabelBox();
        node->SetExpressionText(expression);
        return node;
    };
    auto growth = auxiliary(60, 80, "growth", "0.05");
    auto level = auxiliary(60, 220, "level", "100");
    auto chart = Place<Charts::GraphNodeEntity>(*page, Charts::GraphNodeFactory::Instance(), 200, 40);
    chart->GetPlottedParameters().Add(Names::NamePath::FromString("growth"));
    chart->GetPlottedParameters().Add(Names::NamePath::FromString("inflow"));
    chart->SetPlotTitle(std::string("Growth of the population"));
    form.ActionLog().Clear();
    QCoreApplication::processEvents();
    page->Graph()->SelectedNodes().Add(chart);
    QCoreApplication::processEvents();
    QWidget& window = form.Window();
    const QString sfx = russian ? QStringLiteral("-ru") : QString();
    failures += !Save(window, dir + QStringLiteral("/chart-editor") + sfx + QStringLiteral(".png"));
    if (!russian) {
        auto& e = form.PlotTool().Editor();
        e.Panel().TypeBox().Box().setCurrentIndex(3);
        auto& title = e.Panel().TitleBox().Box();
        title.setFocus();
        title.end(false);
        QTest::keyClicks(&title, QStringLiteral(" and its level"));
        failures += !Save(window, dir + QStringLiteral("/chart-editor-pending.png"));
        e.ResetChanges();
    }
    form.Window().hide();
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        UI::Projects::Startup::ConfigureApplication(app);
        const bool russian = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("ru");
        UI::Projects::Startup::InstallTranslations(app, QLocale(russian ? QLocale::Russian : QLocale::English));
        Designer::Nodes::NodeRegistry::Register();
        const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
        return Scenes(dir, russian) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "user-interface.ChartEditorScreen: %s\n", e.what());
        return 1;
    }
}
