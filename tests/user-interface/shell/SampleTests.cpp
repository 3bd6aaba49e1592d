// The sample projects shipped with the program: each opens in the main form without a message,
// saves to the same bytes, and runs with its chart's variables getting values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>

#include "Simulation.Quendel/Specs.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/names/NamePath.h"
#include "model/tasks/TaskList.h"
#include "model/variables/results/ResultProcess.h"
#include "model/variables/results/ResultSimulation.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/results/ResultTask.h"
#include "model/variables/results/ResultTesting.h"
#include "model/variables/results/StopValues.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/project/ProjectParameters.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/Startup.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace Charts = Diagrams::Charts;
namespace Sfm = Diagrams::SFM::Nodes;
namespace Q = ::Simulation::Quendel;

struct SampleDialogs final : IFileDialogs {
    std::optional<QString> open, save;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override { return open; }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return save; }
};

QByteArray Bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString SamplePath(const char* name) { return QDir(QStringLiteral(TARNWELL_SAMPLES_DIR)).filePath(QString::fromLatin1(name)); }

struct SampleForm {
    SampleDialogs* dialogs = nullptr;
    std::unique_ptr<ProjectForm> form;

    SampleForm() {
        Designer::Nodes::NodeRegistry::Register();
        auto d = std::make_unique<SampleDialogs>();
        dialogs = d.get();
        form = std::make_unique<ProjectForm>(
            [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); },
            std::move(d));
    }
    std::string OverlayText() {
        if (!form->Overlay().IsOpen() || !form->Overlay().Child()) return {};
        QStringList texts;
        for (auto* label : form->Overlay().Child()->findChildren<QLabel*>()) texts << label->text();
        return texts.join(u'\n').toStdString();
    }
    std::vector<std::string> Tasks() {
        std::vector<std::string> out;
        for (Tasks::ITask* t : form->Solution().TaskList()) out.push_back(t->Text()->ToString() + " (" + t->Source()->ToString() + ")");
        return out;
    }
    std::vector<Charts::GraphNodeEntity*> ChartNodes() {
        std::vector<Charts::GraphNodeEntity*> out;
        for (int i = 0; i < form->Diagrams().Count(); ++i)
            for (const auto& node : form->Diagrams().DiagramPageAt(i)->Graph()->InternalNodes().ToVector())
                if (auto* chart = dynamic_cast<Charts::GraphNodeEntity*>(node.get())) out.push_back(chart);
        return out;
    }
    // One run through the variable layer with the project's run settings: the value of each
    // named result at the stop time, -1 for a name that has no result.
    std::vector<double> StopValuesOf(const std::vector<std::string>& names) {
        Solutions::Solution& solution = form->Solution();
        const auto& parameters = form->Project().Parameters();
        std::vector<std::shared_ptr<Results::Testing::StopValues>> values;
        auto task = std::make_shared<Results::ResultTask>();
        task->Experiment.Specs = Q::Specs{parameters.StartTime(), parameters.StopTime(), parameters.DTime(),
                                          static_cast<Q::Method>(Tarnwell::Projects::ProjectMethodConverter::ToSimulationMethod(parameters.Method())),
                                          Q::SimpleGenerator{}};
        task->Experiment.RunCount = 1;
        task->Experiment.Verbose = false;
        for (const std::string& name : names) {
            values.push_back(std::make_shared<Results::Testing::StopValues>(name));
            task->Providers.push_back(values.back());
        }
        auto monitor = std::make_shared<Results::Testing::Monitor>();
        solution.ResultProjector().PrepareSimulation();
        EXPECT_TRUE(solution.ResultSystem().Simulation()->IsReady());
        Results::ResultProcess& p = solution.ResultSystem().Simulation()->GenerateProcess(monitor, 0);
        p.Start(task, 1, 0);
        while (p.IsRunning()) {
            monitor->Wait();
            monitor->Pump();
        }
        std::vector<double> out;
        for (const auto& v : values) out.push_back(v->Values().empty() ? -1.0 : v->Values().front());
        return out;
    }
};

// Builds the samples through the real model and saves them with Save As. Runs only when asked:
// TARNWELL_WRITE_SAMPLES=<folder>.
template <class T>
std::shared_ptr<T> Place(Diagrams::Graphs::Graph& g, Diagrams::Graphs::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

std::shared_ptr<Sfm::AuxiliaryNodeEntity> Aux(Diagrams::Graphs::Graph& g, const std::string& name, const std::string& equation,
                                              double x, double y) {
    auto node = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), x, y);
    node->GetNamedNode()->SetName(Names::Name::FromText(name));
    node->SetExpressionText(equation);
    return node;
}

void Link(Diagrams::Graphs::Graph& g, Diagrams::Graphs::Node& from, Diagrams::Graphs::Node& to) {
    auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    g.Prototypes().Add(link);
    link->SetSourceNode(&from);
    link->SetTargetNode(&to);
    link->SetPrototype(false);
}

std::shared_ptr<Charts::GraphNodeEntity> Chart(Diagrams::Graphs::Graph& g, const std::string& title,
                                               const std::vector<const char*>& plotted, double x, double y) {
    auto chart = Place<Charts::GraphNodeEntity>(g, Charts::GraphNodeFactory::Instance(), x, y);
    chart->SetPlotTitle(title);
    for (const char* p : plotted) chart->GetPlottedParameters().Add(Names::NamePath::FromString(p));
    return chart;
}

void BuildPopulation(ProjectForm& form) {
    form.Project().SetDescription("A population with births and deaths in proportion to its size.");
    auto& parameters = form.Project().Parameters();
    parameters.SetStartTime(0);
    parameters.SetStopTime(50);
    parameters.SetDTime(0.25);
    Diagrams::Graphs::Graph& g = *form.Diagrams().DiagramPageAt(0)->Graph();
    g.SetName(Names::Name::FromText("Growth"));

    auto stock = Place<Sfm::StockNodeEntity>(g, Sfm::StockNodeFactory::Instance(), 300, 200);
    stock->GetNamedNode()->SetName(Names::Name::FromText("Population"));
    stock->SetExpressionText("1000");
    auto flow = [&](bool in, const char* rate, const char* equation) {
        auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
        g.Prototypes().Add(f);
        if (in) {
            f->SetTargetNode(stock.get());
            f->SkipSourceAt({100, 220});
        } else {
            f->SetSourceNode(stock.get());
            f->SkipTargetAt({560, 220});
        }
        f->SetPrototype(false);
        f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
        f->GetRateNode()->SetExpressionText(equation);
        return f;
    };
    auto births = flow(true, "births", "birth_rate * Population");
    auto deaths = flow(false, "deaths", "death_rate * Population");
    auto birthRate = Aux(g, "birth_rate", "0.03", 150, 80);
    auto deathRate = Aux(g, "death_rate", "0.01", 470, 80);
    Link(g, *birthRate, *births->GetRateNode());
    Link(g, *deathRate, *deaths->GetRateNode());
    Link(g, *stock, *births->GetRateNode());
    Link(g, *stock, *deaths->GetRateNode());
    Chart(g, "Population", {"Population", "births", "deaths"}, 140, 340);
}

void BuildQueue(ProjectForm& form) {
    form.Project().SetDescription("A single server: customers arrive about every 2 minutes and are served in about 1.");
    auto& parameters = form.Project().Parameters();
    parameters.SetStartTime(0);
    parameters.SetStopTime(480);
    parameters.SetDTime(1);
    Diagrams::Graphs::Graph& g = *form.Diagrams().DiagramPageAt(0)->Graph();
    g.SetName(Names::Name::FromText("Service"));

    auto queue = Aux(g, "line", "Queue.create()", 80, 60);
    auto server = Aux(g, "server", "Facility.create()", 80, 200);
    auto arrivals = Aux(g, "arrivals", "Stream.exponential(2)", 520, 60);
    auto customer = Aux(g, "customer",
                        "Block.queue(line) >>> Block.seize(server) >>> Block.depart(line) >>> "
                        "Block.advance(exponential(1)) >>> Block.release(server) >>> Block.terminate",
                        300, 130);
    auto traffic = Aux(g, "traffic", "do! Block.runByStream(arrivals, customer)", 520, 200);
    auto length = Aux(g, "queue_length", "Queue.content(line)", 80, 340);
    auto busy = Aux(g, "busy", "Facility.utilisationCount(server)", 300, 340);
    Link(g, *queue, *customer);
    Link(g, *server, *customer);
    Link(g, *arrivals, *traffic);
    Link(g, *customer, *traffic);
    Link(g, *queue, *length);
    Link(g, *server, *busy);
    Chart(g, "Queue length and server use", {"queue_length", "busy"}, 520, 300);
}

TEST(SampleProjects, WrittenWhenAsked) {
    const char* out = std::getenv("TARNWELL_WRITE_SAMPLES");
    if (!out) GTEST_SKIP() << "set TARNWELL_WRITE_SAMPLES to a folder to write the samples";
    const struct {
        const char* file;
        void (*build)(ProjectForm&);
    } samples[] = {{"Population.quendel", BuildPopulation}, {"Queue.quendel", BuildQueue}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.file);
        SampleForm f;
        f.form->Diagrams().CreateDiagram();
        ASSERT_EQ(f.form->Diagrams().Count(), 1);
        s.build(*f.form);
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});
        f.dialogs->save = QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(s.file));
        f.form->File().SaveAs();
        ASSERT_EQ(f.OverlayText(), "");
    }
}

struct Sample {
    const char* file;
    std::vector<std::string> tabs;
};

TEST(SampleProjects, OpenSaveAsAndReopenGiveTheSameBytes) {
    const Sample samples[] = {{"Population.quendel", {"Growth"}}, {"Queue.quendel", {"Service"}}};
    QTemporaryDir dir;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.file);
        const QString original = SamplePath(s.file);
        ASSERT_FALSE(Bytes(original).isEmpty());
        SampleForm f;
        f.form->File().OpenMany({});
        f.dialogs->open = original;
        f.form->File().Open();
        ASSERT_EQ(f.OverlayText(), "");
        std::vector<std::string> tabs;
        for (int i = 0; i < f.form->Diagrams().Count(); ++i)
            tabs.push_back(f.form->Diagrams().TabControl()->tabText(i).toStdString());
        EXPECT_EQ(tabs, s.tabs);
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});
        EXPECT_EQ(f.ChartNodes().size(), 1u);
        EXPECT_FALSE(f.form->ActionLog().Modified());

        const QString copy = dir.filePath(QString::fromLatin1(s.file));
        f.dialogs->save = copy;
        f.form->File().SaveAs();
        ASSERT_EQ(f.OverlayText(), "");
        EXPECT_EQ(Bytes(copy), Bytes(original));

        // The saved copy reopened in a fresh form and saved again: still the same file.
        SampleForm g;
        g.dialogs->open = copy;
        g.form->File().Open();
        ASSERT_EQ(g.OverlayText(), "");
        const QString again = dir.filePath(QStringLiteral("again-") + QString::fromLatin1(s.file));
        g.dialogs->save = again;
        g.form->File().SaveAs();
        EXPECT_EQ(Bytes(again), Bytes(original));
    }
}

TEST(SampleProjects, TheChartVariablesGetValuesInARun) {
    {
        SCOPED_TRACE("Population");
        SampleForm f;
        ASSERT_TRUE(f.form->File().OpenPath(SamplePath("Population.quendel")));
        auto charts = f.ChartNodes();
        ASSERT_EQ(charts.size(), 1u);
        const std::vector<std::string> series = charts[0]->GetChartSeries();
        ASSERT_EQ(series.size(), 3u);
        const std::vector<double> v = f.StopValuesOf(series);
        // A net growth of 2 % a year over 50 years, integrated with the default fourth-order method.
        const double population = 1000 * std::exp(1.0);
        EXPECT_NEAR(v[0], population, 1e-6 * population);
        EXPECT_NEAR(v[1], 0.03 * v[0], 1e-9 * v[0]);
        EXPECT_NEAR(v[2], 0.01 * v[0], 1e-9 * v[0]);
    }
    {
        SCOPED_TRACE("Queue");
        SampleForm f;
        ASSERT_TRUE(f.form->File().OpenPath(SamplePath("Queue.quendel")));
        auto charts = f.ChartNodes();
        ASSERT_EQ(charts.size(), 1u);
        const std::vector<std::string> series = charts[0]->GetChartSeries();
        ASSERT_EQ(series.size(), 2u);
        const std::vector<double> v = f.StopValuesOf(series);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_GE(v[0], 0.0);  // queue length: a count
        EXPECT_GE(v[1], 0.0);  // the server busy or idle
        EXPECT_LE(v[1], 1.0);
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
